// ActivityConfiguration: a live activity as a bundle declares it — the content of its lock-screen
// banner and its Dynamic Island (compact, minimal and expanded presentations) for the activity's
// attributes and current content state.
//
// `ActivityConfiguration<A>(kind, lockScreen, dynamicIsland)` takes two functions of the view
// context (attributes and content state); the result is type-erased so that a bundle can hold
// activities of any attributes type, and it builds its presentations from the JSON forms of the
// attributes and the state (what a start or a remote update delivers). A Dynamic Island is its
// expanded regions (a position and a priority each), the compact leading and trailing regions and
// the minimal view; its content margins per mode, widget URL and key-line tint are settings that
// return changed copies. Lock-screen banners set the colour the system paints behind them and the
// colour of system buttons on them with the two modifiers below; from system 17 on the system keeps
// a banner's content inside its content margins unless the configuration disables them (a banner
// that paints its own background to the edges). From system 27 on, the system
// tells views whether the Dynamic Island is limited in width (`IsDynamicIslandLimitedInWidthKey`).
// Views are built on the main thread.
//
//   ActivityConfiguration<Voice>("voiceMode",
//       [](const ActivityViewContext<Voice>& c) { return View(VoiceView{c.state}); },
//       [](const ActivityViewContext<Voice>& c) {
//           return DynamicIsland({{DynamicIslandExpandedRegionPosition::bottom, 0, VoiceView{c.state}}},
//                                logo, microphone, logo); });
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ActivityKit/ActivityAttributes.h"
#include "DeclarativeUI/Color.h"
#include "DeclarativeUI/Geometry.h"
#include "DeclarativeUI/Modifier.h"
#include "DeclarativeUI/View.h"
#include "Foundation/JSONDecoder.h"
#include "Foundation/RawValue.h"

namespace WidgetKit {

// Whether the Dynamic Island is narrower than usual (set by the system from version 27 on).
struct IsDynamicIslandLimitedInWidthKey {
    using Value = bool;
    static Value defaultValue() { return false; }
};

// The colour the system paints behind a lock-screen banner (none: the system's).
struct ActivityBackgroundTintModifier final : DeclarativeUI::Modifier {
    std::optional<DeclarativeUI::Color> color;
    explicit ActivityBackgroundTintModifier(std::optional<DeclarativeUI::Color> c) : color(c) {}
    std::string_view name() const override { return "activityBackgroundTint"; }
};

// The colour of system action buttons drawn on a lock-screen banner (none: the system's).
struct ActivitySystemActionForegroundColorModifier final : DeclarativeUI::Modifier {
    std::optional<DeclarativeUI::Color> color;
    explicit ActivitySystemActionForegroundColorModifier(std::optional<DeclarativeUI::Color> c) : color(c) {}
    std::string_view name() const override { return "activitySystemActionForegroundColor"; }
};

// Return `view` with the banner's background tint / system button colour recorded.
DeclarativeUI::View activityBackgroundTint(const DeclarativeUI::View& view, std::optional<DeclarativeUI::Color> color);
DeclarativeUI::View activitySystemActionForegroundColor(const DeclarativeUI::View& view,
                                                        std::optional<DeclarativeUI::Color> color);

// Where an expanded region sits: the top corners, between them, or below them.
enum class DynamicIslandExpandedRegionPosition { leading, trailing, center, bottom };

// One region of the expanded presentation.
struct DynamicIslandExpandedRegion {
    DynamicIslandExpandedRegionPosition position = DynamicIslandExpandedRegionPosition::bottom;
    double priority = 0;  // regions of higher priority get their room first
    DeclarativeUI::View content;
};

// The modes of the Dynamic Island that content margins apply to.
enum class DynamicIslandMode { compact, minimal, expanded };

// What the system shows of an activity: the banner, or one presentation of the Dynamic Island.
// `compact` is both compact regions around the camera, as the system shows them together.
enum class ActivityPresentation { lockScreen, expanded, compact, compactLeading, compactTrailing, minimal };

class DynamicIsland {
public:
    // Expanded regions in the order given; the three other presentations' content.
    DynamicIsland(std::vector<DynamicIslandExpandedRegion> expanded, DeclarativeUI::View compactLeading,
                  DeclarativeUI::View compactTrailing, DeclarativeUI::View minimal);

    const std::vector<DynamicIslandExpandedRegion>& expandedRegions() const { return expanded_; }
    const DeclarativeUI::View& compactLeading() const { return compactLeading_; }
    const DeclarativeUI::View& compactTrailing() const { return compactTrailing_; }
    const DeclarativeUI::View& minimal() const { return minimal_; }
    // Returns the regions at `position`, in order.
    std::vector<DynamicIslandExpandedRegion> expandedRegions(DynamicIslandExpandedRegionPosition position) const;

