// The tooltip's design-system page: the bubble with its tail at five positions in both placements, a
// wrapped text leaning to its tail, the secondary style, and tooltips anchored at the screen's edges.
#include <string>
#include <utility>
#include <vector>

#include "DebugScreenPreviews/DebugScreenPreviewProvider.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/Views.h"
#include "PreviewPageList.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizLocalization/TextExt.h"
#include "VurizUI/Tooltip/TooltipModifier.h"
#include "VurizUI/Tooltip/TooltipView.h"
#include "VurizUIPreviews/Showcase/DesignSystemShowcase.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizColor;
using VurizDesignTokens::VurizTextStyle;
using VurizLocalization::VurizLocalizationKey;

// Shared by every tooltip on the page, so the samples differ only in what they are meant to show.
// The insets are 12 above and below, 16 at the sides.
const EdgeInsets tooltipGalleryPadding{12, 16, 12, 16};

View tooltipGalleryText(std::string text) {
    return VurizLocalization::TextExt::text(VurizLocalizationKey::alreadyLocalized(std::move(text)));
}

// One column of samples for a given placement. The page uses it twice, with the tail pointing down
// and then up, so a sample added here appears in both sections.
struct TooltipShowcaseVariants {
    TooltipPlacement placement = TooltipPlacement::above;

    View body() const {
        // Tail positions across a bubble 200 points wide, mirrored about its centre at 100: 40 and
        // 160 lie 60 points to either side, while 3.5 and 196.5 lie 3.5 points from the edges. A
        // change to the 200-point frame below has to move them too.
        static const std::vector<std::pair<std::string, double>> variants{
            {"Further leading", 3.5}, {"Leading", 40}, {"Centre", 100}, {"Trailing", 160}, {"Further trailing", 196.5}};
        std::vector<View> items;
        for (const auto& [label, tailX] : variants) {
            items.push_back(
                ShowcaseItem{label, std::nullopt,
                             View(TooltipView(tailX, placement, tooltipGalleryPadding, TooltipStyle::primary(), [] {
                                 // The fixed size keeps the label on one line at its natural
                                 // width. The wide frame after it then fills the bubble and
                                 // centres the label, so only the tail moves from sample to
                                 // sample.
                                 return tooltipGalleryText("Up to five words")
                                     .fixedSize()
                                     .frame(FlexibleFrame{.maxWidth = infinity});
                             })).frame(200, std::nullopt)});
        }
        // The tail at 216 in a frame of 220 lies 4 points from the trailing edge.
        items.push_back(
            ShowcaseItem{"Wrapped, leaning to the tail", std::nullopt,
                         View(TooltipView(216, placement, tooltipGalleryPadding, TooltipStyle::primary(), [] {
                             // There is no fixed size here, so the text can wrap; its lines are
                             // aligned to the trailing side, where the tail is.
                             return tooltipGalleryText("A longer label that has to wrap onto several lines")
                                 .multilineTextAlignment(TextAlignment::trailing);
                         })).frame(220, std::nullopt)});
        return VStack({.alignment = HorizontalAlignment::leading, .spacing = 16}, std::move(items));
    }
};

View tooltipAnchoredRow(std::vector<View> parts) { return HStack(std::move(parts)); }

struct TooltipShowcaseAnchored {
    View body() const {
        // Makes a circle whose tooltip is shown from the start and stays so, as the flag is a
        // plain true. The inner closure keeps its own copy of the text, because the parameter is
        // gone once this call returns.
        auto circle = [](std::string text) {
            return ViewExt::tooltip(Circle().fill(VurizColor::lightB3C2FFDark0E248F().color()).frame(32, 32), true,
                                    std::nullopt, TooltipPlacement::below, true, TooltipStyle::primary(), 4, 8,
                                    tooltipGalleryPadding, nullptr, std::nullopt,
                                    [text] { return tooltipGalleryText(text); });
        };
        // The bubbles hang below their circles without taking space in the layout. The spacing of
        // 80 leaves room for each one above the next row, and the bottom padding does the same for
        // the last. Spacers push the first and third circles to opposite edges; the middle row has
        // none and is centred by the stack.
        return VStack({.alignment = HorizontalAlignment::center, .spacing = 80},
                      {tooltipAnchoredRow({circle("Leading edge"), Spacer()}), tooltipAnchoredRow({circle("Centred")}),
                       tooltipAnchoredRow({Spacer(), circle("Trailing edge")})})
            .padding(EdgeSet::bottom(), 80);
    }
};

View tooltipGalleryPage() {
    // The closing line of text is a plain view among the sections and marks where the page ends.
    return DesignSystemShowcase{Group({
        ShowcaseSection{"Point down (placement .above)", TooltipShowcaseVariants{TooltipPlacement::above}},
        ShowcaseSection{"Point up (placement .below)", TooltipShowcaseVariants{TooltipPlacement::below}},
        ShowcaseSection{
            "Styles",
            ShowcaseItem{"Secondary", "This style exists in the app only, not in the design files",
                         TooltipView(122, TooltipPlacement::above, tooltipGalleryPadding, TooltipStyle::secondary(),
                                     [] { return tooltipGalleryText("Up to five words for the title"); })}},
        ShowcaseSection{"Anchored", TooltipShowcaseAnchored{}},
        View(tooltipGalleryText("End of gallery"))
            .font(VurizTextStyle::semiboldRounded13().font())
            .foregroundColor(VurizColor::light626E82DarkB5C0D1Alt2().color()),
    })};
}

struct TooltipViewDebugPreviews_DebugScreenPreview {
    // Erases the page's type, so the function can return a plain view.
    static View makeView() { return AnyView(tooltipGalleryPage()); }
    static std::string previewName() { return "Design System - Tooltip"; }
    static std::string sectionName() { return "Design System"; }
};

}  // namespace
}  // namespace VurizUI

// This file's pages, registered by the previews library's page list (PreviewPageList.h).
void VurizUIPreviews::pages::TooltipViewDebugPreviews() {
    // The view and both names are taken from the type argument; the string is a separate copy of
    // its name.
    DebugScreenPreviews::registerDebugScreenPreview<VurizUI::TooltipViewDebugPreviews_DebugScreenPreview>(
        "TooltipViewDebugPreviews_DebugScreenPreview");
}
