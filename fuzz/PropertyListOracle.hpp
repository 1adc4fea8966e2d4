// The oracle of the property-list readers, both forms, held against libplist on the same bytes, as
// an app-group defaults file may hold them. `findFault` runs a reader (the product's, or a mutant of
// it in the oracle's own tests) and returns the first way it is wrong:
// - it allocates past its memory bound and the transient room its input allows, or takes too long
//   (measured by the counting allocator of ParserOracle.hpp and its thread's CPU time); its stack is
//   bounded by the depth limit, once a level;
// - what it accepts takes no more than the bound from the release build's allocator (the tree it
//   returns, measured block by block as glibc lays blocks out), reads the same under smaller limits
//   that hold it, and writes in both forms and reads back as the same value;
// - where it refuses a list for the memory bound, the tree is past it: read again by the same reader
//   within a bound several times larger, the list is refused again or its tree measures past the
//   bound;
// - where it refuses a binary list for the references its walk passes, libplist, which builds every
//   value it walks, builds more values in all than a tree within the bound holds;
// - where it accepts, libplist reads an equal tree (for XML, but where libplist reads XML otherwise
//   than XML means it: see `libplistReadsOtherwise`);
// - where it refuses a list as no property list at all (which a store then sets aside), libplist
//   reads no tree the product could hold within the bound; where it refuses one for a value it does
//   not hold, it says which (a known reason). Refusals for the depth and for attributes per tag are
//   for the reader's stack and libxml2's work, not memory: libplist reads deeper lists.
// libplist reads a binary list in a child process within the bound and a few seconds of CPU
// (`afterLibplistReads`): past them it is not compared.
// NaN equals NaN, for numbers and dates. XML keeps dates to the second, binary to the microsecond.
#pragma once

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include <sys/wait.h>
#include <unistd.h>

#include "Foundation/PropertyList.h"
#include "Foundation/Unicode.h"
#include "ParserOracle.hpp"
#include "plist/PlistReader.h"

namespace VurizFuzz::PropertyListOracle {

using Foundation::PlistValue;
using Foundation::PropertyListError;
using Foundation::PropertyListException;
using Foundation::PropertyListFormat;
using Foundation::PropertyListReadLimits;
using Foundation::PropertyListSerialization;
using ErrorKind = PropertyListError::Kind;

// A reader of a list within limits: the product's private readers, or a mutant of them.
using Reader = std::function<PlistValue(std::string_view bytes, const PropertyListReadLimits& limits)>;

// What the oracle found wrong: a one-line account and its detail.
struct Fault {
    std::string what;
    std::string detail;
};

inline bool isBinary(std::string_view bytes) { return bytes.starts_with("bplist00"); }

// Reads with the product's readers, as `PropertyListSerialization::propertyList` does but within
// any limits.
inline PlistValue productReader(std::string_view bytes, const PropertyListReadLimits& limits) {
    if (bytes.empty()) throw PropertyListException({ErrorKind::malformedData, "empty property list"});
    return isBinary(bytes) ? Foundation::detail::readBinaryPropertyList(bytes, limits)
                           : Foundation::detail::readXMLPropertyList(bytes, limits);
}

inline std::string describe(const PropertyListReadLimits& limits) {
    return "limits: depth " + std::to_string(limits.maximumDepth) + ", " +
           std::to_string(limits.maximumBytesAllocated) + " bytes";
}

// What a reader did with the input.
struct Outcome {
    std::optional<PlistValue> value;  // the tree, when it read the input
    std::optional<PropertyListError> error;

