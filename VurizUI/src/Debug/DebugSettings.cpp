/*
 * Supplies the rows, labels and icons of a debug settings screen. Most rows that show a value pass
 * through one content view, which shortens the value for display and places it beside or below the
 * title. The value row adds masking for secrets and, where allowed, a copy option that takes the
 * full value and not the displayed one. The configuration summary row is a value row with some
 * options fixed.
 */
#include "VurizUI/Debug/DebugSettings.h"

#include <memory>

#include "DeclarativeUI/Controls.h"
#include "DeclarativeUI/Font.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/Views.h"
#include "Foundation/ProcessInfo.h"
#include "UIKit/UIFeedback.h"
#include "UIKit/UIPasteboard.h"

namespace VurizUI {

using namespace DeclarativeUI;

namespace {

// The search resumes at the point of removal, so a match formed there by the joined ends is
// removed too. The part must not be empty, as an empty one would match without end.
void removeAll(std::string& text, std::string_view part) {
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
}

// These two texts stand for a missing value, so a row showing one offers no copy. The comparison
// is exact, including case.
bool isDataless(std::string_view value) { return value == "Not set" || value == "Unavailable"; }

constexpr const char* kMaskedValue = "••••••••";

}  // namespace

// Schemes are removed wherever they occur in the text, not just at its start. This is for display
// only.
std::string debugSettingsDisplayText(std::string_view value) {
    std::string text(value);
    removeAll(text, "https://");
    removeAll(text, "http://");
    return text;
}

// The value is copied as given, with any scheme that the row leaves out on screen. The spoken
// announcement names the title and not the value.
void copyDebugSettingValue(std::string_view title, std::string_view value) {
    UIKit::UIPasteboard::general().setString(std::string(value));
    UIKit::UINotificationFeedbackGenerator().notificationOccurred(UIKit::UINotificationFeedbackType::success);
    UIKit::UIAccessibility::post(UIKit::UIAccessibility::Notification::announcement, "Copied " + std::string(title));
}

View DebugSettingsRowContent::body(Context& context) const {
    // The value is dereferenced without a check, so callers must test it first, as both layouts
    // below do.
    auto valueText = [&](Font::TextStyle style) {
        const Font font = Font::system(style, monospacedValue ? Font::Design::monospaced : Font::Design::standard);
        return Text(debugSettingsDisplayText(*value))
            .font(font)
            .foregroundColor(isOverridden ? Color::orange() : Color::secondary())
            .lineLimit(1)
            .multilineTextAlignment(TextAlignment::leading)
            .fixedSize({.horizontal = false, .vertical = true});
    };
    const View titleText = Text(title).foregroundColor(Color::primary());
    // The title is held at its full width here. If it could shrink, this layout might pass as
    // fitting with a cut title and the automatic placement would not move on to the one below.
    const View trailing = HStack(HStackOptions{.alignment = VerticalAlignment::firstTextBaseline, .spacing = 12},
                                 {titleText.fixedSize(), Spacer(12),
                                  // The value takes the room it needs before the spacer takes the rest.
                                  value ? View(valueText(Font::TextStyle::body)).layoutPriority(1) : EmptyView()});
    const View below = VStack(VStackOptions{.alignment = HorizontalAlignment::leading, .spacing = 3},
                              {titleText.fixedSize({.horizontal = false, .vertical = true}),
                               value ? View(valueText(Font::TextStyle::subheadline)) : EmptyView()});
    View chosen = EmptyView();
    switch (placement) {
        case DebugSettingsValuePlacement::trailing:
            chosen = trailing;
            break;
        case DebugSettingsValuePlacement::below:
            chosen = below;
            break;
        case DebugSettingsValuePlacement::automatic:
            // Accessibility text sizes go straight to the stacked layout. At smaller sizes the
            // first candidate that fits the width wins, so the order of the list matters.
            chosen = context.environment().dynamicTypeSize >= DynamicTypeSize::accessibility1
                         ? below
                         : ViewThatFits({trailing, below}, FitAxes{.horizontal = true, .vertical = false});
            break;
    }
    // The row fills the width, and the content shape makes its empty part respond to touches as
    // well.
    return chosen.frame(FlexibleFrame{.maxWidth = infinity, .alignment = Alignment::leading()})
        .contentShape(Rectangle());
}

bool DebugSettingsValueRow::offersCopy() const { return isCopyable && !isSecret && !isDataless(value); }

View DebugSettingsValueRow::body() const {
    // The mask has a fixed length, so it doesn't give away how long the secret is.
    View content = DebugSettingsRowContent{title, isSecret ? std::string(kMaskedValue) : value, placement, isOverridden,
                                           isSecret ? false : monospacedValue};
    // A row without copy is returned as it is, without the combined accessibility element added
    // below.
    if (!offersCopy()) return content;
    auto options = std::make_shared<DebugSettingsCopyOptionsModifier>();
    options->menuTitle = "Copy value";
    options->menuSystemImage = "doc.on.doc";
    options->accessibilityHint = "Long press for copy options";
    options->accessibilityActionName = "Copy";
    options->copy = [title = title, value = value] { copyDebugSettingValue(title, value); };
    return content.accessibilityElement(AccessibilityChildBehavior::combine).modified(options);
}

View DebugConfigurationSummaryRow::body() const {
    return DebugSettingsValueRow{title, value, placement, isOverridden, false, true, isSecret};
}

View DebugSettingsSectionHeader::body() const { return Text(title); }

View DebugSettingsControlLabel::body() const { return Text(title); }

// The fixed frame gives symbols of different widths the same space, so the titles beside them line
// up.
View DebugSettingsIcon::body() const {
    return Image::systemName(systemImage)
        .font(Font::system(17, Font::Weight::semibold))
        .foregroundColor(Color::secondary())
        .frame(29, 29)
        .accessibilityHidden(true);
}

View DebugSettingsIconLabel::body() const {
    return HStack(HStackOptions{.spacing = 12}, {DebugSettingsIcon{systemImage}, Text(title)});
}

View DebugSettingsNavigationLabel::body() const {
    return HStack(HStackOptions{.spacing = 12},
                  {systemImage ? View(DebugSettingsIcon{*systemImage}) : EmptyView(),
                   DebugSettingsRowContent{title, value, placement, isOverridden, monospacedValue}});
}

// The checkmark is hidden from accessibility because the selected state is already given as the
// element's value.
View DebugSettingsSelectionLabel::body() const {
    return HStack(HStackOptions{.spacing = 12},
                  {DebugSettingsRowContent{title, value, placement, isOverridden, monospacedValue},
                   isSelected ? View(Image::systemName("checkmark")
                                         .foregroundColor(Color::accentColor())
                                         .accessibilityHidden(true))
                              : EmptyView()})
        .accessibilityElement(AccessibilityChildBehavior::combine)
        .accessibilityValue(isSelected ? "Selected" : "Not Selected");
}

View DebugSettingsActionLabel::body() const {
    return Text(title)
        .frame(FlexibleFrame{.maxWidth = infinity, .alignment = Alignment::leading()})
        .contentShape(Rectangle());
}

namespace DebugSettingsSearchBar {

Placement placement() {
    return Foundation::ProcessInfo::processInfo().isOperatingSystemAtLeast(26)
               ? Placement::toolbar
               : Placement::navigationBarDrawerAutomatic;
}

}  // namespace DebugSettingsSearchBar

}  // namespace VurizUI
