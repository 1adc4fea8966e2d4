// Typed settings keys: a stored name, the scope that picks the store, and (for two kinds) a default.
//
// Keys are plain values declared by the module that owns the setting and read or written through an
// `AppDefaults` (AppDefaults.h). `DefaultsKey` and `UnsafeDefaultsKey` read as their default when
// nothing usable is stored; `OptionalDefaultsKey` and `CodableDefaultsKey` read as none. Values of a
// plain key are property-list values (see `DefaultsValueTraits` in AppDefaults.h); anything else
// goes through `CodableDefaultsKey`, stored as the JSON encoding of the value.
//
//   inline const VurizFoundation::DefaultsKey<bool> showsGrid{"showsGrid", DefaultsScope::global, false};
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace VurizFoundation {

// Where a setting lives.
enum class DefaultsScope {
    user,      // the program's standard store, under "user-<user id>-<name>"
    global,    // the program's standard store, under the name itself
    appGroup,  // the app-group suite shared by the main app and its extensions, under the name itself
};

// Returns the name of the case: "user", "global" or "appGroup".
constexpr std::string_view caseName(DefaultsScope scope) {
    switch (scope) {
        case DefaultsScope::user:
            return "user";
        case DefaultsScope::global:
            return "global";
        case DefaultsScope::appGroup:
            return "appGroup";
    }
    return "global";
}

// A setting that always has a value: its default when nothing of type T is stored.
template <typename T>
class DefaultsKey {
public:
    DefaultsKey(std::string name, DefaultsScope scope, T defaultValue)
        : name(std::move(name)), scope(scope), defaultValue_(std::move(defaultValue)) {}

    std::string name;
    DefaultsScope scope;

    // Returns the value read when nothing of type T is stored.
    const T& defaultValue() const { return defaultValue_; }

    friend bool operator==(const DefaultsKey&, const DefaultsKey&) = default;

private:
    T defaultValue_;
};

// A setting that reads as none when nothing of type T is stored; writing none removes it.
template <typename T>
struct OptionalDefaultsKey {
    std::string name;
    DefaultsScope scope;

    friend bool operator==(const OptionalDefaultsKey&, const OptionalDefaultsKey&) = default;
};

// Like `DefaultsKey`, but read by testing the raw stored object against T.
template <typename T>
class UnsafeDefaultsKey {
public:
    UnsafeDefaultsKey(std::string name, DefaultsScope scope, T defaultValue)
        : name(std::move(name)), scope(scope), defaultValue_(std::move(defaultValue)) {}

    std::string name;
    DefaultsScope scope;

    // Returns the value read when the stored object is not of type T.
    const T& defaultValue() const { return defaultValue_; }

    friend bool operator==(const UnsafeDefaultsKey&, const UnsafeDefaultsKey&) = default;

private:
    T defaultValue_;
};

// A setting of any JSON-codable T (see Foundation/Coding.h), stored as the bytes of its JSON encoding.
// Reads as none when nothing is stored or the stored bytes do not decode as T.
template <typename T>
struct CodableDefaultsKey {
    std::string name;
    DefaultsScope scope;

    friend bool operator==(const CodableDefaultsKey&, const CodableDefaultsKey&) = default;
};

}  // namespace VurizFoundation
