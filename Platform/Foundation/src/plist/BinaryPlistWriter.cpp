// Writes the binary property-list form ("bplist00") from `PlistValue`'s tree, each distinct value
// once.
//
// The form: the magic, then objects, then an offset table (where each object starts), then a
// 32-byte trailer (the widths of offsets and of object references, the number of objects, the top
// object and where the offset table starts). Objects are written as Python's plistlib writes them:
// integers in the fewest of 1, 2, 4 or 8 bytes (negative ones in 8, those past 2^63−1 in 16), reals
// and dates as 8-byte doubles, text as ASCII when it is, else as UTF-16, counts of 15 and more as an
// integer object after the marker, offsets and references in the fewest of 1, 2, 4 or 8 bytes.
//
// The tree is walked once, children before their container. Each value's encoding (a container's
// with its children's object numbers) is looked up among the distinct objects met so far and, when
// new, kept: a scalar's encoding in one buffer, a container's references in another. So equal values
// anywhere in the tree, of any kind, are one object. Objects are numbered as met, then written in
// the reverse order, the top object first.
#include "plist/PlistWriter.h"

#include "Foundation/Unicode.h"
#include "plist/PlistReader.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

namespace Foundation::detail {
namespace {

using ErrorKind = PropertyListError::Kind;

constexpr std::string_view kListMagic = "bplist00";

void appendBigEndian(std::string& out, std::uint64_t value, int width) {
    for (int shift = 8 * (width - 1); shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// The fewest of 1, 2, 4 or 8 bytes that hold `largest`.
int widthFor(std::uint64_t largest) {
    if (largest < (std::uint64_t{1} << 8)) return 1;
    if (largest < (std::uint64_t{1} << 16)) return 2;
    if (largest < (std::uint64_t{1} << 32)) return 4;
    return 8;
}

int exponentOf(int width) { return width == 1 ? 0 : width == 2 ? 1 : width == 4 ? 2 : 3; }

// Appends the marker of an object of `type` holding `count` items: the count in its low four bits
// below 15, else 0xF there and an integer object holding it.
void appendMarker(std::string& out, unsigned type, std::uint64_t count) {
    if (count < 15) {
        out += static_cast<char>((type << 4) | count);
        return;
    }
    out += static_cast<char>((type << 4) | 0xF);
    const int width = widthFor(count);
    out += static_cast<char>(0x10 | exponentOf(width));
    appendBigEndian(out, count, width);
}

// Calls `visit` with each scalar of `text`, which is UTF-8.
template <typename Visit>
void forEachScalar(std::string_view text, Visit&& visit) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t scalar = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k)
            scalar = (scalar << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        visit(scalar);
        i += length;
    }
}

// Returns the length of the scalar object encoded at `at` in `bytes` (as `appendScalar` wrote it).
std::size_t encodedLength(std::string_view bytes, std::size_t at) {
    const auto marker = static_cast<unsigned char>(bytes[at]);
    const unsigned type = marker >> 4;
    const unsigned low = marker & 0x0F;
    if (type <= 0x3) return type == 0 ? 1 : 1 + (std::size_t{1} << low);
    std::size_t header = 1;
    std::uint64_t count = low;
    if (low == 0x0F) {
        const std::size_t width = std::size_t{1} << (static_cast<unsigned char>(bytes[at + 1]) & 0x0F);
        count = 0;
        for (std::size_t i = 0; i < width; ++i) count = (count << 8) | static_cast<unsigned char>(bytes[at + 2 + i]);
        header = 2 + width;
    }
    return header + count * (type == 0x6 ? 2 : 1);
}

class BinaryWriter {
public:
    explicit BinaryWriter(Dispatch::Instant deadline) : deadline_(deadline) {}

    // Returns the object number of `value`, written if it is new.
    std::uint32_t add(const PlistValue& value) {
        deadline_.step();
        if (const auto* items = value.asArray()) {
            const std::size_t from = openContainer(0xA, items->size());
            for (const auto& item : *items) {
                const std::uint32_t number = add(item);
                pending_.push_back(number);
            }
            return closeContainer(from);
        }
        if (const auto* entries = value.asDictionary()) return addDictionary(*entries);
        const std::size_t from = scalars_.size();
        value.visit([this](const auto& payload) { appendScalar(payload); });
        return closeScalar(from);
    }

    std::uint32_t addDictionary(const PlistValue::Dictionary& entries) {
        const std::size_t from = openContainer(0xD, entries.size());
        for (const auto& entry : entries) {
            const std::size_t at = scalars_.size();
            appendText(entry.first, "key");
            const std::uint32_t number = closeScalar(at);
            pending_.push_back(number);
        }
        for (const auto& entry : entries) {
            const std::uint32_t number = add(entry.second);
            pending_.push_back(number);
        }
        return closeContainer(from);
    }