    bool refusedAs(ErrorKind kind) const { return error && error->kind == kind; }
    // Whether it refused for the memory bound (not the depth, not a tag's attributes).
    bool refusedForMemory() const {
        return refusedAs(ErrorKind::limitExceeded) && error->message.starts_with("property list needs more than");
    }
    // Whether it refused a binary list whose walk passes the references its bytes and the memory
    // bound allow.
    bool refusedForItsWalk() const {
        return refusedAs(ErrorKind::limitExceeded) &&
               error->message.starts_with("binary property list refers to its values more often");
    }
};

template <typename Read>
Outcome outcomeOf(Read&& read) {
    Outcome outcome;
    try {
        outcome.value = read();
    } catch (const PropertyListException& error) { outcome.error = error.error(); }
    return outcome;
}

inline std::uint64_t depthOf(const PlistValue& value) {
    std::uint64_t deepest = 0;
    if (const auto* items = value.asArray()) {
        for (const auto& item : *items) deepest = std::max(deepest, 1 + depthOf(item));
    }
    if (const auto* entries = value.asDictionary()) {
        for (const auto& entry : *entries) deepest = std::max(deepest, 1 + depthOf(entry.second));
    }
    return deepest;
}

// Whether `value` holds at most `left` values, itself included (counting down `left`).
inline bool holdsAtMost(const PlistValue& value, std::uint64_t& left) {
    if (left == 0) return false;
    --left;
    if (const auto* items = value.asArray()) {
        for (const auto& item : *items)
            if (!holdsAtMost(item, left)) return false;
    }
    if (const auto* entries = value.asDictionary()) {
        for (const auto& entry : *entries)
            if (!holdsAtMost(entry.second, left)) return false;
    }
    return true;
}

inline bool sameDouble(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

inline bool same(const PlistValue& a, const PlistValue& b, double dateTolerance) {
    if (a.kind() != b.kind()) return false;
    return a.visit([&](const auto& x) {
        return b.visit([&](const auto& y) -> bool {
            using X = std::decay_t<decltype(x)>;
            using Y = std::decay_t<decltype(y)>;
            if constexpr (!std::is_same_v<X, Y>) {
                return false;
            } else if constexpr (std::is_same_v<X, double>) {
                return sameDouble(x, y);
            } else if constexpr (std::is_same_v<X, Foundation::Date>) {
                const double p = x.timeIntervalSinceReferenceDate();
                const double q = y.timeIntervalSinceReferenceDate();
                return sameDouble(p, q) || std::fabs(p - q) <= dateTolerance;
            } else if constexpr (std::is_same_v<X, PlistValue::Array>) {
                if (x.size() != y.size()) return false;
                for (std::size_t i = 0; i < x.size(); ++i) {
                    if (!same(x[i], y[i], dateTolerance)) return false;
                }
                return true;
            } else if constexpr (std::is_same_v<X, PlistValue::Dictionary>) {
                if (x.size() != y.size()) return false;
                for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j) {
                    if (i->first != j->first || !same(i->second, j->second, dateTolerance)) return false;
                }
                return true;
            } else {
                return x == y;
            }
        });
    });
}

// ---- libplist's reading, as the product took it before it read for itself ----------------------

struct NodeDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, NodeDeleter>;

// Why libplist's tree is no value the product holds: a string or key not UTF-8, a UID, or deeper
// than the limits (then the walk stops); or a key with a NUL, which the product holds but libplist
// cannot hand over (it asserts).
struct Unholdable {};

// The first object of the one-object binary list libplist writes for `node`: dates and the
// signedness of integers come out exactly only this way.
inline std::string writtenObject(plist_t node) {
    const Node copy(plist_copy(node));
    char* bytes = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(copy.get(), &bytes, &length);
    std::string written(bytes ? bytes : "", bytes ? length : 0);
    std::free(bytes);
    // libplist writes the top object first, right after the magic.
    return written.size() > 8 ? written.substr(8) : std::string();
}

// Returns whether the string or key `node`, as libplist writes it (its bytes to their full length,
// ASCII or UTF-16), holds a NUL. Written in place: a copy would be cut at the NUL.
inline bool writtenTextHasNul(plist_t node) {
    char* bytes = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(node, &bytes, &length);
    const std::string written(bytes ? bytes : "", bytes ? length : 0);
    std::free(bytes);
    if (written.size() < 8 + 32) return true;
    const std::string_view object = std::string_view(written).substr(8, written.size() - 8 - 32);
    const auto marker = static_cast<unsigned char>(object[0]);
    std::size_t start = 1;
    if ((marker & 0x0F) == 0x0F) start = 2 + (std::size_t{1} << (static_cast<unsigned char>(object[1]) & 0x0F));
    if (start > object.size()) return true;
    const std::string_view payload = object.substr(start);
    if ((marker >> 4) != 0x6) return payload.find('\0') != std::string_view::npos;
    for (std::size_t i = 0; i + 1 < payload.size(); i += 2) {
        if (payload[i] == '\0' && payload[i + 1] == '\0') return true;
    }
    return false;
}

inline std::uint64_t bigEndianAt(std::string_view bytes, std::size_t at) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < 8; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

inline PlistValue holdable(plist_t node, std::uint64_t depth, const PropertyListReadLimits& limits) {
    if (depth > static_cast<std::uint64_t>(limits.maximumDepth)) throw Unholdable{};
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            std::uint8_t value = 0;
            plist_get_bool_val(node, &value);
            return PlistValue::boolean(value != 0);
        }
        case PLIST_UINT: {
            std::uint64_t value = 0;
            plist_get_uint_val(node, &value);
            if (value > static_cast<std::uint64_t>(INT64_MAX) && writtenObject(node).starts_with('\x14')) {
                return PlistValue::unsignedInteger(value);
            }
            return PlistValue::integer(static_cast<std::int64_t>(value));
        }
        case PLIST_REAL: {
            double value = 0;
            plist_get_real_val(node, &value);
            return PlistValue::real(value);
        }
        case PLIST_DATE: {
            const std::string object = writtenObject(node);
            if (object.size() < 9 || object[0] != '\x33') throw Unholdable{};
            const std::uint64_t bits = bigEndianAt(object, 1);
            double seconds = 0;
            std::memcpy(&seconds, &bits, sizeof seconds);
            return PlistValue::date(Foundation::Date::withTimeIntervalSinceReferenceDate(seconds));
        }
        case PLIST_STRING: {
            std::uint64_t length = 0;
            const char* text = plist_get_string_ptr(node, &length);
            if (!text) return PlistValue::string("");
            const std::string_view view(text, length);
            if (!Foundation::Unicode::isValidUTF8(view)) throw Unholdable{};
            return PlistValue::string(std::string(view));
        }
        case PLIST_DATA: {
            char* bytes = nullptr;
            std::uint64_t length = 0;
            plist_get_data_val(node, &bytes, &length);
            PlistValue::Data value(bytes, bytes + length);
            std::free(bytes);
            return PlistValue::data(std::move(value));
        }
        case PLIST_ARRAY: {
            // Item by item as its iterator walks them: libplist finds an item of a list it has read
            // by walking to it from the first, so reading the items by their place takes time in the
            // square of their count.
            PlistValue::Array items;
            plist_array_iter rawIterator = nullptr;
            plist_array_new_iter(node, &rawIterator);
            const std::unique_ptr<void, decltype(&std::free)> iterator(rawIterator, &std::free);
            while (true) {
                plist_t item = nullptr;
                plist_array_next_item(node, iterator.get(), &item);
                if (!item) break;
                items.push_back(holdable(item, depth + 1, limits));
            }
            return PlistValue::array(std::move(items));
        }
        case PLIST_DICT: {
            PlistValue::Dictionary entries;
            plist_dict_iter rawIterator = nullptr;
            plist_dict_new_iter(node, &rawIterator);
            const std::unique_ptr<void, decltype(&std::free)> iterator(rawIterator, &std::free);
            while (true) {
                // Asked for a key, libplist asserts that its text holds no NUL: the key node is
                // looked at first, through the form libplist writes it in.
                plist_t item = nullptr;
                plist_dict_next_item(node, iterator.get(), nullptr, &item);
                if (!item) break;
                const plist_t keyNode = plist_dict_item_get_key(item);
                if (!keyNode || writtenTextHasNul(keyNode)) throw Unholdable{};
                char* key = nullptr;
                plist_get_key_val(keyNode, &key);
                std::string name = key ? key : "";
                std::free(key);
                if (!Foundation::Unicode::isValidUTF8(name)) throw Unholdable{};
                entries.insert_or_assign(std::move(name), holdable(item, depth + 1, limits));
            }
            return PlistValue::dictionary(std::move(entries));
        }
        default:
            throw Unholdable{};
    }
}

