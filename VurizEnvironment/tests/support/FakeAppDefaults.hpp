// An in-memory AppDefaults for tests: one map of texts per scope, a debug gate that can close, a
// missing app-group store, and counts of reads and writes so tests can prove that a gate skipped
// the store or that a correct value was not rewritten.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "VurizFoundation/AppDefaults.h"

namespace VurizEnvironment::testing {

using VurizFoundation::DefaultsScope;

class FakeAppDefaults final : public VurizFoundation::AppDefaults {
public:
    bool debugEnabled = true;
    bool hasAppGroupStore = true;
    mutable int reads = 0;
    int writes = 0;
    std::map<std::pair<DefaultsScope, std::string>, std::string> values;

    // Returns the text stored under `key` in `scope`, without counting a read.
    std::optional<std::string> stored(DefaultsScope scope, std::string_view key) const {
        const auto found = values.find({scope, std::string(key)});
        if (found == values.end()) return std::nullopt;
        return found->second;
    }

protected:
    std::optional<Foundation::PlistValue> readObject(std::string_view name, DefaultsScope scope) const override {
        ++reads;
        if (scope == DefaultsScope::appGroup && !hasAppGroupStore) return std::nullopt;
        const auto text = stored(scope, name);
        if (!text) return std::nullopt;
        return Foundation::PlistValue::string(*text);
    }
    void writeObject(std::optional<Foundation::PlistValue> value, std::string_view name, DefaultsScope scope) override {
        if (!value) {
            removeObject(name, scope);
            return;
        }
        if (scope == DefaultsScope::appGroup && !hasAppGroupStore) return;
        ++writes;
        const std::string* text = value->asString();
        values[{scope, std::string(name)}] = text ? *text : std::string();
    }
    void removeObject(std::string_view name, DefaultsScope scope) override {
        if (scope == DefaultsScope::appGroup && !hasAppGroupStore) return;
        ++writes;
        values.erase({scope, std::string(name)});
    }
    VurizFoundation::StoredValueReading storedValueReading() const override {
        return VurizFoundation::StoredValueReading::exactKind;
    }
    bool isDebugReadAllowed() const override { return debugEnabled; }
};

}  // namespace VurizEnvironment::testing
