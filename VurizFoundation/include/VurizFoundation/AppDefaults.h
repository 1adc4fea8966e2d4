// AppDefaults: the interface through which settings are read and written, by name or by typed key.
//
// Implementations are shared objects: `VurizAppDefaults` (the platform's standard store and the
// app-group suite) and `MockAppDefaults` (memory, for tests and previews). Stored values are
// property-list values (`Foundation::PlistValue`). A typed read converts the stored value to T:
// the production store follows the platform's bridging (a number or Boolean converts to another
// numeric type or to Boolean only when exactly representable: 1 <-> true, 1.5 gives no integer);
// the mock reads only the exact storage kind. The value types T of plain keys and their storage
// kinds are: bool (Boolean), std::int64_t (integer, 64-bit), double (real), std::string (string),
// Foundation::Date (date), Foundation::PlistValue::Data (data), std::vector<X> (array of X),
// std::map<std::string, X> (dictionary of X), Foundation::PlistValue (any), and std::optional<X>
// (X, or nothing: writing none removes the entry). Structured values use `CodableDefaultsKey`.
// No operation reports an error: unusable values read as the default or none.
//
//   std::shared_ptr<AppDefaults> defaults = …;
//   bool grid = defaults->value(showsGrid);
//   defaults->set(true, showsGrid);
#pragma once

#include <cstdint>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "Foundation/Date.h"
#include "Foundation/JSONDecoder.h"
#include "Foundation/JSONEncoder.h"
#include "Foundation/PropertyList.h"
#include "VurizFoundation/AppDefaultsLogHook.h"
#include "VurizFoundation/DefaultsKey.h"

