/*
 * Answers requests to end or dismiss countdown activities without touching any activity. The
 * operations ignore whatever date or id they are given and pass their completion to one shared
 * helper, which queues it on the main queue. The two that report results send an empty list, so
 * the caller's follow-up code still runs but has nothing to process.
 */
#include "StreakCountdownActivity/UnsupportedStreakCountdownActivities.h"

#include <utility>

#include "Dispatch/MainQueue.h"

namespace StreakCountdownActivity {

namespace {

template <typename... Args>
void completeLater(std::function<void(Args...)> completion, Args... results) {
    // Invoking an empty std::function throws std::bad_function_call, so a missing completion stops
    // here and nothing is queued.
    if (!completion) return;
    // The block owns the completion and results because the parameters are gone once this function
    // returns.
    Dispatch::mainQueue()->async([completion = std::move(completion), ... results = std::move(results)]() mutable {
        completion(std::move(results)...);
    });
}

}  // namespace

void UnsupportedStreakCountdownActivities::endExpiredActivities(
    Foundation::Date, std::function<void(std::vector<StreakCountdownAnalyticsCard>)> completion) {
    completeLater(std::move(completion), std::vector<StreakCountdownAnalyticsCard>{});
}

void UnsupportedStreakCountdownActivities::endServerEndedActivities(
    Foundation::Date, std::function<void(std::vector<StreakCountdownServerEnd>)> completion) {
    completeLater(std::move(completion), std::vector<StreakCountdownServerEnd>{});
}

void UnsupportedStreakCountdownActivities::dismissEndedActivities(std::function<void()> completion) {
    completeLater(std::move(completion));
}

void UnsupportedStreakCountdownActivities::endAllActivities(std::function<void()> completion) {
    completeLater(std::move(completion));
}

void UnsupportedStreakCountdownActivities::endActivities(std::optional<std::string>, std::function<void()> completion) {
    completeLater(std::move(completion));
}

}  // namespace StreakCountdownActivity
