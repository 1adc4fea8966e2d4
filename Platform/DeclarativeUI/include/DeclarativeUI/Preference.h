// Preferences: values views pass up to their ancestors.
//
// A key is a type with `Value` (equatable), `defaultValue()` and `reduce(value, nextValue)`, which
// folds the values of sibling subtrees in traversal order. `nextValue()` hands the next subtree's
// value over (moved, not copied): call it once. `.preference<Key>(v)` sets the value of
// a subtree (replacing what its content set); `.onPreferenceChange<Key>(action)` receives the folded
// value of its content after each update, and again only when it changes.
// `.anchorPreference<Key>(source, transform)` sets a value made from the view's laid-out geometry;
// `.backgroundPreferenceValue<Key>(content)` and `.overlayPreferenceValue<Key>(content)` build a view
// behind or over the content from the content's folded value (the host lays out again until the
// values it built with are the ones the layout produced).
//   struct Heights { using Value = std::vector<double>; static Value defaultValue() { return {}; }
//       static void reduce(Value& v, const std::function<Value()>& next) { auto n = next(); v.insert(v.end(), n.begin(), n.end()); } };
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <span>
#include <type_traits>
#include <typeindex>

#include "DeclarativeUI/Anchor.h"
#include "DeclarativeUI/Geometry.h"
#include "DeclarativeUI/Modifier.h"
#include "DeclarativeUI/View.h"

namespace DeclarativeUI {

struct PreferenceKeyInfo {
    std::type_index key;
    std::any (*defaultValue)();
    // Folds `next` into `value`, taking `next`'s value.
    void (*reduce)(std::any& value, std::any&& next);
    bool (*equal)(const std::any&, const std::any&);
};

template <class Key>
const PreferenceKeyInfo& preferenceKeyInfo() {
    using V = typename Key::Value;
    static const PreferenceKeyInfo info{
        std::type_index(typeid(Key)), [] { return std::any(Key::defaultValue()); },
        [](std::any& value, std::any&& next) {
            V* n = std::any_cast<V>(&next);
            Key::reduce(*std::any_cast<V>(&value), std::function<V()>([n] { return std::move(*n); }));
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

// Sets a value computed from the view's frame in root coordinates (after layout).
struct AnchorPreferenceModifier final : Modifier {
    const PreferenceKeyInfo* key;
    std::function<std::any(const CGRect& frame)> value;
    AnchorPreferenceModifier(const PreferenceKeyInfo* k, std::function<std::any(const CGRect&)> v)
        : key(k), value(std::move(v)) {}
    std::string_view name() const override { return "anchorPreference"; }
};

namespace detail {
// The view a preference reader attaches: built from the folded value the host last collected.
class PreferenceValueNode final : public ViewNode {
public:
    PreferenceValueNode(const PreferenceKeyInfo* key, std::function<View(const std::any&)> content)
        : key(key), content(std::move(content)) {}
    std::string_view typeName() const override { return "PreferenceValue"; }
    void evaluate(Evaluator& evaluator, const std::shared_ptr<const ViewNode>& self) const override;
    const PreferenceKeyInfo* key;
    std::function<View(const std::any&)> content;
};
}  // namespace detail

// A view behind (or over) the content, built from the content's value of a preference.
struct PreferenceValueModifier final : Modifier {
    enum class Placement {
        background,
        overlay,
    };
    const PreferenceKeyInfo* key;
    View content;
    Alignment alignment;
    Placement placement;
    PreferenceValueModifier(const PreferenceKeyInfo* k, View c, Alignment a, Placement p)
        : key(k), content(std::move(c)), alignment(a), placement(p) {}
    std::string_view name() const override {
        return placement == Placement::background ? "backgroundPreferenceValue" : "overlayPreferenceValue";
    }
    std::span<const View> attachments() const override { return {&content, 1}; }
    bool affectsLayout() const override { return true; }
    void placeSubviews(const CGRect& b, const ProposedViewSize& p, const ModifierLayoutInput& in) const override;
};

template <class Key, class A>
View View::anchorPreference(A source,
                            std::function<typename Key::Value(const typename A::AnchorType&)> transform) const {
    return modified(std::make_shared<const AnchorPreferenceModifier>(
        &preferenceKeyInfo<Key>(), [source, transform](const CGRect& frame) {
            if constexpr (std::is_same_v<A, PointAnchorSource>) {
                return std::any(
                    transform(AnchorMaker<CGPoint>::make({frame.origin.x + source.point.x * frame.size.width,
                                                          frame.origin.y + source.point.y * frame.size.height})));
            } else {
                (void)source;  // a bounds anchor needs no point
                return std::any(transform(AnchorMaker<CGRect>::make(frame)));
            }
        }));
}

namespace detail {
template <class Key>
View preferenceValueView(std::function<View(const typename Key::Value&)> content) {
    return View(std::make_shared<const PreferenceValueNode>(&preferenceKeyInfo<Key>(), [content](const std::any& v) {
        return content(std::any_cast<const typename Key::Value&>(v));
    }));
}
}  // namespace detail

template <class Key>
View View::backgroundPreferenceValue(std::function<View(const typename Key::Value&)> content,
                                     Alignment alignment) const {
    return modified(std::make_shared<const PreferenceValueModifier>(
        &preferenceKeyInfo<Key>(), detail::preferenceValueView<Key>(std::move(content)), alignment,
        PreferenceValueModifier::Placement::background));
}

template <class Key>
View View::overlayPreferenceValue(std::function<View(const typename Key::Value&)> content, Alignment alignment) const {
    return modified(std::make_shared<const PreferenceValueModifier>(
        &preferenceKeyInfo<Key>(), detail::preferenceValueView<Key>(std::move(content)), alignment,
        PreferenceValueModifier::Placement::overlay));
}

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
