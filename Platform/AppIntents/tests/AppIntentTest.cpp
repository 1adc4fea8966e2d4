/*
 * Checks wrapped intents through their public surface: the recorded description, the runs on
 * another thread and the copy a button keeps. The sample intent reports through shared state, so
 * the tests can watch runs made by copies of it.
 */
#include "AppIntents/AppIntent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "DeclarativeUI/DeclarativeUI.h"

namespace AppIntents {
namespace {

// Counts its runs and remembers the thread of the last one.
struct CountingIntent {
    static constexpr std::string_view title = "Count";
    // Both fields are pointers because perform() is const and the wrapper runs a copy; copies
    // share the same counter and thread id.
    std::shared_ptr<std::atomic<int>> runs = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::thread::id> thread = std::make_shared<std::thread::id>();
    IntentResult perform() const {
        *thread = std::this_thread::get_id();
        ++*runs;
        return IntentResult::result();
    }
};

struct OpeningIntent {
    static constexpr std::string_view title = "Open";
    static constexpr bool openAppWhenRun = true;
    IntentResult perform() const { return {}; }
};

TEST(AppIntent, DescribesTheIntent) {
    const AnyAppIntent counting = CountingIntent{};
    EXPECT_EQ(counting.name(), "CountingIntent");
    EXPECT_EQ(counting.title(), "Count");
    EXPECT_FALSE(counting.openAppWhenRun());
    EXPECT_TRUE(AnyAppIntent(OpeningIntent{}).openAppWhenRun());
}

TEST(AppIntent, PerformsOffTheCallingThreadEachTime) {
    const CountingIntent intent;
    const AnyAppIntent any = intent;
    EXPECT_EQ(any.performAndWait(), IntentResult::result());
    // performAndWait has returned, so the write of the id is finished before it is read here.
    EXPECT_NE(*intent.thread, std::this_thread::get_id());
    any.performAndWait();
    EXPECT_EQ(intent.runs->load(), 2);
}

TEST(AppIntent, ButtonRecordsTheIntent) {
    using namespace DeclarativeUI;
    ViewHost host(AppIntents::Button(CountingIntent{}, Text("Go")), {.proposal = ProposedViewSize::from({100, 40})});
    host.update();
    const auto button = host.root().find("Button");
    ASSERT_TRUE(button);
    // The pointer form of any_cast gives null for another stored type, which the next assertion
    // catches.
    const auto* recorded = std::any_cast<AnyAppIntent>(button->buttonIntent());
    ASSERT_NE(recorded, nullptr);
    EXPECT_EQ(recorded->title(), "Count");
}

}  // namespace
}  // namespace AppIntents
