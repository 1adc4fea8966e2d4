// Which system the views run on, and the modifiers that only newer systems have.
//
// Code written for several systems branches on `isAvailable(major, minor)`, which asks
// `Foundation::ProcessInfo` (26.0 unless VURIZ_OS_VERSION or a test's `ScopedOperatingSystemVersion`
// says otherwise), so a test reaches each branch by setting the version. The newer modifiers are
// recorded with the version that introduced them; `scrollClipDisabled` also lets a scroll view's
// content draw past its edges.
//   if (isAvailable(26)) return v.glassEffect(Glass::regular().interactive(), Capsule());
#pragma once

#include <optional>
#include <string>

#include "DeclarativeUI/Color.h"
#include "DeclarativeUI/MatchedGeometry.h"
#include "DeclarativeUI/Modifier.h"
#include "DeclarativeUI/View.h"

namespace DeclarativeUI {

class Shape;

// Returns whether the system is at least `major.minor`.
bool isAvailable(int major, int minor = 0);

// A glass material.
struct Glass {
    enum class Variant {
        regular,   // the standard glass
        clear,     // more transparent
        identity,  // no glass at all
    };
    Variant variant = Variant::regular;
    std::optional<Color> tintColor;
    bool isInteractive = false;

    static Glass regular() { return {}; }
    static Glass clear() { return {Variant::clear}; }
    static Glass identity() { return {Variant::identity}; }
    Glass tint(std::optional<Color> color) const;
    Glass interactive(bool enabled = true) const;
    friend bool operator==(const Glass&, const Glass&) = default;
};

enum class ScrollBounceBehavior : int {
    automatic,  // always bounces
    always,
    basedOnSize,  // bounces only when the content is larger than the scroll view
};

// The system version that introduced a recorded modifier.
struct IntroducedIn {
    int major = 0;
    int minor = 0;
};

struct GlassEffectModifier final : Modifier {
    Glass glass;
    std::shared_ptr<const Shape> shape;
    GlassEffectModifier(Glass g, std::shared_ptr<const Shape> s) : glass(std::move(g)), shape(std::move(s)) {}
    std::string_view name() const override { return "glassEffect"; }
    static constexpr IntroducedIn introduced{26, 0};
};

struct GlassEffectIDModifier final : Modifier {
    std::string id;
    NamespaceID ns;
    GlassEffectIDModifier(std::string i, NamespaceID n) : id(std::move(i)), ns(n) {}
    std::string_view name() const override { return "glassEffectID"; }
    static constexpr IntroducedIn introduced{26, 0};
};

struct ScrollClipDisabledModifier final : Modifier {
    bool disabled = true;
    explicit ScrollClipDisabledModifier(bool d) : disabled(d) {}
    std::string_view name() const override { return "scrollClipDisabled"; }
    static constexpr IntroducedIn introduced{17, 0};
};

struct ScrollBounceBehaviorModifier final : Modifier {
    ScrollBounceBehavior behavior;
    FixedAxes axes;
    ScrollBounceBehaviorModifier(ScrollBounceBehavior b, FixedAxes a) : behavior(b), axes(a) {}
    std::string_view name() const override { return "scrollBounceBehavior"; }
    static constexpr IntroducedIn introduced{16, 4};
};

struct ScrollEdgeEffectHiddenModifier final : Modifier {
    bool hidden = true;
    EdgeSet edges;
    ScrollEdgeEffectHiddenModifier(bool h, EdgeSet e) : hidden(h), edges(e) {}
    std::string_view name() const override { return "scrollEdgeEffectHidden"; }
    static constexpr IntroducedIn introduced{26, 0};
};

// Returns a container that lets the glass shapes inside blend within `spacing` of each other.
View GlassEffectContainer(std::optional<CGFloat> spacing, View content);

}  // namespace DeclarativeUI
