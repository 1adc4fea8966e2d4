/*
 * Provides size keys that can be compared and hashed, and measures a view by laying it out in a
 * temporary hosting controller at a given width.
 */
#include "VurizUI/Fitting/FirstPassViewThatFits.h"

#include <functional>
#include <limits>

#include "DeclarativeUI/UIHostingController.h"
#include "DeclarativeUI/Views.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIView.h"

namespace VurizUI {

namespace fitting {

namespace {

// NaN differs from itself under ==, so without the second test a key with a NaN side would never
// be found again.
bool sameSide(CoreGraphics::CGFloat a, CoreGraphics::CGFloat b) { return a == b || (std::isnan(a) && std::isnan(b)); }

std::size_t sideHash(CoreGraphics::CGFloat side) {
    // All NaN sides count as equal, so they must share one hash whatever their bits.
    if (std::isnan(side)) return 0x9e3779b9u;
    return std::hash<CoreGraphics::CGFloat>{}(side + 0.0);  // −0 + 0 is +0
}

}  // namespace

bool operator==(const SizeKey& a, const SizeKey& b) {
    return sameSide(a.width, b.width) && sameSide(a.height, b.height);
}

std::size_t SizeKeyHash::operator()(const SizeKey& key) const noexcept {
    return sideHash(key.width) * 31 + sideHash(key.height);
}

// The view keeps its ideal height and stretches to the width it is offered.
DeclarativeUI::View fittedForm(const DeclarativeUI::View& view) {
    return view.fixedSize(DeclarativeUI::FixedAxes{.horizontal = false, .vertical = true})
        .frame(DeclarativeUI::FlexibleFrame{.maxWidth = std::numeric_limits<CoreGraphics::CGFloat>::infinity()});
}

CoreGraphics::CGSize measuredSize(const DeclarativeUI::View& view, CoreGraphics::CGFloat width,
                                  const Measuring& measuring) {
    DeclarativeUI::ViewHost::Options options;
    options.environment = measuring.environment;
    options.textMeasurer = measuring.textMeasurer;
    auto controller = std::make_shared<DeclarativeUI::UIHostingController>(fittedForm(view), std::move(options));
    controller->view()->setBackgroundColor(UIKit::UIColor::clear());
    // The width is the real limit, while the huge height lets the content report all it needs.
    return controller->sizeThatFits({width, std::numeric_limits<CoreGraphics::CGFloat>::max()});
}

}  // namespace fitting

DeclarativeUI::View fittingEmptyView() { return DeclarativeUI::EmptyView(); }

}  // namespace VurizUI
