/*
 * Lays out a two-section showcase in a 390-point-wide host and reads the result back from the view
 * tree. Frames give the spacings, font modifiers the text styles, and the collected texts the
 * reading order. Text is measured with fixed metrics, and the gaps run from one frame's bottom
 * edge to the next one's top.
 */
#include "VurizUIPreviews/Showcase/DesignSystemShowcase.h"

#include <gtest/gtest.h>

#include "DeclarativeUI/DeclarativeUI.h"
#include "Dispatch/MainQueue.h"
#include "VurizDesignTokens/VurizTextStyle.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizTextStyle;

// A colour has no text to search for, so the identifier is what the test finds it by. At 50 points
// it is far narrower than the page, so a left edge at 16 shows leading alignment.
View swatch(const char* id) { return View(Color::blue()).frame(50, 20).accessibilityIdentifier(id); }

TEST(DesignSystemShowcase, SpacingsPaddingAndTexts) {
    Dispatch::MainQueueTestScope scope;
    ViewHost::Options options;
    options.proposal = {390, 800};
    options.textMeasurer = std::make_shared<const FixedMetricTextMeasurer>();
    ViewHost host(DesignSystemShowcase{Group({
                      ShowcaseSection{"First", ShowcaseItem{"Label", "A note", swatch("a")}},
                      ShowcaseSection{"Second", ShowcaseItem{"Plain", std::nullopt, swatch("b")}},
                  })},
                  options);
    const ViewRef root = host.root();
    const CGRect first = *root.findText("First")->frame();
    const CGRect label = *root.findText("Label")->frame();
    const CGRect note = *root.findText("A note")->frame();
    const CGRect a = *root.findIdentifier("a")->frame();
    const CGRect second = *root.findText("Second")->frame();
    EXPECT_EQ(first.origin, (CGPoint{16, 16}));         // padded 16, leading
    EXPECT_DOUBLE_EQ(label.minY() - first.maxY(), 12);  // section title to content
    EXPECT_DOUBLE_EQ(note.minY() - label.maxY(), 8);    // label, note and sample 8 apart
    EXPECT_DOUBLE_EQ(a.minY() - note.maxY(), 8);
    EXPECT_DOUBLE_EQ(second.minY() - a.maxY(), 32);  // sections 32 apart
    EXPECT_EQ(a.minX(), 16);

    EXPECT_EQ(root.findText("First")->modifier<FontModifier>()->font, VurizTextStyle::semibold22().font());
    EXPECT_EQ(root.findText("Label")->modifier<FontModifier>()->font, VurizTextStyle::semiboldRounded13().font());
    EXPECT_EQ(root.findText("A note")->modifier<FontModifier>()->font, VurizTextStyle::semiboldRounded11().font());
    // The second item has no note and must add no text for it, not even an empty one.
    EXPECT_EQ(root.texts(), (std::vector<std::string>{"First", "Label", "A note", "Second", "Plain"}));
    EXPECT_TRUE(root.find([](const ViewRef& r) { return r.modifier<IgnoresSafeAreaModifier>() != nullptr; }));
}

}  // namespace
}  // namespace VurizUI
