/*
 * Builds list cards around small groups of title-only rows and checks the layout, the clipping and
 * shadow, and the pixels drawn during a press. The rows come from a closure given to the card, so
 * one closure can serve a labelled and an unlabelled card. A width of 320 or 200 is proposed and
 * the height left open, which lets the rows decide how tall the card becomes.
 */
#include "VurizUI/Lists/VurizListCard.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "DeclarativeUI/DeclarativeUI.h"
#include "VurizUI/Lists/VurizListRow.h"
#include "support/HostFixture.hpp"

namespace VurizUI {
namespace {
using VurizUI::Testing::fixedMetrics;
using VurizUI::Testing::frameOf;
using VurizUI::Testing::literalKey;

using namespace DeclarativeUI;
using VurizLocalization::VurizLocalizationKey;

VurizListRow plainRow(const std::string& title, std::function<void()> action = nullptr) {
    return VurizListRow(literalKey(title), std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::move(action));
}

TEST(VurizListCard, LabelSitsEightPointsAboveTheContainerAtTheLeadingEdge) {
    auto makeRows = [] { return Group({plainRow("One"), plainRow("Two")}); };
    ViewHost withLabel(VurizListCard(literalKey("Section"), makeRows), fixedMetrics({320, std::nullopt}));
    const CGRect label = frameOf(withLabel.root().findText("Section"));
    EXPECT_EQ(label.origin, (CGPoint{0, 0}));
    EXPECT_TRUE(nearlyEqual(frameOf(withLabel.root().find<VurizListRow>()).minY(), label.maxY() + 8));

    ViewHost without(VurizListCard(std::nullopt, makeRows), fixedMetrics({320, std::nullopt}));
    // Without a label the card adds no height of its own: two rows of 72 give 144, and the second
    // row starts at y 72 with no gap.
    EXPECT_EQ(without.size(), (CGSize{320, 144}));
    EXPECT_EQ(frameOf(without.root().findAll<VurizListRow>()[1]), (CGRect{0, 72, 320, 72}));
}

TEST(VurizListCard, ClipsRowsToTheRoundedContainerAndShadowsItsSurface) {
    ViewHost host(VurizListCard(std::nullopt, [] { return plainRow("One"); }), fixedMetrics({320, std::nullopt}));
    const auto container =
        host.root().find([](const ViewRef& r) { return r.modifier<ClipShapeModifier>() != nullptr; });
    ASSERT_TRUE(container);
    const auto* clip = container->modifier<ClipShapeModifier>();
    EXPECT_EQ(clip->shape->typeName(), "RoundedRectangle");
    // The shadow is looked for in the container's single attachment, because a shadow drawn inside
    // the clipped content would be cut off at the rounded edge.
    const auto attachments = container->attachments();
    ASSERT_EQ(attachments.size(), 1u);
    EXPECT_FALSE(
        attachments[0].findAll([](const ViewRef& r) { return r.modifier<ShadowModifier>() != nullptr; }).empty());
}

TEST(VurizListCard, PressedHighlightIsCutToTheRoundedCorners) {
    ViewHost host(VurizListCard(std::nullopt, [] { return Group({plainRow("One", [] {}), plainRow("Two", [] {})}); }),
                  fixedMetrics({200, std::nullopt}));
    // The press stays held while the pixels are drawn. The point (100, 36) is the middle of the
    // first row, which is 200 wide and 72 tall.
    ASSERT_TRUE(host.beginPress({100, 36}));
    const UIKit::UIImagePixels px = renderToPixels(host, {.background = Color::white()});
    // Inside the pressed row the grey (#909090 at 0.2) lies over the card's white surface.
    const auto highlighted = px.colorAt(100, 6);
    // Grey 0x90 is 144, so the expected red is 255 - 0.2 * 111 = 232.8. The tolerance of 2 leaves
    // room for rounding in the blend.
    EXPECT_NEAR(highlighted.red, 255 - 0.2 * (255 - 0x90), 2);
    // The top-left corner pixel lies outside the rounded container: no highlight there.
    EXPECT_NE(px.colorAt(0, 0), highlighted);
    EXPECT_GT(px.colorAt(0, 0).red, highlighted.red);
    // The unpressed row below shows the plain surface.
    EXPECT_EQ(px.colorAt(100, 72 + 36), (UIKit::UIImagePixels::RGBA8{255, 255, 255, 255}));
}

}  // namespace
}  // namespace VurizUI
