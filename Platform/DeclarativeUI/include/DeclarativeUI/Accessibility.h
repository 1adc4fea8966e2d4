// Accessibility as assistive technology sees a host's views: traits, hints and actions recorded on
// views, and the list of elements a screen reader would visit.
//
// An element is a view that says something (a Text, an Image, a control, or a view with an
// accessibility label) or a view made an element with `.accessibilityElement(children:)`: `ignore`
// hides what is inside, `combine` joins the labels inside (", "-separated, in drawing order) and
// takes their actions, `contain` lists the element and then those inside. Controls combine their
// label views the same way. Hidden views (`.accessibilityHidden(true)`, `.hidden()`) and what
// is inside them are skipped. Buttons carry the button trait and an "activate" action that taps them
// (none while disabled); links the link trait. Elements are listed in drawing order.
//   auto items = accessibilityElements(host);
//   items[2].perform("Delete");
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "DeclarativeUI/Geometry.h"
#include "DeclarativeUI/Modifier.h"
#include "DeclarativeUI/ViewRef.h"

namespace DeclarativeUI {

class ViewHost;

// A set of accessibility traits (bit set).
struct AccessibilityTraits {
    unsigned bits = 0;
    static constexpr AccessibilityTraits isButton() { return {1}; }
    static constexpr AccessibilityTraits isHeader() { return {2}; }
    static constexpr AccessibilityTraits isSelected() { return {4}; }
    static constexpr AccessibilityTraits isLink() { return {8}; }
    static constexpr AccessibilityTraits isImage() { return {16}; }
    static constexpr AccessibilityTraits isStaticText() { return {32}; }
    static constexpr AccessibilityTraits isToggle() { return {64}; }
    static constexpr AccessibilityTraits isModal() { return {128}; }
    static constexpr AccessibilityTraits isSummaryElement() { return {256}; }
    static constexpr AccessibilityTraits updatesFrequently() { return {512}; }
    static constexpr AccessibilityTraits isSearchField() { return {1024}; }
    static constexpr AccessibilityTraits none() { return {0}; }
    constexpr bool contains(AccessibilityTraits t) const { return (bits & t.bits) == t.bits && t.bits != 0; }
    constexpr bool isEmpty() const { return bits == 0; }
    constexpr AccessibilityTraits operator|(AccessibilityTraits t) const { return {bits | t.bits}; }
    constexpr AccessibilityTraits removing(AccessibilityTraits t) const { return {bits & ~t.bits}; }
    friend constexpr bool operator==(const AccessibilityTraits&, const AccessibilityTraits&) = default;
};

// The built-in actions an element can answer.
enum class AccessibilityActionKind : int {
    defaultAction,  // "activate": a double tap
    escape,         // the two-finger scrub
    magicTap,       // the two-finger double tap
};

struct AccessibilityHintModifier final : Modifier {
    std::string hint;
    explicit AccessibilityHintModifier(std::string h) : hint(std::move(h)) {}
    std::string_view name() const override { return "accessibilityHint"; }
};

struct AccessibilityTraitsModifier final : Modifier {
    AccessibilityTraits added;
    AccessibilityTraits removed;
    AccessibilityTraitsModifier(AccessibilityTraits a, AccessibilityTraits r) : added(a), removed(r) {}
    std::string_view name() const override {
        return added.isEmpty() ? "accessibilityRemoveTraits" : "accessibilityAddTraits";
    }
};

struct AccessibilityActionModifier final : Modifier {
    std::optional<AccessibilityActionKind> kind;  // none: a named action
    std::string actionName;
    std::function<void()> action;
    AccessibilityActionModifier(std::optional<AccessibilityActionKind> k, std::string n, std::function<void()> a)
        : kind(k), actionName(std::move(n)), action(std::move(a)) {}
    std::string_view name() const override { return "accessibilityAction"; }
};

// One element as a screen reader sees it.
struct AccessibilityElement {
    ViewRef view;
    std::string label;
    std::string value;
    std::string hint;
    std::string identifier;
    AccessibilityTraits traits;
    // Named actions, in the order they were added; "activate", "escape" and "magicTap" for the kinds.
    std::vector<std::pair<std::string, std::function<void()>>> actions;
    std::optional<CGRect> frame;

    // Returns the names of the element's actions.
    std::vector<std::string> actionNames() const;
    // Runs the action named `name`; returns whether the element had it.
    bool perform(std::string_view name) const;
};

// Returns the elements of the host's views in the order a screen reader visits them.
std::vector<AccessibilityElement> accessibilityElements(const ViewHost& host);

}  // namespace DeclarativeUI
