// The streak widget's data: the repository that reads the streak model from the app group, and
// the timeline provider that turns it into one entry and a reload date.
//
// Snapshot and timeline requests each run as one task on the provider's queue (the global pool
// unless another is given) and call their completion exactly once from it; the placeholder reads
// nothing. The moment of a request is the context's clock; the calendar is the device's current one.
// A timeline holds one entry and asks again at the model's next refresh date (the end of the
// server-clock day moved onto the device clock, at most one hour away), or one hour later without
// a model. Failures to read degrade silently to an entry without a model.
//
//   auto provider = std::make_shared<const StreakWidgetProvider>();
//   provider->getTimeline(context, [](WidgetKit::Timeline<StreakWidgetEntry> t) { … });
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "Foundation/Calendar.h"
#include "Foundation/UserDefaults.h"
#include "SharedModels/StreakWidgetViewModel.hpp"
#include "VurizWidgetExtension/StreakWidgetEntry.h"
#include "WidgetKit/TimelineProvider.h"

namespace Dispatch {
class Queue;
}

namespace VurizWidgetExtension {

class StreakWidgetDataRepository {
public:
    // Returns the model stored under "widget-streak-data" in the app group, decoded with a default
    // JSON decoder; none when the suite, the key or a decodable model is missing, or when the model
    // counts fewer than zero days (no streak is shorter than none: the data is damaged).
    std::optional<SharedModels::StreakWidgetViewModel> loadViewModel() const;
};

class StreakWidgetProvider final : public WidgetKit::TimelineProvider<StreakWidgetEntry> {
public:
    // The time between reloads when no model is stored.
    static constexpr Foundation::TimeInterval reloadIntervalWithoutModel = 3600;

    // Makes a provider reading through `repository`, running its tasks on `taskQueue` (null: the
    // global pool).
    explicit StreakWidgetProvider(StreakWidgetDataRepository repository = {},
                                  std::shared_ptr<Dispatch::Queue> taskQueue = nullptr);

    StreakWidgetEntry placeholder(const WidgetKit::TimelineProviderContext& context) const override;
    void getSnapshot(const WidgetKit::TimelineProviderContext& context,
                     std::function<void(StreakWidgetEntry)> completion) const override;
    void getTimeline(const WidgetKit::TimelineProviderContext& context,
                     std::function<void(WidgetKit::Timeline<StreakWidgetEntry>)> completion) const override;

    // Returns the entry for `now`: the model read and rolled forward to `now` in `calendar`, and the
    // signed-out rule (which may move a cached user id into the app group, waiting for the app
    // group's lock until `deadline`).
    StreakWidgetEntry makeEntry(Foundation::Date now, const Foundation::Calendar& calendar,
                                const Foundation::UserDefaults::Deadline& deadline) const;
    // Returns when the timeline of `entry` asks again: the model's next refresh date after the
    // entry's date, or one hour after it without a model.
    static Foundation::Date reloadDate(const StreakWidgetEntry& entry, const Foundation::Calendar& calendar);

private:
    StreakWidgetDataRepository repository_;
    std::shared_ptr<Dispatch::Queue> taskQueue_;
};

}  // namespace VurizWidgetExtension
