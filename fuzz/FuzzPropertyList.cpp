// The differential target of the property-list readers, both forms, on arbitrary bytes as an
// app-group defaults file may hold them. For every input:
// - our reader (`PropertyListSerialization::propertyList`) runs under a measure of every byte it
//   allocates and its time, each held to a bound derived from
//   `PropertyListSerialization::readLimits` (see kAllowed… below); its stack is bounded by the depth
//   limit, once a level;
// - what it accepts keeps to those limits, measured on the tree it returns, and so does what the
//   private readers accept under smaller limits; it reads the same, and writes in both forms and
//   reads back as the same value;
// - libplist reads the input too, unless our reader refused it for the limits (libplist would build
//   without bound there; that is why we read for ourselves). Then, for a binary list, both agree:
//   where our reader accepts, libplist reads an equal tree; where libplist reads a tree within the
//   limits that the product could hold (UTF-8 throughout, no UID), our reader accepts it, unless it
//   found a NUL (libplist cuts an ASCII string at its first). Refusing such a list would move the
//   main app's settings aside. For an XML list the same holds but where libplist misreads XML
//   (see compareXML).
// NaN equals NaN, for numbers and dates. XML keeps dates to the second, binary to the microsecond.
#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "Foundation/PropertyList.h"
#include "Foundation/Unicode.h"
#include "FuzzSupport.hpp"
#include "ParserOracle.hpp"
#include "plist/PlistReader.h"

namespace VurizFuzz::PropertyListDifferential {

using Foundation::PlistValue;
using Foundation::PropertyListError;
using Foundation::PropertyListException;
using Foundation::PropertyListFormat;
using Foundation::PropertyListReadLimits;
using Foundation::PropertyListSerialization;

constexpr PropertyListReadLimits kLimits = PropertyListSerialization::readLimits;

// What our reader may allocate, in all (released or not), for any input: every byte of text and
// data it builds once, and once more for a key (copied out of the string value it was read as);
// per value or key, a `PlistValue` in an array that grows by doubling (at most four times its 56
// bytes over the growth) or a dictionary node (key, value and links, some 130 bytes): 256 bytes
// covers either; and a fixed allowance for the error and its message. The XML reader also holds a
// parse of the text: a node or event for each few bytes of it.
constexpr std::uint64_t kAllowedBytesPerValue = 256;
constexpr std::uint64_t kAllowedFixedBytes = 64 * 1024;
constexpr std::uint64_t kAllowedBytesPerXMLByte = 64;
constexpr std::uint64_t kAllowedBinaryBytes =
    2 * kLimits.maximumBytesBuilt + kLimits.maximumValues * kAllowedBytesPerValue + kAllowedFixedBytes;
// The time our reader may take: at most the values and bytes above, each built once, with a
// reference checked against the open containers above it (at most the depth). Measured at about a
// tenth of this on the fuzz build for lists at the limits; the rest is for a loaded machine.
constexpr double kAllowedSeconds = 2.0;

// Smaller limits the fuzzer's inputs reach, under which the private readers must keep as well.
constexpr PropertyListReadLimits kSmallLimits[] = {
    {.maximumDepth = 2, .maximumValues = 6, .maximumBytesBuilt = 16},
    {.maximumDepth = 6, .maximumValues = 40, .maximumBytesBuilt = 256},
    {.maximumDepth = 20, .maximumValues = 600, .maximumBytesBuilt = 4096},
};

inline bool isBinary(std::string_view bytes) { return bytes.starts_with("bplist00"); }

inline std::string describe(const PropertyListReadLimits& limits) {
    return "limits: depth " + std::to_string(limits.maximumDepth) + ", " + std::to_string(limits.maximumValues) +
           " values, " + std::to_string(limits.maximumBytesBuilt) + " bytes";
}

// What a reader did with the input.
struct Outcome {
    std::optional<PlistValue> value;  // the tree, when it read the input
    std::optional<PropertyListError> error;

