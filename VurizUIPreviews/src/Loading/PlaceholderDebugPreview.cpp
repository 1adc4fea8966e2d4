// The catalogue page of the loading placeholders and the new tag: shimmering text and views, skeleton
// bars mid-wave, the orbiting glow background and both looks of the new tag.
#include <string>

#include "DebugScreenPreviews/DebugScreenPreviewProvider.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/Views.h"
#include "PreviewPageList.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizUI/Backgrounds/OrbitingGlowBackground.h"
#include "VurizUI/Loading/Shimmer.h"
#include "VurizUI/Loading/SkeletonBarsView.h"
#include "VurizUI/Tags/NewTagView.h"
#include "VurizUIPreviews/Showcase/DesignSystemShowcase.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizColor;

// A glow in the 330 × 300 area it is laid out for, unclipped: its blur fades out past the area as
// over a screen, into room kept free above and below it; centred in the page.
View glowStage(const OrbitingGlowBackground& glow) {
    return centredInPage(View(glow).frame(330, 300).padding(EdgeSet::vertical(), glow.blurRadius()));
}

View placeholderPage() {
    // At the bars' own 10 % (5 % at rest) a slate grey vanishes on the dark page; white shows there.
    const Color bars = VurizColor::light090A0BDarkFFFFFF().color();
    const Color ink = VurizColor::light1C49FFDark5E7BFF().color();
    return DesignSystemShowcase{Group({
        ShowcaseSection{
            "Shimmer",
            Group(
                {ShowcaseItem{
                     "Shimmer text", "Rests at 40 %; a band a third as wide sweeps every 1.5 s",
                     ShimmerText(VurizLocalization::VurizLocalizationKey::alreadyLocalized("Preparing your lesson"),
                                 VurizDesignTokens::VurizTextStyle::semibold17(), ink, 0.4, 0.33, 1.5, false)},
                 ShowcaseItem{
                     "Shimmering view", std::nullopt,
                     ViewExt::shimmer(
                         RoundedRectangle(12, RoundedCornerStyle::continuous).fill(ink).frame(std::nullopt, 48), true,
                         0.3, 0.4, 2)},
                 ShowcaseItem{"Half way through a sweep", "The band's centre on the content's centre",
                              RoundedRectangle(12, RoundedCornerStyle::continuous)
                                  .fill(ink)
                                  .frame(std::nullopt, 48)
                                  .modifier(ShimmerSweep{true, false, Foundation::Date::now() - 0.75, 0.3, 0.4, 1.5})},
                 ShowcaseItem{"Inactive", "Shown plainly",
                              ViewExt::shimmer(
                                  Text("Nothing loading").font(VurizDesignTokens::VurizTextStyle::semibold17().font()),
                                  false, 0.4, 0.3, 1.5)}})},
        ShowcaseSection{"Skeleton bars",
                        Group({ShowcaseItem{"Three lines", "Bars pulse top to bottom; a sheen crosses each pulsing bar",
                                            SkeletonBarsView(3, 14, 8, 6, bars)},
                               ShowcaseItem{"One tall bar", std::nullopt, SkeletonBarsView(1, 40, 0, 12, bars)}})},
        ShowcaseSection{
            "Orbiting glow",
            Group(
                {ShowcaseItem{"Orbiting", "Two blurred glows circle once every 20 s",
                              glowStage(OrbitingGlowBackground({330, 300}, OrbitingGlowBackground::Mode::orbiting()))},
                 ShowcaseItem{
                     "Spotlight", "One still disc",
                     glowStage(OrbitingGlowBackground(
                         {330, 300}, OrbitingGlowBackground::Mode::spotlight(VurizColor::lightFF3A6CDarkE3496C())))}})},
        ShowcaseSection{"New tag", Group({ShowcaseItem{"Feature", std::nullopt, NewTagView(NewTagView::Style::feature)},
                                          ShowcaseItem{"Announcement", "28 pt high, at least 60 pt wide",
                                                       NewTagView(NewTagView::Style::announcement)}})},
    })};
}

struct PlaceholderDebugPreviews_DebugScreenPreview {
    static View makeView() { return AnyView(placeholderPage()); }
    static std::string previewName() { return "Design System - Placeholders"; }
    static std::string sectionName() { return "Design System"; }
};

}  // namespace
}  // namespace VurizUI

// This file's pages, registered by the previews library's page list (PreviewPageList.h).
void VurizUIPreviews::pages::PlaceholderDebugPreview() {
    DebugScreenPreviews::registerDebugScreenPreview<VurizUI::PlaceholderDebugPreviews_DebugScreenPreview>(
        "PlaceholderDebugPreviews_DebugScreenPreview");
}
