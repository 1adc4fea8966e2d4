// Badges: small marks for the membership tiers and for unfinished features.
//
// `Badge` is a 20-point-high capsule with a short label (upper-cased when it is the style's own
// label) and, for the two tiers, an optional glyph. `BadgeIcon` is a tier's glyph alone in a 20 × 20
// square, either filled with the tier's gradient (`plain`) or white on a round badge (`circle`).
// `BadgeSurface` is the artwork behind the tier badges and round icons: the tier's gradient in a
// capsule with a glow along its inner edge and an optional white hairline. `BetaTagView` is a larger
// stand-alone beta tag. All are stateless views; build them on the main thread.
//   Badge(Badge::Style::premiumPlus, std::nullopt, true)
//   BadgeIcon(BadgeIcon::Style::premium, BadgeIcon::Form::circle, VurizLocalizationKey::settingsManageMembershipStatusPremium)
#pragma once

#include <array>
#include <optional>

#include "CoreGraphics/CGGeometry.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/View.h"
#include "VurizDesignTokens/VurizGradient.h"
#include "VurizDesignTokens/VurizIcon.h"
#include "VurizDesignTokens/VurizShadow.h"
#include "VurizLocalization/VurizLocalizationKey.h"

namespace VurizUI {

// The artwork of a membership tier.
enum class BadgeArtwork {
    premium,      // blue gradient with a blue and white inner glow
    premiumPlus,  // violet gradient with a blue, purple and white inner glow
};

// Returns the tier's gradient, its inner-glow shadow, the glyph of its round icon and the glyph of
// its capsule badge (a crown with a plus on the icon, a diamond with sparkle on the badge for
// premium plus).
VurizDesignTokens::VurizGradient gradient(BadgeArtwork artwork);
VurizDesignTokens::VurizShadow innerShadow(BadgeArtwork artwork);
VurizDesignTokens::VurizIcon roundIconGlyph(BadgeArtwork artwork);
VurizDesignTokens::VurizIcon badgeGlyph(BadgeArtwork artwork);

struct BadgeSurface {
    BadgeArtwork artwork;
    bool hasBorder = false;
    // The gradient over the offered space, one inner glow per layer of the tier's shadow, clipped to
    // a continuous capsule, then the 0.5-point white border inside the edge when `hasBorder`; hidden
    // from accessibility.
    DeclarativeUI::View body() const;
};

class Badge {
public:
    enum class Style {
        premium,      // the premium tier on its artwork
        premiumPlus,  // the premium-plus tier on its artwork, with the white border
        beta,         // a flat white capsule with a grey border; never a glyph
    };
    static constexpr std::array<Style, 3> allStyles{Style::premium, Style::premiumPlus, Style::beta};

    // Returns the label a style shows when the caller gives none.
    static VurizLocalization::VurizLocalizationKey defaultTitle(Style style);

    static constexpr CoreGraphics::CGFloat height = 20;

    Badge(Style style, std::optional<VurizLocalization::VurizLocalizationKey> title, bool showsIcon);

    // One accessibility element reading the label: the glyph (tiers only, when asked for) and the
    // label, 4 apart, padded 8 on both sides in a 20-point-high frame over the style's background.
    DeclarativeUI::View body() const;

    Style style;
    std::optional<VurizLocalization::VurizLocalizationKey> title;
    bool showsIcon;
};

class BadgeIcon {
public:
    enum class Style { premium, premiumPlus };
    enum class Form {
        plain,   // the glyph filled with the tier's gradient, 16 points, padded 2
        circle,  // the white 12-point glyph on the bordered artwork, 20 × 20
    };
    static constexpr std::array<Style, 2> allStyles{Style::premium, Style::premiumPlus};
    static constexpr std::array<Form, 2> allForms{Form::plain, Form::circle};

    BadgeIcon(Style style, Form form, std::optional<VurizLocalization::VurizLocalizationKey> accessibilityLabel);

    // One image element labelled with the localized label; hidden from accessibility without one.
    DeclarativeUI::View body() const;

    Style style;
    Form form;
    std::optional<VurizLocalization::VurizLocalizationKey> accessibilityLabel;
};

// The stand-alone beta tag: the upper-cased beta text (heavy, rounded 13) in a white capsule with a
// grey 1-point border, padded 8 by 4.
struct BetaTagView {
    DeclarativeUI::View body() const;
};

// Returns `text` upper-cased without regard to the user's locale.
std::string localeIndependentUppercased(const std::string& text);

namespace detail {

// The ring between a rectangle grown by `expansion` on every side and the continuous capsule of the
// rectangle itself (two subpaths; filled even-odd it paints only the ring). The badge surface fills
// it in a shadow layer's colour and blurs it, so only its spill inside the capsule shows.
class BadgeShadowMask final : public DeclarativeUI::ShapeBase<BadgeShadowMask> {
public:
    explicit BadgeShadowMask(CoreGraphics::CGFloat expansion) : expansion(expansion) {}
    DeclarativeUI::CGPath path(const CoreGraphics::CGRect& rect) const override;
    CoreGraphics::CGFloat expansion;
};

}  // namespace detail
}  // namespace VurizUI
