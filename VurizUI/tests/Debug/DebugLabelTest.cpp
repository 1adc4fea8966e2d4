#include "VurizUI/Debug/DebugLabel.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Dispatch/MainQueue.h"
#include "UIKit/UIFeedback.h"
#include "UIKit/UIPasteboard.h"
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

TEST(DebugLabel, ATapCopiesLogsAndConfirmsTextInDebugBuildsOnly) {
    struct Case {
        const char* name;
        bool debugBuild;
        std::optional<std::string> text;
        bool copies;
    };
    const Case cases[] = {{"debugWithText", true, "user 42", true},
                          {"debugWithoutText", true, std::nullopt, false},
                          {"releaseWithText", false, "user 42", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Dispatch::MainQueueTestScope scope;
        VurizUITest::CapturedLog log(scope);
        VurizEnvironment::testing::ScopedMainAppValues flags({.isDev = true, .isDebug = c.debugBuild});
        UIKit::UIPasteboard::general().resetForTesting();
        UIKit::recordedFeedback(true);
        auto label = DebugLabel::make();
        label->setText(c.text);
        label->tapGestureRecognizer()->simulateTap({2, 2});
        scope.queue().runUntilIdle();
        EXPECT_EQ(UIKit::UIPasteboard::general().string(), c.copies ? c.text : std::nullopt);
        EXPECT_EQ(log.linesContaining("user 42").size(), c.copies ? 1u : 0u);
        const auto played = UIKit::recordedFeedback(true);
        EXPECT_EQ(std::count_if(played.begin(), played.end(), [](const auto& f) { return !f.isPreparation; }), c.copies ? 1 : 0);
    }
}

}  // namespace
}  // namespace VurizUI