    bool refusedForLimits() const {
        if (!error) return false;
        const std::string& message = error->message;
        return message == Foundation::detail::kPropertyListTooDeep ||
               message == Foundation::detail::kPropertyListTooManyValues ||
               message == Foundation::detail::kPropertyListTooManyBytes;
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

// The measure of a tree as the limits count it.
struct TreeMeasure {
    std::uint64_t depth = 0;   // of the deepest value, the top one at 0
    std::uint64_t values = 0;  // values and keys
    std::uint64_t bytes = 0;   // of strings, keys and data

    bool within(const PropertyListReadLimits& limits) const {
        return depth <= static_cast<std::uint64_t>(limits.maximumDepth) && values <= limits.maximumValues &&
               bytes <= limits.maximumBytesBuilt;
    }

    std::string describe() const {
        return "the tree: depth " + std::to_string(depth) + ", " + std::to_string(values) + " values, " +
               std::to_string(bytes) + " bytes";
    }
};

inline void measure(const PlistValue& value, std::uint64_t depth, TreeMeasure& tree) {
    ++tree.values;
    tree.depth = std::max(tree.depth, depth);
    if (const auto* text = value.asString()) tree.bytes += text->size();
    if (const auto* data = value.asData()) tree.bytes += data->size();
    if (const auto* items = value.asArray()) {
        for (const auto& item : *items) measure(item, depth + 1, tree);
    }
    if (const auto* entries = value.asDictionary()) {
        for (const auto& [key, item] : *entries) {
            ++tree.values;
            tree.bytes += key.size();
            measure(item, depth + 1, tree);
        }
    }
}

inline TreeMeasure measure(const PlistValue& value) {
    TreeMeasure tree;
    measure(value, 0, tree);
    return tree;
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

// Why libplist's tree is no value the product holds: a string or key with a NUL or not UTF-8, a
// UID, or deeper than the limits (then the walk stops).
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

inline PlistValue holdable(plist_t node, std::uint64_t depth) {
    if (depth > static_cast<std::uint64_t>(kLimits.maximumDepth)) throw Unholdable{};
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
            if (object.size() < 9 || object[0] != '\x33') fail("libplist wrote a date as something else", "");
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
            if (std::strlen(text) != length || !Foundation::Unicode::isValidUTF8(view)) throw Unholdable{};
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
            PlistValue::Array items;
            const std::uint32_t count = plist_array_get_size(node);
            for (std::uint32_t i = 0; i < count; ++i)
                items.push_back(holdable(plist_array_get_item(node, i), depth + 1));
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
                entries.insert_or_assign(std::move(name), holdable(item, depth + 1));
            }
            return PlistValue::dictionary(std::move(entries));
        }
        default:
            throw Unholdable{};
    }
}

// What libplist read: nothing, a tree the product cannot hold, or a value.
struct LibplistOutcome {
    bool read = false;
    std::optional<PlistValue> value;
};

inline LibplistOutcome readWithLibplist(std::string_view bytes) {
    plist_t raw = nullptr;
    plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &raw);
    if (!raw) return {};
    const Node top(raw);
    try {
        return {true, holdable(top.get(), 0)};
    } catch (const Unholdable&) { return {true, std::nullopt}; }
}

// ---- The checks ---------------------------------------------------------------------------------

inline void readEveryValue(const PlistValue& value) {
    (void)value.boolValue();
    (void)value.integerValue();
    (void)value.doubleValue();
    (void)value.stringValue();
    (void)value.dictionaryValue("key");
    if (const auto* items = value.asArray()) {
        for (const auto& item : *items) readEveryValue(item);
    }
    if (const auto* entries = value.asDictionary()) {
        for (const auto& entry : *entries) readEveryValue(entry.second);
    }
}

inline void roundTrip(const PlistValue& value, PropertyListFormat format, double dateTolerance) {
    std::string bytes;
    try {
        bytes = PropertyListSerialization::data(value, format);
    } catch (const PropertyListException& error) {
        // A value the form cannot hold (a date beyond the XML form) is refused.
        if (error.error().kind != PropertyListError::Kind::unsupportedValue) {
            fail("a list that reads does not write", error.what());
        }
        return;
    }
    const char* name = format == PropertyListFormat::xml ? "XML" : "binary";
    try {
        const PlistValue back = PropertyListSerialization::propertyList(bytes);
        if (!same(value, back, dateTolerance)) fail("a list changed on its way through the form", name);
    } catch (const PropertyListException& error) {
        fail("a written list does not read back", std::string(name) + ": " + error.what());
    }
}

constexpr std::string_view kNulRefusal = "property list holds a NUL character in a string or key";

// Reads every value of what our reader accepted, and writes it in both forms and reads it back.
// ---- Where XML and libplist's reading of it differ ---------------------------------------------

// Whether the text of an integer, real, date or data element holds `what` (a reference, which
// libplist reads as text; markup, which cuts libplist's reading of a date or data at its first piece).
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

// Whether libplist tokenises `bytes` otherwise than XML: it honours quotes inside a processing
// instruction and a document type's internal subset, where XML ends an instruction at its first "?>".
inline bool libplistTokenisesOtherwise(std::string_view bytes) {
    for (std::size_t at = bytes.find("<?"); at != std::string_view::npos; at = bytes.find("<?", at + 2)) {
        const std::size_t end = bytes.find("?>", at + 2);
        if (bytes.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at).find('"') !=
            std::string_view::npos) {
            return true;
        }
    }
    const std::size_t doctype = bytes.find("<!DOCTYPE");
    const std::size_t subset = doctype == std::string_view::npos ? doctype : bytes.find('[', doctype);
    return subset != std::string_view::npos && bytes.find('"', subset) != std::string_view::npos;
}

