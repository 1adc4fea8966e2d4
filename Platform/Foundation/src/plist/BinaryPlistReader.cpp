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
// reads a list within the limits. Every allocation of the tree is charged to the budget before it is
// made: every reference builds its object again, so a shared object costs its whole tree at every
// reference. Every size, count and offset read from the bytes is checked against the bytes before
// it is used; nothing is allocated for what a list declares, only for what it builds, and the
// reader recurses once a level, within the depth limit. Work is bounded with memory: each object
// followed is charged at least its 16 bytes by its container first, and reading a string's text costs
// no more than the text it builds (see readUTF16).
//
// What the reader refuses: a list that is no property list at all (`malformedData`: its trailer,
// offsets, references or objects' sizes point outside it, or an object has no meaning in the form)
// at once; a list holding what it does not hold (`unsupportedValue`: a UID, a null, bytes that are
// not UTF-8 in a string, an integer past 64 bits, a key that is no string, a container
// inside itself — Python's `plistlib` reads each of these) once the walk is over, unless the walk
// met a malformed object meanwhile; and one past the limits (`limitExceeded`) at once.
#include "plist/PlistReader.h"

#include "Foundation/Unicode.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Foundation::detail {
namespace {

using ErrorKind = PropertyListError::Kind;

constexpr std::string_view kBinaryMagic = "bplist00";
constexpr std::uint64_t kBinaryTrailerSize = 32;

[[noreturn]] void refuseBinary(std::string_view message) {
    throw PropertyListException({ErrorKind::malformedData, std::string(message)});
}

constexpr std::string_view kEmptyUTF16 = "property list holds an empty UTF-16 string";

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

// Why UTF-16 text stopped being read before its end.
enum class UTF16Stop {
    none,      // it was read whole
    unpaired,  // at a surrogate that is not half of a pair: no Unicode text (Python's plistlib
               // refuses to read it)
};

struct UTF16Reading {
    std::size_t length = 0;  // the bytes of UTF-8 it gives, up to where it stopped
    UTF16Stop stop = UTF16Stop::none;
};

// Reads the big-endian UTF-16 text `units` (a whole number of units) as UTF-8, written to `out` (room
// for three bytes a unit) when `kWrite`, else only counted. Stops at the first unit that is no text
// a string holds: so the work of a string stays within the bytes it builds, which its reader pays
// for.
template <bool kWrite>
UTF16Reading readUTF16(std::string_view units, char* out) {
    const auto* unit = reinterpret_cast<const unsigned char*>(units.data());
    const std::size_t count = units.size() / 2;
    std::size_t length = 0;
    const auto put = [&](unsigned byte) {
        if constexpr (kWrite) out[length] = static_cast<char>(byte);
        ++length;
    };
    for (std::size_t i = 0; i < count; ++i) {
        char32_t scalar = static_cast<char32_t>((unit[2 * i] << 8) | unit[2 * i + 1]);
        if (scalar < 0x80) {
            put(scalar);
        } else if (scalar < 0x800) {
            put(0xC0 | (scalar >> 6));
            put(0x80 | (scalar & 0x3F));
        } else if (scalar < 0xD800 || scalar > 0xDFFF) {
            put(0xE0 | (scalar >> 12));
            put(0x80 | ((scalar >> 6) & 0x3F));
            put(0x80 | (scalar & 0x3F));
        } else {
            if (scalar >= 0xDC00 || i + 1 == count) return {length, UTF16Stop::unpaired};
            const auto trail = static_cast<char32_t>((unit[2 * i + 2] << 8) | unit[2 * i + 3]);
            if (trail < 0xDC00 || trail > 0xDFFF) return {length, UTF16Stop::unpaired};
            scalar = 0x10000 + ((scalar & 0x3FF) << 10) + (trail & 0x3FF);
            ++i;
            put(0xF0 | (scalar >> 18));
            put(0x80 | ((scalar >> 12) & 0x3F));
            put(0x80 | ((scalar >> 6) & 0x3F));
            put(0x80 | (scalar & 0x3F));
        }
    }
    return {length, UTF16Stop::none};
}

// The place of a string object's text in the bytes.
struct TextObject {
    std::uint64_t at = 0;
    std::uint64_t count = 0;  // bytes of an ASCII string, units of a UTF-16 one
    bool utf16 = false;
};

class BinaryPlistReader {
public:
    BinaryPlistReader(std::string_view bytes, const PropertyListReadLimits& limits)
        : bytes_(bytes),
          limits_(limits),
          trailer_(readTrailer(bytes)),
          budget_(limits.maximumBytesAllocated),
          deadline_(limits.deadline),
          open_(trailer_.objectCount, false),
          walkLeft_(2 * (trailer_.offsetTableAt / trailer_.referenceWidth) +
                    limits.maximumBytesAllocated / sizeof(PlistValue)) {}

