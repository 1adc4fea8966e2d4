// The catalogue page of the kit's small UIKit views: gradient views in both directions, the gradient
// border on a rounded card, progress bars (maximum bar, thin track, minimum dot, indicator image),
// filter bars in both pill looks on the three backgrounds, the profile button and the section
// background card.
#include <memory>
#include <string>
#include <vector>

#include "DebugScreenPreviews/DebugScreenPreviewProvider.h"
#include "DeclarativeUI/Views.h"
#include "PreviewPageList.h"
#include "UIKitViews/UIKitViewPicture.hpp"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizUI/AssetCatalog.h"
#include "VurizUI/UIKitViews/FilterSelectionView.h"
#include "VurizUI/UIKitViews/GradientBorder.h"
#include "VurizUI/UIKitViews/GradientView.h"
#include "VurizUI/UIKitViews/ProgressBarView.h"
#include "VurizUI/UIKitViews/SectionBackgroundDecorationView.h"
#include "VurizUIPreviews/Showcase/DesignSystemShowcase.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;

// A gradient view through the border colours.
View gradientViewPreview(bool horizontal) {
    // The picture calls this each time its body is evaluated, so a new view is built for each
    // drawing. The style argument stays unnamed because UIKitViewPicture sets the same style on
    // the returned view as its override.
    return detail::UIKitViewPicture{[horizontal](UIKit::UIUserInterfaceStyle) {
        auto view = GradientView::make({0, 0, 300, 64});
        view->setDirection(horizontal ? GradientView::GradientDirection::horizontal()
                                      : GradientView::GradientDirection::vertical());
        // Indices 0 to 3 are read below, so the border palette must hold at least four colours.
        const auto& colours = GradientBorderProtocol::borderGradientColors();
        // The stops arrive in the order 1, 0, 0.35, 0.7 on purpose. Sorted by location they run
        // through colours 0, 1, 2 and 3, so a wrong order would show in the picture.
        view->setColorsLocations(std::vector<GradientView::ColorLocation>{
            {colours[3], 1}, {colours[0], 0}, {colours[1], 0.35}, {colours[2], 0.7}});
        // A corner radius by itself does not cut subviews or sublayers; clipping to the bounds,
        // set next, makes them follow the 12 pt corners too.
        view->layer()->setCornerRadius(12);
        view->setClipsToBounds(true);
        return std::static_pointer_cast<UIKit::UIView>(view);
    }};
}

// A rounded card that draws the gradient border on every layout pass, as the intro modal does.
class GradientBorderPreviewCard : public UIKit::UIView, public GradientBorderProtocol {
public:
    using UIView::UIView;
    // shared_from_this needs a shared_ptr that already owns the card, so this must not be called
    // from a constructor or on a card on the stack. gradientBorderPreview makes the card with
    // make_shared for that reason.
    std::shared_ptr<UIKit::UIView> gradientBorderView() override { return shared_from_this(); }
    // Returns a reference to the card's own member, which is valid only while the card lives.
    const std::shared_ptr<UIKit::CAGradientLayer>& gradientBorderLayer() const override { return border_; }

protected:
    // The base class lays out first and the border is applied after it, on the card's current
    // geometry. UIKitViewPicture marks the view as needing layout before rendering, which brings
    // this pass about.
    void layoutSubviews() override {
        UIView::layoutSubviews();
        // A CGColor does not adapt to the interface style, so the colours are fetched again in
        // each pass rather than kept in the card. The 2 is the border width named in the item's
        // label.
        applyGradientBorder(borderGradientCGColors(), 2, 1);
    }

private:
    // Made once with the card and never replaced, so repeated layout passes work on the same layer
    // and the accessor does not return null.
    std::shared_ptr<UIKit::CAGradientLayer> border_ = std::make_shared<UIKit::CAGradientLayer>();
};

View gradientBorderPreview() {
    return detail::UIKitViewPicture{[](UIKit::UIUserInterfaceStyle) {
        auto card = std::make_shared<GradientBorderPreviewCard>(UIKit::CGRect{0, 0, 300, 120});
        card->setBackgroundColor(VurizDesignTokens::VurizColor::lightFFFFFFDark21252C().uiColor());
        // Set before the card's first layout pass, in which the border is applied, so the corners
        // are already round by then.
        card->layer()->setCornerRadius(20);
        return std::static_pointer_cast<UIKit::UIView>(card);
    }};
}

