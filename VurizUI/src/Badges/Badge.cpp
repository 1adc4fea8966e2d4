/*
 * Draws small membership and beta markers: a text badge in a capsule, a round or bare crown icon,
 * and a standalone beta tag. A tier style is first reduced to a BadgeArtwork, and the free
 * functions turn that artwork into a gradient, an inner shadow and a glyph, so the badge and the
 * icon cannot drift apart in look. BadgeSurface combines the gradient and shadow into the capsule
 * that lies behind the tier badges and the circular icon. Beta has no artwork of its own and takes
 * a flat fill with a border instead.
 */
#include "VurizUI/Badges/Badge.h"

#include <cmath>
#include <string>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "DeclarativeUI/Accessibility.h"
#include "DeclarativeUI/Controls.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/Views.h"
#include "VurizDesignTokens/ViewExt.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizUI/Text/TextStyle.h"

namespace VurizUI {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizColor;
using VurizDesignTokens::VurizGradient;
using VurizDesignTokens::VurizGradientView;
using VurizDesignTokens::VurizIcon;
using VurizDesignTokens::VurizShadow;
using VurizDesignTokens::VurizTextStyle;
using VurizLocalization::VurizLocalizationKey;

namespace {

// Anything other than premiumPlus maps to premium, beta included, so callers must rule beta out
// first. Badge::body does that with its isTier test.
BadgeArtwork badgeArtworkOf(Badge::Style style) {
    return style == Badge::Style::premiumPlus ? BadgeArtwork::premiumPlus : BadgeArtwork::premium;
}

BadgeArtwork badgeArtworkOf(BadgeIcon::Style style) {
    return style == BadgeIcon::Style::premiumPlus ? BadgeArtwork::premiumPlus : BadgeArtwork::premium;
}

// A capsule stroked inside its edge.
View badgeCapsuleBorder(const VurizColor& color, CoreGraphics::CGFloat lineWidth) {
    return Capsule(RoundedCornerStyle::continuous)
        .strokeBorder(color.color(), StrokeStyle{.lineWidth = lineWidth, .miterLimit = 10});
}

}  // namespace

VurizGradient gradient(BadgeArtwork artwork) {
    return artwork == BadgeArtwork::premium ? VurizGradient::token5() : VurizGradient::token6();
}

VurizShadow innerShadow(BadgeArtwork artwork) {
    return artwork == BadgeArtwork::premium ? VurizShadow::token4() : VurizShadow::token5();
}

VurizIcon roundIconGlyph(BadgeArtwork artwork) {
    return artwork == BadgeArtwork::premium ? VurizIcon::crownFill : VurizIcon::crownPlusFill;
}

VurizIcon badgeGlyph(BadgeArtwork artwork) {
    return artwork == BadgeArtwork::premium ? VurizIcon::crownFill : VurizIcon::diamondFillSparkle;
}

// Upper-cases through ICU with the root locale, so the device language has no say: Turkish rules
// would turn "i" into a dotted capital, while this gives a plain "I". The whole string is mapped
// at once, so one character may become two, as "ß" becomes "SS".
std::string localeIndependentUppercased(const std::string& text) {
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    unicode.toUpper(icu::Locale::getRoot());
    std::string out;
    unicode.toUTF8String(out);
    return out;
}

namespace detail {

// Adds two subpaths: the rectangle grown by expansion on every side (a negative inset grows it)
// and the capsule itself. Under the even-odd rule a point in the capsule lies in both and stays
// empty, so a fill paints just the surround. A caller that fills with another rule would lose the
// hole.
CGPath BadgeShadowMask::path(const CoreGraphics::CGRect& rect) const {
    CGMutablePath path;
    path.addRect(rect.insetBy(-expansion, -expansion));
    path.addPath(Capsule(RoundedCornerStyle::continuous).path(rect));
    return path;
}

}  // namespace detail

// Fakes an inner shadow, layer by layer: the area around the capsule is filled, blurred and
// shifted, and the colour that spills over the edge into the capsule is what remains visible after
// clipping.
View BadgeSurface::body() const {
    const auto layers = innerShadow(artwork).layers();
    std::vector<View> glows;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const auto& layer = layers[i];
        // The surround must be thick enough that its own outer edge stays out of sight once it is
        // blurred and shifted. A layer with x 0, y 2 and blur 4, for instance, gets 0 + 4 + 2 = 6
        // points on each side.
        const CoreGraphics::CGFloat expansion = std::abs(layer.x) + layer.blur + std::abs(layer.y);
        glows.push_back(detail::BadgeShadowMask(expansion)
                            .fill(layer.color.color(), FillStyle{.rule = FillRule::evenOdd, .antialiased = true})
                            .blur(layer.blur * 0.5, false)
                            .offset(layer.x, layer.y)
                            .id(ViewID(static_cast<int>(i))));
    }
    // The clip has to follow the overlay, because it cuts off the parts of the glows that lie
    // outside the capsule. Clipping the gradient alone would leave them showing as a blurred
    // frame.
    View surface = View(VurizGradientView{gradient(artwork)})
                       .overlay(ZStack(std::move(glows)))
                       .clipShape(Capsule(RoundedCornerStyle::continuous));
    // Laid on after the clip and stroked inside the edge, so the full half point of line width
    // stays visible.
    if (hasBorder) surface = surface.overlay(badgeCapsuleBorder(VurizColor::lightFFFFFFDarkFFFFFFAlt7(), 0.5));
    // The surface is decoration; the views that use it provide whatever is to be announced.
    return surface.accessibilityHidden(true);
}

