// The catalogue page of the kit's sizing layouts and shapes: the width cap, the equal-height row,
// fractional frames, per-corner rounding and the triangles.
#include <string>
#include <vector>

#include "DebugScreenPreviews/DebugScreenPreviewProvider.h"
#include "DeclarativeUI/Color.h"
#include "DeclarativeUI/Font.h"
#include "DeclarativeUI/Layout.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/Views.h"
#include "PreviewPageList.h"
#include "VurizUI/FrameTracking/MotionPath.h"
#include "VurizUI/Layouts/SizingLayouts.h"
#include "VurizUI/Shapes/RoundedCornerRectangle.h"
#include "VurizUIPreviews/Showcase/DesignSystemShowcase.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;

// Each colour here and in the next function is a pair. A pale tile goes with a strong blue accent,
// and a dark tile with a lighter accent, so change the matching halves together or the shapes may
// lose contrast with what is behind them.
Color sizingTile() { return Color::adaptive(Color(0.88, 0.92, 1.0), Color(0.16, 0.22, 0.36)); }
Color accent() { return Color::adaptive(Color(0.11, 0.29, 1.0), Color(0.45, 0.6, 1.0)); }

// Padding comes before the background, so the rounded tile covers the text plus 8 points on each
// side. With the order reversed, the fill would hug the bare text.
View chip(std::string text) {
    return Text(std::move(text)).font(Font::footnote()).padding(8).background(RoundedRectangle(8).fill(sizingTile()));
}

View card(std::string text) {
    // The large maximum height lets a card stretch to whatever height the row gives it, and the
    // top leading alignment keeps short text in the upper corner. The background must follow the
    // frame: placed earlier, it would cover only the text and its padding, and the cards would not
    // look equal in height.
    return Text(std::move(text))
        .font(Font::footnote())
        .padding(10)
        .frame(FlexibleFrame{.maxHeight = 10000, .alignment = Alignment::topLeading()})
        .background(RoundedRectangle(10).fill(sizingTile()));
}

// The shape has a fixed 64 by 48 frame. The largest radii on the page are 20 and 24, whose sum of
// 44 is below both sides, so neighbouring corners do not run into each other. Larger radii would
// need a larger frame to stay distinct.
View cornerSample(RoundedCornerRectangle::CornerInfo corners, std::string label) {
    return VStack(VStackOptions{.spacing = 4}, {RoundedCornerRectangle(corners).fill(accent()).frame(64, 48),
                                                Text(std::move(label)).font(Font::caption2())});
}

// Both width-cap samples use the same limit, so the difference comes from the text alone. The
// chip's 8 points of padding lie inside the cap, which leaves at most 200 - 16 = 184 points for a
// line of text. In the card row, 110 points less twice 10 leaves 90.
View sizingLayoutsPage() {
    using Corners = RoundedCornerRectangle::CornerInfo;
    // The fractional bars fix only their height of 10 and leave the width open, so the fraction
    // decides it: in 300 points, 0.5 gives 150 and 0.75 gives 225. The pale capsule is applied
    // after the fractional frame so that it acts as a track behind the accent bar. The second
    // triangle is stroked rather than filled because its shape consists of just the angled sides.
    return DesignSystemShowcase{Group({
        ShowcaseSection{
            "Width cap",
            Group({
                ShowcaseItem{"Short label", "Hugs its text", ViewExt::capWidth(chip("Up next"), 200)},
                ShowcaseItem{"Long label", "At most 200 points wide",
                             ViewExt::capWidth(chip("Practise a little every day to keep your streak going"), 200)},
            })},
        ShowcaseSection{"Equal-height row",
                        ShowcaseItem{"Cards of one height", "Each card at most 110 points wide",
                                     CustomLayout(std::make_shared<EqualHeightHStackLayout>(8, 110),
                                                  {card("Listen"), card("Speak with a tutor"),
                                                   card("Review the words of yesterday's lesson")})}},
        ShowcaseSection{
            "Fractional frame",
            Group({
                ShowcaseItem{"Half the width", "Aligned to the leading edge, which follows the layout direction",
                             ViewExt::fractionalFrame(Capsule().fill(accent()).frame(std::nullopt, 10), 0.5,
                                                      std::nullopt, Alignment::leading())
                                 .background(Capsule().fill(sizingTile()))},
                ShowcaseItem{"Three quarters", "Aligned to the leading edge",
                             ViewExt::fractionalFrame(Capsule().fill(accent()).frame(std::nullopt, 10), 0.75,
                                                      std::nullopt, Alignment::leading())
                                 .background(Capsule().fill(sizingTile()))},
            })},
        ShowcaseSection{
            "Rounded corners",
            ShowcaseItem{"Per corner", std::nullopt,
                         HStack(HStackOptions{.spacing = 12},
                                {cornerSample(Corners::singleRadius(16, UIRectCornerExt::top()), "Top"),
                                 cornerSample(Corners::singleRadius(16, UIKit::UIRectCorner::topLeft() |
                                                                            UIKit::UIRectCorner::bottomRight()),
                                              "Diagonal"),
                                 cornerSample(Corners::multipleRadii(4, 12, 20, 24), "Four radii"),
                                 cornerSample(Corners::singleRadius(16, UIRectCornerExt::bottom()), "Bottom")})}},
        ShowcaseSection{"Triangles",
                        ShowcaseItem{"Filled and sides only", std::nullopt,
                                     HStack(HStackOptions{.spacing = 24},
                                            {Triangle().fill(accent()).frame(40, 24),
                                             Triangle::AngledSidesBorder().stroke(accent(), 2).frame(40, 24)})}},
    })};
}

// The static functions form the interface that registration uses through the template argument.
// The page takes no state or input, so makeView can be called repeatedly and builds the same
// content each time.
struct SizingLayoutsDebugPreview_DebugScreenPreview {
    static View makeView() { return AnyView(sizingLayoutsPage()); }
    static std::string previewName() { return "Layouts - Sizing and shapes"; }
    static std::string sectionName() { return "VurizUI"; }
};

}  // namespace
}  // namespace VurizUI

// This file's pages, registered by the previews library's page list (PreviewPageList.h).
void VurizUIPreviews::pages::SizingLayoutsDebugPreview() {
    // Must stay in this source file, since the preview type is in an unnamed namespace and cannot
    // be named from elsewhere. The string is spelled by hand to match the type.
    DebugScreenPreviews::registerDebugScreenPreview<VurizUI::SizingLayoutsDebugPreview_DebugScreenPreview>(
        "SizingLayoutsDebugPreview_DebugScreenPreview");
}