namespace VurizFoundation {

// How an implementation turns a stored value into a requested type.
enum class StoredValueReading {
    bridging,   // the platform's property-list bridging of numbers and Booleans
    exactKind,  // only a value of exactly the requested storage kind
};

// Conversion of a plain key's value type to and from a stored property-list value; specialised for
// every supported T (see the file comment).
template <typename T>
struct DefaultsValueTraits;

// Satisfied by the value types a plain key may have.
template <typename T>
concept DefaultsStorable = requires(const T& value, const Foundation::PlistValue& stored, StoredValueReading reading) {
    { DefaultsValueTraits<T>::toStored(value) } -> std::same_as<std::optional<Foundation::PlistValue>>;
    { DefaultsValueTraits<T>::fromStored(stored, reading) } -> std::same_as<std::optional<T>>;
};

template <>
struct DefaultsValueTraits<bool> {
    static std::optional<Foundation::PlistValue> toStored(bool value) { return Foundation::PlistValue::boolean(value); }
    static std::optional<bool> fromStored(const Foundation::PlistValue& stored, StoredValueReading reading) {
        if (reading == StoredValueReading::bridging) return stored.boolValue();
        if (const bool* value = stored.asBoolean()) return *value;
        return std::nullopt;
    }
};

template <>
struct DefaultsValueTraits<std::int64_t> {
    static std::optional<Foundation::PlistValue> toStored(std::int64_t value) {
        return Foundation::PlistValue::integer(value);
    }
    static std::optional<std::int64_t> fromStored(const Foundation::PlistValue& stored, StoredValueReading reading) {
        if (reading == StoredValueReading::bridging) return stored.integerValue();
        if (const std::int64_t* value = stored.asInteger()) return *value;
        return std::nullopt;
    }
};

template <>
struct DefaultsValueTraits<double> {
    static std::optional<Foundation::PlistValue> toStored(double value) { return Foundation::PlistValue::real(value); }
    static std::optional<double> fromStored(const Foundation::PlistValue& stored, StoredValueReading reading) {
        if (reading == StoredValueReading::bridging) return stored.doubleValue();
        if (const double* value = stored.asReal()) return *value;
        return std::nullopt;
    }
};

template <>
struct DefaultsValueTraits<std::string> {
    static std::optional<Foundation::PlistValue> toStored(const std::string& value) {
        return Foundation::PlistValue::string(value);
    }
    static std::optional<std::string> fromStored(const Foundation::PlistValue& stored, StoredValueReading) {
        return stored.stringValue();
    }
};

template <>
struct DefaultsValueTraits<Foundation::Date> {
    static std::optional<Foundation::PlistValue> toStored(Foundation::Date value) {
        return Foundation::PlistValue::date(value);
    }
    static std::optional<Foundation::Date> fromStored(const Foundation::PlistValue& stored, StoredValueReading) {
        if (const Foundation::Date* value = stored.asDate()) return *value;
        return std::nullopt;
    }
};

template <>
struct DefaultsValueTraits<Foundation::PlistValue::Data> {
    static std::optional<Foundation::PlistValue> toStored(const Foundation::PlistValue::Data& value) {
        return Foundation::PlistValue::data(value);
    }
    static std::optional<Foundation::PlistValue::Data> fromStored(const Foundation::PlistValue& stored,
                                                                  StoredValueReading) {
        if (const auto* value = stored.asData()) return *value;
        return std::nullopt;
    }
};

template <>
struct DefaultsValueTraits<Foundation::PlistValue> {
    static std::optional<Foundation::PlistValue> toStored(const Foundation::PlistValue& value) { return value; }
    static std::optional<Foundation::PlistValue> fromStored(const Foundation::PlistValue& stored, StoredValueReading) {
        return stored;
    }
};

// An array converts when every element converts.
template <DefaultsStorable X, typename A>
struct DefaultsValueTraits<std::vector<X, A>> {
    static std::optional<Foundation::PlistValue> toStored(const std::vector<X, A>& values) {
        Foundation::PlistValue::Array array;
        array.reserve(values.size());
        for (const X& value : values) {
            auto element = DefaultsValueTraits<X>::toStored(value);
            if (!element) return std::nullopt;  // an array cannot hold "nothing"
            array.push_back(std::move(*element));
        }
        return Foundation::PlistValue::array(std::move(array));
    }
    static std::optional<std::vector<X, A>> fromStored(const Foundation::PlistValue& stored,
                                                       StoredValueReading reading) {
        const auto* array = stored.asArray();
        if (!array) return std::nullopt;
        std::vector<X, A> values;
        values.reserve(array->size());
        for (const auto& element : *array) {
            auto value = DefaultsValueTraits<X>::fromStored(element, reading);
            if (!value) return std::nullopt;
            values.push_back(std::move(*value));
        }
        return values;
    }
};

// A dictionary converts when every value converts.
template <DefaultsStorable X, typename C, typename A>
struct DefaultsValueTraits<std::map<std::string, X, C, A>> {
    static std::optional<Foundation::PlistValue> toStored(const std::map<std::string, X, C, A>& values) {
        Foundation::PlistValue::Dictionary dictionary;
        for (const auto& [key, value] : values) {
            auto element = DefaultsValueTraits<X>::toStored(value);
            if (!element) return std::nullopt;
            dictionary.emplace(key, std::move(*element));
        }
        return Foundation::PlistValue::dictionary(std::move(dictionary));
    }
    static std::optional<std::map<std::string, X, C, A>> fromStored(const Foundation::PlistValue& stored,
                                                                    StoredValueReading reading) {
        const auto* dictionary = stored.asDictionary();
        if (!dictionary) return std::nullopt;
        std::map<std::string, X, C, A> values;
        for (const auto& [key, element] : *dictionary) {
            auto value = DefaultsValueTraits<X>::fromStored(element, reading);
            if (!value) return std::nullopt;
            values.emplace(key, std::move(*value));
        }
        return values;
    }
};

// An optional value: none is "nothing stored" (writing it removes the entry).
template <DefaultsStorable X>
struct DefaultsValueTraits<std::optional<X>> {
    static std::optional<Foundation::PlistValue> toStored(const std::optional<X>& value) {
        if (!value) return std::nullopt;
        return DefaultsValueTraits<X>::toStored(*value);
    }
    static std::optional<std::optional<X>> fromStored(const Foundation::PlistValue& stored,
                                                      StoredValueReading reading) {
        auto value = DefaultsValueTraits<X>::fromStored(stored, reading);
        if (!value) return std::nullopt;
        return std::optional<X>(std::move(*value));
    }
};

class AppDefaults {
public:
    virtual ~AppDefaults() = default;

    // Returns the value stored under `name` in `scope` when it converts to T (see the file
    // comment), else none.
    template <DefaultsStorable T>
    std::optional<T> value(std::string_view name, DefaultsScope scope) const {
        const auto stored = readObject(name, scope);
        if (!stored) return std::nullopt;
        return DefaultsValueTraits<T>::fromStored(*stored, storedValueReading());
    }
    // Stores `value` under `name` in `scope`; none removes the entry.
    void set(std::optional<Foundation::PlistValue> value, std::string_view name, DefaultsScope scope) {
        writeObject(std::move(value), name, scope);
    }
    // Removes the entry under `name` in `scope`.
    void removeValue(std::string_view name, DefaultsScope scope) { removeObject(name, scope); }
    // Returns the stored value unconverted, or none.
    std::optional<Foundation::PlistValue> object(std::string_view name, DefaultsScope scope) const {
        return readObject(name, scope);
    }
    // Returns the key's value when debug reads are allowed; otherwise its default, without reading
    // the store.
    template <DefaultsStorable T>
    T debugValue(const DefaultsKey<T>& key) const {
        if (!isDebugReadAllowed()) return key.defaultValue();
        return value(key);
    }
    // Returns the key's value when debug reads are allowed; otherwise none, without reading the store.
    template <DefaultsStorable T>
    std::optional<T> debugValue(const OptionalDefaultsKey<T>& key) const {
        if (!isDebugReadAllowed()) return std::nullopt;
        return value(key);
    }

