#include "Foundation/PropertyList.h"

#include "Foundation/FileManager.h"
#include "plist/BinaryPlist.h"
#include "plist/PlistReader.h"
#include "plist/PlistWriter.h"

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>

namespace Foundation {
namespace {

// Returns the value as a signed integer when `value` is whole and within range of int64.
std::optional<std::int64_t> exactInteger(double value) {
    if (!std::isfinite(value) || std::trunc(value) != value) return std::nullopt;
    // 2^63 is exactly representable; every whole double below it fits.
    if (value < -9223372036854775808.0 || value >= 9223372036854775808.0) return std::nullopt;
    return static_cast<std::int64_t>(value);
}

struct PlistDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistHandle = std::unique_ptr<void, PlistDeleter>;

[[noreturn]] void fail(PropertyListError::Kind kind, std::string message) {
    throw PropertyListException({kind, std::move(message)});
}

// The XML form writes a date as calendar fields with a four-digit year: it holds the instants from
// 0000-01-01T00:00:00Z up to, not including, 10000-01-01T00:00:00Z (seconds from the reference date,
// 2001-01-01). Outside them the year is written with fewer or more digits, and reads back as another
// date (year 10000 as 1000), or not at all.
constexpr double kEarliestXMLDateSeconds = -63'145'526'400;
constexpr double kEndOfXMLDateSeconds = 252'423'993'600;

// Returns a node parsed from a one-object binary list holding `object`.
plist_t nodeFromObject(const std::string& object) {
    const std::string bytes = detail::singleObjectBinaryPlist(object);
    plist_t node = nullptr;
    plist_from_bin(bytes.data(), static_cast<uint32_t>(bytes.size()), &node);
    if (!node) fail(PropertyListError::Kind::writeFailed, "cannot encode a property-list value");
    return node;
}

// Refuses text the XML form cannot hold: bytes that are not UTF-8 (libplist would write them as an
// empty or garbled list), a NUL (which XML has no way to write, not even as a reference, and which
// libplist would cut the text at) and any other character XML has no place for (control characters
// but tab and line ends, U+FFFE and U+FFFF), which libplist would write as it stands and no XML
// reader reads back. The binary form holds them all.
void refuseUnwritable(std::string_view text, const char* what) {
    detail::refuseUnwritableText(text, what);
    if (text.find('\0') != std::string_view::npos) {
        fail(PropertyListError::Kind::unsupportedValue,
             std::string("the XML form cannot hold a NUL character in a ") + what);
    }
    const auto isNoXMLCharacter = [](unsigned char c) { return c < 0x20 && c != '\t' && c != '\n' && c != '\r'; };
    if (std::any_of(text.begin(), text.end(), isNoXMLCharacter) ||
        text.find("\xEF\xBF\xBE") != std::string_view::npos || text.find("\xEF\xBF\xBF") != std::string_view::npos) {
        fail(PropertyListError::Kind::unsupportedValue,
             std::string("the XML form cannot hold a control character in a ") + what);
    }
}

// The XML form of `value` as libplist builds it.
plist_t toNode(const PlistValue& value) {
    return value.visit([](const auto& payload) -> plist_t {
        using T = std::decay_t<decltype(payload)>;
        if constexpr (std::is_same_v<T, bool>) {
            return plist_new_bool(payload ? 1 : 0);
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
            return plist_new_uint(static_cast<uint64_t>(payload));
        } else if constexpr (std::is_same_v<T, std::uint64_t>) {
            return nodeFromObject(detail::unsignedIntegerObject(payload));
        } else if constexpr (std::is_same_v<T, double>) {
            return plist_new_real(payload);
        } else if constexpr (std::is_same_v<T, std::string>) {
            refuseUnwritable(payload, "string");
            return plist_new_string(payload.c_str());
        } else if constexpr (std::is_same_v<T, Date>) {
            const double seconds = payload.timeIntervalSinceReferenceDate();
            if (!(seconds >= kEarliestXMLDateSeconds && seconds < kEndOfXMLDateSeconds)) {
                fail(PropertyListError::Kind::unsupportedValue,
                     "the XML form cannot hold a date outside the years 0 to 9999");
            }
            return nodeFromObject(detail::dateObject(seconds));
        } else if constexpr (std::is_same_v<T, PlistValue::Data>) {
            return plist_new_data(reinterpret_cast<const char*>(payload.data()), payload.size());
        } else if constexpr (std::is_same_v<T, PlistValue::Array>) {
            plist_t array = plist_new_array();
            PlistHandle owner(array);
            for (const auto& item : payload) plist_array_append_item(array, toNode(item));
            return owner.release();
        } else {
            plist_t dictionary = plist_new_dict();
            PlistHandle owner(dictionary);
            for (const auto& [key, item] : payload) {
                refuseUnwritable(key, "key");
                plist_dict_set_item(dictionary, key.c_str(), toNode(item));
            }
            return owner.release();
        }
    });
}

}  // namespace

std::optional<bool> PlistValue::boolValue() const {
    if (const bool* value = asBoolean()) return *value;
    if (const auto number = integerValue()) {
        if (*number == 0 || *number == 1) return *number == 1;
    }
    return std::nullopt;
}

std::optional<std::int64_t> PlistValue::integerValue() const {
    if (const auto* value = asInteger()) return *value;
    if (const bool* value = asBoolean()) return *value ? 1 : 0;
    if (const double* value = asReal()) return exactInteger(*value);
    return std::nullopt;
}

std::optional<double> PlistValue::doubleValue() const {
    if (const double* value = asReal()) return *value;
    if (const bool* value = asBoolean()) return *value ? 1.0 : 0.0;
    if (const auto* value = asInteger()) {
        const auto converted = static_cast<double>(*value);
        if (exactInteger(converted) == *value) return converted;
    }
    if (const auto* value = asUnsignedInteger()) {
        // Every value here is at least 2^63, so the double is whole; it is exact when it is below 2^64
        // and converts back to the same integer.
        const auto converted = static_cast<double>(*value);
        if (converted < 18446744073709551616.0 && static_cast<std::uint64_t>(converted) == *value) return converted;
    }
    return std::nullopt;
}

std::optional<std::string> PlistValue::stringValue() const {
    if (const auto* value = asString()) return *value;
    return std::nullopt;
}

const PlistValue* PlistValue::dictionaryValue(std::string_view key) const {
    const Dictionary* entries = asDictionary();
    if (!entries) return nullptr;
    const auto found = entries->find(key);
    return found == entries->end() ? nullptr : &found->second;
}

namespace {

PlistValue readWithin(std::string_view bytes, const PropertyListReadLimits& limits) {
    if (bytes.empty()) fail(PropertyListError::Kind::malformedData, "empty property list");
    if (bytes.size() > std::numeric_limits<uint32_t>::max()) {
        fail(PropertyListError::Kind::limitExceeded, "property list larger than 4 GiB");
    }
    // The binary form starts with its magic; everything else is read as XML, as libplist reads it.
    if (bytes.starts_with("bplist00")) return detail::readBinaryPropertyList(bytes, limits);
    return detail::readXMLPropertyList(bytes, limits);
}

}  // namespace

PlistValue PropertyListSerialization::propertyList(std::string_view bytes) { return readWithin(bytes, readLimits); }

std::string PropertyListSerialization::data(const PlistValue& value, PropertyListFormat format) {
    // What the readers would refuse is never written.
    detail::refuseUnreadable(detail::readingOf(value, format), readLimits);
    if (format == PropertyListFormat::binary) return detail::writeBinaryPropertyList(value);
    const PlistHandle node(toNode(value));
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_xml(node.get(), &bytes, &length);
    std::string out(bytes ? bytes : "", bytes ? length : 0);
    std::free(bytes);
    // XML reads every line end as "\n": a carriage return of a string or key (libplist writes one
    // nowhere else) is written as a reference, so that every reader reads it back as it was.
    if (out.find('\r') != std::string::npos) {
        std::string escaped;
        escaped.reserve(out.size());
        for (const char c : out) {
            if (c == '\r') {
                escaped += "&#13;";
            } else {
                escaped += c;
            }
        }
        out = std::move(escaped);
    }
    // An empty result is libplist failing; writing it would replace a file with nothing.
    if (out.empty()) fail(PropertyListError::Kind::writeFailed, "cannot encode the property list");
    return out;
}

PlistValue PropertyListSerialization::read(const std::string& path) {
    // Defaults files live in app groups that other programs fill: read them within the same bound.
    const auto bytes = FileManager::defaultManager().contents(path, FileManager::appGroupFileReadLimit);
    if (!bytes) {
        struct stat info{};
        if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            static_cast<std::uint64_t>(info.st_size) > FileManager::appGroupFileReadLimit) {
            fail(PropertyListError::Kind::limitExceeded, "property list at " + path + " is larger than the " +
                                                             std::to_string(FileManager::appGroupFileReadLimit) +
                                                             " bytes a reader reads");
        }
        fail(PropertyListError::Kind::unreadableFile, "cannot read property list at " + path);
    }
    return propertyList(*bytes);
}

