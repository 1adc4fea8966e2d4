// Fuzzes the image cache's readers with arbitrary bytes (images arrive from any server), held by the
// oracle of ImageDataOracle.hpp: nothing may crash, and every path keeps to its budget from the
// first byte to the bitmap, at the target's small limits and at the product's own.
#include <cstddef>
#include <cstdint>
#include <span>

#include "FuzzSupport.hpp"
#include "ImageDataOracle.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (const auto fault = VurizFuzz::ImageDataOracle::findFault(std::span<const std::uint8_t>(data, size))) {
        VurizFuzz::fail(fault->what.c_str(), fault->detail);
    }
    return 0;
}