// Where libplist reads an XML list (within the limits, in text the product holds), our reader reads
// the same tree or refuses it as XML does, except where libplist misreads XML:
// - it reads what is not XML (libxml2 refuses: control characters, "]]>" in text, unquoted
//   attributes, undefined entities, which libplist reads by prefix: "&ltx;" as "<");
// - it reads a start tag of any number of attributes (libxml2 compares them pairwise: we refuse
//   past 256), declarations in a document type (libxml2 keeps each: we refuse the first) and
//   encodings other than UTF-8 byte for byte;
// - it keeps carriage returns (XML reads every line end as "\n"), reads references in a number's,
//   date's or data's text as text, reads only the first piece of a date or data split by a comment
//   or character data, and attaches what follows an empty top container to it (the top value ends
//   there);
// - it honours quotes in processing instructions and internal subsets.
// A list with more than 16 plist elements open at once is refused for the limits; libplist is not
// run then.
inline void compareXML(std::string_view bytes, const Outcome& ours, const LibplistOutcome& theirs) {
    if (!theirs.value || libplistTokenisesOtherwise(bytes)) return;
    if (!ours.value) {
        if (!measure(*theirs.value).within(kLimits)) return;
        const std::string& message = ours.error->message;
        if (message.starts_with("not a well-formed XML property list") ||
            message.starts_with("XML property list refers to the entity") ||
            message == "XML property list not in UTF-8" ||
            message == "XML property list holds a declaration in its document type" ||
            message == "XML property list tag with too many attributes") {
            return;
        }
        fail("our reader refuses an XML list libplist reads within the limits", message);
    }
    if (same(*ours.value, *theirs.value, 0)) return;
    const bool emptyTop = (ours.value->asArray() && ours.value->asArray()->empty()) ||
                          (ours.value->asDictionary() && ours.value->asDictionary()->empty());
    if (bytes.find('\r') != std::string_view::npos || valueTextHolds(bytes, "&") || valueTextHolds(bytes, "<!") ||
        emptyTop) {
        return;
    }
    fail("our reader's tree differs from libplist's", "XML");
}

inline void finish(const Outcome& ours) {
    if (!ours.value) return;
    readEveryValue(*ours.value);
    roundTrip(*ours.value, PropertyListFormat::binary, 1e-3);
    roundTrip(*ours.value, PropertyListFormat::xml, 1.0);
}

inline Outcome readPrivately(std::string_view bytes, const PropertyListReadLimits& limits) {
    return outcomeOf([&] {
        return isBinary(bytes) ? Foundation::detail::readBinaryPropertyList(bytes, limits)
                               : Foundation::detail::readXMLPropertyList(bytes, limits);
    });
}

inline void run(std::string_view bytes) {
    Outcome ours;
    const AllocationMeasure cost =
        measureAllocations([&] { ours = outcomeOf([&] { return PropertyListSerialization::propertyList(bytes); }); });
    const std::uint64_t allowedBytes =
        kAllowedBinaryBytes + (isBinary(bytes) ? 0 : kAllowedBytesPerXMLByte * bytes.size());
    if (cost.allocatedBytes > allowedBytes) {
        fail("our reader allocated past its bound", describe(cost) + "; allowed " + std::to_string(allowedBytes));
    }
    if (cost.seconds > kAllowedSeconds) fail("our reader took too long", describe(cost));

    if (ours.value) {
        const TreeMeasure tree = measure(*ours.value);
        if (!tree.within(kLimits)) fail("our reader accepted a list past its limits", tree.describe());
    }
    for (const auto& limits : kSmallLimits) {
        const Outcome small = readPrivately(bytes, limits);
        if (small.value) {
            const TreeMeasure tree = measure(*small.value);
            if (!tree.within(limits))
                fail("a reader accepted a list past the limits", tree.describe() + "; " + describe(limits));
            if (!ours.value || !same(*small.value, *ours.value, 0)) {
                fail("a reader read a list within smaller limits other than within the product's", describe(limits));
            }
        } else if (ours.value && !small.refusedForLimits()) {
            fail("a reader refused within smaller limits, not for them, a list it reads", small.error->message);
        }
    }

    // libplist builds without bound what our reader refused for the limits; and it aborts on a NUL
    // in XML text.
    if (!ours.refusedForLimits() && (isBinary(bytes) || bytes.find('\0') == std::string_view::npos)) {
        const LibplistOutcome theirs = readWithLibplist(bytes);
        // The XML reader follows XML where libplist misreads it (compareXML). A binary list is read as
        // libplist reads it, quirks included.
        if (!isBinary(bytes)) {
            if (theirs.read) compareXML(bytes, ours, theirs);
            return finish(ours);
        }
        if (ours.value) {
            if (!theirs.read) fail("our reader accepts a list libplist refuses", "binary");
            if (!theirs.value || !same(*ours.value, *theirs.value, 0)) {
                fail("our reader's tree differs from libplist's", "binary");
            }
        } else if (theirs.value && measure(*theirs.value).within(kLimits) && ours.error->message != kNulRefusal) {
            // libplist cuts an ASCII string at its first NUL, so a list our reader refuses for one
            // may read there as a shorter string.
            fail("our reader refuses a list libplist reads within the limits", ours.error->message);
        }
    }
    finish(ours);
}

}  // namespace VurizFuzz::PropertyListDifferential

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    VurizFuzz::PropertyListDifferential::run(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
