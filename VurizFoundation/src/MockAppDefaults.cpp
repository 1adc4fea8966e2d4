/*
 * Keeps defaults in an in-memory map, with every read, write and removal going through one
 * combined key made of scope and name.
 */
#include "VurizFoundation/MockAppDefaults.h"

#include <utility>

namespace VurizFoundation {

std::vector<std::string> MockAppDefaults::storedKeys() const {
    std::vector<std::string> keys;
    keys.reserve(storage.size());
    for (const auto& entry : storage) keys.push_back(entry.first);
    return keys;
}

// Joins the scope's case name, a colon and the name, so one name can hold separate values in
// different scopes. The listed stored keys have this combined form.
std::string MockAppDefaults::entryKey(std::string_view name, DefaultsScope scope) {
    std::string key(caseName(scope));
    key += ':';
    key += name;
    return key;
}

std::optional<Foundation::PlistValue> MockAppDefaults::readObject(std::string_view name, DefaultsScope scope) const {
    const auto entry = storage.find(entryKey(name, scope));
    if (entry == storage.end()) return std::nullopt;
    return entry->second;
}

void MockAppDefaults::writeObject(std::optional<Foundation::PlistValue> value, std::string_view name,
                                  DefaultsScope scope) {
    // Writing no value removes the entry, so a later read finds nothing.
    if (!value) {
        storage.erase(entryKey(name, scope));
        return;
    }
    storage.insert_or_assign(entryKey(name, scope), std::move(*value));
}

void MockAppDefaults::removeObject(std::string_view name, DefaultsScope scope) { storage.erase(entryKey(name, scope)); }

}  // namespace VurizFoundation