    // Returns the stored value of type T, else the key's default.
    template <DefaultsStorable T>
    T value(const DefaultsKey<T>& key) const {
        if (auto stored = value<T>(key.name, key.scope)) return std::move(*stored);
        return key.defaultValue();
    }
    // Stores `newValue` (the default is stored like any other value; an empty optional T removes).
    template <DefaultsStorable T>
    void set(const std::type_identity_t<T>& newValue, const DefaultsKey<T>& key) {
        set(DefaultsValueTraits<T>::toStored(newValue), key.name, key.scope);
    }

    // Returns the stored value of type T, else none.
    template <DefaultsStorable T>
    std::optional<T> value(const OptionalDefaultsKey<T>& key) const {
        return value<T>(key.name, key.scope);
    }
    // Stores `newValue`; none removes the entry.
    template <DefaultsStorable T>
    void set(const std::optional<std::type_identity_t<T>>& newValue, const OptionalDefaultsKey<T>& key) {
        if (!newValue) {
            removeValue(key.name, key.scope);
            return;
        }
        set(DefaultsValueTraits<T>::toStored(*newValue), key.name, key.scope);
    }

    // Returns the raw stored object when it is of type T, else the key's default.
    template <DefaultsStorable T>
    T value(const UnsafeDefaultsKey<T>& key) const {
        if (const auto stored = object(key.name, key.scope)) {
            if (auto converted = DefaultsValueTraits<T>::fromStored(*stored, storedValueReading())) {
                return std::move(*converted);
            }
        }
        return key.defaultValue();
    }
    template <DefaultsStorable T>
    void set(const std::type_identity_t<T>& newValue, const UnsafeDefaultsKey<T>& key) {
        set(DefaultsValueTraits<T>::toStored(newValue), key.name, key.scope);
    }

    // Returns the value decoded with `decoder` from the stored JSON bytes; none when nothing (or
    // something other than byte data) is stored or the bytes do not decode as T.
    template <typename T>
    std::optional<T> value(const CodableDefaultsKey<T>& key, const Foundation::JSONDecoder& decoder) const {
        const auto data = value<Foundation::PlistValue::Data>(key.name, key.scope);
        if (!data) return std::nullopt;
        try {
            return decoder.decode<T>(std::span<const std::uint8_t>(*data));
        } catch (const std::exception&) { return std::nullopt; }
    }
    // Stores the JSON encoding of `newValue` made by `encoder`; none removes the entry. When
    // encoding fails the stored value is kept and the failure is logged (AppDefaultsLogHook.h).
    template <typename T>
    void set(const std::optional<std::type_identity_t<T>>& newValue, const CodableDefaultsKey<T>& key,
             const Foundation::JSONEncoder& encoder) {
        if (!newValue) {
            removeValue(key.name, key.scope);
            return;
        }
        std::vector<std::uint8_t> data;
        try {
            data = encoder.encode(*newValue);
        } catch (const std::exception& error) {
            logAppDefaultsFailure("Could not encode the value for settings key \"" + key.name +
                                  "\"; the stored value is kept: " + error.what());
            return;
        }
        set(Foundation::PlistValue::data(std::move(data)), key.name, key.scope);
    }
    // As above, with a JSON decoder / encoder of default settings.
    template <typename T>
    std::optional<T> value(const CodableDefaultsKey<T>& key) const {
        return value(key, Foundation::JSONDecoder());
    }
    template <typename T>
    void set(const std::optional<std::type_identity_t<T>>& newValue, const CodableDefaultsKey<T>& key) {
        set(newValue, key, Foundation::JSONEncoder());
    }

protected:
    AppDefaults() = default;
    AppDefaults(const AppDefaults&) = default;
    AppDefaults& operator=(const AppDefaults&) = default;

    // Returns the object stored under `name` in `scope`, unconverted, or none.
    virtual std::optional<Foundation::PlistValue> readObject(std::string_view name, DefaultsScope scope) const = 0;
    // Stores `value` (none removes the entry).
    virtual void writeObject(std::optional<Foundation::PlistValue> value, std::string_view name,
                             DefaultsScope scope) = 0;
    // Removes the entry.
    virtual void removeObject(std::string_view name, DefaultsScope scope) = 0;
    // Returns how stored objects convert to a requested type.
    virtual StoredValueReading storedValueReading() const = 0;
    // Returns whether debug-only reads may look at the store now.
    virtual bool isDebugReadAllowed() const = 0;
};

}  // namespace VurizFoundation