    PlistValue read() {
        // What the tree will cost is known before it is built: a list that multiplies shared objects
        // past the bound is refused at once, having built nothing.
        budget_.expect(expand(trailer_.topObject, 0).cost);
        PlistValue top = object(trailer_.topObject, 0);
        if (fault_) throw PropertyListException(*fault_);
        return top;
    }

    std::uint64_t charged() const { return budget_.spent(); }

private:
    // Returns whether `length` bytes at `at` lie before the offset table.
    bool fits(std::uint64_t at, std::uint64_t length) const {
        return at <= trailer_.offsetTableAt && length <= trailer_.offsetTableAt - at;
    }

    void need(std::uint64_t at, std::uint64_t length) const {
        if (!fits(at, length)) refuseBinary("binary property list with an object that runs past its end");
    }

    // Counts `references` of a container about to be walked without building it: refuses, before
    // the walk, a list whose walks pass twice the references its bytes hold (each container laid
    // out apart, as writers lay them out, is weighed once and, in a value a later key supersedes,
    // walked once more for its faults) and what a tree within the memory bound holds (a value
    // taken at each). Containers may overlap in the bytes, or one be walked at each of several
    // indexes: without the bound, a list of a few hundred kilobytes whose dictionaries overlap,
    // their entries under one key (built and charged nothing), takes seconds, and one of a few
    // megabytes hours.
    void walk(std::uint64_t references) {
        if (references > walkLeft_) {
            throw PropertyListException({ErrorKind::limitExceeded,
                                         "binary property list refers to its values more often than its bytes "
                                         "and the memory bound allow"});
        }
        walkLeft_ -= references;
    }

    // Notes what makes the list unreadable without ending the walk over it: the walk goes on, within
    // the limits, to find what libplist would refuse first. A malformed value outranks one with no
    // `PlistValue` case.
    void noteFault(ErrorKind kind, std::string_view message) {
        if (!fault_ || (fault_->kind == ErrorKind::unsupportedValue && kind == ErrorKind::malformedData)) {
            fault_ = PropertyListError{kind, std::string(message)};
        }
    }

    void noteUnsupported(std::string_view message) { noteFault(ErrorKind::unsupportedValue, message); }

    // Returns the object `reference` refers to, after checking that it is one.
    std::uint64_t referenceAt(std::uint64_t at) const {
        const std::uint64_t index = bigEndianField(bytes_, at, trailer_.referenceWidth);
        if (index >= trailer_.objectCount) refuseBinary("binary property list with a reference to no object");
        return index;
    }

    // Where object `index` starts, after checking that it lies before the offset table.
    std::uint64_t offsetOf(std::uint64_t index) const {
        // The object table lies whole before the trailer (checked with it), so the entry can be read.
        const std::uint64_t at =
            bigEndianField(bytes_, trailer_.offsetTableAt + index * trailer_.offsetWidth, trailer_.offsetWidth);
        if (at >= trailer_.offsetTableAt) refuseBinary("binary property list with an object outside it");
        return at;
    }

