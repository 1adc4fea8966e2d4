// Holds the binary property-list check against libplist's binary reader (PropertyListShapeOracle.hpp):
// inputs are binary lists ("bplist00…"); others are left to FuzzXMLPropertyListShape.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "PropertyListShapeOracle.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (!VurizFuzz::PropertyListShape::isBinary(bytes)) return 0;
    VurizFuzz::PropertyListShape::run(bytes);
    return 0;
}
