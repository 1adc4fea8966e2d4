/*
 * Builds the view tree of an empty state: a badge, a title, an optional description and an
 * optional full-width button. The constructor only stores its arguments, and body() turns them
 * into views. It passes the icon and tone to EmptyStateBadge, whose own body() draws the glyph on
 * a coloured circle. The finished stack is wrapped last in the automation marker, with an
 * identifier separate from the button's.
 */
#include "VurizUI/EmptyStates/EmptyStateView.h"

#include <vector>

#include "DeclarativeUI/Accessibility.h"
#include "DeclarativeUI/ButtonStyle.h"
#include "DeclarativeUI/Controls.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/Views.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizDesignTokens/VurizShadow.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizUI/Automation/AutomationStateMarkers.h"
#include "VurizUI/ButtonStyles/FilledButtonStyles.h"

namespace VurizUI {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizColor;
using VurizDesignTokens::VurizShadow;
using VurizDesignTokens::VurizTextStyle;

namespace {

// The first shadow token with every layer's offsets, blur and spread doubled.
const VurizShadow& emptyStateBadgeShadow() {
    // Built on the first call and shared by later ones. The layers are copied before scaling, so
    // the token itself keeps its values: a layer with y 4 and blur 12 becomes y 8 and blur 24
    // here.
    static const VurizShadow shadow = [] {
        std::vector<VurizShadow::Layer> layers = VurizShadow::token1().layers();
        for (auto& layer : layers) {
            layer.x *= 2;
            layer.y *= 2;
            layer.blur *= 2;
            layer.spread *= 2;
        }
        return VurizShadow(std::move(layers));
    }();
    return shadow;
}

}  // namespace

EmptyStateView::EmptyStateView(VurizDesignTokens::VurizIcon icon, Tone tone,
                               VurizLocalization::VurizLocalizationKey title,
                               std::optional<VurizLocalization::VurizLocalizationKey> description,
                               std::optional<Action> action, std::optional<std::string> accessibilityIdentifier)
    : icon(icon),
      tone(tone),
      title(std::move(title)),
      description(std::move(description)),
      action(std::move(action)),
      accessibilityIdentifier(std::move(accessibilityIdentifier)) {}

View EmptyStateView::body() const {
    std::vector<View> texts{Text(title.localized())
                                .font(VurizTextStyle::semibold28().font())
                                .foregroundColor(VurizColor::light090A0BDarkFFFFFFAlt3().color())
                                .accessibilityAddTraits(AccessibilityTraits::isHeader())};
    if (description) {
        texts.push_back(Text(description->localized())
                            .font(VurizTextStyle::regular17().font())
                            .foregroundColor(VurizColor::light626E82DarkB5C0D1Alt2().color()));
    }
    // The text takes its ideal height, so long strings wrap within 284 points instead of being cut
    // off when height is short.
    View textGroup = VStack(VStackOptions{.alignment = HorizontalAlignment::center, .spacing = 16}, std::move(texts))
                         .multilineTextAlignment(TextAlignment::center)
                         .fixedSize({.horizontal = false, .vertical = true})
                         .frame(FlexibleFrame{.maxWidth = 284});
    // The badge is decoration, so it is hidden from accessibility and the title, marked as a
    // header, speaks for the view.
    View main = VStack(VStackOptions{.alignment = HorizontalAlignment::center, .spacing = 24},
                       {View(EmptyStateBadge{icon, tone}).accessibilityHidden(true), std::move(textGroup)})
                    .padding(EdgeInsets{0, 40, 0, 40});

    // The two spacers share the free height equally, which centres the main block in the room left
    // above the button, or in the whole height when there is no action.
    std::vector<View> entries{Spacer(0), std::move(main), Spacer(0)};
    if (action) {
        // An action without a handler still shows its button; the empty lambda makes a tap do
        // nothing.
        View button = Button(
                          action->handler ? action->handler : [] {}, Text(action->title.localized()))
                          .buttonStyle(PrimaryButtonStyle{.pill = false,
                                                          .font = VurizTextStyle::semibold17().font(),
                                                          .padding = EdgeInsets{16, 16, 16, 16},
                                                          .fillWidth = true});
        // Set before the padding, so the identifier belongs to the button and not to the 16-point
        // margins around it.
        button = ViewExt::accessibilityIdentifier(button, action->accessibilityIdentifier);
        entries.push_back(button.padding(EdgeInsets{0, 16, 0, 16}));
    }
    View stack = VStack(VStackOptions{.alignment = HorizontalAlignment::center, .spacing = 16}, std::move(entries))
                     .frame(FlexibleFrame{.maxWidth = infinity});
    return ViewExt::automationStateMarker(stack, accessibilityIdentifier);
}

View EmptyStateBadge::body() const {
    const Color fill = tone == EmptyStateView::Tone::success ? VurizColor::light168A6ADark29C195().color()
                                                             : VurizColor::lightD1D8E4Dark363C4AAlt5().color();
    View glyph = VurizDesignTokens::ImageExt::iconSized(VurizDesignTokens::image(icon), 48)
                     .foregroundColor(VurizColor::lightFFFFFFDark090A0B().color());
    // The shadow is applied before the frame and the circle, so it is cast by the glyph and not by
    // the circle. The 48-point glyph sits in the 96-point frame with 24 points on each side.
    return VurizDesignTokens::ViewExt::vurizShadow(glyph, emptyStateBadgeShadow())
        .frame(96, 96)
        .background(Circle().fill(fill));
}

}  // namespace VurizUI
