// Preference collection after layout: fold values in traversal order, deliver changes.
#include <optional>

#include "DeclarativeUI/Modifiers.h"
#include "DeclarativeUI/Preference.h"
#include "core/HostImpl.h"

namespace DeclarativeUI::detail {

namespace {

struct Collector {
    HostImpl& host;
    std::vector<std::function<void()>>& deliveries;

    void fold(std::optional<std::any>& into, const std::optional<std::any>& next, const PreferenceKeyInfo& key) {
        if (!next) return;
        if (!into) {
            into = next;
        } else {
            key.reduce(*into, *next);
        }
    }

    // Returns the value the subtree of `e` sets for `key`, or nullopt when it sets none.
    std::optional<std::any> collect(const Element& e, const PreferenceKeyInfo* key) {
        if (!host.live[e.index()]) return std::nullopt;
        std::optional<std::any> value;
        for (const Element* child : e.children()) fold(value, collect(*child, key), *key);
        std::size_t ordinal = 0;
        for (const AppliedModifier& m : e.modifiers()) {
            if (auto* p = dynamic_cast<const PreferenceModifier*>(m.modifier.get())) {
                if (p->key == key) value = p->value;
            } else if (auto* c = dynamic_cast<const OnPreferenceChangeModifier*>(m.modifier.get())) {
                const std::string id = e.identity() + "#pref" + std::to_string(ordinal++);
                if (c->key == key) deliver(id, *c, value ? *value : key->defaultValue());
            }
            for (const Element* a : m.attachments) fold(value, collect(*a, key), *key);
        }
        return value;
    }

    void deliver(const std::string& id, const OnPreferenceChangeModifier& m, const std::any& value) {
        auto it = host.preferenceValues.find(id);
        if (it != host.preferenceValues.end() && it->second.type() == value.type() && m.key->equal(it->second, value)) {
            return;
        }
        host.preferenceValues[id] = value;
        deliveries.push_back([action = m.action, value] { action(value); });
    }
};

}  // namespace

void HostImpl::deliverPreferences() {
    // Which keys are observed anywhere?
    std::vector<const PreferenceKeyInfo*> keys;
    for (const auto& e : arena) {
        for (const AppliedModifier& m : e->modifiers()) {
            if (auto* c = dynamic_cast<const OnPreferenceChangeModifier*>(m.modifier.get())) {
                if (std::find(keys.begin(), keys.end(), c->key) == keys.end()) keys.push_back(c->key);
            }
        }
    }
    std::vector<std::function<void()>> deliveries;
    Collector collector{*this, deliveries};
    for (const PreferenceKeyInfo* key : keys) collector.collect(*root, key);
    for (auto& d : deliveries) post(std::move(d));
}

}  // namespace DeclarativeUI::detail
