#include "plist/BinaryPlist.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Foundation/ReferenceTree.h"
#include "plist/PlistShape.h"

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

// Reads `width` bytes at `at` as libplist reads an integer field of any width: big-endian, and of a
// field wider than 8 bytes only its last 8. None unless the field lies before `end`.
std::optional<std::uint64_t> fieldValue(std::string_view bytes, std::uint64_t at, std::uint64_t width,
                                        std::uint64_t end) {
    if (width == 0 || at > end || width > end - at) return std::nullopt;
    return width > 8 ? bigEndian(bytes, at + width - 8, 8) : bigEndian(bytes, at, width);
}

// The parts of a binary list's trailer that lead to its objects, as libplist accepts them.
struct ObjectTable {
    std::uint64_t offsetsAt = 0;  // where the offset table starts; every object ends before it
    std::uint64_t count = 0;
    std::uint64_t top = 0;
    std::uint64_t offsetWidth = 0;
    std::uint64_t referenceWidth = 0;
};

// Returns the object table of `bytes`; none when libplist would refuse the trailer.
std::optional<ObjectTable> objectTableOf(std::string_view bytes) {
    if (!bytes.starts_with(kMagic) || bytes.size() < kMagic.size() + kTrailerSize) return std::nullopt;
    const std::uint64_t trailer = bytes.size() - kTrailerSize;
    ObjectTable table;
    table.offsetWidth = static_cast<unsigned char>(bytes[trailer + 6]);
    table.referenceWidth = static_cast<unsigned char>(bytes[trailer + 7]);
    table.count = *bigEndian(bytes, trailer + 8, 8);
    table.top = *bigEndian(bytes, trailer + 16, 8);
    table.offsetsAt = *bigEndian(bytes, trailer + 24, 8);
    if (table.offsetWidth == 0 || table.referenceWidth == 0 || table.count == 0 || table.top >= table.count) {
        return std::nullopt;
    }
    if (table.offsetsAt < kMagic.size() || table.offsetsAt >= trailer ||
        table.count > (trailer - table.offsetsAt) / table.offsetWidth) {
        return std::nullopt;
    }
    return table;
}

// The objects of a binary list as libplist builds them: an object at every reference, again at each
// one. An array or set refers to each of its items; a dictionary of `count` entries holds its keys'
// references, then its values', and libplist checks that entry j's key (at j) and value (at
// count + j) lie before the offset table just before it builds that key and value, so it builds the
// entries up to the first one that does not fit, and what it built before it is paid for all the
// same. A reference past the object table is left out: libplist stops there.
class BinaryPlistGraph final : public ReferenceGraph {
public:
    BinaryPlistGraph(std::string_view bytes, const ObjectTable& table) : bytes_(bytes), table_(table) {}

    std::size_t partCount() const override { return static_cast<std::size_t>(table_.count); }
    std::uint64_t weight(std::size_t) const override { return 1; }

    std::uint64_t referenceCount(std::size_t object) const override { return referencesOf(object).count; }

    std::optional<std::size_t> reference(std::size_t object, std::uint64_t index) const override {
        const References references = referencesOf(object);
        // A dictionary's value j lies `dictionaryCount` references after its key j.
        const std::uint64_t slot = references.isDictionary && index >= references.entries
                                       ? references.dictionaryCount + (index - references.entries)
                                       : index;
        const auto child =
            fieldValue(bytes_, references.at + slot * table_.referenceWidth, table_.referenceWidth, table_.offsetsAt);
        if (!child || *child >= table_.count) return std::nullopt;
        return static_cast<std::size_t>(*child);
    }

private:
    // Where the references of a container object lie, and how many libplist follows: of an array,
    // those before the offset table; of a dictionary, the keys and then the values of the entries
    // that fit.
    struct References {
        std::uint64_t at = 0;
        std::uint64_t count = 0;
        bool isDictionary = false;
        std::uint64_t dictionaryCount = 0;  // the entries the dictionary claims
        std::uint64_t entries = 0;          // the entries libplist builds
    };

    // Returns the references of object `index`; none for a value that holds none (or that libplist
    // cannot read, which it builds at most one value of).
    References referencesOf(std::size_t index) const {
        const auto offset =
            fieldValue(bytes_, table_.offsetsAt + index * table_.offsetWidth, table_.offsetWidth, bytes_.size());
        if (!offset || *offset >= table_.offsetsAt) return {};
        const auto marker = static_cast<unsigned char>(bytes_[*offset]);
        const unsigned type = marker >> 4;
        const bool isDictionary = type == 0xD;
        if (type != 0xA && type != 0xC && !isDictionary) return {};  // arrays, sets and dictionaries hold references
        std::uint64_t count = marker & 0x0F;
        std::uint64_t at = *offset + 1;
        if (count == 0x0F) {
            // The count follows as an integer object: marker 0x1N, then 2^N big-endian bytes.
            if (at >= table_.offsetsAt || (static_cast<unsigned char>(bytes_[at]) >> 4) != 0x1) return {};
            const std::uint64_t width = std::uint64_t{1} << (static_cast<unsigned char>(bytes_[at]) & 0x0F);
            const auto length = fieldValue(bytes_, at + 1, width, table_.offsetsAt);
            if (!length) return {};
            count = *length;
            at += 1 + width;
        }
        const std::uint64_t room = at >= table_.offsetsAt ? 0 : (table_.offsetsAt - at) / table_.referenceWidth;
        if (!isDictionary) return {at, std::min(count, room)};
        const std::uint64_t entries = count < room ? std::min(count, room - count) : 0;
        return {at, 2 * entries, true, count, entries};
    }

    std::string_view bytes_;
    ObjectTable table_;
};

}  // namespace

PlistShapeFault binaryPlistShapeFault(std::string_view bytes, PlistBounds bounds) {
    const auto table = objectTableOf(bytes);
    if (!table) return PlistShapeFault::none;
    const BinaryPlistGraph graph(bytes, *table);
    switch (referenceTreeFault(graph, static_cast<std::size_t>(table->top),
                               {.maximumDepth = static_cast<std::uint64_t>(std::max(bounds.maximumDepth, 0)),
                                .maximumWeight = bounds.maximumValues})) {
        case ReferenceTreeFault::none:
            return PlistShapeFault::none;
        case ReferenceTreeFault::tooDeep:
            return PlistShapeFault::tooDeep;
        case ReferenceTreeFault::tooLarge:
            return PlistShapeFault::tooLarge;
        case ReferenceTreeFault::cyclic:
            return PlistShapeFault::cyclic;
    }
    return PlistShapeFault::none;
}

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
