// StreakCountdownActivityControlling: how the host app follows and ends the learner's
// streak-countdown live activities. It never starts or updates one.
//
// Reports carry the analytics card of the activity's current content. Ending always uses the
// immediate dismissal policy and no new content. Everything runs on the main queue: properties and
// operations are called there, completions and handlers are called there (a completion never runs
// inside the call that was given it). `LiveStreakCountdownActivities` works on the platform's
// activities; `UnsupportedStreakCountdownActivities` reports nothing and does nothing.
//
//   controller->endExpiredActivities(now, [](std::vector<StreakCountdownAnalyticsCard> ended) { … });
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Date.h"
#include "StreakCountdownActivity/StreakCountdownAnalyticsCard.h"

namespace StreakCountdownActivity {

// An activity that the messaging service ended early and that the controller then ended.
struct StreakCountdownServerEnd {
    StreakCountdownAnalyticsCard card;  // of the activity's content
    std::optional<std::string> userId;  // the attributes' user id

    friend bool operator==(const StreakCountdownServerEnd&, const StreakCountdownServerEnd&) = default;
};

// The platform delivered a push token for an activity (the token's bytes are not kept).
struct StreakCountdownUpdateTokenArrival {
    std::string activityId;             // the platform's id of the activity
    std::string cardId;                 // the attributes' `cioInstanceId`
    std::optional<std::string> userId;  // the attributes' user id
    StreakCountdownAnalyticsCard card;  // of the content at that moment
    Foundation::Date deadline;          // the content's deadline

    friend bool operator==(const StreakCountdownUpdateTokenArrival&,
                           const StreakCountdownUpdateTokenArrival&) = default;
};

class StreakCountdownActivityControlling {
public:
    using DismissalHandler = std::function<void(const StreakCountdownAnalyticsCard&)>;
    // Runs once per started activity; calls `done` (from any thread) when its work is finished.
    using ActivityStartHandler = std::function<void(std::function<void()> done)>;
    using UpdateTokenHandler = std::function<void(const StreakCountdownUpdateTokenArrival&)>;

    virtual ~StreakCountdownActivityControlling() = default;

    // Returns the deadlines of the running activities that this controller has not ended, in list order.
    virtual std::vector<Foundation::Date> activeDeadlines() const = 0;
    // Returns the card of the first running activity not ended here, else of the first activity.
    virtual std::optional<StreakCountdownAnalyticsCard> currentCard() const = 0;
    // Returns whether the user turned live activities off (false before OS 17.2).
    virtual bool areActivitiesDisabled() const = 0;
    // Returns the card of the first activity that ended (not dismissed) without this controller.
    virtual std::optional<StreakCountdownAnalyticsCard> externallyEndedCard() const = 0;

    // Ends the running activities whose deadline is at or before `now`; gives their cards.
    virtual void endExpiredActivities(Foundation::Date now,
                                      std::function<void(std::vector<StreakCountdownAnalyticsCard>)> completion) = 0;
    // Ends the activities that ended early without this controller; gives their records.
    virtual void endServerEndedActivities(Foundation::Date now,
                                          std::function<void(std::vector<StreakCountdownServerEnd>)> completion) = 0;
    // Ends the activities that ended without this controller, early or not.
    virtual void dismissEndedActivities(std::function<void()> completion) = 0;
    // Ends every activity.
    virtual void endAllActivities(std::function<void()> completion) = 0;
    // Ends the activities that carry a user id other than `userId` (every one with a user id when
    // `userId` is absent); activities without a user id stay.
    virtual void endActivities(std::optional<std::string> notBelongingTo, std::function<void()> completion) = 0;

    // Calls `handler` when the user dismisses a running activity. Replaces an earlier handler.
    virtual void observeDismissals(DismissalHandler handler) = 0;
    // Runs `handler` for every activity started from now on, one run after the other. Replaces an
    // earlier handler.
    virtual void observeActivityStarts(ActivityStartHandler handler) = 0;
    // Calls `handler` for every push token delivered for an activity. Replaces an earlier handler.
    virtual void observePushTokenUpdates(UpdateTokenHandler handler) = 0;
};

}  // namespace StreakCountdownActivity