// Whether a string or key of `value` holds a NUL: libplist reads such text of the binary form cut
// at its first NUL where it is ASCII (and whole where it is UTF-16), so its tree is no measure of
// ours there.
inline bool holdsNul(const PlistValue& value) {
    if (const auto* text = value.asString()) return text->find('\0') != std::string::npos;
    if (const auto* items = value.asArray()) return std::any_of(items->begin(), items->end(), holdsNul);
    if (const auto* entries = value.asDictionary()) {
        return std::any_of(entries->begin(), entries->end(), [](const auto& entry) {
            return entry.first.find('\0') != std::string::npos || holdsNul(entry.second);
        });
    }
    return false;
}

// libplist stops the program at a NUL in XML text; it reads a binary list whatever it holds.
inline bool libplistMayRead(std::string_view bytes) {
    return isBinary(bytes) || bytes.find('\0') == std::string_view::npos;
}

// Whether libplist's tree is one the product could hold within `limits`.
inline bool isHoldable(plist_t tree, const PropertyListReadLimits& limits) {
    try {
        (void)holdable(tree, 0, limits);
        return true;
    } catch (const Unholdable&) { return false; }
}

// Has libplist read `bytes`, building the list with no bound of its own, and returns what `check`
// answers (0 to 40) of its tree (null when it read none) and of what reading it took (`built`: the
// measure of libplist's reading alone); none when libplist held more than `bound` bytes at once, or
// took more than `kLibplistCPUSeconds` of CPU (or used none for twice as long): a list libplist does not
// read at a cost the oracle allows, and not one it compares. An XML list's tree grows with its bytes,
// so it is read here. A binary list's does not: libplist copies a shared object at each reference to
// it, an entry a later key replaces included (a 130-byte doubling chain took it 655 s in the fuzz
// build, and a 22 KB list more than 300), so it is read in a child process ended at those limits.
// Building a tree of the whole bound takes libplist about a second in the fuzz build.
constexpr unsigned kLibplistCPUSeconds = 3;
// The values of the largest tree libplist is given to compare.
constexpr std::uint64_t kMostValuesLibplistReads = 1'000'000;

