// The signed-out invitation and the logo.
#include "VurizWidgetExtension/WidgetSignedOutView.h"

#include "DeclarativeUI/Controls.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizLocalization/TextExt.h"
#include "VurizWidgetExtension/ExtensionConstants.h"

namespace VurizWidgetExtension {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizColor;
using VurizDesignTokens::VurizTextStyle;
using VurizLocalization::VurizLocalizationKey;

// Shown by the entry view in place of the lessons when the user is signed out. It holds no link
// itself, because the entry view puts the URL around it.
View WidgetSignedOutView::body() const {
    constexpr CGFloat infinity = std::numeric_limits<CGFloat>::infinity();
    return VurizLocalization::TextExt::text(VurizLocalizationKey::onboardingExperimentSignInTitle)
        .font(VurizTextStyle::regular17().font())
        .foregroundColor(VurizColor::light090A0BDarkFFFFFFAlt3().color())
        .multilineTextAlignment(TextAlignment::center)
        .minimumScaleFactor(0.8)
        .padding(16)
        .frame(FlexibleFrame{.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::center()});
}

// The image is fitted inside 24 by 24 points without distortion. The small and medium layouts also
// set a foreground colour around it.
View VurizLogoView::body() const {
    return Image::named(std::string(WidgetAssets::homeLogoTabIcon.name))
        .resizable()
        .scaledToFit()
        .frame(24, 24, Alignment::center());
}

}  // namespace VurizWidgetExtension
