// The debug gate, the gated view, the debug button with its identifier rule and default action, and
// the line shape.
#include "VurizUI/Debug/DebugButton.h"

#include <gtest/gtest.h>

#include "DeclarativeUI/DeclarativeUI.h"
#include "Dispatch/MainQueue.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/ProcessInfo.h"
#include "UIKit/UIFeedback.h"
#include "UIKit/UIPasteboard.h"
#include "VurizFoundation/DebugNotificationNames.h"
#include "VurizUI/Debug/DebugGate.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;

TEST(DebugButton, IdentifiersComeFromTheTitlesRunsOfLettersAndDigits) {
    struct Case {
        const char* title;
        const char* identifier;
    };
    // A/B Test #3 splits into the runs A, B, Test and 3, which are lower-cased, joined with
    // hyphens and prefixed to give debug.a-b-test-3. Separators at either end add no hyphen, and a
    // title without letters or digits leaves the bare prefix.
    const Case cases[] = {
        {"Reset Onboarding", "debug.reset-onboarding"},
        {"  Reset  Onboarding!", "debug.reset-onboarding"},
        {"A/B Test #3", "debug.a-b-test-3"},
        {"Café Niño", "debug.café-niño"},
        {"Cafe\u0301 NIN\u0303O", "debug.café-niño"},  // decomposed accents stay inside their run
        {"İstanbul", "debug.i̇stanbul"},                // full lower-casing: "i" and a combining dot
        {"数据 ٣ Ελλάδα", "debug.数据-٣-ελλάδα"},
        {"", "debug."},
        {" -- !? ", "debug."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(DebugButton(c.title).accessibilityIdentifier, c.identifier);
    }
    EXPECT_EQ(splitIntoAlphanumericRuns("--a1--b2"), (std::vector<std::string>{"a1", "b2"}));
    // An identifier passed by the caller is used as it is, without prefix or lower-casing.
    EXPECT_EQ(DebugButton("Reset", "Given ID").accessibilityIdentifier, "Given ID");
}

class DebugButtonTapTest : public ::testing::Test {
protected:
    // The pasteboard and the feedback record are shared across the process, so each test starts
    // them from a known state. The text "before" lets a test prove that a tap did not write to the
    // pasteboard.
    DebugButtonTapTest() {
        UIKit::UIPasteboard::general().setString("before");
        UIKit::recordedFeedback(true);
    }
    Dispatch::MainQueueTestScope scope;

    // Finds the button by its identifier and taps its centre. The queue is not drained, so the
    // tests expect the action to have run when the tap returns. A failed ASSERT leaves just this
    // helper, and the calling test goes on.
    void tap(DebugButton button) {
        ViewHost host(button, {.textMeasurer = std::make_shared<FixedMetricTextMeasurer>()});
        const auto frame = *host.root().findIdentifier(button.accessibilityIdentifier)->frame();
        ASSERT_TRUE(host.tap({frame.midX(), frame.midY()}));
    }
};

TEST_F(DebugButtonTapTest, WithoutAnActionATapCopiesTheTitleAndPlaysTheSuccessHaptic) {
    tap(DebugButton("Copy User ID"));
    EXPECT_EQ(UIKit::UIPasteboard::general().string(), "Copy User ID");
    // Played through the kit's haptic player, which prepares the generator again afterwards.
    EXPECT_EQ(UIKit::recordedFeedback(),
              (std::vector<UIKit::RecordedFeedback>{{.type = UIKit::UINotificationFeedbackType::success},
                                                    {.isPreparation = true}}));
}

TEST_F(DebugButtonTapTest, TheCallersActionReplacesTheCopyAndTheHaptic) {
    int runs = 0;
    tap(DebugButton("Copy User ID", std::nullopt, [&runs] { ++runs; }));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(UIKit::UIPasteboard::general().string(), "before");
    EXPECT_TRUE(UIKit::recordedFeedback().empty());
}

TEST(DebugButton, ALineLimitCutsTheTitleAndTheBackgroundGrowsWithIt) {
    // The width is fixed at 80 and the height left open, so the title wraps freely unless the
    // limit of one line stops it.
    auto heightOf = [](std::optional<int> lineLimit) {
        ViewHost host(
            DebugButton(
                "A title much longer than the width it is offered", std::nullopt, [] {}, Font::caption(), lineLimit),
            {.proposal = {80, std::nullopt}, .textMeasurer = std::make_shared<FixedMetricTextMeasurer>()});
        return host.size().height;
    };
    EXPECT_LT(heightOf(1), heightOf(std::nullopt));
}

TEST(HLine, RunsAcrossTheMiddleOfItsRectangle) {
    const CGPath path = HLine().path(CGRect(10, 20, 100, 40));
    // The line lies at the vertical middle, 20 + 40 / 2 = 40, spans the full width and has no
    // height.
    EXPECT_EQ(path.boundingBox(), CGRect(10, 40, 100, 0));
    EXPECT_EQ(HLine().path(CGRect(0, 5, 50, 0)).boundingBox(), CGRect(0, 5, 50, 0));  // zero height: the top edge
}

// Gated content: a field whose text lives in view state, so that a rebuild shows.
struct Field {
    // The text survives ordinary updates but starts again at "empty" when the field is created
    // anew, which makes a rebuild visible.
    View body(Context& context) const {
        const auto text = context.state(std::string("empty"));
        return Button([text] { text.set("typed"); }, Text(text.get())).accessibilityIdentifier("field");
    }
};

class DebugGatedTest : public ::testing::Test {
protected:
    // The gate is shared by the process, so it is closed again for whichever test runs next.
    ~DebugGatedTest() override {
        DebugGate::shared().setIsEnabled([] { return false; });
    }
    // Declared before the host, so it is created first and destroyed last.
    Dispatch::MainQueueTestScope scope;
    ViewHost host{VStack({Text("above"), DebugGated([] { return View(Field{}); }), Text("below")}),
                  {.proposal = {200, 400}, .textMeasurer = std::make_shared<FixedMetricTextMeasurer>()}};

    // Drains the queue after posting, so that updates caused by the notification are in the tree
    // before a test reads it.
    void notify() {
        Foundation::NotificationCenter::defaultCenter().post(
            VurizFoundation::NotificationNameExt::debugFeaturesDidChange());
        scope.queue().runUntilIdle();
    }
    // No value means that the gated content is absent, which differs from a field showing "empty".
    std::optional<std::string> fieldText() const {
        const auto field = host.root().findIdentifier("field");
        if (!field) return std::nullopt;
        return field->texts().front();
    }
};

TEST_F(DebugGatedTest, HiddenUntilTheHostTurnsTheGateOnAndSaysSo) {
    EXPECT_EQ(fieldText(), std::nullopt);
    EXPECT_EQ(host.root().texts(), (std::vector<std::string>{"above", "below"}));
    DebugGate::shared().setIsEnabled([] { return true; });
    EXPECT_EQ(fieldText(), std::nullopt);  // nothing asks again before the notification
    notify();
    EXPECT_EQ(fieldText(), "empty");
}

TEST_F(DebugGatedTest, EachNotificationRebuildsTheContentEvenWhenTheAnswerStays) {
    DebugGate::shared().setIsEnabled([] { return true; });
    notify();
    const auto frame = *host.root().findIdentifier("field")->frame();
    host.tap({frame.midX(), frame.midY()});
    scope.queue().runUntilIdle();
    EXPECT_EQ(fieldText(), "typed");
    // The gate answers true both times, so the return to "empty" comes from the notification
    // alone.
    notify();
    EXPECT_EQ(fieldText(), "empty");
}

TEST_F(DebugGatedTest, SnapshotTestsKeepTheContentHidden) {
    // The gate is open and the notification is posted, so only this variable can account for the
    // content staying hidden. It is set for the duration of this test.
    Foundation::ScopedEnvironmentVariable snapshot("SNAPSHOT_TESTING", "1");
    DebugGate::shared().setIsEnabled([] { return true; });
    notify();
    EXPECT_EQ(fieldText(), std::nullopt);
}

}  // namespace
}  // namespace VurizUI
