// Preferences: values views pass up to their ancestors.
//
// A key is a type with `Value` (equatable), `defaultValue()` and `reduce(value, nextValue)`, which
// folds the values of sibling subtrees in traversal order. `.preference<Key>(v)` sets the value of
// a subtree (replacing what its content set); `.onPreferenceChange<Key>(action)` receives the folded
// value of its content after each update, and again only when it changes.
//   struct Heights { using Value = std::vector<double>; static Value defaultValue() { return {}; }
//       static void reduce(Value& v, const std::function<Value()>& next) { auto n = next(); v.insert(v.end(), n.begin(), n.end()); } };
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <typeindex>

#include "DeclarativeUI/Modifier.h"
#include "DeclarativeUI/View.h"

namespace DeclarativeUI {

struct PreferenceKeyInfo {
    std::type_index key;
    std::any (*defaultValue)();
    void (*reduce)(std::any& value, const std::any& next);
    bool (*equal)(const std::any&, const std::any&);
};

template <class Key>
const PreferenceKeyInfo& preferenceKeyInfo() {
    using V = typename Key::Value;
    static const PreferenceKeyInfo info{
        std::type_index(typeid(Key)),
        [] { return std::any(Key::defaultValue()); },
        [](std::any& value, const std::any& next) {
            const V& n = std::any_cast<const V&>(next);
            Key::reduce(*std::any_cast<V>(&value), std::function<V()>([&n] { return n; }));
        },
        [](const std::any& a, const std::any& b) { return std::any_cast<const V&>(a) == std::any_cast<const V&>(b); }};
    return info;
}

struct PreferenceModifier final : Modifier {
    const PreferenceKeyInfo* key;
    std::any value;
    PreferenceModifier(const PreferenceKeyInfo* k, std::any v) : key(k), value(std::move(v)) {}
    std::string_view name() const override { return "preference"; }
};

struct OnPreferenceChangeModifier final : Modifier {
    const PreferenceKeyInfo* key;
    std::function<void(const std::any&)> action;
    OnPreferenceChangeModifier(const PreferenceKeyInfo* k, std::function<void(const std::any&)> a)
        : key(k), action(std::move(a)) {}
    std::string_view name() const override { return "onPreferenceChange"; }
};

template <class Key>
View View::preference(typename Key::Value value) const {
    return modified(std::make_shared<const PreferenceModifier>(&preferenceKeyInfo<Key>(), std::any(std::move(value))));
}

template <class Key>
View View::onPreferenceChange(std::function<void(const typename Key::Value&)> action) const {
    return modified(std::make_shared<const OnPreferenceChangeModifier>(
        &preferenceKeyInfo<Key>(),
        [action](const std::any& v) { action(std::any_cast<const typename Key::Value&>(v)); }));
}

}  // namespace DeclarativeUI
