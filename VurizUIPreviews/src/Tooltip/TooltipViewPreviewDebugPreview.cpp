// The tooltip's play page: four circles with tooltips in each style, near both screen edges and in
// the middle, one of them above its circle, all shown or hidden together by one button.
#include <optional>
#include <string>

#include "DebugScreenPreviews/DebugScreenPreviewProvider.h"
#include "DeclarativeUI/ButtonStyle.h"
#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Controls.h"
#include "DeclarativeUI/Paint.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/Views.h"
#include "PreviewPageList.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizUI/Tooltip/TooltipModifier.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizColor;

const EdgeInsets tooltipPlayPadding{12, 16, 12, 16};
// The least distance from the long sample's circle to the last one's: the long bubble (five lines on
// the narrowest phone) and the bubble above the last circle, with room between.
constexpr CGFloat tooltipPlayLastSampleDistance = 220;
const char* const tooltipPlayAboveText = "This tooltip appears above the element!";

// The platform's standard pink.
Color tooltipPlayPink() { return Color(1, 45 / 255.0, 85 / 255.0); }

View tooltipPlayCircle(const Color& color) { return Circle().fill(color).frame(50, 50); }

View tooltipPlayBubble(const View& circle, bool shown, TooltipPlacement placement, TooltipStyle style,
                       std::string text) {
    return ViewExt::tooltip(circle, shown, std::nullopt, placement, true, std::move(style), 4, 8, tooltipPlayPadding,
                            nullptr, std::nullopt, [text] { return View(Text(text)); });
}

struct TooltipPreviewContent {
    View body(Context& context) const {
        auto showLeftTooltip = context.state(true);
        auto showCenterTooltip = context.state(true);
        auto showRightTooltip = context.state(true);
        auto aboveTooltipText = context.state(std::optional<std::string>(tooltipPlayAboveText));

        auto toggleAll = [=] {
            showLeftTooltip.set(!showLeftTooltip.get());
            showCenterTooltip.set(!showCenterTooltip.get());
            showRightTooltip.set(!showRightTooltip.get());
            aboveTooltipText.set(aboveTooltipText.get() ? std::nullopt
                                                        : std::optional<std::string>(tooltipPlayAboveText));
        };
        const TooltipStyle gradient = TooltipStyle::custom([] {
            return View(LinearGradient{Gradient({Color::orange(), Color::red()}), UnitPoint::topTrailing(),
                                       UnitPoint::bottomLeading()});
        });
        View above = ViewExt::tooltip<std::string>(tooltipPlayCircle(tooltipPlayPink()), aboveTooltipText.get(),
                                                   std::nullopt, TooltipPlacement::above, true, TooltipStyle::primary(),
                                                   4, 8, tooltipPlayPadding, nullptr, std::nullopt,
                                                   [](const std::string& text) { return View(Text(text)); });
        return VStack(
                   {.alignment = HorizontalAlignment::center, .spacing = 20},
                   {Button(toggleAll, Text("Toggle Tooltips")).buttonStyle(BorderedProminentButtonStyle{}),
                    HStack({tooltipPlayBubble(tooltipPlayCircle(Color::blue()), showLeftTooltip.get(),
                                              TooltipPlacement::below, TooltipStyle::primary(), "Short!"),
                            Spacer()})
                        .padding(EdgeSet::bottom(), 80),
                    HStack({Spacer(),
                            tooltipPlayBubble(tooltipPlayCircle(Color::green()), showCenterTooltip.get(),
                                              TooltipPlacement::below, TooltipStyle::secondary(),
                                              "This is a medium length tooltip with some helpful information."),
                            Spacer()})
                        .padding(EdgeSet::bottom(), 80),
                    HStack({Spacer(), tooltipPlayBubble(tooltipPlayCircle(Color::orange()), showRightTooltip.get(),
                                                        TooltipPlacement::below, gradient,
                                                        "This is a really long tooltip that contains a lot of text to "
                                                        "demonstrate how the tooltip handles wrapping and stays within "
                                                        "screen bounds even with extensive content that spans multiple "
                                                        "lines.")}),
                    // Room for the long bubble above and the last one's bubble, which both lie outside
                    // the layout: on a short screen the page grows rather than lay one over the other.
                    Spacer(tooltipPlayLastSampleDistance), HStack({Spacer(), above.offset(70, 0), Spacer()})})
            .padding(16)
            .frame(FlexibleFrame{.maxWidth = infinity, .maxHeight = infinity})
            .background(View(VurizColor::lightF4F6F9Dark090A0BAlt2().color()).ignoresSafeArea());
    }
};

struct TooltipViewPreviewDebugPreview_DebugScreenPreview {
    static View makeView() { return AnyView(TooltipPreviewContent{}); }
    static std::string previewName() { return "Tooltip"; }
    static std::string sectionName() { return "VurizUI"; }
};

}  // namespace
}  // namespace VurizUI

// This file's pages, registered by the previews library's page list (PreviewPageList.h).
void VurizUIPreviews::pages::TooltipViewPreviewDebugPreview() {
    DebugScreenPreviews::registerDebugScreenPreview<VurizUI::TooltipViewPreviewDebugPreview_DebugScreenPreview>(
        "TooltipViewPreviewDebugPreview_DebugScreenPreview");
}
