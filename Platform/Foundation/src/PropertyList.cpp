#include "Foundation/PropertyList.h"

#include "Foundation/FileManager.h"

#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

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

constexpr int kMaximumDepth = 256;

PlistValue fromNode(plist_t node, int depth) {
    if (depth > kMaximumDepth) fail(PropertyListError::Kind::malformedData, "property list nested too deeply");
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            uint8_t value = 0;
            plist_get_bool_val(node, &value);
            return PlistValue::boolean(value != 0);
        }
        case PLIST_UINT: {
            uint64_t value = 0;
            plist_get_uint_val(node, &value);
            return PlistValue::integer(static_cast<std::int64_t>(value));
        }
        case PLIST_REAL: {
            double value = 0;
            plist_get_real_val(node, &value);
            return PlistValue::real(value);
        }
        case PLIST_STRING:
        case PLIST_KEY: {
            char* text = nullptr;
            plist_get_string_val(node, &text);
            std::string value = text ? text : "";
            std::free(text);
            return PlistValue::string(std::move(value));
        }
        case PLIST_DATE: {
            int32_t seconds = 0;
            int32_t microseconds = 0;
            plist_get_date_val(node, &seconds, &microseconds);
            return PlistValue::date(Date::withTimeIntervalSinceReferenceDate(seconds + microseconds / 1e6));
        }
        case PLIST_DATA: {
            char* bytes = nullptr;
            uint64_t length = 0;
            plist_get_data_val(node, &bytes, &length);
            PlistValue::Data value(bytes, bytes + length);
            std::free(bytes);
            return PlistValue::data(std::move(value));
        }
        case PLIST_ARRAY: {
            PlistValue::Array items;
            const uint32_t count = plist_array_get_size(node);
            items.reserve(count);
            for (uint32_t i = 0; i < count; ++i) items.push_back(fromNode(plist_array_get_item(node, i), depth + 1));
            return PlistValue::array(std::move(items));
        }
        case PLIST_DICT: {
            PlistValue::Dictionary entries;
            plist_dict_iter iterator = nullptr;
            plist_dict_new_iter(node, &iterator);
            while (true) {
                char* key = nullptr;
                plist_t item = nullptr;
                plist_dict_next_item(node, iterator, &key, &item);
                if (!item) {
                    std::free(key);
                    break;
                }
                std::string name = key ? key : "";
                std::free(key);
                entries.insert_or_assign(std::move(name), fromNode(item, depth + 1));
            }
            std::free(iterator);
            return PlistValue::dictionary(std::move(entries));
        }
        default:
            fail(PropertyListError::Kind::unsupportedValue, "property list holds a value of an unsupported kind");
    }
}

plist_t toNode(const PlistValue& value) {
    return value.visit([](const auto& payload) -> plist_t {
        using T = std::decay_t<decltype(payload)>;
        if constexpr (std::is_same_v<T, bool>) {
            return plist_new_bool(payload ? 1 : 0);
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
            return plist_new_uint(static_cast<uint64_t>(payload));
        } else if constexpr (std::is_same_v<T, double>) {
            return plist_new_real(payload);
        } else if constexpr (std::is_same_v<T, std::string>) {
            return plist_new_string(payload.c_str());
        } else if constexpr (std::is_same_v<T, Date>) {
            constexpr double lowest = std::numeric_limits<int32_t>::min();
            constexpr double highest = std::numeric_limits<int32_t>::max();
            double seconds = payload.timeIntervalSinceReferenceDate();
            if (!std::isfinite(seconds)) seconds = 0;
            seconds = std::fmin(std::fmax(seconds, lowest), highest);
            const double whole = std::floor(seconds);
            const auto micro = static_cast<int32_t>(std::fmin(std::round((seconds - whole) * 1e6), 999999.0));
            return plist_new_date(static_cast<int32_t>(whole), micro);
        } else if constexpr (std::is_same_v<T, PlistValue::Data>) {
            return plist_new_data(reinterpret_cast<const char*>(payload.data()), payload.size());
        } else if constexpr (std::is_same_v<T, PlistValue::Array>) {
            plist_t array = plist_new_array();
            for (const auto& item : payload) plist_array_append_item(array, toNode(item));
            return array;
        } else {
            plist_t dictionary = plist_new_dict();
            for (const auto& [key, item] : payload) plist_dict_set_item(dictionary, key.c_str(), toNode(item));
            return dictionary;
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

PlistValue PropertyListSerialization::propertyList(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > std::numeric_limits<uint32_t>::max()) {
        fail(PropertyListError::Kind::malformedData, "empty or oversized property list");
    }
    plist_t raw = nullptr;
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &raw);
    if (!raw) fail(PropertyListError::Kind::malformedData, "not an XML or binary property list");
    const PlistHandle node(raw);
    return fromNode(node.get(), 0);
}

std::string PropertyListSerialization::data(const PlistValue& value, PropertyListFormat format) {
    const PlistHandle node(toNode(value));
    char* bytes = nullptr;
    uint32_t length = 0;
    if (format == PropertyListFormat::xml) {
        plist_to_xml(node.get(), &bytes, &length);
    } else {
        plist_to_bin(node.get(), &bytes, &length);
    }
    std::string out(bytes ? bytes : "", bytes ? length : 0);
    std::free(bytes);
    return out;
}

PlistValue PropertyListSerialization::read(const std::string& path) {
    const auto bytes = FileManager::defaultManager().contents(path);
    if (!bytes) fail(PropertyListError::Kind::unreadableFile, "cannot read property list at " + path);
    return propertyList(*bytes);
}

void PropertyListSerialization::write(const PlistValue& value, const std::string& path, PropertyListFormat format) {
    if (const std::error_code error = FileManager::defaultManager().writeAtomically(data(value, format), path)) {
        fail(PropertyListError::Kind::writeFailed, "cannot write property list at " + path + ": " + error.message());
    }
}

}  // namespace Foundation
