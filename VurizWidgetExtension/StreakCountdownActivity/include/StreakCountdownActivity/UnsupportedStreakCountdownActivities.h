// UnsupportedStreakCountdownActivities: the controller for systems without live activities. Nothing
// runs, nothing is disabled, nothing ends; completions are still called on the main queue (with
// empty lists) and handlers are never called.
//
//   UnsupportedStreakCountdownActivities{}.activeDeadlines().empty()
#pragma once

#include "StreakCountdownActivity/StreakCountdownActivityControlling.h"

namespace StreakCountdownActivity {

class UnsupportedStreakCountdownActivities final : public StreakCountdownActivityControlling {
public:
    std::vector<Foundation::Date> activeDeadlines() const override { return {}; }
    std::optional<StreakCountdownAnalyticsCard> currentCard() const override { return std::nullopt; }
    bool areActivitiesDisabled() const override { return false; }
    std::optional<StreakCountdownAnalyticsCard> externallyEndedCard() const override { return std::nullopt; }

    void endExpiredActivities(Foundation::Date now,
                              std::function<void(std::vector<StreakCountdownAnalyticsCard>)> completion) override;
    void endServerEndedActivities(Foundation::Date now,
                                  std::function<void(std::vector<StreakCountdownServerEnd>)> completion) override;
    void dismissEndedActivities(std::function<void()> completion) override;
    void endAllActivities(std::function<void()> completion) override;
    void endActivities(std::optional<std::string> notBelongingTo, std::function<void()> completion) override;

    void observeDismissals(DismissalHandler) override {}
    void observeActivityStarts(ActivityStartHandler) override {}
    void observePushTokenUpdates(UpdateTokenHandler) override {}
};

}  // namespace StreakCountdownActivity
