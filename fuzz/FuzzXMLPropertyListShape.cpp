// Holds the XML property-list check against libplist's XML reader (PropertyListShapeOracle.hpp):
// inputs are anything but binary lists, which our own reader takes (FuzzPropertyList).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "PropertyListShapeOracle.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (VurizFuzz::PropertyListShape::isBinary(bytes)) return 0;
    VurizFuzz::PropertyListShape::run(bytes);
    return 0;
}