    // Reads the count of the object whose marker is at `at`: its low four bits, or 0xF and an integer
    // object of any width holding it. Returns where the payload starts.
    std::uint64_t countOf(std::uint64_t at, std::uint64_t& count) const {
        const unsigned low = static_cast<unsigned char>(bytes_[at]) & 0x0F;
        std::uint64_t payload = at + 1;
        count = low;
        if (low == 0x0F) {
            need(payload, 1);
            const auto countMarker = static_cast<unsigned char>(bytes_[payload]);
            if ((countMarker >> 4) != 0x1) refuseBinary("binary property list with an object count that is no integer");
            const std::uint64_t width = std::uint64_t{1} << (countMarker & 0x0F);
            need(payload + 1, width);
            count = bigEndianField(bytes_, payload + 1, width);
            payload += 1 + width;
        }
        return payload;
    }

    // Where object `index` starts, and its marker's type and low nibble: the first step of each walk
    // of an object at `depth`, which counts as work and refuses a tree nested too deeply.
    struct Marker {
        std::uint64_t at;
        unsigned type;
        unsigned low;
    };
    Marker enter(std::uint64_t index, int depth) {
        deadline_.step();
        if (depth > limits_.maximumDepth) refuseTooDeep(limits_);
        const std::uint64_t at = offsetOf(index);
        const auto marker = static_cast<unsigned char>(bytes_[at]);
        return {at, static_cast<unsigned>(marker >> 4), static_cast<unsigned>(marker & 0x0F)};
    }

    // What building an object costs, and how deep its tree goes below it.
    struct Expansion {
        std::uint64_t cost = 0;  // what the budget is charged, its room in its container apart
        int height = 0;          // the levels of its tree below it (0: no container below it)
    };

    std::uint64_t sum(std::uint64_t a, std::uint64_t b) const {
        const std::uint64_t cap = limits_.maximumBytesAllocated + 1;  // enough to tell past the bound
        return std::min(cap, std::min(cap, a) + std::min(cap, b));
    }

