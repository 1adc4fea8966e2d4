// AnnouncementSheet: the content of a sheet that announces something new — a hero picture whose
// bottom edge may curve, an optional close button and "new" badge over it, a title, a body text and
// one primary button. The host app presents it in a sheet and decides what the buttons do.
//
// With `scrollsContent` false the sheet sizes itself to its content (SheetFitToContent); with it true
// the column shows at its natural height when that fits and scrolls when it does not. Each appearance
// tracks the screen (screenshots included) and calls `onAppeared`. Main-thread only.
//   AnnouncementSheet{.title = Key::courses, ..., .hero = [] { return View(Image::named("courses")); }}
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "CoreGraphics/CGPath.h"
#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/View.h"
#include "VurizAnalytics/AnalyticsProtocol.hpp"
#include "VurizLocalization/VurizLocalizationKey.h"
#include "VurizUI/Analytics/ScreenAnalytics.h"

namespace VurizUI {

// Whether an announcement sheet offers a close button, and what it does.
class AnnouncementSheetCloseAffordance {
public:
    // A close button that runs `action`.
    static AnnouncementSheetCloseAffordance close(std::function<void()> action) {
        return AnnouncementSheetCloseAffordance(std::move(action), true);
    }
    // No close button.
    static AnnouncementSheetCloseAffordance none() { return AnnouncementSheetCloseAffordance(nullptr, false); }

    bool isClose() const { return isClose_; }
    // The close button's action; empty for `none`.
    const std::function<void()>& action() const { return action_; }

private:
    AnnouncementSheetCloseAffordance(std::function<void()> action, bool isClose)
        : action_(std::move(action)), isClose_(isClose) {}

    std::function<void()> action_;
    bool isClose_;
};

// Identifiers for UI automation, chosen by the caller.
struct AnnouncementAccessibilityIdentifiers {
    std::string sheet;          // the sheet's automation-state marker
    std::string primaryAction;  // the primary button
    std::optional<std::string> close;
};

struct AnnouncementSheet {
    // The hero is framed to this height.
    static constexpr DeclarativeUI::CGFloat heroHeight = 216;
    // How far the "new" badge hangs below the hero's bottom edge.
    static constexpr DeclarativeUI::CGFloat newBadgeOffset = 14;

    VurizLocalization::VurizLocalizationKey title;
    VurizLocalization::VurizLocalizationKey bodyText;
    VurizLocalization::VurizLocalizationKey primaryCTA;
    AnnouncementSheetCloseAffordance closeAffordance = AnnouncementSheetCloseAffordance::none();
    bool scrollsContent = false;
    bool showNewBadge = false;
    // Depth of the curve of the hero's bottom edge, in points; 0 is a straight edge with a hairline.
    DeclarativeUI::CGFloat heroCurveDepth = 0;
    std::string analyticsScreenName;
    std::optional<ScreenViewProperties> analyticsParameters;
    std::shared_ptr<VurizAnalytics::AnalyticsProtocol> analytics;
    std::function<void()> onPrimaryTapped;
    std::function<void()> onAppeared;
    std::function<DeclarativeUI::View()> hero;
    std::optional<AnnouncementAccessibilityIdentifiers> accessibilityIdentifiers;

    DeclarativeUI::View body(DeclarativeUI::Context& context) const;
};

namespace detail {

// The hero's outline: a rectangle whose bottom corners are raised by `depth` and whose bottom edge is a
// quadratic curve that touches the frame's bottom at its middle. Depth changes are not animated.
class HeroCurveShape final : public DeclarativeUI::ShapeBase<HeroCurveShape> {
public:
    explicit HeroCurveShape(DeclarativeUI::CGFloat depth) : depth_(depth) {}
    CoreGraphics::CGPath path(const DeclarativeUI::CGRect& rect) const override;

private:
    DeclarativeUI::CGFloat depth_;
};

}  // namespace detail
}  // namespace VurizUI