template <typename Check>
std::optional<int> afterLibplistReads(std::string_view bytes, std::uint64_t bound, Check&& check) {
    constexpr int kPastTheBound = -1;
    const auto read = [&]() -> int {
        plist_t raw = nullptr;
        plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &raw);
        const Node top(raw);
        if (static_cast<std::uint64_t>(activeMeasure->peakLiveBytes) > bound) return kPastTheBound;
        const AllocationMeasure built = *activeMeasure;
        activeMeasure->exitAbove = -1;  // what follows is the check's own
        return check(top.get(), built);
    };
    if (isBinary(bytes)) return answerWithinBound(bound, read, kLibplistCPUSeconds);
    int answer = 0;
    (void)measureAllocations([&] { answer = read(); });
    if (answer == kPastTheBound) return std::nullopt;
    return answer;
}

// Whether libplist reads the list holding no more than `bound` bytes at once, its tree one the
// product could hold within `limits`.
inline bool libplistReadsWithin(std::string_view bytes, std::uint64_t bound, const PropertyListReadLimits& limits) {
    return afterLibplistReads(bytes, bound, [&](plist_t tree, const AllocationMeasure&) {
               return tree && isHoldable(tree, limits) ? 1 : 0;
           }) == 1;
}

// Whether libplist reads the list holding no more than `bound` bytes at once and building no more
// blocks in all than a tree within the bound holds values, its tree one the product could hold
// within `limits`. libplist builds a value of two blocks for each reference it walks (a copy of a
// shared one at each, an entry a later key replaces as well), where the readers walk each reference
// at most twice: a list it reads so is one the readers walk no more references of than a tree within
// the bound holds.
inline bool libplistBuildsWithin(std::string_view bytes, std::uint64_t bound, const PropertyListReadLimits& limits) {
    const std::uint64_t values = limits.maximumBytesAllocated / sizeof(PlistValue);
    return afterLibplistReads(bytes, bound, [&](plist_t tree, const AllocationMeasure& built) {
               return tree && static_cast<std::uint64_t>(built.allocations) <= values && isHoldable(tree, limits) ? 1
                                                                                                                  : 0;
           }) == 1;
}

// ---- Where XML and libplist's reading of it differ ---------------------------------------------

// Whether the text of an integer, real, date or data element holds `what`: a reference (which
// libplist reads as text) or markup (which cuts libplist's reading of it at its first piece).
inline bool valueTextHolds(std::string_view bytes, std::string_view what) {
    for (const std::string_view tag : {"<integer", "<real", "<date", "<data"}) {
        for (std::size_t at = bytes.find(tag); at != std::string_view::npos; at = bytes.find(tag, at + 1)) {
            const std::size_t open = bytes.find('>', at);
            if (open == std::string_view::npos) break;
            const std::size_t end = bytes.find(what == "<!" ? "</" : "<", open);
            if (bytes.substr(open, end == std::string_view::npos ? std::string_view::npos : end - open).find(what) !=
                std::string_view::npos) {
                return true;
            }
        }
    }
    return false;
}

// Whether a number or date's text may read otherwise in libplist: after space or markup (libplist
// skips space only before the first markup, reads an integer in any base from "0" on, and a date
// only from 11 to 31 characters).
inline bool numberTextDiffers(std::string_view bytes) {
    for (const std::string_view tag : {"<integer", "<real", "<date"}) {
        for (std::size_t at = bytes.find(tag); at != std::string_view::npos; at = bytes.find(tag, at + 1)) {
            const std::size_t open = bytes.find('>', at);
            if (open == std::string_view::npos) break;
            const std::size_t end = bytes.find("</", open);
            const std::string_view text =
                bytes.substr(open + 1, end == std::string_view::npos ? std::string_view::npos : end - open - 1);
            const std::size_t first = text.find_first_not_of(" \t\r\n+-");
            if (first != std::string_view::npos && text[first] == '0') return true;  // octal, to libplist
            if (text.find_first_of(" \t\r\n<") != std::string_view::npos) return true;
            if (tag == "<date") return true;  // libplist reads what strptime takes, then stops
        }
    }
    return false;
}

