// LiveStreakCountdownActivities: the controller over the platform's streak-countdown activities.
//
// It remembers every activity it ended (`locallyEndedIDs`, never cleared) and records an id before
// asking the platform to end the activity, so its own endings are never reported as dismissals and a
// call that visits an activity another call ended meanwhile skips it. Watchers started by the
// observe operations run on the main queue; the dismissal watchers hold the controller weakly, and a
// repeated observe call cancels the watchers of the earlier one before starting its own. Destroying
// the controller cancels every watcher (on the main queue; later there when destroyed elsewhere).
// Confined to the main queue.
//
//   LiveStreakCountdownActivities controller;              // the process-wide activity registry
//   LiveStreakCountdownActivities controller(registry);    // an injected one (tests)
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "ActivityKit/ActivityRegistry.h"
#include "StreakCountdownActivity/StreakCountdownActivityAttributes.h"
#include "StreakCountdownActivity/StreakCountdownActivityControlling.h"

namespace StreakCountdownActivity {

class LiveStreakCountdownActivities final : public StreakCountdownActivityControlling {
public:
    using Registry = ActivityKit::ActivityRegistry<StreakCountdownActivityAttributes>;

    // Works on the process-wide registry of streak-countdown activities.
    LiveStreakCountdownActivities();
    // Works on `registry`.
    explicit LiveStreakCountdownActivities(std::shared_ptr<Registry> registry);
    ~LiveStreakCountdownActivities() override;
    LiveStreakCountdownActivities(const LiveStreakCountdownActivities&) = delete;
    LiveStreakCountdownActivities& operator=(const LiveStreakCountdownActivities&) = delete;

    // Returns the ids of every activity this controller ended.
    const std::unordered_set<std::string>& locallyEndedIDs() const;

    std::vector<Foundation::Date> activeDeadlines() const override;
    std::optional<StreakCountdownAnalyticsCard> currentCard() const override;
    bool areActivitiesDisabled() const override;
    std::optional<StreakCountdownAnalyticsCard> externallyEndedCard() const override;

    void endExpiredActivities(Foundation::Date now,
                              std::function<void(std::vector<StreakCountdownAnalyticsCard>)> completion) override;
    void endServerEndedActivities(Foundation::Date now,
                                  std::function<void(std::vector<StreakCountdownServerEnd>)> completion) override;
    void dismissEndedActivities(std::function<void()> completion) override;
    void endAllActivities(std::function<void()> completion) override;
    void endActivities(std::optional<std::string> notBelongingTo, std::function<void()> completion) override;

    void observeDismissals(DismissalHandler handler) override;
    void observeActivityStarts(ActivityStartHandler handler) override;
    void observePushTokenUpdates(UpdateTokenHandler handler) override;

    struct State;  // the controller's main-queue state, shared with its running operations

private:
    std::shared_ptr<State> state_;
};

}  // namespace StreakCountdownActivity
