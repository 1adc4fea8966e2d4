#include "plist/BinaryPlist.h"

#include <cstring>

namespace Foundation::detail {
namespace {

constexpr std::string_view kMagic = "bplist00";

std::string bigEndianBytes(std::uint64_t value, int width) {
    std::string out(static_cast<std::size_t>(width), '\0');
    for (int i = width - 1; i >= 0; --i, value >>= 8)
        out[static_cast<std::size_t>(i)] = static_cast<char>(value & 0xFF);
    return out;
}

}  // namespace

std::string singleObjectBinaryPlist(std::string_view object) {
    std::string bytes(kMagic);
    bytes += object;
    const std::uint64_t tableOffset = bytes.size();
    bytes += bigEndianBytes(kMagic.size(), 1);  // the offset table: the object starts after the magic
    std::string trailer(6, '\0');
    trailer += '\x01';                          // offsets are one byte wide
    trailer += '\x01';                          // object references are one byte wide
    trailer += bigEndianBytes(1, 8);            // one object
    trailer += bigEndianBytes(0, 8);            // the top object is object 0
    trailer += bigEndianBytes(tableOffset, 8);  // where the offset table starts
    return bytes + trailer;
}

std::string dateObject(double seconds) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &seconds, sizeof bits);
    return "\x33" + bigEndianBytes(bits, 8);
}

std::string unsignedIntegerObject(std::uint64_t value) {
    return "\x14" + bigEndianBytes(0, 8) + bigEndianBytes(value, 8);
}

}  // namespace Foundation::detail