// Whether libplist tokenises `bytes` otherwise than XML: it honours quotes inside a processing
// instruction and a document type's internal subset, where XML ends an instruction at its first
// "?>" and a subset at its first "]" outside quotes. Only a "?>" or "]" inside such quotes makes a
// difference.
inline bool libplistTokenisesOtherwise(std::string_view bytes) {
    const auto quotedHolds = [](std::string_view span, std::string_view what) {
        char quote = '\0';
        std::size_t start = 0;
        for (std::size_t i = 0; i < span.size(); ++i) {
            if (quote == '\0' && (span[i] == '"' || span[i] == '\'')) {
                quote = span[i];
                start = i;
            } else if (span[i] == quote) {
                if (span.substr(start, i - start).find(what) != std::string_view::npos) return true;
                quote = '\0';
            }
        }
        return quote != '\0';
    };
    for (std::size_t at = bytes.find("<?"); at != std::string_view::npos; at = bytes.find("<?", at + 2)) {
        const std::size_t end = bytes.find('>', bytes.find("?>", at + 2));
        if (quotedHolds(bytes.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at), "?>")) {
            return true;
        }
    }
    const std::size_t doctype = bytes.find("<!DOCTYPE");
    if (doctype == std::string_view::npos) return false;
    return quotedHolds(bytes.substr(doctype), "]") || quotedHolds(bytes.substr(doctype), ">");
}

// Whether the document is in an encoding other than UTF-8 (a UTF-16 byte-order mark, or a
// declaration naming another): libplist reads its bytes as UTF-8 whatever it says.
inline bool declaresAnotherEncoding(std::string_view bytes) {
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) return true;
    const std::size_t declaration = bytes.find("<?xml");
    if (declaration == std::string_view::npos) return false;
    const std::string_view head = bytes.substr(declaration, bytes.find("?>", declaration) - declaration);
    const std::size_t name = head.find("encoding");
    if (name == std::string_view::npos) return false;
    const std::size_t quote = head.find_first_of("\"'", name);
    if (quote == std::string_view::npos) return false;
    const std::string_view value = head.substr(quote + 1, 5);
    return !(value.size() == 5 && (value[0] == 'u' || value[0] == 'U') && (value[1] == 't' || value[1] == 'T') &&
             (value[2] == 'f' || value[2] == 'F') && value[3] == '-' && value[4] == '8');
}

// Whether libplist may read `bytes` as another tree than XML means it, where both read it:
// - it keeps carriage returns in text (XML reads every line end as "\n");
// - it reads references in a number's, date's or data's text as text, reads only the first piece of
//   a date or data split by a comment or character data, reads an integer from "0" on as octal, skips
//   space only before the first markup, and reads dates by strptime;
// - it attaches what follows an empty top container to it (the top value ends there);
// - it honours quotes in processing instructions and internal subsets;
// - it reads every document's bytes as UTF-8, whatever encoding it declares.
inline bool libplistReadsOtherwise(std::string_view bytes, const PlistValue& ours) {
    const bool emptyTop =
        (ours.asArray() && ours.asArray()->empty()) || (ours.asDictionary() && ours.asDictionary()->empty());
    return bytes.find('\r') != std::string_view::npos || valueTextHolds(bytes, "&") || valueTextHolds(bytes, "<!") ||
           numberTextDiffers(bytes) || emptyTop || libplistTokenisesOtherwise(bytes) || declaresAnotherEncoding(bytes);
}

// The reasons a list that is a property list may be refused for a value it does not hold.
inline bool isKnownUnsupportedReason(const std::string& message) {
    for (const std::string_view known : {
             "property list holds a NUL character",
             "XML property list holds no value",
             "property list holds a string that is not",
             "property list holds a key that is not",
             "property list holds an empty UTF-16 string",
             "property list holds a UID",
             "property list holds a null",
             "property list holds an integer",
             "property list holds a real that is no number",
             "property list holds a date that is no date",
             "property list holds a dictionary key that is no string",
             "property list holds a container inside itself",
             "XML property list that XML does not read",
             "XML property list refers to the entity",
             "XML property list holds a declaration in its document type",
             "XML property list in an encoding the reader does not read",
             "XML property list holds an element inside a text value",
             "XML property list holds an unknown element",
             "XML property list holds text outside a value",
             "XML property list holds a dictionary value without a key",
             "XML property list holds a misplaced element",
         }) {
        if (message.starts_with(known)) return true;
    }
    return false;
}

// ---- The checks ---------------------------------------------------------------------------------

