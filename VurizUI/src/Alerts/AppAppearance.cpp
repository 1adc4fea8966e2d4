#include "VurizUI/Alerts/AppAppearance.h"

#include "DeclarativeUI/Font.h"
#include "DeclarativeUI/Render.h"
#include "DeclarativeUI/ViewHost.h"
#include "Foundation/FatalError.h"
#include "Foundation/ProcessInfo.h"
#include "UIKit/UIBarAppearance.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizUI/ResourceBundle.h"
#include "VurizUI/Text/UIFontExt.h"
#include "VurizUI/UIColorExt.h"

namespace VurizUI::AppAppearance {

namespace {

using VurizDesignTokens::VurizColor;
using VurizDesignTokens::VurizTextStyle;

// The symbol drawn at the symbol configuration's size (scale 3, so it stays sharp on every screen).
std::optional<UIKit::UIImage> appearanceSymbolImage(std::string_view name) {
    if (!DeclarativeUI::hasSymbolGlyph(name)) return std::nullopt;
    DeclarativeUI::ViewHost host(DeclarativeUI::Image::systemName(std::string(name))
                                     .font(DeclarativeUI::Font::system(20, DeclarativeUI::Font::Weight::medium))
                                     .foregroundColor(DeclarativeUI::Color::black()));
    return UIKit::UIImage(DeclarativeUI::renderToPixels(host, {.scale = 3}), 3);
}

const UIKit::UIColor& appearanceBarColor() {
    static const UIKit::UIColor color = VurizColor::light090A0BDarkFFFFFFAlt3().uiColor();
    return color;
}

UIKit::UINavigationBarAppearance navigationBarAppearance(bool transparent) {
    UIKit::UINavigationBarAppearance appearance;
    if (transparent) {
        appearance.configureWithTransparentBackground();
    } else {
        appearance.configureWithDefaultBackground();
    }
    UIKit::UIBarImage chevron{backChevronUIImage(), {}};
    if (!Foundation::ProcessInfo::processInfo().isOperatingSystemAtLeast(26)) {
        chevron.alignmentRectInsets = UIKit::UIEdgeInsets{0, -16, 0, 0};
    }
    UIKit::UIBarButtonItemAppearance back(UIKit::UIBarButtonItemStyle::plain);
    const UIKit::UITextAttributes hidden{UIKit::UIColor::clear(), UIKit::UIFont::systemFont(0)};
    back.normal.titleTextAttributes = hidden;
    back.highlighted.titleTextAttributes = hidden;
    appearance.backButtonAppearance = back;
    appearance.titleTextAttributes = {appearanceBarColor(), UIFontExt::textStyle(VurizTextStyle::semibold17())};
    appearance.largeTitleTextAttributes = {appearanceBarColor(), UIFontExt::textStyle(VurizTextStyle::semibold34())};
    appearance.setBackIndicatorImage(chevron, chevron);
    return appearance;
}

}  // namespace

namespace detail {

UIKit::UIImage backChevron(std::string_view symbolName, const Foundation::Bundle& bundle) {
    auto image = appearanceSymbolImage(symbolName);
    if (!image) image = UIKit::UIImage::named("chevron-left-fallback", bundle);
    if (!image) Foundation::fatalError("The kit's image \"chevron-left-fallback\" is missing");
    return image->withRenderingMode(UIKit::UIImageRenderingMode::alwaysTemplate);
}

}  // namespace detail

UIKit::UIImage backChevronUIImage() { return detail::backChevron("chevron.left", BundleExt::vurizUI()); }

DeclarativeUI::Image backChevronImage() {
    return DeclarativeUI::Image::uiImage(backChevronUIImage())
        .renderingMode(DeclarativeUI::TemplateRenderingMode::templated);
}

DeclarativeUI::Image closeIconImage() {
    return DeclarativeUI::Image::named("close-icon", BundleExt::vurizUI().bundlePath())
        .renderingMode(DeclarativeUI::TemplateRenderingMode::templated);
}

void configure() {
    // Tab bar: badges in the badge colour on a clear background, in every item layout.
    UIKit::UITabBarAppearance tabBar;
    tabBar.configureWithDefaultBackground();
    UIKit::UITabBarItemAppearance item;
    item.normal.badgeBackgroundColor = UIKit::UIColor::clear();
    item.normal.badgeTextAttributes.foregroundColor = UIColorExt::paletteLightE3496CDarkE65B7B();
    tabBar.stackedLayoutAppearance = item;
    tabBar.inlineLayoutAppearance = item;
    tabBar.compactInlineLayoutAppearance = item;
    UIKit::UITabBar::appearance().standardAppearance = tabBar;
    UIKit::UITabBar::appearance().scrollEdgeAppearance = tabBar;

    // Navigation bar.
    auto& navigationBar = UIKit::UINavigationBar::appearance();
    navigationBar.tintColor = appearanceBarColor();
    UIKit::barButtonItemAppearanceInNavigationBars().tintColor = appearanceBarColor();
    navigationBar.layoutMargins.left = 16;
    const auto standard = navigationBarAppearance(false);
    const auto transparent = navigationBarAppearance(true);
    navigationBar.prefersLargeTitles = true;
    navigationBar.standardAppearance = standard;
    navigationBar.compactAppearance = standard;
    navigationBar.scrollEdgeAppearance = transparent;
    navigationBar.compactScrollEdgeAppearance = transparent;
}

}  // namespace VurizUI::AppAppearance