// The defaults let a sample name only the fields it varies. Designated initializers must follow
// the declaration order, so moving a field can break the calls in uikitViewsPage.
struct ProgressBarPreviewSample {
    // Not limited to 1 here: one sample passes 1.5 to show that the bar is then drawn full.
    float progress = 0;
    // Only the first sample sets this, to 0.7 with a progress of 0.4; the others leave it at 0.
    float maxProgress = 0;
    // A share of the bar's height, not points: 0.5 on the 12 pt bar asks for a 6 pt track.
    double trackHeight = 1;
    bool minimumDot = false;
    bool indicator = false;
};

View progressBarPreview(ProgressBarPreviewSample sample) {
    // The sample is captured by value because the picture keeps the lambda after this function has
    // returned.
    return detail::UIKitViewPicture{[sample](UIKit::UIUserInterfaceStyle) {
        auto bar = ProgressBarView::make({0, 0, 280, 12});
        bar->setBackgroundProportionalHeight(sample.trackHeight);
        bar->setShowMinimumProgressView(sample.minimumDot);
        if (sample.indicator) {
            bar->setProgressIndicatorImage(ImageResource::blueCheckmarkFilled().uiImage());
            bar->setProgressIndicatorImageSize({20, 20});
        }
        bar->setProgress(sample.progress, sample.maxProgress, false);
        // The indicator rides over the bar's ends: draw the bar inside a margin.
        auto frame = std::make_shared<UIKit::UIView>(UIKit::CGRect{0, 0, 300, 24});
        // The margins are 10 pt at the sides (10 + 280 + 10 = 300) and 6 pt above and below (6 +
        // 12 + 6 = 24). A 20 pt indicator centred on an end of the bar reaches 10 pt outwards and
        // 4 pt above and below, so it still fits. Mirroring for right to left leaves the bar in
        // place: 300 - 290 = 10.
        bar->setFrame({10, 6, 280, 12});
        frame->addSubview(bar);
        return frame;
    }};
}

View profileButtonPreview() {
    return detail::UIKitViewPicture{[](UIKit::UIUserInterfaceStyle) {
        // The button view itself is returned, without a plain container around it, so
        // mirrorPlacedSamples leaves its subviews alone: it moves only those of an exact UIView.
        auto view = std::make_shared<ProfileButtonView>(UIKit::CGRect{0, 0, 30, 30});
        view->button();
        return std::static_pointer_cast<UIKit::UIView>(view);
    }};
}

View sectionBackgroundPreview() {
    return detail::UIKitViewPicture{[](UIKit::UIUserInterfaceStyle) {
        auto backdrop = std::make_shared<UIKit::UIView>(UIKit::CGRect{0, 0, 320, 92});
        backdrop->setBackgroundColor(VurizDesignTokens::VurizColor::lightF4F6F9Dark090A0BAlt2().uiColor());
        // Inset by 10 pt on each side of the 320 by 92 backdrop, so the card's edges show against
        // the page grey. Mirrored, its x stays 320 - 310 = 10.
        auto card = SectionBackgroundDecorationView::make({10, 10, 300, 72});
        backdrop->addSubview(card);
        return backdrop;
    }};
}

// A filter bar of sample topics with "Business" selected.
View filterSelectionPreview(bool v3, FilterSelectionView::Background background, bool fixedWidths,
                            std::vector<std::string> titles) {
    // Captures copies, the titles included, since the lambda outlives this call. The titles are
    // read and not moved from, so it can run again for another drawing.
    return detail::UIKitViewPicture{[=](UIKit::UIUserInterfaceStyle) {
        auto bar = FilterSelectionView::make({0, 0, 343, 52});
        bar->setUsesV3PillStyling(v3);
        bar->setBackground(background);
        // The flag is inverted: fixed widths mean that the bar must not adapt its item widths.
        bar->setDynamicallyUpdateItemWidth(!fixedWidths);
        std::vector<FilterSelectionViewItem> items;
        // The title serves both as the item's first value and as its shown text, and selectItem
        // below is given the same string, so the titles of one bar should differ.
        for (const auto& title : titles) items.push_back({title, Foundation::NSAttributedString(title)});
        bar->setItems(std::move(items));
        // Lays the bar out with its items before one is selected. UIKitViewPicture opens its text
        // sizing scope before it calls make, so this early layout already measures with the
        // renderer's fonts.
        bar->layoutIfNeeded();
        // Selects the second title: "Business" in the topic bars, "Week" in the fixed-width one.
        // With fewer than two titles, at(1) throws.
        bar->selectItem(titles.at(1), false);
        // The cast is needed: both returns of the lambda must have the same type, and the frame
        // below is a pointer to a plain UIView.
        if (!v3) return std::static_pointer_cast<UIKit::UIView>(bar);
        // The chip look is taller than the bar: show it in its required height.
        auto frame = std::make_shared<UIKit::UIView>(UIKit::CGRect{0, 0, 343, bar->requiredHeight()});
        // The bar keeps its own 52 pt frame. The outer view only enlarges the drawn area, because
        // the picture takes its size from the bounds of the view it is given.
        frame->addSubview(bar);
        return frame;
    }};
}