// What a reader may allocate at once beyond its bound, for input of `size` bytes: the parse of an
// XML document (libxml2's context and buffers, the text of the value being read, a copy with the
// control characters marked), and a binary list's table of open containers, a few times its bytes.
constexpr std::uint64_t kTransientBytesPerInputByte = 64;
constexpr std::uint64_t kTransientFixedBytes = 1 << 20;
// The CPU time a reader may take: a fixed allowance, one for each block it allocates and one for
// each byte. The fuzz build's allocator records each block's stack and quarantines it when
// released, and the kernel's work to map fresh pages counts as the process's time: a list building
// 295,000 small values took 0.6 s of CPU there alone on a loaded machine, and 3.9 s in a long fuzz
// run whose heap had grown (13 µs a block), where the release build takes milliseconds; an array of
// 3.5 million values in one block of 56 MB took 2.2 s there on a loaded machine (40 ns a byte), each
// value built with the sanitizers' checks. Work that does not allocate (a walk over what is already
// built, text scanned again) has the fixed allowance, and a binary list's one for each reference its
// reader may walk without building what it refers to (entries a later key supersedes): twice the
// references its bytes hold and what a tree within the bound holds, 6.3 million within the product's
// bound. A walk of 8 million references took the fuzz build's reader 0.28 s of CPU where it only
// steps over values, and one of 240,000 dictionary entries and their keys 0.07 s (300 ns each); a
// loaded machine stretches CPU time too (the same reading took 3.1 to 4.6 s of CPU at a load of 19
// on 8 cores), so the walk of the bound is allowed more than a second.
constexpr double kAllowedSeconds = 1.0;
constexpr double kAllowedSecondsPerBlock = 20e-6;
constexpr double kAllowedSecondsPerByte = 100e-9;
constexpr double kAllowedSecondsPerWalkedReference = 200e-9;

inline double allowedSeconds(const AllocationMeasure& cost, std::string_view bytes,
                             const PropertyListReadLimits& limits) {
    const double walk = isBinary(bytes) ? 2.0 * static_cast<double>(bytes.size()) +
                                              static_cast<double>(limits.maximumBytesAllocated / sizeof(PlistValue))
                                        : 0.0;
    return kAllowedSeconds + kAllowedSecondsPerBlock * static_cast<double>(cost.allocations) +
           kAllowedSecondsPerByte * static_cast<double>(cost.allocatedBytes) + kAllowedSecondsPerWalkedReference * walk;
}

constexpr std::uint64_t kMostValuesWrittenBack = 100'000;
constexpr std::int64_t kMostTreeBytesWrittenBack = 8 * 1024 * 1024;

inline std::optional<Fault> readsBack(const PlistValue& value, PropertyListFormat format, double dateTolerance) {
    std::string bytes;
    try {
        bytes = PropertyListSerialization::data(value, format);
    } catch (const PropertyListException& error) {
        // A value the form cannot hold (a date beyond the XML form) is refused.
        if (error.error().kind != ErrorKind::unsupportedValue)
            return Fault{"a list that reads does not write", error.what()};
        return std::nullopt;
    }
    const char* name = format == PropertyListFormat::xml ? "XML" : "binary";
    try {
        const PlistValue back = PropertyListSerialization::propertyList(bytes);
        if (!same(value, back, dateTolerance)) return Fault{"a list changed on its way through the form", name};
    } catch (const PropertyListException& error) {
        return Fault{"a written list does not read back", std::string(name) + ": " + error.what()};
    }
    return std::nullopt;
}

// How much larger than its bound a reader that refused a list for memory reads it again, to measure
// the tree it refused.
constexpr std::uint64_t kLargerBoundFactor = 4;

// From this larger bound on, a binary list is read again in a child process (see below), given this
// much CPU time: reading up to the product's bound takes the fuzz build about a second.
constexpr std::uint64_t kLargerBoundReadInAChild = 16 * 1024 * 1024;
constexpr unsigned kReadAgainCPUSeconds = 4;

