// MockAppDefaults: settings kept in memory, for tests and previews.
//
// Entries are keyed "<scope case name>:<name>" ("global:showsGrid"); there is no user
// qualification and no separate app-group store. Reads return a stored value only when it has
// exactly the requested storage kind (an integer 1 is neither true nor 1.0; see AppDefaults.h for
// the kinds), and debug-only reads ignore any gate. Not thread-safe: use from one thread.
//
//   auto defaults = std::make_shared<MockAppDefaults>();
//   defaults->set(true, showsGrid);   // defaults->storage["global:showsGrid"] is a Boolean
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "VurizFoundation/AppDefaults.h"

namespace VurizFoundation {

class MockAppDefaults final : public AppDefaults {
public:
    MockAppDefaults() = default;

    // The stored entries, by entry key.
    std::unordered_map<std::string, Foundation::PlistValue> storage;

    // Returns the entry keys, in the map's (unspecified) order.
    std::vector<std::string> storedKeys() const;
    // Removes every entry.
    void removeAll() { storage.clear(); }

    // Returns the entry key of `name` in `scope`.
    static std::string entryKey(std::string_view name, DefaultsScope scope);

protected:
    std::optional<Foundation::PlistValue> readObject(std::string_view name, DefaultsScope scope) const override;
    void writeObject(std::optional<Foundation::PlistValue> value, std::string_view name, DefaultsScope scope) override;
    void removeObject(std::string_view name, DefaultsScope scope) override;
    StoredValueReading storedValueReading() const override { return StoredValueReading::exactKind; }
    bool isDebugReadAllowed() const override { return true; }
};

}  // namespace VurizFoundation