// The samples are images of the views, so the pills and the profile button on this page do not
// react to taps.
View uikitViewsPage() {
    const auto bar = [](ProgressBarPreviewSample sample) { return progressBarPreview(sample); };
    return DesignSystemShowcase{Group({
        ShowcaseSection{"GradientView", Group({ShowcaseItem{"Horizontal, stops given out of order", std::nullopt,
                                                            gradientViewPreview(true)},
                                               ShowcaseItem{"Vertical", std::nullopt, gradientViewPreview(false)}})},
        ShowcaseSection{"Gradient border",
                        ShowcaseItem{"2 pt along 20 pt corners", std::nullopt, gradientBorderPreview()}},
        ShowcaseSection{
            "ProgressBarView",
            Group(
                {ShowcaseItem{"Progress 0.4, maximum 0.7", std::nullopt, bar({.progress = 0.4f, .maxProgress = 0.7f})},
                 ShowcaseItem{"Half-height track, indicator at 0.6", std::nullopt,
                              bar({.progress = 0.6f, .trackHeight = 0.5, .indicator = true})},
                 ShowcaseItem{"Minimum dot at 0, progress over 1 drawn full", std::nullopt,
                              VStack(VStackOptions{.alignment = HorizontalAlignment::leading, .spacing = 8},
                                     {bar({.minimumDot = true}), bar({.progress = 1.5f})})}})},
        ShowcaseSection{
            "FilterSelectionView",
            Group({ShowcaseItem{"Legacy pills on chrome material", std::nullopt,
                                filterSelectionPreview(false, FilterSelectionView::Background::chromeMaterial(), false,
                                                       {"All", "Business", "Travel", "Health", "Science"})},
                   ShowcaseItem{"Chips on a frosted tint", std::nullopt,
                                filterSelectionPreview(
                                    true,
                                    FilterSelectionView::Background::frosted(
                                        VurizDesignTokens::VurizColor::lightF4F6F9Dark090A0BAlt2().uiColor()),
                                    false, {"All", "Business", "Travel"})},
                   ShowcaseItem{
                       "Fixed widths on a surface", std::nullopt,
                       // The page's grey, not the card colour: the selected pill is filled with the card colour
                       // and would not show on it in dark mode.
                       filterSelectionPreview(false,
                                              FilterSelectionView::Background::surface(
                                                  VurizDesignTokens::VurizColor::lightF4F6F9Dark090A0BAlt2().uiColor()),
                                              true, {"Day", "Week", "Month"})}})},
        ShowcaseSection{"ProfileButtonView",
                        ShowcaseItem{"Template icon in system gray 2", std::nullopt, profileButtonPreview()}},
        ShowcaseSection{"Section background", ShowcaseItem{"SectionBackgroundDecorationView behind a section",
                                                           std::nullopt, sectionBackgroundPreview()}},
    })};
}

// Used only as a template argument, through its static functions. It is local to this file, so the
// registration has to stay here as well.
struct UIKitViewsDebugPreviews_DebugScreenPreview {
    static View makeView() { return AnyView(uikitViewsPage()); }
    static std::string previewName() { return "Design System - UIKit Views"; }
    static std::string sectionName() { return "Design System"; }
};

}  // namespace
}  // namespace VurizUI

// This file's pages, registered by the previews library's page list (PreviewPageList.h).
void VurizUIPreviews::pages::UIKitViewsDebugPreview() {
    // The string repeats the struct's name by hand, without its namespace; the compiler does not
    // keep the two in step when one is renamed.
    DebugScreenPreviews::registerDebugScreenPreview<VurizUI::UIKitViewsDebugPreviews_DebugScreenPreview>(
        "UIKitViewsDebugPreviews_DebugScreenPreview");
}
