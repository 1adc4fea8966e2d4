#include "plist/BinaryPlist.h"

#include <cstring>

namespace Foundation::detail {
namespace {

constexpr std::string_view kMagic = "bplist00";
constexpr std::size_t kTrailerSize = 32;

// Reads `width` bytes at `at` as a big-endian unsigned integer; none past the end or wider than 8.
std::optional<std::uint64_t> bigEndian(std::string_view bytes, std::uint64_t at, std::uint64_t width) {
    if (width == 0 || width > 8 || at > bytes.size() || width > bytes.size() - at) return std::nullopt;
    std::uint64_t value = 0;
    for (std::uint64_t i = 0; i < width; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

std::string bigEndianBytes(std::uint64_t value, int width) {
    std::string out(static_cast<std::size_t>(width), '\0');
    for (int i = width - 1; i >= 0; --i, value >>= 8)
        out[static_cast<std::size_t>(i)] = static_cast<char>(value & 0xFF);
    return out;
}

// Returns whether the string object at `offset` holds a NUL; false when it is no string or runs off
// the end.
bool stringObjectHasNul(std::string_view bytes, std::uint64_t offset, std::uint64_t end) {
    const auto marker = static_cast<unsigned char>(bytes[offset]);
    const unsigned type = marker >> 4;
    if (type != 0x5 && type != 0x6 && type != 0x7) return false;  // ASCII, UTF-16 and UTF-8 strings
    std::uint64_t count = marker & 0x0F;
    std::uint64_t start = offset + 1;
    if (count == 0x0F) {
        // The length follows as an integer object: marker 0x1N, then 2^N big-endian bytes.
        if (start >= end) return false;
        const auto lengthMarker = static_cast<unsigned char>(bytes[start]);
        if ((lengthMarker >> 4) != 0x1 || (lengthMarker & 0x0F) > 3) return false;
        const std::uint64_t width = std::uint64_t{1} << (lengthMarker & 0x0F);
        const auto length = bigEndian(bytes.substr(0, end), start + 1, width);
        if (!length) return false;
        count = *length;
        start += 1 + width;
    }
    const std::uint64_t unit = type == 0x6 ? 2 : 1;
    if (start > end || count > (end - start) / unit) return false;
    if (unit == 1) return std::memchr(bytes.data() + start, '\0', count) != nullptr;
    for (std::uint64_t i = 0; i < count; ++i) {
        if (bytes[start + 2 * i] == '\0' && bytes[start + 2 * i + 1] == '\0') return true;
    }
    return false;
}

}  // namespace

bool binaryPlistHasNulInString(std::string_view bytes) {
    if (!bytes.starts_with(kMagic) || bytes.size() < kMagic.size() + kTrailerSize) return false;
    const std::uint64_t trailer = bytes.size() - kTrailerSize;
    const auto offsetWidth = static_cast<unsigned char>(bytes[trailer + 6]);
    const auto objectCount = bigEndian(bytes, trailer + 8, 8);
    const auto tableOffset = bigEndian(bytes, trailer + 24, 8);
    if (!objectCount || !tableOffset || offsetWidth == 0 || offsetWidth > 8) return false;
    if (*tableOffset > trailer || *objectCount > (trailer - *tableOffset) / offsetWidth) return false;
    for (std::uint64_t i = 0; i < *objectCount; ++i) {
        const auto offset = bigEndian(bytes, *tableOffset + i * offsetWidth, offsetWidth);
        // An offset into the magic is no object, but the parser reads it as one all the same.
        if (!offset || *offset >= trailer) continue;
        if (stringObjectHasNul(bytes, *offset, trailer)) return true;
    }
    return false;
}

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

std::optional<std::string_view> singleObjectOf(std::string_view bytes) {
    if (!bytes.starts_with(kMagic) || bytes.size() < kMagic.size() + kTrailerSize) return std::nullopt;
    const std::uint64_t trailer = bytes.size() - kTrailerSize;
    const auto offsetWidth = static_cast<unsigned char>(bytes[trailer + 6]);
    if (bigEndian(bytes, trailer + 8, 8) != 1u) return std::nullopt;
    const auto tableOffset = bigEndian(bytes, trailer + 24, 8);
    if (!tableOffset || *tableOffset < kMagic.size() || *tableOffset > trailer) return std::nullopt;
    if (bigEndian(bytes, *tableOffset, offsetWidth) != kMagic.size()) return std::nullopt;
    return bytes.substr(kMagic.size(), *tableOffset - kMagic.size());
}

std::string dateObject(double seconds) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &seconds, sizeof bits);
    return "\x33" + bigEndianBytes(bits, 8);
}

std::optional<double> secondsOfDateObject(std::string_view object) {
    if (object.size() < 9 || object[0] != '\x33') return std::nullopt;
    const std::uint64_t bits = *bigEndian(object, 1, 8);
    double seconds = 0;
    std::memcpy(&seconds, &bits, sizeof seconds);
    return seconds;
}

std::string unsignedIntegerObject(std::uint64_t value) {
    return "\x14" + bigEndianBytes(0, 8) + bigEndianBytes(value, 8);
}

bool isUnsignedIntegerObject(std::string_view object) { return !object.empty() && object[0] == '\x14'; }

}  // namespace Foundation::detail
