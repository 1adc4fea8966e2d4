/*
 * Builds a DebugLabel and checks its look, its tap behaviour and its legibility. The tap test
 * drives one tap through the label's own recognizer, drains the main queue, then reads the three
 * places where a copy leaves a trace: pasteboard, log and recorded feedback. These are shared by
 * the whole process, so each case sets up its own queue scope, log, flags and empty records before
 * it makes a label. The contrast test works on resolved colours alone and renders nothing.
 */
#include "VurizUI/Debug/DebugLabel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "Dispatch/MainQueue.h"
#include "UIKit/UIFeedback.h"
#include "UIKit/UIPasteboard.h"
#include "UIKit/UITraitCollection.h"
#include "VurizEnvironment/Testing/ScopedMainAppValues.hpp"
#include "support/CapturedLog.hpp"

namespace VurizUI {
namespace {

TEST(DebugLabel, IsAnInsetMonospacedLabelWithATapRecognizer) {
    auto label = DebugLabel::make();
    EXPECT_EQ(label->textInsets(), (UIKit::UIEdgeInsets{0, 1.5, 1, 1.5}));
    EXPECT_DOUBLE_EQ(label->layer()->cornerRadius(), 3);
    EXPECT_TRUE(label->clipsToBounds());
    EXPECT_TRUE(label->isUserInteractionEnabled());
    EXPECT_EQ(label->font().pointSize(), 9);
    ASSERT_EQ(label->gestureRecognizers().size(), 1u);
    EXPECT_EQ(label->gestureRecognizers().front(), label->tapGestureRecognizer());
}

TEST(DebugLabel, ATapCopiesLogsAndConfirmsTextInEveryBuild) {
    struct Case {
        const char* name;
        bool debugBuild;
        std::optional<std::string> text;
        bool copies;
    };
    // With text, debug and release builds must act alike. Without text a tap leaves nothing
    // behind: no pasteboard string, no log line, no feedback.
    const Case cases[] = {{"debugWithText", true, "user 42", true},
                          {"debugWithoutText", true, std::nullopt, false},
                          {"releaseWithText", false, "user 42", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Dispatch::MainQueueTestScope scope;
        VurizUITest::CapturedLog log(scope);
        VurizEnvironment::testing::ScopedMainAppValues flags({.isDev = true, .isDebug = c.debugBuild});
        // Cleared in every pass, because the case without text expects no string at all and would
        // otherwise find the "user 42" of the pass before.
        UIKit::UIPasteboard::general().resetForTesting();
        UIKit::recordedFeedback(true);
        auto label = DebugLabel::make();
        label->setText(c.text);
        label->tapGestureRecognizer()->simulateTap({2, 2});
        // The log line and the copy are checked only after queued work has run.
        scope.queue().runUntilIdle();
        EXPECT_EQ(UIKit::UIPasteboard::general().string(), c.copies ? c.text : std::nullopt);
        EXPECT_EQ(log.linesContaining("user 42").size(), c.copies ? 1u : 0u);
        const auto played = UIKit::recordedFeedback(true);
        // Preparing a feedback generator is recorded too, so only entries that were really played
        // are counted.
        EXPECT_EQ(std::count_if(played.begin(), played.end(), [](const auto& f) { return !f.isPreparation; }),
                  c.copies ? 1 : 0);
    }
}

// Relative luminance of an opaque sRGB colour, for contrast ratios.
double debugLabelLuminance(const UIKit::UIColor::RGBA& c) {
    const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.red) + 0.7152 * linear(c.green) + 0.0722 * linear(c.blue);
}

// The text stays readable on its half-see-through background laid over the page of either look.
TEST(DebugLabel, TextContrastsWithItsBackgroundInBothLooks) {
    const std::pair<UIKit::UIUserInterfaceStyle, UIKit::UIColor::RGBA> pages[] = {
        {UIKit::UIUserInterfaceStyle::light, {0xF4 / 255.0, 0xF6 / 255.0, 0xF9 / 255.0, 1}},
        {UIKit::UIUserInterfaceStyle::dark, {0x09 / 255.0, 0x0A / 255.0, 0x0B / 255.0, 1}},
    };
    auto label = DebugLabel::make();
    for (const auto& [style, page] : pages) {
        SCOPED_TRACE(style == UIKit::UIUserInterfaceStyle::dark ? "dark" : "light");
        const auto traits = UIKit::UITraitCollection::withUserInterfaceStyle(style);
        const auto text = label->textColor().rgba(traits);
        const auto back = label->backgroundColor()->rgba(traits);
        // Blends one channel by the background's own alpha: with alpha 0.5, a top of 1 over an
        // under of 0 gives 0.5.
        const auto over = [&](double top, double under) { return top * back.alpha + under * (1 - back.alpha); };
        const UIKit::UIColor::RGBA shown{over(back.red, page.red), over(back.green, page.green),
                                         over(back.blue, page.blue), 1};
        // The 0.05 on both sides belongs to the WCAG contrast formula; white on black gives 1.05 /
        // 0.05 = 21.
        const double a = debugLabelLuminance(text) + 0.05;
        const double b = debugLabelLuminance(shown) + 0.05;
        // Larger over smaller keeps the ratio at 1 or more, whichever of text and background is
        // lighter.
        EXPECT_GE(std::max(a, b) / std::min(a, b), 3.0);
    }
}

}  // namespace
}  // namespace VurizUI