// Reads `bytes` with `read` within a bound `kLargerBoundFactor` times that of `limits`; returns what
// the tree it builds takes from the release build's allocator (every block as glibc lays it out,
// which is what the readers charge) when that is within the bound of `limits` after all.
// A binary list's tree only grows while it is read (no value is built and then dropped): once the
// reader holds more than the bound and the transient room its input allows, the tree is past the
// bound. So a large one is read first in a child process ended there, as libplist's reading is: a
// list whose shared objects multiply far past the bound (a doubling chain builds 335 MB within four
// times the product's bound, seconds of the fuzz build's time) is not built whole for the check.
inline std::optional<std::int64_t> measuredTreeWithin(std::string_view bytes, const Reader& read,
                                                      const PropertyListReadLimits& limits) {
    PropertyListReadLimits larger = limits;
    larger.maximumBytesAllocated = kLargerBoundFactor * limits.maximumBytesAllocated;
    const auto treeWithinTheBound = [&]() -> std::optional<std::int64_t> {
        const Outcome again = outcomeOf([&] { return read(bytes, larger); });
        if (!again.value) return std::nullopt;
        const std::int64_t tree = activeMeasure->liveChunkBytes;
        if (static_cast<std::uint64_t>(tree) > limits.maximumBytesAllocated) return std::nullopt;
        return tree;
    };
    if (isBinary(bytes) && larger.maximumBytesAllocated >= kLargerBoundReadInAChild) {
        const std::uint64_t room =
            limits.maximumBytesAllocated + kTransientBytesPerInputByte * bytes.size() + kTransientFixedBytes;
        if (runWithinBound(
                room, [&] { return treeWithinTheBound().has_value(); }, kReadAgainCPUSeconds) !=
            BoundedRun::succeeded) {
            return std::nullopt;
        }
    }
    std::optional<std::int64_t> tree;
    (void)measureAllocations([&] { tree = treeWithinTheBound(); });
    return tree;
}

// Makes what the readers keep for the process (libxml2's tables, the C locale, the time zone) set
// up before a measure begins.
inline void warmUp() {
    static const bool warm = [] {
        for (const std::string_view list :
             {std::string_view("<plist><array><real>1.5</real><date>2020-01-01T00:00:00Z</date><integer>1</integer>"
                               "<string>\xC3\xA9\x01</string><data>AA==</data></array></plist>"),
              std::string_view("\xFF\xFE<\0t\0r\0u\0e\0/\0>\0", 16)}) {
            (void)outcomeOf([list] { return productReader(list, PropertyListReadLimits{}); });
        }
        return true;
    }();
    (void)warm;
}