VurizLocalizationKey Badge::defaultTitle(Style style) {
    switch (style) {
        case Style::premium:
            return VurizLocalizationKey::settingsManageMembershipStatusPremium;
        case Style::premiumPlus:
            return VurizLocalizationKey::settingsManageMembershipStatusPremiumPlus;
        case Style::beta:
            return VurizLocalizationKey::languageCourseBetaTag;
    }
    // Reached only if the value matches none of the cases above; it keeps a return on every path.
    return VurizLocalizationKey::languageCourseBetaTag;
}

Badge::Badge(Style style, std::optional<VurizLocalizationKey> title, bool showsIcon)
    : style(style), title(std::move(title)), showsIcon(showsIcon) {}

View Badge::body() const {
    const bool isTier = style != Style::beta;
    std::vector<View> row;
    // Beta gets no icon even when showsIcon is set, since there is no glyph for it and
    // badgeArtworkOf would hand back the premium one.
    if (showsIcon && isTier) {
        row.push_back(
            VurizDesignTokens::ViewExt::foregroundStyle(
                VurizDesignTokens::ImageExt::iconSized(VurizDesignTokens::image(badgeGlyph(badgeArtworkOf(style))), 12),
                VurizColor::lightFFFFFFDarkFFFFFFAlt7())
                .accessibilityHidden(true));
    }
    // Only the style's own label is upper-cased: a caller's title and every beta label show as the
    // string table gives them.
    std::string label = (title ? *title : defaultTitle(style)).localized();
    if (!title && isTier) label = localeIndependentUppercased(label);
    const TextExt::ForegroundColor colour =
        isTier ? TextExt::ForegroundColor::custom(VurizColor::lightFFFFFFDarkFFFFFFAlt10().color())
               : TextExt::ForegroundColor::secondary();
    // Only the vertical size is fixed: the line keeps its natural height, while its width may
    // still shrink, so a long title is cut short on its one line when space is tight.
    row.push_back(Text(label)
                      .font(VurizTextStyle::heavyRounded11Alt2().font())
                      .foregroundColor(colour.color())
                      .tracking(0.4)
                      .lineLimit(1)
                      .fixedSize({.horizontal = false, .vertical = true}));

    // Each case replaces this empty view. Among the tier surfaces, only premiumPlus asks for the
    // thin border.
    View background;
    switch (style) {
        case Style::premium:
            background = BadgeSurface{BadgeArtwork::premium, false};
            break;
        case Style::premiumPlus:
            background = BadgeSurface{BadgeArtwork::premiumPlus, true};
            break;
        case Style::beta:
            background = Capsule(RoundedCornerStyle::continuous)
                             .fill(VurizColor::lightFFFFFFDark21252C().color())
                             .overlay(badgeCapsuleBorder(VurizColor::lightB5C0D1Dark4F5767Alt2(), 1));
            break;
    }
    // The frame sets the height and leaves the width to the padded row. The background comes after
    // both, so the capsule spans the 8 points of padding at each end and the full height.
    // Combining the children makes the badge a single accessibility element.
    return HStack({.alignment = VerticalAlignment::center, .spacing = 4}, std::move(row))
        .padding(EdgeSet::horizontal(), 8)
        .frame(std::nullopt, height)
        .background(background)
        .accessibilityElement(AccessibilityChildBehavior::combine);
}

