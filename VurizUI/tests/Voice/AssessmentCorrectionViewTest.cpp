/*
 * Checks a view that stacks an original sentence, a label and a correction with an optional
 * accessory beside it. A helper builds the view with fixed texts, so each test varies the
 * correction, the accessory or the label colour. Builder calls are counted around construction and
 * rendering, while layout is read from element frames in a host 300 points wide. A picture test
 * renders the view in both colour schemes.
 */
#include "VurizUI/Voice/AssessmentCorrectionView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/ViewHost.h"
#include "DeclarativeUI/ViewRef.h"
#include "DeclarativeUI/Views.h"
#include "Dispatch/MainQueue.h"
#include "VurizDesignTokens/VurizColor.h"
#include "Voice/VoicePictures.hpp"
#include "support/HostFixture.hpp"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizColor;
using VurizDesignTokens::VurizTextStyle;

// The correction text is captured by value, so the builder does not depend on the caller's string.
// The accessory builder is passed on as given, and one returning an empty view stands for no
// accessory.
AssessmentCorrectionView assessmentSample(std::string correction, std::function<View()> trailing,
                                          TextExt::ForegroundColor color = TextExt::ForegroundColor::secondary()) {
    return AssessmentCorrectionView(
        Testing::literalKey("Better:"), VurizTextStyle::regular15(), std::move(color),
        [] { return View(Text("I goed home")); }, [correction] { return View(Text(correction)); }, std::move(trailing));
}

TEST(AssessmentCorrectionView, BuildsEachContentOnceInOrderWhenMade) {
    std::vector<std::string> calls;
    // The builders append to the local list by reference, so the list shows both how often and in
    // which order they ran.
    const AssessmentCorrectionView view(
        Testing::literalKey("Better:"), VurizTextStyle::regular15(), TextExt::ForegroundColor::primary(),
        [&] {
            calls.push_back("original");
            return View(Text("a"));
        },
        [&] {
            calls.push_back("correction");
            return View(Text("b"));
        },
        [&] {
            calls.push_back("trailing");
            return View(Text("c"));
        });
    // Checked before a host exists, so these three calls can come from the constructor alone.
    EXPECT_EQ(calls, (std::vector<std::string>{"original", "correction", "trailing"}));
    Dispatch::MainQueueTestScope scope;
    ViewHost host(view, Testing::fixedMetrics({300, 300}));
    host.update();
    EXPECT_EQ(calls.size(), 3u) << "rendering calls no builder";
    // The label has no builder of its own, yet it is rendered between the original and the
    // correction.
    EXPECT_EQ(host.root().texts(), (std::vector<std::string>{"a", "Better:", "b", "c"}));
}

TEST(AssessmentCorrectionView, LabelTakesTheStyleAndTheColourOfItsRole) {
    struct Case {
        const char* name;
        TextExt::ForegroundColor color;
        Color expected;
    };
    // The first three roles resolve to design colours, while a custom colour has to reach the
    // label unchanged.
    const Case cases[] = {
        {"primary", TextExt::ForegroundColor::primary(), VurizColor::light090A0BDarkFFFFFFAlt3().color()},
        {"secondary", TextExt::ForegroundColor::secondary(), VurizColor::light363C4ADarkD1D8E4Alt3().color()},
        {"tertiary", TextExt::ForegroundColor::tertiary(), VurizColor::light626E82DarkB5C0D1Alt2().color()},
        {"custom", TextExt::ForegroundColor::custom(Color(1, 0, 0)), Color(1, 0, 0)},
    };
    Dispatch::MainQueueTestScope scope;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ViewHost host(
            assessmentSample("I went home", [] { return EmptyView(); }, c.color), Testing::fixedMetrics({300, 300}));
        auto label = host.root().findText("Better:");
        // Stops this test if the label is missing, since the next lines dereference it.
        ASSERT_TRUE(label);
        EXPECT_EQ(label->environment().foregroundColor, c.expected);
        EXPECT_EQ(label->environment().font, VurizTextStyle::regular15().font());
    }
}

TEST(AssessmentCorrectionView, CorrectionTakesTheWidthTheAccessoryLeavesWithTopsAligned) {
    Dispatch::MainQueueTestScope scope;
    const auto accessory = [] { return View(Color::blue()).frame(24, 24); };
    // Long enough that it cannot fit on one line beside the accessory.
    const std::string longCorrection = "I went home after the lesson because it was late";
    ViewHost host(assessmentSample(longCorrection, accessory), Testing::fixedMetrics({300, 600}));
    const CGRect original = Testing::frameOf(host.root().findText("I goed home"));
    const CGRect label = Testing::frameOf(host.root().findText("Better:"));
    const CGRect correction = Testing::frameOf(host.root().findText(longCorrection));
    const CGRect trailing = Testing::frameOf(host.root().find("Color"));
    EXPECT_EQ(original.origin.x, 0);
    // Each position is derived from the measured element above it, 16 points below the original
    // and 8 below the label, so the checks do not depend on font heights.
    EXPECT_EQ(label.origin.y, original.origin.y + original.size.height + 16);
    EXPECT_EQ(correction.origin.y, label.origin.y + label.size.height + 8);
    EXPECT_EQ(correction.origin.x, 0);
    // The 24 point accessory ends at the right edge of 300, so it starts at 276.
    EXPECT_EQ(trailing.origin.x, 300 - 24) << "the accessory at its own size on the right";
    EXPECT_EQ(trailing.origin.y, correction.origin.y) << "tops aligned";
    // What remains is 300 less 24 for the accessory and 16 for the gap, so 260. It is an upper
    // bound, because wrapped text can be narrower than the space it is offered.
    EXPECT_LE(correction.size.width, 300 - 24 - 16) << "the correction wraps beside the accessory";
    // The label is a single line, so a taller correction must have wrapped.
    EXPECT_GT(correction.size.height, label.size.height) << "on more than one line";

    ViewHost alone(assessmentSample(longCorrection, [] { return EmptyView(); }), Testing::fixedMetrics({300, 600}));
    // The row is measured instead of the text, because wrapped text may not reach the full width
    // even when the row does.
    const auto row = alone.root().findText(longCorrection)->parent();
    EXPECT_EQ(Testing::frameOf(row).size.width, 300) << "without an accessory the correction spans the row";
}

TEST(AssessmentCorrectionViewPictures, LightAndDark) {
    Dispatch::MainQueueTestScope scope;
    for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        const auto px = Testing::voicePicture(
            View(assessmentSample("I went home after the lesson",
                                  [] { return View(Circle().fill(Color::blue())).frame(24, 24); }))
                .padding(16),
            {320, 160}, scheme, "assessment-correction");
        // With 16 points of padding, x = 292 is the centre line of the 24 point circle. The point
        // at y = 0 still lies in the top padding, so the grey page has to show there.
        EXPECT_TRUE(Testing::voiceNearColor(px.colorAt(320 - 16 - 12, 0), 0x808080))
            << "the page shows above the content";
    }
}

}  // namespace
}  // namespace VurizUI
