// Reads the binary property-list form ("bplist00") straight into `PlistValue`'s tree.
//
// The form: the magic, then objects, then an offset table (where each object starts), then a
// 32-byte trailer (the widths of offsets and of object references, the number of objects, the top
// object and where the offset table starts). An object is a marker byte (its type in the high four
// bits, a count or width in the low four, or 0xF and an integer object holding the count), then its
// payload; an array, set or dictionary holds references, indexes into the offset table, so one
// object may be referred to from many places.
//
// The reader follows references one object at a time in the order libplist, which writes these
// lists and read them before, follows them, and accepts and builds the same tree wherever libplist
// reads a list within the limits. What it builds is counted as it is built: every reference builds
// its object again, so a shared object costs its values and its string, key or data bytes at every
// reference. Every size, count and offset read from the bytes is checked against the bytes before
// it is used; nothing is allocated for what a list declares, only for what it builds, and the
// reader recurses once a level, within the depth limit.
#include "plist/PlistReader.h"

#include "Foundation/Unicode.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace Foundation::detail {
namespace {

using ErrorKind = PropertyListError::Kind;

constexpr std::string_view kBinaryMagic = "bplist00";
constexpr std::uint64_t kBinaryTrailerSize = 32;

[[noreturn]] void refuseBinary(std::string_view message) {
    throw PropertyListException({ErrorKind::malformedData, std::string(message)});
}

// Reads the big-endian integer field of `width` bytes at `at`, which the caller has checked lies
// within `bytes`: the one reader of the form's integers, offsets, references and counts. Of a field
// wider than 8 bytes only its last 8 are read, as libplist reads it.
std::uint64_t bigEndianField(std::string_view bytes, std::uint64_t at, std::uint64_t width) {
    if (width > 8) {
        at += width - 8;
        width = 8;
    }
    std::uint64_t value = 0;
    for (std::uint64_t i = 0; i < width; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// What the trailer says about the objects.
struct Trailer {
    std::uint64_t offsetWidth = 0;     // bytes of each offset-table entry
    std::uint64_t referenceWidth = 0;  // bytes of each object reference
    std::uint64_t objectCount = 0;
    std::uint64_t topObject = 0;
    std::uint64_t offsetTableAt = 0;  // where the offset table starts; every object lies before it
};

// Reads the trailer and checks that the offset table it points to lies between the magic and the
// trailer, whole.
Trailer readTrailer(std::string_view bytes) {
    if (!bytes.starts_with(kBinaryMagic) || bytes.size() < kBinaryMagic.size() + kBinaryTrailerSize) {
        refuseBinary("binary property list too short for its trailer");
    }
    const std::uint64_t at = bytes.size() - kBinaryTrailerSize;
    Trailer trailer;
    trailer.offsetWidth = static_cast<unsigned char>(bytes[at + 6]);
    trailer.referenceWidth = static_cast<unsigned char>(bytes[at + 7]);
    trailer.objectCount = bigEndianField(bytes, at + 8, 8);
    trailer.topObject = bigEndianField(bytes, at + 16, 8);
    trailer.offsetTableAt = bigEndianField(bytes, at + 24, 8);
    if (trailer.offsetWidth == 0 || trailer.referenceWidth == 0 || trailer.objectCount == 0 ||
        trailer.topObject >= trailer.objectCount) {
        refuseBinary("binary property list with an invalid trailer");
    }
    if (trailer.offsetTableAt < kBinaryMagic.size() || trailer.offsetTableAt >= at ||
        trailer.objectCount > (at - trailer.offsetTableAt) / trailer.offsetWidth) {
        refuseBinary("binary property list whose offset table lies outside it");
    }
    return trailer;
}

// Calls `emit` with each UTF-8 byte of the big-endian UTF-16 text `units` (a whole number of
// units), decoded as libplist decodes it, so that a list reads as it always has: a lead surrogate
// waits for the next trail surrogate, even past other characters; a second lead surrogate before it
// drops both; a trail surrogate with no lead waiting is dropped.
template <typename Emit>
void decodeUTF16(std::string_view units, Emit&& emit) {
    bool leadWaiting = false;
    char32_t pending = 0;
    for (std::size_t i = 0; i + 1 < units.size(); i += 2) {
        const auto unit = static_cast<char32_t>((static_cast<unsigned char>(units[i]) << 8) |
                                                static_cast<unsigned char>(units[i + 1]));
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (leadWaiting) {
                leadWaiting = false;
            } else {
                leadWaiting = true;
                pending = 0x10000 + ((unit & 0x3FF) << 10);
            }
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            if (!leadWaiting) continue;
            leadWaiting = false;
            const char32_t scalar = pending | (unit & 0x3FF);
            emit(static_cast<char>(0xF0 | (scalar >> 18)));
            emit(static_cast<char>(0x80 | ((scalar >> 12) & 0x3F)));
            emit(static_cast<char>(0x80 | ((scalar >> 6) & 0x3F)));
            emit(static_cast<char>(0x80 | (scalar & 0x3F)));
        } else if (unit >= 0x800) {
            emit(static_cast<char>(0xE0 | (unit >> 12)));
            emit(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
            emit(static_cast<char>(0x80 | (unit & 0x3F)));
        } else if (unit >= 0x80) {
            emit(static_cast<char>(0xC0 | (unit >> 6)));
            emit(static_cast<char>(0x80 | (unit & 0x3F)));
        } else {
            emit(static_cast<char>(unit));
        }
    }
}

class BinaryPlistReader {
public:
    BinaryPlistReader(std::string_view bytes, const PropertyListReadLimits& limits)
        : bytes_(bytes), limits_(limits), trailer_(readTrailer(bytes)) {}

    PlistValue read() {
        PlistValue top = object(trailer_.topObject, 0);
        if (fault_) throw PropertyListException(*fault_);
        return top;
    }

private:
    // Returns whether `length` bytes at `at` lie before the offset table.
    bool fits(std::uint64_t at, std::uint64_t length) const {
        return at <= trailer_.offsetTableAt && length <= trailer_.offsetTableAt - at;
    }

    void need(std::uint64_t at, std::uint64_t length) const {
        if (!fits(at, length)) refuseBinary("binary property list with an object that runs past its end");
    }

    // Counts `length` more bytes of text or data built.
    void build(std::uint64_t length) {
        if (length > limits_.maximumBytesBuilt - bytesBuilt_) refuseBinary(kPropertyListTooManyBytes);
        bytesBuilt_ += length;
    }

    // Notes what makes the list unreadable without ending the walk over it: the walk goes on, within
    // the limits, to find what libplist would refuse first. A malformed value outranks one with no
    // `PlistValue` case.
    void noteFault(ErrorKind kind, std::string message) {
        if (!fault_ || (fault_->kind == ErrorKind::unsupportedValue && kind == ErrorKind::malformedData)) {
            fault_ = PropertyListError{kind, std::move(message)};
        }
    }

    // Returns the object `reference` refers to, after checking that it is one.
    std::uint64_t referenceAt(std::uint64_t at) const {
        const std::uint64_t index = bigEndianField(bytes_, at, trailer_.referenceWidth);
        if (index >= trailer_.objectCount) refuseBinary("binary property list with a reference to no object");
        return index;
    }

    // Builds object `index` at `depth` (the top object is at 0).
    PlistValue object(std::uint64_t index, int depth) {
        if (depth > limits_.maximumDepth) refuseBinary(kPropertyListTooDeep);
        if (++values_ > limits_.maximumValues) refuseBinary(kPropertyListTooManyValues);
        // The object table lies whole before the trailer (checked with it), so the entry can be read.
        const std::uint64_t at =
            bigEndianField(bytes_, trailer_.offsetTableAt + index * trailer_.offsetWidth, trailer_.offsetWidth);
        if (at >= trailer_.offsetTableAt) refuseBinary("binary property list with an object outside it");
        const auto marker = static_cast<unsigned char>(bytes_[at]);
        const unsigned type = marker >> 4;
        const unsigned low = marker & 0x0F;
        std::uint64_t payload = at + 1;
        switch (type) {
            case 0x0:
                if (low == 0x8) return PlistValue::boolean(false);
                if (low == 0x9) return PlistValue::boolean(true);
                refuseBinary("binary property list holds a null or unknown object");
            case 0x1:
                return integer(payload, low);
            case 0x2:
                return real(payload, low);
            case 0x3:
                if (low != 3) refuseBinary("binary property list holds a date that is not 8 bytes");
                need(payload, 8);
                return PlistValue::date(Date::withTimeIntervalSinceReferenceDate(doubleAt(payload)));
            case 0x8:
                return uid(payload, low);
            case 0x4:
            case 0x5:
            case 0x6:
            case 0xA:
            case 0xC:
            case 0xD:
                break;
            default:
                refuseBinary("binary property list holds an object of unknown type");
        }
        std::uint64_t count = low;
        if (low == 0x0F) {
            // The count follows as an integer object of any width: marker 0x1N, then 2^N bytes.
            need(payload, 1);
            const auto countMarker = static_cast<unsigned char>(bytes_[payload]);
            if ((countMarker >> 4) != 0x1) refuseBinary("binary property list with an object count that is no integer");
            const std::uint64_t width = std::uint64_t{1} << (countMarker & 0x0F);
            need(payload + 1, width);
            count = bigEndianField(bytes_, payload + 1, width);
            payload += 1 + width;
        }
        switch (type) {
            case 0x4:
                return data(payload, count);
            case 0x5:
                return asciiString(payload, count);
            case 0x6:
                return utf16String(payload, count);
            case 0xD:
                return dictionary(index, payload, count, depth);
            default:  // arrays and sets, read as arrays
                return array(index, payload, count, depth);
        }
    }

    double doubleAt(std::uint64_t at) const {
        const std::uint64_t bits = bigEndianField(bytes_, at, 8);
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    // An integer of 2^`exponent` bytes: 1, 2 and 4 bytes are unsigned; 8 bytes signed; 16 bytes (of
    // which the last 8 are read) unsigned, so above 2^63−1 an `unsignedInteger`.
    PlistValue integer(std::uint64_t at, unsigned exponent) {
        if (exponent > 4) refuseBinary("binary property list holds an integer wider than 16 bytes");
        const std::uint64_t width = std::uint64_t{1} << exponent;
        need(at, width);
        const std::uint64_t value = bigEndianField(bytes_, at, width);
        if (exponent == 4) return PlistValue::unsignedInteger(value);
        return PlistValue::integer(static_cast<std::int64_t>(value));
    }

    PlistValue real(std::uint64_t at, unsigned exponent) {
        if (exponent == 2) {
            need(at, 4);
            const auto bits = static_cast<std::uint32_t>(bigEndianField(bytes_, at, 4));
            float value = 0;
            std::memcpy(&value, &bits, sizeof value);
            return PlistValue::real(value);
        }
        if (exponent != 3) refuseBinary("binary property list holds a real that is not 4 or 8 bytes");
        need(at, 8);
        return PlistValue::real(doubleAt(at));
    }

    // A UID (an archiver's object reference) has no `PlistValue` case: the list is refused once the
    // walk is over, unless it is malformed. Stands in as a Boolean, which no dictionary takes as a key.
    PlistValue uid(std::uint64_t at, unsigned low) {
        const std::uint64_t width = low + 1;
        need(at, width);
        if (bigEndianField(bytes_, at, width) > UINT32_MAX)
            refuseBinary("binary property list holds a UID past 32 bits");
        noteFault(ErrorKind::unsupportedValue, "property list holds a value of an unsupported kind");
        return PlistValue::boolean(false);
    }

    PlistValue data(std::uint64_t at, std::uint64_t length) {
        need(at, length);
        build(length);
        const auto* begin = reinterpret_cast<const std::uint8_t*>(bytes_.data() + at);
        return PlistValue::data(PlistValue::Data(begin, begin + length));
    }

    // A string of `length` bytes taken as they are: refused if they hold a NUL or are not UTF-8.
    PlistValue asciiString(std::uint64_t at, std::uint64_t length) {
        need(at, length);
        build(length);
        const std::string_view text = bytes_.substr(at, length);
        if (text.find('\0') != std::string_view::npos) {
            noteFault(ErrorKind::malformedData, "property list holds a NUL character in a string or key");
            return PlistValue::string("");
        }
        if (!Unicode::isValidUTF8(text)) {
            noteFault(ErrorKind::malformedData, "property list holds a string that is not UTF-8 text");
            return PlistValue::string("");
        }
        return PlistValue::string(std::string(text));
    }

    // A string of `count` UTF-16 units, built as UTF-8. It costs the larger of the bytes read and
    // the bytes built, so that text that decodes to nothing is not read again and again for free.
    PlistValue utf16String(std::uint64_t at, std::uint64_t count) {
        if (count == 0) refuseBinary("binary property list holds an empty UTF-16 string");
        if (count > UINT64_MAX / 2) refuseBinary("binary property list with an object that runs past its end");
        need(at, 2 * count);
        build(2 * count);
        const std::string_view units = bytes_.substr(at, 2 * count);
        std::uint64_t length = 0;
        bool hasNul = false;
        decodeUTF16(units, [&](char byte) {
            ++length;
            hasNul = hasNul || byte == '\0';
        });
        if (length > 2 * count) build(length - 2 * count);
        if (hasNul) {
            noteFault(ErrorKind::malformedData, "property list holds a NUL character in a string or key");
            return PlistValue::string("");
        }
        std::string text;
        text.reserve(length);
        decodeUTF16(units, [&](char byte) { text += byte; });
        return PlistValue::string(std::move(text));
    }

    // Opens container `index`, refusing one that holds itself, directly or through others.
    void open(std::uint64_t index) {
        for (const std::uint64_t ancestor : path_) {
            if (ancestor == index) refuseBinary(kPropertyListCyclic);
        }
        path_.push_back(index);
    }

    // An array or set of `count` references at `at`. As libplist does, the count is first held
    // against the bytes left, then each reference before it is followed.
    PlistValue array(std::uint64_t index, std::uint64_t at, std::uint64_t count, int depth) {
        need(at, count);
        open(index);
        PlistValue::Array items;
        const std::uint64_t width = trailer_.referenceWidth;
        for (std::uint64_t i = 0; i < count; ++i) {
            need(at + i * width, width);
            items.push_back(object(referenceAt(at + i * width), depth + 1));
        }
        path_.pop_back();
        return PlistValue::array(std::move(items));
    }

    // A dictionary of `count` entries: `count` key references, then as many value references. As
    // libplist does, the count is first held against the bytes left; then, entry by entry, both
    // references are checked, the key is built (it must be a string) and then the value. A key
    // given twice keeps its last value.
    PlistValue dictionary(std::uint64_t index, std::uint64_t at, std::uint64_t count, int depth) {
        need(at, count);
        open(index);
        PlistValue::Dictionary entries;
        const std::uint64_t width = trailer_.referenceWidth;
        for (std::uint64_t j = 0; j < count; ++j) {
            const std::uint64_t keyAt = at + j * width;
            const std::uint64_t valueAt = at + (count + j) * width;
            need(keyAt, width);
            need(valueAt, width);
            const std::uint64_t keyIndex = referenceAt(keyAt);
            const std::uint64_t valueIndex = referenceAt(valueAt);
            PlistValue key = object(keyIndex, depth + 1);
            if (!key.isString()) refuseBinary("binary property list holds a dictionary key that is no string");
            PlistValue value = object(valueIndex, depth + 1);
            entries.insert_or_assign(*key.stringValue(), std::move(value));
        }
        path_.pop_back();
        return PlistValue::dictionary(std::move(entries));
    }

    std::string_view bytes_;
    const PropertyListReadLimits& limits_;
    Trailer trailer_;
    std::vector<std::uint64_t> path_;  // the containers open from the top object down
    std::uint64_t values_ = 0;
    std::uint64_t bytesBuilt_ = 0;
    std::optional<PropertyListError> fault_;
};

}  // namespace

PlistValue readBinaryPropertyList(std::string_view bytes, const PropertyListReadLimits& limits) {
    return BinaryPlistReader(bytes, limits).read();
}

}  // namespace Foundation::detail
