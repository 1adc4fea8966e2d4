// Preference collection after layout: fold values in traversal order, deliver changes.
#include <algorithm>
#include <optional>
#include <unordered_map>

#include "DeclarativeUI/Modifiers.h"
#include "DeclarativeUI/Preference.h"
#include "core/Evaluator.h"
#include "core/HostImpl.h"

namespace DeclarativeUI::detail {

namespace {

struct Collector {
    HostImpl& host;
    std::vector<std::function<void()>>& deliveries;
    // When set, the values preference readers see are stored here instead of delivering changes.
    std::unordered_map<std::string, std::any>* reads = nullptr;

    // The subtree's value is handed up, not copied at every level it passes.
    void fold(std::optional<std::any>& into, std::optional<std::any>&& next, const PreferenceKeyInfo& key) {
        if (!next) return;
        if (!into) {
            into = std::move(next);
        } else {
            key.reduce(*into, std::move(*next));
        }
    }

    // Returns the value the subtree of `e` sets for `key`, or nullopt when it sets none.
    std::optional<std::any> collect(const Element& e, const PreferenceKeyInfo* key) {
        if (!host.live[e.index()]) return std::nullopt;
        std::optional<std::any> value;
        for (const Element* child : e.children()) fold(value, collect(*child, key), *key);
        std::size_t ordinal = 0;
        for (std::size_t i = 0; i < e.modifiers().size(); ++i) {
            const AppliedModifier& m = e.modifiers()[i];
            if (auto* p = detail::as<PreferenceModifier>(m.modifier.get())) {
                if (p->key == key) value = p->value;
            } else if (auto* a = detail::as<AnchorPreferenceModifier>(m.modifier.get())) {
                if (a->key == key) {
                    if (const CGRect* frame = host.result.frame(e, i + 1)) value = a->value(*frame);
                }
            } else if (auto* c = detail::as<OnPreferenceChangeModifier>(m.modifier.get())) {
                const std::size_t position = ordinal++;
                if (c->key == key && !reads) {
                    const std::string id = e.identity() + "#pref" + std::to_string(position);
                    // The subtree's value itself, not a copy of it (a decorated paragraph's frames, say).
                    if (value) {
                        deliver(id, *c, *value);
                    } else {
                        deliver(id, *c, key->defaultValue());
                    }
                }
            } else if (auto* r = detail::as<PreferenceValueModifier>(m.modifier.get())) {
                // The reader's own view neither feeds back into the value it is built from.
                if (r->key == key && reads && !m.attachments.empty()) {
                    (*reads)[m.attachments[0]->identity() + "/0"] = value ? *value : key->defaultValue();
                }
                continue;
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

bool HostImpl::updatePreferenceReads() {
    std::vector<const PreferenceKeyInfo*> keys;
    if (!memory.modifierKinds.holdsAny<PreferenceValueModifier>()) {
        memory.preferenceReads.clear();
        return false;
    }
    for (const auto& e : arena) {
        for (const AppliedModifier& m : e->modifiers()) {
            if (auto* r = detail::as<PreferenceValueModifier>(m.modifier.get())) {
                if (std::find(keys.begin(), keys.end(), r->key) == keys.end()) keys.push_back(r->key);
            }
        }
    }
    if (keys.empty()) {
        memory.preferenceReads.clear();
        return false;
    }
    std::vector<std::function<void()>> none;
    std::unordered_map<std::string, std::any> reads;
    Collector collector{*this, none, &reads};
    for (const PreferenceKeyInfo* key : keys) collector.collect(*root, key);
    bool changed = reads.size() != memory.preferenceReads.size();
    for (const auto& [id, value] : reads) {
        auto it = memory.preferenceReads.find(id);
        if (it == memory.preferenceReads.end() || it->second.type() != value.type()) {
            changed = true;
            continue;
        }
        // Values of different keys never share a reader identity, so any key's equality will do.
        for (const PreferenceKeyInfo* key : keys) {
            if (key->defaultValue().type() == value.type() && !key->equal(it->second, value)) changed = true;
        }
    }
    memory.preferenceReads = std::move(reads);
    return changed;
}

void PreferenceValueNode::evaluate(Evaluator& evaluator, const std::shared_ptr<const ViewNode>& self) const {
    Element* e = evaluator.addElement(ElementKind::wrapper, self);
    auto it = evaluator.memory().preferenceReads.find(e->identity());
    const std::any value = it != evaluator.memory().preferenceReads.end() ? it->second : key->defaultValue();
    evaluator.evaluateChild(e, content(value), "v");
}

void HostImpl::deliverPreferences() {
    // Which keys are observed anywhere?
    if (!memory.modifierKinds.holdsAny<OnPreferenceChangeModifier>()) return;
    std::vector<const PreferenceKeyInfo*> keys;
    // Only views shown deliver (the fold skips the others), so only their keys are looked for; by
    // position, so the elements of candidates not shown are not even read.
    for (std::size_t i = 0; i < arena.size(); ++i) {
        if (!live[i]) continue;
        for (const AppliedModifier& m : arena[i]->modifiers()) {
            if (auto* c = detail::as<OnPreferenceChangeModifier>(m.modifier.get())) {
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
