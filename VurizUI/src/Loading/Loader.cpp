/*
 * Shows a spinning icon whose angle is computed from the current time, with no stored state. An
 * animation timeline redraws it and asks angleDegrees for the rotation; in snapshot tests the icon
 * stands still, so the pictures do not depend on the moment.
 */
#include "VurizUI/Loading/Loader.h"

#include <cmath>

#include "DeclarativeUI/Controls.h"
#include "DeclarativeUI/TimelineView.h"
#include "VurizLocalization/VurizLocalizationKey.h"
#include "VurizUI/Modifiers/SnapshotPlaceholder.h"
#include "VurizUI/ResourceBundle.h"

namespace VurizUI {

using DeclarativeUI::View;

std::optional<Loader::Size> Loader::sizeFromRawValue(double rawValue) {
    if (rawValue == 24) return Size::small;
    if (rawValue == 48) return Size::large;
    return std::nullopt;
}

// One turn takes a second: t = 12.25 leaves 0.25 and gives 90 degrees. Before the reference date
// fmod keeps the minus sign, so -0.25 gives -90, the same direction as 270. Infinite values are
// caught first because fmod would return NaN.
double Loader::angleDegrees(Foundation::Date date) {
    const double t = date.timeIntervalSinceReferenceDate();
    if (!std::isfinite(t)) return 0;
    return std::fmod(t, 1.0) * 360;
}

namespace {

View icon(Loader::Size size, const DeclarativeUI::Color& color) {
    const double side = Loader::side(size);
    return DeclarativeUI::Image::named(Loader::iconName, BundleExt::vurizUI().bundlePath())
        .renderingMode(DeclarativeUI::TemplateRenderingMode::templated)
        .resizable()
        .foregroundStyle(color)
        .frame(side, side);
}

}  // namespace

View Loader::body() const {
    View content;
    if (isSnapshotTesting()) {
        content = icon(size, color);
    } else {
        // Size and colour are captured by copy, so the closure does not depend on this Loader
        // still existing when the timeline calls it.
        content = DeclarativeUI::TimelineView(
            DeclarativeUI::TimelineSchedule::animation(),
            [size = size, color = color](const DeclarativeUI::TimelineContext& c) {
                return icon(size, color).rotationEffect(DeclarativeUI::Angle::degrees(angleDegrees(c.date)));
            });
    }
    if (!isAccessibilityElement) return content.accessibilityHidden(true);
    return content.accessibilityElement(DeclarativeUI::AccessibilityChildBehavior::ignore)
        .accessibilityLabel(VurizLocalization::VurizLocalizationKey::loadingOverlayAccessibilityLabel.localized());
}

}  // namespace VurizUI