    // Returns the whole list, object `top` (the last one added) at its top.
    std::string finish(std::uint32_t top) {
        const std::size_t count = places_.size();
        (void)top;  // the last object added: every other one lies inside it
        const auto numbered = [count](std::uint32_t object) { return count - 1 - object; };
        const int referenceWidth = widthFor(count - 1);
        std::string out(kListMagic);
        std::vector<std::uint64_t> offsets(count);
        for (std::size_t written = 0; written < count; ++written) {
            deadline_.step();
            const auto object = static_cast<std::uint32_t>(numbered(static_cast<std::uint32_t>(written)));
            offsets[written] = out.size();
            const std::uint64_t place = places_[object];
            if ((place & kContainer) == 0) {
                out.append(std::string_view(scalars_).substr(place, encodedLength(scalars_, place)));
                continue;
            }
            const std::uint32_t* block = containers_.data() + (place & ~kContainer);
            const std::size_t references = block[1] * (block[0] == 0xD ? 2 : 1);
            appendMarker(out, block[0], block[1]);
            for (std::size_t i = 0; i < references; ++i) appendBigEndian(out, numbered(block[2 + i]), referenceWidth);
        }
        const std::uint64_t tableAt = out.size();
        const int offsetWidth = widthFor(offsets.back());
        for (const std::uint64_t offset : offsets) appendBigEndian(out, offset, offsetWidth);
        out.append(6, '\0');
        out += static_cast<char>(offsetWidth);
        out += static_cast<char>(referenceWidth);
        appendBigEndian(out, count, 8);
        appendBigEndian(out, 0, 8);  // the top object
        appendBigEndian(out, tableAt, 8);
        return out;
    }

private:
    // A place in `places_` with this bit set is a container's, in `containers_`; else a scalar's, in
    // `scalars_`.
    static constexpr std::uint64_t kContainer = std::uint64_t{1} << 63;

    void appendScalar(bool value) { scalars_ += value ? '\x09' : '\x08'; }

    void appendScalar(std::int64_t value) {
        if (value < 0) {
            scalars_ += '\x13';
            appendBigEndian(scalars_, static_cast<std::uint64_t>(value), 8);
            return;
        }
        const int width = widthFor(static_cast<std::uint64_t>(value));
        scalars_ += static_cast<char>(0x10 | exponentOf(width));
        appendBigEndian(scalars_, static_cast<std::uint64_t>(value), width);
    }

    // An unsigned integer past 2^63−1: 16 bytes, which readers take as unsigned.
    void appendScalar(std::uint64_t value) {
        scalars_ += '\x14';
        appendBigEndian(scalars_, 0, 8);
        appendBigEndian(scalars_, value, 8);
    }

    void appendDouble(char marker, double value) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        scalars_ += marker;
        appendBigEndian(scalars_, bits, 8);
    }

    void appendScalar(double value) { appendDouble('\x23', value); }

    void appendScalar(const Date& value) { appendDouble('\x33', value.timeIntervalSinceReferenceDate()); }

    void appendScalar(const PlistValue::Data& value) {
        appendMarker(scalars_, 0x4, value.size());
        scalars_.append(reinterpret_cast<const char*>(value.data()), value.size());
    }

    void appendScalar(const std::string& value) { appendText(value, "string"); }

    // Containers are added as such.
    void appendScalar(const PlistValue::Array&) {}
    void appendScalar(const PlistValue::Dictionary&) {}

    // Text as ASCII when every byte is, else as big-endian UTF-16.
    void appendText(std::string_view text, const char* what) {
        refuseUnwritableText(text, what);
        if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
            appendMarker(scalars_, 0x5, text.size());
            scalars_.append(text);
            return;
        }
        std::uint64_t units = 0;
        forEachScalar(text, [&](char32_t scalar) { units += scalar >= 0x10000 ? 2 : 1; });
        appendMarker(scalars_, 0x6, units);
        forEachScalar(text, [&](char32_t scalar) {
            if (scalar >= 0x10000) {
                const char32_t offset = scalar - 0x10000;
                appendBigEndian(scalars_, 0xD800 + (offset >> 10), 2);
                appendBigEndian(scalars_, 0xDC00 + (offset & 0x3FF), 2);
            } else {
                appendBigEndian(scalars_, scalar, 2);
            }
        });
    }

    std::size_t openContainer(unsigned type, std::size_t count) {
        if (count > UINT32_MAX) {
            throw PropertyListException({ErrorKind::limitExceeded, "property list container of more than 2^32 values"});
        }
        const std::size_t from = pending_.size();
        pending_.push_back(type);
        pending_.push_back(static_cast<std::uint32_t>(count));
        return from;
    }

