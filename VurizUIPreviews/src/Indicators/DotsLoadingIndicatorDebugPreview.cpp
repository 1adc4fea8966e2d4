// The catalogue page of the dot loading indicators: the configurable indicator with its default,
// four-dot and larger looks, one dot caught at the top of its swell, and the white-dot wrapper on a
// dark and a brand card.
#include <functional>
#include <memory>
#include <string>

#include "DebugScreenPreviews/DebugScreenPreviewProvider.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Views.h"
#include "PreviewPageList.h"
#include "UIKitViews/UIKitViewPicture.hpp"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizUI/Indicators/DotsLoadingIndicatorView.h"
#include "VurizUI/Indicators/UIDotLoadingIndicator.h"
#include "VurizUIPreviews/Showcase/DesignSystemShowcase.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizColor;

// A 160 × 40 indicator in the secondary text colour with brand-coloured active dots, then `configure`.
View dotsPreviewSample(std::function<void(UIDotLoadingIndicator&)> configure) {
    return detail::UIKitViewPicture{[configure](UIKit::UIUserInterfaceStyle style) -> std::shared_ptr<UIKit::UIView> {
        auto dots = std::make_shared<UIDotLoadingIndicator>(UIKit::CGRect(0, 0, 160, 40));
        dots->setOverrideUserInterfaceStyle(style);
        dots->setTintColor(VurizColor::light626E82DarkB5C0D1Alt2().uiColor());
        dots->setActiveTintColor(VurizColor::light1C49FFDark5E7BFF().uiColor());
        if (configure) configure(*dots);
        dots->layoutIfNeeded();
        return dots;
    }};
}

// Shows the middle dot as it looks at the top of its swell: larger and in the active colour.
void dotsPreviewSwellMiddle(UIDotLoadingIndicator& dots) {
    dots.layoutIfNeeded();
    const auto& middle = dots.dotLayers()[1];
    middle->setAffineTransform(CoreGraphics::CGAffineTransform::scale(dots.dotsScale, dots.dotsScale));
    middle->setFillColor(dots.activeTintColor().resolvedColor(dots.traitCollection()));
}

// The white-dot wrapper on a card of `fill`.
View dotsPreviewOnCard(UIKit::UIColor fill) {
    return detail::UIKitViewPicture{[fill](UIKit::UIUserInterfaceStyle style) -> std::shared_ptr<UIKit::UIView> {
        auto card = std::make_shared<UIKit::UIView>(UIKit::CGRect(0, 0, 176, 56));
        card->setOverrideUserInterfaceStyle(style);
        card->setBackgroundColor(fill);
        card->layer()->setCornerRadius(12);
        auto dots = std::make_shared<DotsLoadingIndicatorView>(UIKit::CGRect(8, 8, 160, 40));
        card->addSubview(dots);
        dots->startAnimating(UIKit::Animated::no, nullptr);
        card->layoutIfNeeded();
        return card;
    }};
}

View dotsLoadingIndicatorPage() {
    return DesignSystemShowcase{Group({
        ShowcaseSection{
            "UIDotLoadingIndicator",
            Group({ShowcaseItem{"Three dots, radius 5, spacing 12", std::nullopt, dotsPreviewSample(nullptr)},
                   ShowcaseItem{"Middle dot at the top of its swell", std::nullopt,
                                dotsPreviewSample(dotsPreviewSwellMiddle)},
                   ShowcaseItem{"Four dots", std::nullopt,
                                dotsPreviewSample([](UIDotLoadingIndicator& d) { d.setDotsCount(4); })},
                   ShowcaseItem{"Radius 8, spacing 8", std::nullopt, dotsPreviewSample([](UIDotLoadingIndicator& d) {
                                    d.setDotsRadius(8);
                                    d.setDotsSpacing(8);
                                })}})},
        ShowcaseSection{"DotsLoadingIndicatorView",
                        Group({ShowcaseItem{"White dots on a dark grey card", std::nullopt,
                                            dotsPreviewOnCard(UIKit::UIColor(0.18, 0.188, 0.231, 1))},
                               ShowcaseItem{"White dots on brand", std::nullopt,
                                            dotsPreviewOnCard(VurizColor::light1C49FFDark5E7BFF().uiColor())}})},
    })};
}

struct DotsLoadingIndicatorDebugPreviews_DebugScreenPreview {
    static View makeView() { return AnyView(dotsLoadingIndicatorPage()); }
    static std::string previewName() { return "Design System - Dots Loading Indicator"; }
    static std::string sectionName() { return "Design System"; }
};

}  // namespace
}  // namespace VurizUI

// This file's pages, registered by the previews library's page list (PreviewPageList.h).
void VurizUIPreviews::pages::DotsLoadingIndicatorDebugPreview() {
    DebugScreenPreviews::registerDebugScreenPreview<VurizUI::DotsLoadingIndicatorDebugPreviews_DebugScreenPreview>(
        "DotsLoadingIndicatorDebugPreviews_DebugScreenPreview");
}