    // Returns the margins set for `mode`; none means the system's own.
    std::optional<DeclarativeUI::EdgeInsets> contentMargins(DynamicIslandMode mode) const;
    const std::optional<std::string>& widgetURL() const { return widgetURL_; }
    const std::optional<DeclarativeUI::Color>& keylineTint() const { return keylineTint_; }

    // Return a copy with the setting changed. Margins set on some edges keep the others' values.
    DynamicIsland contentMargins(DeclarativeUI::EdgeSet edges, DeclarativeUI::CGFloat length,
                                 DynamicIslandMode mode) const;
    DynamicIsland widgetURL(std::optional<std::string> url) const;
    DynamicIsland keylineTint(std::optional<DeclarativeUI::Color> color) const;

    // Returns the expanded presentation's content: the leading, centre and trailing regions side
    // by side along the top, the bottom regions below, inside the expanded margins (the system's
    // margins when none are set).
    DeclarativeUI::View expandedContent() const;

private:
    std::vector<DynamicIslandExpandedRegion> expanded_;
    DeclarativeUI::View compactLeading_;
    DeclarativeUI::View compactTrailing_;
    DeclarativeUI::View minimal_;
    std::vector<std::pair<DynamicIslandMode, DeclarativeUI::EdgeInsets>> margins_;
    std::optional<std::string> widgetURL_;
    std::optional<DeclarativeUI::Color> keylineTint_;
};

// The system's content margins of the expanded presentation.
inline constexpr DeclarativeUI::CGFloat systemExpandedContentMargin = 16;
// The system's content margins of a lock-screen banner (from system 17 on, unless the
// configuration disables them), on every edge: its content sits inside them, on the banner's
// background tint.
inline constexpr DeclarativeUI::CGFloat systemLockScreenContentMargin = 14;

// What a presentation is built from: the activity's attributes and its current content state.
template <ActivityKit::ActivityAttributes A>
struct ActivityViewContext {
    A attributes;
    typename A::ContentState state;
    bool isStale = false;
};

// The views of an activity for one content state.
struct ActivityPresentations {
    DeclarativeUI::View lockScreen;
    DynamicIsland dynamicIsland;
};

class ActivityConfiguration {
public:
    // Builds the presentations from the JSON texts of the attributes and the content state; throws
    // Foundation::DecodingError when either does not decode.
    using Builder = std::function<ActivityPresentations(std::string_view attributesJSON, std::string_view stateJSON)>;

    ActivityConfiguration(std::string kind, Builder builder) : kind_(std::move(kind)), builder_(std::move(builder)) {}

    // Makes the configuration of activities with attributes A, found by the host as `kind`.
    template <ActivityKit::ActivityAttributes A, class LockScreen, class Island>
    static ActivityConfiguration of(std::string kind, LockScreen lockScreen, Island dynamicIsland) {
        return ActivityConfiguration(
            std::move(kind), [lockScreen = std::move(lockScreen), dynamicIsland = std::move(dynamicIsland)](
                                 std::string_view attributesJSON, std::string_view stateJSON) {
                const Foundation::JSONDecoder decoder;
                ActivityViewContext<A> context{decoder.decode<A>(attributesJSON),
                                               decoder.decode<typename A::ContentState>(stateJSON)};
                return ActivityPresentations{DeclarativeUI::View(lockScreen(context)),
                                             DynamicIsland(dynamicIsland(context))};
            });
    }

    // Returns the kind the host finds the activity by.
    const std::string& kind() const { return kind_; }
    // Returns the presentations for the attributes and state given as JSON (see Builder).
    ActivityPresentations presentations(std::string_view attributesJSON, std::string_view stateJSON) const {
        return builder_(attributesJSON, stateJSON);
    }
    // Returns whether the lock-screen banner's content margins are off (the content reaches the
    // banner's edges).
    bool isContentMarginsDisabled() const { return contentMarginsDisabled_; }
    // Returns a copy whose lock-screen banner has no content margins.
    ActivityConfiguration contentMarginsDisabled() const {
        ActivityConfiguration copy = *this;
        copy.contentMarginsDisabled_ = true;
        return copy;
    }

private:
    std::string kind_;
    Builder builder_;
    bool contentMarginsDisabled_ = false;
};

// Raw names of the presentations ("lockScreen", "expanded", "compact", "compactLeading", …).
std::span<const Foundation::RawValueEntry<ActivityPresentation>> rawValueTable(ActivityPresentation);

}  // namespace WidgetKit
