// An in-memory MarketDefaults for tests: one map per scope, a debug switch, a missing app-group
// store, and a count of reads so tests can prove that a gate skipped the store.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "VurizEnvironment/MarketDefaults.hpp"

namespace VurizEnvironment::testing {

class FakeMarketDefaults final : public MarketDefaults {
public:
    bool debugEnabled = true;
    bool hasAppGroupStore = true;
    mutable int reads = 0;
    int writes = 0;
    std::map<std::pair<DefaultsScope, std::string>, std::string> values;

    std::optional<std::string> string(std::string_view key, DefaultsScope scope) const override {
        ++reads;
        if (scope == DefaultsScope::appGroup && !hasAppGroupStore) return std::nullopt;
        const auto found = values.find({scope, std::string(key)});
        if (found == values.end()) return std::nullopt;
        return found->second;
    }

    std::optional<std::string> debugString(std::string_view key, DefaultsScope scope) const override {
        if (!debugEnabled) return std::nullopt;
        return string(key, scope);
    }

    void setString(const std::optional<std::string>& value, std::string_view key, DefaultsScope scope) override {
        if (scope == DefaultsScope::appGroup && !hasAppGroupStore) return;
        ++writes;
        if (value) {
            values[{scope, std::string(key)}] = *value;
        } else {
            values.erase({scope, std::string(key)});
        }
    }

    std::optional<std::string> stored(DefaultsScope scope, std::string_view key) const {
        const auto found = values.find({scope, std::string(key)});
        if (found == values.end()) return std::nullopt;
        return found->second;
    }
};

}  // namespace VurizEnvironment::testing