// Checks `read` on `bytes` within `limits`; returns the first fault found. `product`: what the
// product's reader made of the same bytes within the product's limits, when `limits` are smaller.
// `outcome`, when given, receives what `read` made of the bytes.
inline std::optional<Fault> findFault(std::string_view bytes, const Reader& read, const PropertyListReadLimits& limits,
                                      const Outcome* product = nullptr, Outcome* outcome = nullptr) {
    warmUp();
    const std::uint64_t bound = limits.maximumBytesAllocated;
    Outcome own;
    Outcome& ours = outcome ? *outcome : own;  // a tree of millions of values is not copied for the caller
    std::int64_t treeBytes = 0;
    const AllocationMeasure cost = measureAllocations([&] {
        ours = outcomeOf([&] { return read(bytes, limits); });
        treeBytes = activeMeasure->liveChunkBytes;
    });
    const std::uint64_t allowed = bound + kTransientBytesPerInputByte * bytes.size() + kTransientFixedBytes;
    if (static_cast<std::uint64_t>(cost.peakChunkBytes) > allowed) {
        return Fault{"the reader held more than its bound", describe(cost) + "; allowed " + std::to_string(allowed)};
    }
    // The reading's CPU time is judged (its thread's: what other work on the machine takes from it
    // in wall time is not the reader's); one past the allowance is measured once more and is a fault
    // only when that is past it too (a page-in or a cache flushed by other processes does not
    // repeat).
    if (const double first = allowedSeconds(cost, bytes, limits); cost.cpuSeconds > first) {
        const AllocationMeasure again =
            measureAllocations([&] { (void)outcomeOf([&] { return read(bytes, limits); }); });
        if (const double second = allowedSeconds(again, bytes, limits); again.cpuSeconds > second) {
            return Fault{"the reader took too long",
                         std::to_string(cost.cpuSeconds) + " s of CPU against " + std::to_string(first) +
                             " s allowed, then " + std::to_string(again.cpuSeconds) + " s against " +
                             std::to_string(second) + " s; " + describe(cost) + "; again: " + describe(again)};
        }
    }
    if (ours.value) {
        if (static_cast<std::uint64_t>(std::max<std::int64_t>(treeBytes, 0)) > bound) {
            return Fault{"the reader accepted a tree past its bound", std::to_string(treeBytes) + " bytes"};
        }
        if (depthOf(*ours.value) > static_cast<std::uint64_t>(limits.maximumDepth)) {
            return Fault{"the reader accepted a tree past its depth", std::to_string(depthOf(*ours.value))};
        }
    }
    if (ours.refusedAs(ErrorKind::unsupportedValue) && !isKnownUnsupportedReason(ours.error->message)) {
        return Fault{"the reader refused a value for an unknown reason", ours.error->message};
    }
    if (product) {
        // Within smaller limits: the same tree, or a refusal for them.
        if (ours.value && (!product->value || !same(*ours.value, *product->value, 0))) {
            return Fault{"a list reads otherwise within smaller limits", describe(limits)};
        }
        if (!ours.value && product->value && !ours.refusedAs(ErrorKind::limitExceeded)) {
            return Fault{"a list read within the limits is refused within smaller ones, not for them",
                         ours.error->message};
        }
    }
    // A refusal for memory is right only where the tree is past the bound: read again by the same
    // reader within a bound several times larger, it is refused again, or the tree it builds measures
    // past the bound.
    if (ours.refusedForMemory()) {
        if (const auto tree = measuredTreeWithin(bytes, read, limits)) {
            return Fault{
                "the reader refused for memory a list whose tree is within the bound",
                ours.error->message + "; the tree takes " + std::to_string(*tree) + " bytes; " + describe(limits)};
        }
        return std::nullopt;
    }
    if (!libplistMayRead(bytes)) return std::nullopt;
    // A refusal for the references a binary list's walk passes is right only where a reader that
    // builds every value it walks builds more than a tree within the bound holds: libplist must not
    // read it within that.
    if (ours.refusedForItsWalk()) {
        if (libplistBuildsWithin(bytes, bound, limits)) {
            return Fault{"the reader refused for its walk a list libplist builds within the bound",
                         ours.error->message + "; " + describe(limits)};
        }
        return std::nullopt;
    }
    if (ours.refusedAs(ErrorKind::limitExceeded)) return std::nullopt;  // depth, attributes: not memory
    if (product) return std::nullopt;                                   // compared within the product's limits
    // A list that is no list at all is set aside: libplist must read no tree the product holds
    // within the bound. Our binary reader may find what is malformed without building what libplist
    // builds first, so libplist reads such a list in a child stopped at the bound.
    if (ours.refusedAs(ErrorKind::malformedData)) {
        if (libplistReadsWithin(bytes, bound, limits)) {
            return Fault{"the reader takes for no list at all one libplist reads", ours.error->message};
        }
        return std::nullopt;
    }
    if (!ours.value) return std::nullopt;
    // libplist builds every value of the tree (a copy of a shared one at each reference), a few
    // microseconds each in the fuzz build: one of 262,000 values took it 3.2 s on a loaded machine,
    // and one of 524,000 did not end within its time. A tree of more values is not compared, nor
    // written back (below).
    if (std::uint64_t left = kMostValuesLibplistReads; !holdsAtMost(*ours.value, left)) return std::nullopt;
    // Ours read it within the bound: libplist reads an equal tree, unless it reads it past the bound
    // or its time.
    enum Comparison : int { equal, refused, differs };
    const auto comparison = afterLibplistReads(bytes, bound, [&](plist_t tree, const AllocationMeasure&) {
        if (!tree) return isBinary(bytes) ? refused : equal;
        std::optional<PlistValue> theirs;
        try {
            theirs = holdable(tree, 0, limits);
        } catch (const Unholdable&) {}
        if (isBinary(bytes))
            return holdsNul(*ours.value) || (theirs && same(*ours.value, *theirs, 0)) ? equal : differs;
        return !theirs || same(*ours.value, *theirs, 0) || libplistReadsOtherwise(bytes, *ours.value) ? equal : differs;
    });
    const char* form = isBinary(bytes) ? "binary" : "XML";
    if (comparison == refused) return Fault{"the reader accepts a list libplist refuses", form};
    if (comparison == differs) return Fault{"the reader's tree differs from libplist's", form};
    // Both forms are written and read back for trees of up to 100,000 values and 8 MiB: libplist
    // writes a tree of millions (a few shared arrays multiply to them) as text it grows by `realloc`,
    // which the fuzz build's allocator copies every time, and takes many minutes; 32,768 copies of a
    // 3,400-byte string shared through a doubling chain (90 MB, 65,535 values) took seconds to write
    // as XML and read back, the fuzzer's whole timeout on a loaded machine.
    if (std::uint64_t left = kMostValuesWrittenBack; !holdsAtMost(*ours.value, left)) return std::nullopt;
    if (treeBytes > kMostTreeBytesWrittenBack) return std::nullopt;
    if (auto fault = readsBack(*ours.value, PropertyListFormat::binary, 1e-3)) return fault;
    return readsBack(*ours.value, PropertyListFormat::xml, 1.0);
}

}  // namespace VurizFuzz::PropertyListOracle