    // Returns what building object `index` at `depth` will charge, found without building it: each
    // container's expansion is worked out once (by where it starts, so that many entries of the
    // offset table pointing at one object are one object) and reused at every further reference.
    // Checks what the building checks of the list's structure, in the same order, and refuses as it
    // would: a malformed object, or one nested too deeply. A container met inside itself expands to
    // nothing here, as it is built (the building then notes it).
    Expansion expand(std::uint64_t index, int depth) {
        const auto [at, type, low] = enter(index, depth);
        switch (type) {
            case 0x0:
                if (low != 0x0 && low != 0x8 && low != 0x9 && low != 0xF)
                    refuseBinary("binary property list holds an unknown object");
                return {};
            case 0x1:
                need(at + 1, std::uint64_t{1} << low);
                return {};
            case 0x2:
                if (low != 2 && low != 3) refuseBinary("binary property list holds a real that is not 4 or 8 bytes");
                need(at + 1, std::uint64_t{1} << low);
                return {};
            case 0x3:
                if (low != 3) refuseBinary("binary property list holds a date that is not 8 bytes");
                need(at + 1, 8);
                return {};
            case 0x8:
                need(at + 1, low + 1);
                return {};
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
        std::uint64_t count = 0;
        const std::uint64_t contents = countOf(at, count);
        if (type == 0x4) {
            need(contents, count);
            return {TreeCost::data(count), 0};
        }
        if (type == 0x5 || type == 0x6) return {TreeCost::string(measured({contents, count, type == 0x6}).length), 0};
        need(contents, count);
        if (count == 0) return {};
        if (const auto found = expansions_.find(at); found != expansions_.end()) {
            if (depth + found->second.height > limits_.maximumDepth) refuseTooDeep(limits_);
            return found->second;
        }
        if (std::find(expanding_.begin(), expanding_.end(), at) != expanding_.end()) return {};
        walk(type == 0xD ? 2 * count : count);
        expanding_.push_back(at);
        const std::uint64_t width = trailer_.referenceWidth;
        Expansion expansion;
        const auto add = [&](const Expansion& part) {
            expansion.cost = sum(expansion.cost, part.cost);
            expansion.height = std::max(expansion.height, 1 + part.height);
        };
        if (type == 0xD) {
            // An entry whose key a later entry repeats is not kept: it costs nothing, though what it
            // holds is walked (and must lie as deep) as any other.
            const std::vector<bool>* superseded = findSuperseded(at, contents, count);
            expansion.cost = TreeCost::dictionary();
            for (std::uint64_t j = 0; j < count; ++j) {
                const std::uint64_t keyAt = contents + j * width;
                const std::uint64_t valueAt = contents + (count + j) * width;
                need(keyAt, width);
                need(valueAt, width);
                const std::uint64_t keyIndex = referenceAt(keyAt);
                const std::uint64_t valueIndex = referenceAt(valueAt);
                const Expansion key = expandKey(keyIndex, depth + 1);
                const Expansion value = expand(valueIndex, depth + 1);
                if (superseded && (*superseded)[j]) {
                    expansion.height = std::max({expansion.height, 1 + key.height, 1 + value.height});
                    continue;
                }
                expansion.cost = sum(expansion.cost, TreeCost::entry(0));
                add(key);
                add(value);
            }
        } else {
            expansion.cost = TreeCost::array(count);
            for (std::uint64_t i = 0; i < count; ++i) {
                need(contents + i * width, width);
                add(expand(referenceAt(contents + i * width), depth + 1));
            }
        }
        expanding_.pop_back();
        expansions_.emplace(at, expansion);
        return expansion;
    }

    // As `expand`, for a dictionary's key: a string costs its heap bytes only (it lives in its entry).
    Expansion expandKey(std::uint64_t index, int depth) {
        const std::uint64_t at = offsetOf(index);
        const unsigned type = static_cast<unsigned char>(bytes_[at]) >> 4;
        if (type != 0x5 && type != 0x6) return expand(index, depth);
        if (depth > limits_.maximumDepth) refuseTooDeep(limits_);
        TextObject text;
        text.at = countOf(at, text.count);
        text.utf16 = type == 0x6;
        return {TreeCost::heapText(measured(text).length), 0};
    }

    // The text of string object `index` as one text for comparing keys (a UTF-16 object's as UTF-8),
    // or none when it is no sound string: no string, or text that lies outside the list or is no
    // text a string holds. Each object is read once, however many dictionaries use it as a key.
    // Refuses nothing: what is wrong is refused, in its order, by the walk that meets it.
    std::optional<std::uint64_t> keyClass(std::uint64_t index) {
        if (keyClasses_.empty()) keyClasses_.assign(trailer_.objectCount, kUnknownClass);
        std::uint64_t& known = keyClasses_[index];
        if (known == kUnknownClass) known = classifyKey(index);
        if (known == kUnsoundKey) return std::nullopt;
        return known;
    }

    std::uint64_t classifyKey(std::uint64_t index) {
        const std::uint64_t at =
            bigEndianField(bytes_, trailer_.offsetTableAt + index * trailer_.offsetWidth, trailer_.offsetWidth);
        if (at >= trailer_.offsetTableAt) return kUnsoundKey;
        const unsigned type = static_cast<unsigned char>(bytes_[at]) >> 4;
        if (type != 0x5 && type != 0x6) return kUnsoundKey;
        std::uint64_t count = static_cast<unsigned char>(bytes_[at]) & 0x0F;
        std::uint64_t text = at + 1;
        if (count == 0x0F) {
            if (!fits(text, 1)) return kUnsoundKey;
            const auto countMarker = static_cast<unsigned char>(bytes_[text]);
            const std::uint64_t width = std::uint64_t{1} << (countMarker & 0x0F);
            if ((countMarker >> 4) != 0x1 || !fits(text + 1, width)) return kUnsoundKey;
            count = bigEndianField(bytes_, text + 1, width);
            text += 1 + width;
        }
        std::string_view view;
        if (type == 0x5) {
            if (!fits(text, count)) return kUnsoundKey;
            view = bytes_.substr(text, count);
            if (!isPlainASCII(view) && !Unicode::isValidUTF8(view)) return kUnsoundKey;
        } else {
            if (count == 0 || count > UINT64_MAX / 2 || !fits(text, 2 * count)) return kUnsoundKey;
            std::string decoded(count * 3, '\0');
            const UTF16Reading reading = readUTF16<true>(bytes_.substr(text, 2 * count), decoded.data());
            if (reading.stop != UTF16Stop::none) return kUnsoundKey;
            decoded.resize(reading.length);
            view = decodedKeys_.emplace_back(std::move(decoded));
        }
        return keyClassOfText_.try_emplace(view, keyClassOfText_.size()).first->second;
    }

    // Returns which entries of the dictionary at `at` (`count` entries, references from `contents`)
    // a later entry with the same key supersedes, or null when none does (or a key is no sound
    // string: the list is then refused, and the build keeps the last value as any reader does).
    // Worked out once for each dictionary, by where it starts.
    const std::vector<bool>* findSuperseded(std::uint64_t at, std::uint64_t contents, std::uint64_t count) {
        if (count < 2) return nullptr;
        if (const auto found = superseded_.find(at); found != superseded_.end()) return &found->second;
        const std::uint64_t width = trailer_.referenceWidth;
        if (!fits(contents, count * width)) return nullptr;
        std::vector<std::pair<std::uint64_t, std::uint64_t>> classes;  // (key class, entry)
        classes.reserve(count);
        bool ascending = true;
        for (std::uint64_t j = 0; j < count; ++j) {
            const std::uint64_t keyIndex = bigEndianField(bytes_, contents + j * width, width);
            if (keyIndex >= trailer_.objectCount) return nullptr;
            const auto keyClass = this->keyClass(keyIndex);
            if (!keyClass) return nullptr;
            ascending = ascending && (classes.empty() || classes.back().first < *keyClass);
            classes.emplace_back(*keyClass, j);
        }
        if (ascending) return nullptr;  // as every writer writes a dictionary: no key twice
        std::sort(classes.begin(), classes.end());
        std::vector<bool> superseded(count, false);
        bool any = false;
        for (std::size_t i = 0; i + 1 < classes.size(); ++i) {
            if (classes[i].first == classes[i + 1].first) superseded[classes[i].second] = any = true;
        }
        if (!any) return nullptr;
        return &superseded_.emplace(at, std::move(superseded)).first->second;
    }

    // Walks object `index` at `depth` as `object` would build it, building nothing: for a value that
    // is not kept (a later entry repeats its key), whose faults still make the list one the reader
    // does not hold (libplist refuses a container inside itself there too). Each container is walked
    // once, so the walk costs no more than the list's bytes.
    void check(std::uint64_t index, int depth) {
        const auto [at, type, low] = enter(index, depth);
        switch (type) {
            case 0x0:
                if (low == 0x0 || low == 0xF) noteUnsupported("property list holds a null");
                return;
            case 0x1:
                need(at + 1, std::uint64_t{1} << low);
                if (low >= 4 && !(low == 4 && bigEndianField(bytes_, at + 1, 8) == 0)) {
                    noteUnsupported("property list holds an integer past 64 bits");
                }
                return;
            case 0x8:
                need(at + 1, low + 1);
                noteUnsupported("property list holds a UID");
                return;
            case 0x2:
            case 0x3:
                return;  // sized as `expand` checked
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
        std::uint64_t count = 0;
        const std::uint64_t contents = countOf(at, count);
        if (type == 0x4) return need(contents, count);
        if (type == 0x5 || type == 0x6) {
            if (const auto fault = measured({contents, count, type == 0x6}).fault; !fault.empty())
                noteUnsupported(fault);
            return;
        }
        need(contents, count);
        if (count == 0) return;
        if (checked_.empty()) checked_.assign(trailer_.objectCount, false);
        if (checked_[index] && !open_[index]) return;
        if (!open(index)) return;
        const std::uint64_t width = trailer_.referenceWidth;
        const std::uint64_t references = type == 0xD ? 2 * count : count;
        walk(references);
        for (std::uint64_t i = 0; i < references; ++i) {
            need(contents + i * width, width);
            const std::uint64_t item = referenceAt(contents + i * width);
            if (type == 0xD && i < count) {
                checkKey(item, depth + 1);
            } else {
                check(item, depth + 1);
            }
        }
        open_[index] = false;
        checked_[index] = true;
    }

    // As `check`, for a dictionary's key, which must be a string.
    void checkKey(std::uint64_t index, int depth) {
        const unsigned type = static_cast<unsigned char>(bytes_[offsetOf(index)]) >> 4;
        if (type != 0x5 && type != 0x6) noteUnsupported("property list holds a dictionary key that is no string");
        check(index, depth);
    }

    // Builds object `index` at `depth` (the top object is at 0). Its container has charged its room.
    PlistValue object(std::uint64_t index, int depth) {
        const auto [at, type, low] = enter(index, depth);
        const std::uint64_t payload = at + 1;
        switch (type) {
            case 0x0:
                if (low == 0x8) return PlistValue::boolean(false);
                if (low == 0x9) return PlistValue::boolean(true);
                if (low == 0x0 || low == 0xF) {
                    // A null, or the fill byte Python's plistlib reads as empty data.
                    noteUnsupported("property list holds a null");
                    return PlistValue::boolean(false);
                }
                refuseBinary("binary property list holds an unknown object");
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
        std::uint64_t count = 0;
        const std::uint64_t contents = countOf(at, count);
        switch (type) {
            case 0x4:
                return data(contents, count);
            case 0x5:
            case 0x6:
                return string({contents, count, type == 0x6});
            case 0xD:
                return dictionary(index, contents, count, depth);
            default:  // arrays and sets, read as arrays
                return array(index, contents, count, depth);
        }
    }

    double doubleAt(std::uint64_t at) const {
        const std::uint64_t bits = bigEndianField(bytes_, at, 8);
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    // An integer of 2^`exponent` bytes: 1, 2 and 4 bytes are unsigned; 8 bytes signed; 16 bytes
    // unsigned, so above 2^63−1 an `unsignedInteger`. One of 16 bytes with any of its first 8 set
    // needs more than 64 bits, and no writer writes a wider one: no value we hold.
    PlistValue integer(std::uint64_t at, unsigned exponent) {
        const std::uint64_t width = std::uint64_t{1} << exponent;
        need(at, width);
        if (exponent >= 4) {
            const bool fits = exponent == 4 && bigEndianField(bytes_, at, 8) == 0;
            if (!fits) {
                noteUnsupported("property list holds an integer past 64 bits");
                return PlistValue::integer(0);
            }
            return PlistValue::unsignedInteger(bigEndianField(bytes_, at + 8, 8));
        }
        const std::uint64_t value = bigEndianField(bytes_, at, width);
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

    // A UID (an archiver's object reference) has no `PlistValue` case. Stands in as a Boolean, which
    // no dictionary takes as a key.
    PlistValue uid(std::uint64_t at, unsigned low) {
        need(at, low + 1);
        noteUnsupported("property list holds a UID");
        return PlistValue::boolean(false);
    }

    PlistValue data(std::uint64_t at, std::uint64_t length) {
        need(at, length);
        budget_.charge(TreeCost::data(length));
        const auto* begin = reinterpret_cast<const std::uint8_t*>(bytes_.data() + at);
        PlistValue::Data payload;
        payload.assign(begin, begin + length);
        return PlistValue::data(std::move(payload));
    }

    // What reading a string object's text costs, and why it is no text a string holds, if it is not.
    struct TextMeasure {
        std::uint64_t length = 0;  // the bytes of UTF-8 it builds (up to a fault that stops decoding)
        std::string_view fault;    // empty when the text is sound
    };

    // Measures text `text`, after checking that it lies in the list, without building it. Text
    // holding bytes that are not UTF-8, an unpaired surrogate, or nothing as UTF-16 (which no writer
    // writes) is no text a string holds. A NUL is text like any other: writers of this form keep it. The caller charges the length before anything else
    // happens, sound or not, so that reading the text again at every reference is paid for.
    TextMeasure measureText(const TextObject& text) const {
        if (!text.utf16) return measureASCII(text);
        const std::string_view units = unitsOf(text);
        if (units.empty()) return {0, kEmptyUTF16};
        const UTF16Reading reading = readUTF16<false>(units, nullptr);
        return {reading.length, faultOf(reading.stop)};
    }

    // As `measureText`, for an ASCII string object (whose bytes are read as UTF-8).
    TextMeasure measureASCII(const TextObject& text) const {
        need(text.at, text.count);
        const std::string_view view = bytes_.substr(text.at, text.count);
        if (isPlainASCII(view)) return {text.count, {}};
        if (!Unicode::isValidUTF8(view)) return {text.count, "property list holds a string that is not UTF-8 text"};
        return {text.count, {}};
    }

    // The units of a UTF-16 string object, after checking that they lie in the list.
    std::string_view unitsOf(const TextObject& text) const {
        if (text.count > UINT64_MAX / 2) refuseBinary("binary property list with an object that runs past its end");
        need(text.at, 2 * text.count);
        return bytes_.substr(text.at, 2 * text.count);
    }

    static std::string_view faultOf(UTF16Stop stop) {
        if (stop == UTF16Stop::none) return {};
        return "property list holds a string that is not UTF-16 text";
    }

    // Returns `measureText(text)`, measured once for each long text however often it is referred to.
    TextMeasure measured(const TextObject& text) {
        if (text.count < kMeasuredOnceFrom) return measureText(text);
        const auto [found, inserted] = measures_.try_emplace(text.at);
        if (inserted) found->second = measureText(text);
        return found->second;
    }

    // Reads the text of `text`, charging `cost(length)` for it first; none (noted) when it is no text
    // a string holds. UTF-16 is read once, into room kept for the reading, then copied.
    template <typename Cost>
    std::optional<std::string> readText(const TextObject& text, Cost&& cost) {
        TextMeasure measure;
        std::string_view read;
        if (!text.utf16) {
            measure = measureASCII(text);
            read = bytes_.substr(text.at, measure.length);
        } else if (const std::string_view units = unitsOf(text); units.empty()) {
            measure = {0, kEmptyUTF16};
        } else {
            if (units.size() / 2 * 3 > decodedRoom_) {
                decodedRoom_ = units.size() / 2 * 3;
                decoded_ = std::make_unique_for_overwrite<char[]>(decodedRoom_);
            }
            const UTF16Reading reading = readUTF16<true>(units, decoded_.get());
            measure = {reading.length, faultOf(reading.stop)};
            read = std::string_view(decoded_.get(), reading.length);
        }
        budget_.charge(cost(measure.length));
        if (!measure.fault.empty()) {
            noteUnsupported(measure.fault);
            return std::nullopt;
        }
        return std::string(read);
    }

    PlistValue string(const TextObject& text) {
        std::optional<std::string> read = readText(text, TreeCost::string);
        return PlistValue::string(read ? std::move(*read) : std::string());
    }

    // Opens container `index`; false (noted) when it holds itself, directly or through others.
    bool open(std::uint64_t index) {
        if (open_[index]) {
            noteUnsupported("property list holds a container inside itself");
            return false;
        }
        open_[index] = true;
        return true;
    }

    // An array or set of `count` references at `at`. As libplist does, the count is first held
    // against the bytes left, then each reference before it is followed.
    PlistValue array(std::uint64_t index, std::uint64_t at, std::uint64_t count, int depth) {
        need(at, count);
        if (count == 0) return PlistValue::array({});
        if (!open(index)) return PlistValue::array({});
        budget_.charge(TreeCost::array(count));
        PlistValue::Array items;
        items.reserve(count);
        const std::uint64_t width = trailer_.referenceWidth;
        for (std::uint64_t i = 0; i < count; ++i) {
            need(at + i * width, width);
            items.push_back(object(referenceAt(at + i * width), depth + 1));
        }
        open_[index] = false;
        return PlistValue::array(std::move(items));
    }

    // A dictionary's key: object `index`, which must be a string (noted when it is not, and then built
    // as a value, so that the walk meets what lies in it).
    std::optional<std::string> key(std::uint64_t index, int depth) {
        const std::uint64_t at = offsetOf(index);
        const unsigned type = static_cast<unsigned char>(bytes_[at]) >> 4;
        if (type != 0x5 && type != 0x6) {
            noteUnsupported("property list holds a dictionary key that is no string");
            (void)object(index, depth);
            return std::nullopt;
        }
        if (depth > limits_.maximumDepth) refuseTooDeep(limits_);
        TextObject text;
        text.at = countOf(at, text.count);
        text.utf16 = type == 0x6;
        return readText(text, TreeCost::heapText);
    }

    // A dictionary of `count` entries: `count` key references, then as many value references. As
    // libplist does, the count is first held against the bytes left; then, entry by entry, both
    // references are checked, the key is built (it must be a string) and then the value. A key
    // given twice keeps its last value: an entry a later one repeats is walked, not built, so the
    // tree is charged for what it keeps. Each entry kept is charged its node before it is built.
    PlistValue dictionary(std::uint64_t index, std::uint64_t at, std::uint64_t count, int depth) {
        need(at, count);
        if (count == 0) return PlistValue::dictionary({});
        if (!open(index)) return PlistValue::dictionary({});
        budget_.charge(TreeCost::dictionary());
        PlistValue::Dictionary entries;
        const auto found = superseded_.find(offsetOf(index));
        const std::vector<bool>* superseded = found == superseded_.end() ? nullptr : &found->second;
        const std::uint64_t width = trailer_.referenceWidth;
        for (std::uint64_t j = 0; j < count; ++j) {
            const std::uint64_t keyAt = at + j * width;
            const std::uint64_t valueAt = at + (count + j) * width;
            need(keyAt, width);
            need(valueAt, width);
            const std::uint64_t keyIndex = referenceAt(keyAt);
            const std::uint64_t valueIndex = referenceAt(valueAt);
            if (superseded && (*superseded)[j]) {
                check(keyIndex, depth + 1);
                check(valueIndex, depth + 1);
                continue;
            }
            budget_.charge(TreeCost::entry(0));
            std::optional<std::string> name = key(keyIndex, depth + 1);
            PlistValue value = object(valueIndex, depth + 1);
            if (name) insertEntry(entries, std::move(*name), std::move(value));
        }
        open_[index] = false;
        return PlistValue::dictionary(std::move(entries));
    }

    std::string_view bytes_;
    const PropertyListReadLimits& limits_;
    Trailer trailer_;
    TreeBudget budget_;
    DeadlineCheck deadline_;
    std::vector<bool> open_;  // the containers open from the top object down, by index
    // Texts this long are checked once, by where they start: a shared one is then only copied.
    static constexpr std::uint64_t kMeasuredOnceFrom = 256;
    std::unordered_map<std::uint64_t, TextMeasure> measures_;
    // Room for the UTF-8 of the longest UTF-16 text read so far.
    std::unique_ptr<char[]> decoded_;
    std::size_t decodedRoom_ = 0;
    // The expansions of the containers worked out so far, by where they start, and the containers
    // being worked out, from the top down.
    std::unordered_map<std::uint64_t, Expansion> expansions_;
    std::vector<std::uint64_t> expanding_;
    // Keys compared by their text: each string object used as a key has a class, one for each text
    // (by object index; unknown until a dictionary of two entries or more uses it), the texts of
    // UTF-16 keys read once. The dictionaries with entries a later key supersedes, by where they
    // start, and the containers `check` walked.
    static constexpr std::uint64_t kUnknownClass = UINT64_MAX;
    static constexpr std::uint64_t kUnsoundKey = UINT64_MAX - 1;
    std::vector<std::uint64_t> keyClasses_;
    std::unordered_map<std::string_view, std::uint64_t> keyClassOfText_;
    std::deque<std::string> decodedKeys_;
    std::unordered_map<std::uint64_t, std::vector<bool>> superseded_;
    std::vector<bool> checked_;
    std::uint64_t walkLeft_;  // the references `walk` may still count
    std::optional<PropertyListError> fault_;
};

}  // namespace

PlistValue readBinaryPropertyList(std::string_view bytes, const PropertyListReadLimits& limits,
                                  std::uint64_t* charged) {
    BinaryPlistReader reader(bytes, limits);
    PlistValue value = reader.read();
    if (charged) *charged = reader.charged();
    return value;
}

}  // namespace Foundation::detail
