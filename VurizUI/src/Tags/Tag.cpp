/*
 * Builds a capsule-shaped tag from a label, an optional leading icon and an optional trailing
 * chevron. The constructors settle the colors and the icon from the status or from the caller's
 * own values, and body reads the measurements for the size and scales the text with the Dynamic
 * Type setting. The finished row goes through TagContentLayout, which limits the width it reports
 * but lets the row keep its ideal size, so the capsule clips what does not fit.
 */
#include "VurizUI/Tags/Tag.h"

#include <algorithm>

#include "DeclarativeUI/Accessibility.h"
#include "DeclarativeUI/Environment.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/Views.h"
#include "VurizDesignTokens/ViewExt.h"
#include "VurizLocalization/TextExt.h"

namespace VurizUI {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizColor;
using VurizDesignTokens::VurizIcon;
using VurizDesignTokens::VurizTextStyle;

// The return after the switch covers a value outside the enumerators. It calls the function again
// with neutral, which the switch handles, so the recursion stops after one step.
Tag::Colors colors(Tag::Status status) {
    using Status = Tag::Status;
    switch (status) {
        case Status::neutral:
            return {VurizColor::lightD1D8E4Dark363C4A(), VurizColor::light363C4ADarkD1D8E4()};
        case Status::brand:
            return {VurizColor::lightD9E0FFDark0A1966(), VurizColor::light0E248FDarkB3C2FF()};
        case Status::info:
            return {VurizColor::lightDDD4FFDark361C79(), VurizColor::light361C79DarkDDD4FF()};
        case Status::success:
            return {VurizColor::lightBFF1E3Dark03392B(), VurizColor::light07543FDark8BE4CC()};
        case Status::warning:
            return {VurizColor::lightFFEBA3DarkA87900(), VurizColor::lightA87900DarkFFEBA3()};
        case Status::error:
            return {VurizColor::lightFFC2C9Dark4E0019(), VurizColor::light8E0735DarkFFC2C9()};
        case Status::pending:
            return {VurizColor::lightFFCBBEDark561711(), VurizColor::light9F3B24DarkFFA48A()};
    }
    return colors(Status::neutral);
}

VurizIcon icon(Tag::Status status) {
    using Status = Tag::Status;
    switch (status) {
        case Status::neutral:
            return VurizIcon::questionmark;
        case Status::brand:
            return VurizIcon::vurizLogo;
        case Status::info:
            return VurizIcon::info;
        case Status::success:
            return VurizIcon::checkmark;
        case Status::warning:
            return VurizIcon::exclamationmark;
        case Status::error:
            return VurizIcon::xmark;
        case Status::pending:
            return VurizIcon::pencil;
    }
    return VurizIcon::questionmark;
}

// The values are positional and must stay in the order in which Tag::Metrics takes them. A value
// outside the enumerators gets the medium measurements.
Tag::Metrics Tag::metrics(Size size) {
    switch (size) {
        case Size::small:
            return {VurizTextStyle::heavyRounded11Alt2(), 0.8, 12, 12, 2, 6, 2, 16};
        case Size::medium:
            return {VurizTextStyle::heavyRounded11Alt2(), 0.8, 12, 12, 4, 8, 4, 20};
        case Size::large:
            return {VurizTextStyle::semiboldRounded15(), 0, 20, 16, 4, 12, 4, 32};
    }
    return metrics(Size::medium);
}

double Tag::textScale(DynamicTypeSize size) { return dynamicTypeScale(size, Font::TextStyle::caption2); }

Tag::Tag(VurizLocalization::VurizLocalizationKey text, Status status, Size size, bool inverse,
         std::optional<VurizIcon> leadingIcon, bool trailingChevron, std::optional<Colors> custom)
    : text(std::move(text)),
      size(size),
      leadingIcon(leadingIcon),
      trailingChevron(trailingChevron),
      colors(custom ? *custom : VurizUI::colors(status)) {
    // Inverse trades the roles of the two status colors. Custom colors are used exactly as given,
    // so for them `inverse` has no effect.
    if (!custom && inverse) std::swap(colors.container, colors.content);
}

// Derives the leading icon from the status. Custom colors replace the status colors but not this
// icon.
Tag::Tag(VurizLocalization::VurizLocalizationKey text, Status status, Size size, bool inverse, bool trailingChevron,
         std::optional<Colors> custom)
    : Tag(std::move(text), status, size, inverse, VurizUI::icon(status), trailingChevron, std::move(custom)) {}

View Tag::body(Context& context) const {
    const Metrics m = metrics(size);
    // Applies to font size, tracking and line height; icons, spacing and padding keep their sizes.
    // At a scale of 1.5, a tracking of 0.8 becomes 1.2 and a line height of 12 becomes 18.
    const double s = textScale(context.environment().dynamicTypeSize);
    const std::string label = text.localized();
    const Font font = Font::system(m.textStyle.size() * s, m.textStyle.weight(), m.textStyle.design());

    std::vector<View> row;
    if (leadingIcon) {
        row.push_back(VurizDesignTokens::ImageExt::iconSized(VurizDesignTokens::image(*leadingIcon), m.iconSide)
                          .accessibilityHidden(true));
    }
    row.push_back(Text(label)
                      .font(font)
                      .foregroundColor(colors.content.color())
                      .tracking(m.tracking * s)
                      .lineLimit(1)
                      .fixedSize({.horizontal = true, .vertical = false})
                      .frame(std::nullopt, m.lineHeight * s));
    if (trailingChevron) {
        // Points towards the end of the reading direction, so it flips in right-to-left layouts.
        const VurizIcon chevron = context.environment().layoutDirection == LayoutDirection::leftToRight
                                      ? VurizIcon::chevronRight
                                      : VurizIcon::chevronLeft;
        row.push_back(VurizDesignTokens::ImageExt::iconSized(VurizDesignTokens::image(chevron), m.iconSide)
                          .accessibilityHidden(true));
    }

    View content =
        CustomLayout(std::make_shared<const TagContentLayout>(),
                     {HStack({.alignment = VerticalAlignment::center, .spacing = m.spacing}, std::move(row))});
    // Padding and minimum height come before the background, so the capsule covers them too. The
    // children are ignored for accessibility and the label is set on the whole, so the tag is read
    // as one piece of static text.
    return VurizDesignTokens::ViewExt::foregroundStyle(content, colors.content)
        .padding(EdgeSet::horizontal(), m.horizontalPadding)
        .padding(EdgeSet::vertical(), m.verticalPadding)
        .frame(FlexibleFrame{.minHeight = m.minimumHeight, .alignment = Alignment::center()})
        .background(Capsule(RoundedCornerStyle::continuous).fill(colors.container.color()))
        .clipShape(Capsule(RoundedCornerStyle::continuous))
        .contentShape(Capsule(RoundedCornerStyle::continuous))
        .accessibilityElement(AccessibilityChildBehavior::ignore)
        .accessibilityLabel(label)
        .accessibilityAddTraits(AccessibilityTraits::isStaticText());
}

// Reports the ideal width capped by the proposed one, and the ideal height. With an ideal width of
// 120 and a proposal of 80 it reports 80; with no proposed width it reports 120. Just the first
// subview is measured, which suits the single row that body passes.
CGSize TagContentLayout::sizeThatFits(const ProposedViewSize& proposal, LayoutSubviews subviews, std::any&) const {
    if (subviews.empty()) return {};
    const CGSize ideal = subviews.front().sizeThatFits(ProposedViewSize::unspecified());
    return {proposal.width ? std::min(*proposal.width, ideal.width) : ideal.width, ideal.height};
}

void TagContentLayout::placeSubviews(const CGRect& bounds, const ProposedViewSize&, LayoutSubviews subviews,
                                     std::any&) const {
    for (const auto& subview : subviews) {
        // Placed at its ideal size even when the bounds are narrower, so the row runs over the far
        // edge and is cut by the capsule instead of being squeezed.
        subview.place(bounds.origin, UnitPoint::topLeading(), ProposedViewSize::unspecified());
    }
}

const char* name(Tag::Status status) {
    // Indexed by the enumerator's integer value, so the order must match the declaration of
    // Tag::Status, and a new status needs an entry here.
    static constexpr const char* names[] = {"neutral", "brand", "info", "success", "warning", "error", "pending"};
    return names[static_cast<int>(status)];
}

const char* name(Tag::Size size) {
    static constexpr const char* names[] = {"small", "medium", "large"};
    return names[static_cast<int>(size)];
}

}  // namespace VurizUI