PlistValue PropertyListSerialization::read(const DataFolder& folder, std::string_view name,
                                           Dispatch::Instant deadline) {
    const std::string file(name);
    const auto bytes = FileManager::defaultManager().contents(folder, file, FileManager::appGroupFileReadLimit);
    if (!bytes) {
        struct stat info{};
        if (folder && ::fstatat(folder.fd(), file.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
            static_cast<std::uint64_t>(info.st_size) > FileManager::appGroupFileReadLimit) {
            fail(PropertyListError::Kind::limitExceeded,
                 "property list at " + folder.pathOf(file) + " is larger than the " +
                     std::to_string(FileManager::appGroupFileReadLimit) + " bytes a reader reads");
        }
        fail(PropertyListError::Kind::unreadableFile, "cannot read property list at " + folder.pathOf(file));
    }
    PropertyListReadLimits limits = readLimits;
    limits.deadline = deadline;
    return readWithin(*bytes, limits);
}

void PropertyListSerialization::write(const PlistValue& value, const std::string& path, PropertyListFormat format) {
    if (const std::error_code error = FileManager::defaultManager().writeAtomically(data(value, format), path)) {
        fail(PropertyListError::Kind::writeFailed, "cannot write property list at " + path + ": " + error.message());
    }
}

}  // namespace Foundation