BadgeIcon::BadgeIcon(Style style, Form form, std::optional<VurizLocalizationKey> accessibilityLabel)
    : style(style), form(form), accessibilityLabel(std::move(accessibilityLabel)) {}

// Both forms come out 20 points square, so switching between them does not move the surrounding
// layout. Circle puts the glyph on a BadgeSurface; the other form paints the glyph itself with the
// gradient.
View BadgeIcon::body() const {
    const BadgeArtwork artwork = badgeArtworkOf(style);
    const DeclarativeUI::Image glyph = VurizDesignTokens::image(roundIconGlyph(artwork));
    View icon;
    if (form == Form::circle) {
        View mark = VurizDesignTokens::ViewExt::foregroundStyle(VurizDesignTokens::ImageExt::iconSized(glyph, 12),
                                                                VurizColor::lightFFFFFFDarkFFFFFFAlt7());
        // The crown with a plus is drawn off centre in its artwork; this puts it back in the middle.
        if (artwork == BadgeArtwork::premiumPlus) mark = mark.offset(-0.4992, -0.75);
        // A capsule in a square frame is a circle, so the shared surface needs no round variant.
        // The offset above shifts the drawing without changing the glyph's layout size, and this
        // frame still centres on the 12 point glyph.
        icon = mark.frame(20, 20).background(BadgeSurface{artwork, true});
    } else {
        // The glyph is the mask, so the gradient shows only through its shape. The padding
        // completes the size: 2 + 16 + 2 = 20 points.
        icon = View(VurizGradientView{gradient(artwork)})
                   .frame(16, 16)
                   .mask(VurizDesignTokens::ImageExt::iconSized(glyph, 16))
                   .padding(2);
    }
    // The glyph's own accessibility is dropped in favour of the caller's label. With no label the
    // icon is hidden altogether, and the fallback string merely fills the argument.
    return icon.accessibilityElement(AccessibilityChildBehavior::ignore)
        .accessibilityHidden(!accessibilityLabel)
        .accessibilityLabel(accessibilityLabel ? accessibilityLabel->localized() : std::string())
        .accessibilityAddTraits(AccessibilityTraits::isImage());
}

// Unlike the beta Badge, this tag upper-cases its label and has no fixed height: it is as tall as
// its text plus 4 points above and below, so it grows with the font.
View BetaTagView::body() const {
    return Text(localeIndependentUppercased(VurizLocalizationKey::languageCourseBetaTag.localized()))
        .fontWeight(Font::Weight::heavy)
        .font(VurizTextStyle::semiboldRounded13().font())
        .foregroundColor(VurizColor::light363C4ADarkD1D8E4Alt3().color())
        .padding(EdgeSet::horizontal(), 8)
        .padding(EdgeSet::vertical(), 4)
        .background(Capsule(RoundedCornerStyle::continuous)
                        .fill(VurizColor::lightFFFFFFDark21252C().color())
                        .overlay(badgeCapsuleBorder(VurizColor::light363C4ADarkD1D8E4Alt3(), 1)));
}

}  // namespace VurizUI