    // The encoding of object `object`: a scalar's bytes, or a container's words as bytes.
    std::string_view encodingOf(std::uint32_t object) const {
        const std::uint64_t place = places_[object];
        if ((place & kContainer) == 0) {
            return std::string_view(scalars_).substr(place, encodedLength(scalars_, place));
        }
        const std::uint32_t* block = containers_.data() + (place & ~kContainer);
        return wordsOf(block, 2 + block[1] * (block[0] == 0xD ? 2 : 1));
    }

    static std::string_view wordsOf(const std::uint32_t* words, std::size_t count) {
        return {reinterpret_cast<const char*>(words), count * sizeof(std::uint32_t)};
    }

    // Looks `encoding` (of a scalar, or of a container's words) up among the objects; returns its
    // number, or none with `slot` set to where a new one goes.
    std::optional<std::uint32_t> find(std::string_view encoding, bool container, std::size_t hash, std::size_t& slot) {
        if (places_.size() * 2 >= slots_.size()) grow();
        const std::size_t mask = slots_.size() - 1;
        for (slot = hash & mask; slots_[slot] != 0; slot = (slot + 1) & mask) {
            const std::uint32_t object = slots_[slot] - 1;
            if (((places_[object] & kContainer) != 0) == container && encodingOf(object) == encoding) return object;
        }
        return std::nullopt;
    }

    void grow() {
        std::vector<std::uint32_t> slots(std::max<std::size_t>(1024, 2 * slots_.size()), 0);
        const std::size_t mask = slots.size() - 1;
        for (std::uint32_t object = 0; object < places_.size(); ++object) {
            std::size_t slot = hashOf(encodingOf(object)) & mask;
            while (slots[slot] != 0) slot = (slot + 1) & mask;
            slots[slot] = object + 1;
        }
        slots_ = std::move(slots);
    }

    static std::size_t hashOf(std::string_view encoding) { return std::hash<std::string_view>{}(encoding); }

    // Takes the scalar just appended at `from` as an object; drops it when an equal one exists.
    std::uint32_t closeScalar(std::size_t from) {
        const std::string_view encoding = std::string_view(scalars_).substr(from);
        std::size_t slot = 0;
        if (const auto found = find(encoding, false, hashOf(encoding), slot)) {
            scalars_.resize(from);
            return *found;
        }
        return take(from, slot);
    }

    // Takes the container whose words end `pending_` from `from` as an object, kept in
    // `containers_` when it is new.
    std::uint32_t closeContainer(std::size_t from) {
        const std::string_view encoding = wordsOf(pending_.data() + from, pending_.size() - from);
        std::size_t slot = 0;
        std::optional<std::uint32_t> found = find(encoding, true, hashOf(encoding), slot);
        if (!found) {
            const std::size_t at = containers_.size();
            containers_.insert(containers_.end(), pending_.begin() + static_cast<std::ptrdiff_t>(from), pending_.end());
            found = take(at | kContainer, slot);
        }
        pending_.resize(from);
        return *found;
    }

    std::uint32_t take(std::uint64_t place, std::size_t slot) {
        if (places_.size() >= UINT32_MAX - 1) {
            throw PropertyListException({ErrorKind::limitExceeded, "property list of more than 2^32 objects"});
        }
        const auto object = static_cast<std::uint32_t>(places_.size());
        places_.push_back(place);
        slots_[slot] = object + 1;
        return object;
    }

    DeadlineCheck deadline_;
    std::string scalars_;                    // the distinct scalars' encodings, back to back
    std::vector<std::uint32_t> containers_;  // the distinct containers: type, count, then references
    std::vector<std::uint32_t> pending_;     // the containers being added, innermost last
    std::vector<std::uint64_t> places_;      // by object: where its encoding is
    std::vector<std::uint32_t> slots_;       // the objects by the hash of their encoding (number + 1)
};

}  // namespace

void refuseUnwritableText(std::string_view text, const char* what) {
    if (!Unicode::isValidUTF8(text)) {
        throw PropertyListException(
            {ErrorKind::unsupportedValue, std::string("a property-list ") + what + " must be UTF-8 text"});
    }
}

std::string writeBinaryPropertyList(const PlistValue& top, Dispatch::Instant deadline) {
    BinaryWriter writer(deadline);
    return writer.finish(writer.add(top));
}

std::string writeBinaryPropertyList(const PlistValue::Dictionary& entries, Dispatch::Instant deadline) {
    BinaryWriter writer(deadline);
    return writer.finish(writer.addDictionary(entries));
}

}  // namespace Foundation::detail
