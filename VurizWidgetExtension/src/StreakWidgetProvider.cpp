// Reading the streak model and building the streak widget's entries and timelines.
#include "VurizWidgetExtension/StreakWidgetProvider.h"

#include "Dispatch/ConcurrentQueue.h"
#include "Foundation/DecodingError.h"
#include "Foundation/JSONDecoder.h"
#include "VurizWidgetExtension/AppGroupState.h"

namespace VurizWidgetExtension {

using SharedModels::StreakWidgetViewModel;

// Turns the streak data stored in the app group into widget entries. A snapshot or timeline
// request fixes its deadline, moves to the task queue and calls makeEntry there, which loads the
// model, rolls it forward to the current time and adds the signed-out flag. The timeline path then
// derives a reload date from that entry. Missing or unreadable data is not an error on this path:
// it becomes an entry without a streak.
std::optional<StreakWidgetViewModel> StreakWidgetDataRepository::loadViewModel() const {
    const auto data = appGroupWidgetStreakData();
    if (!data) return std::nullopt;
    std::optional<StreakWidgetViewModel> model;
    // Only decoding errors become "no model"; an exception of another type goes on to the caller.
    try {
        model = Foundation::JSONDecoder().decode<StreakWidgetViewModel>(std::span<const std::uint8_t>(*data));
    } catch (const Foundation::DecodingError&) {
        return std::nullopt;  // an unreadable model shows as no model
    }
    // So does a count no writer makes: the views would show it ("-1 day streak").
    if (model->streakCount < 0) return std::nullopt;
    return model;
}

// A null queue selects the global concurrent one, so taskQueue_ can be used below without a check.
StreakWidgetProvider::StreakWidgetProvider(StreakWidgetDataRepository repository,
                                           std::shared_ptr<Dispatch::Queue> taskQueue)
    : repository_(repository), taskQueue_(taskQueue ? std::move(taskQueue) : Dispatch::ConcurrentQueue::global()) {}

// Answers at once, without the queue or stored data; with no streak set, the entry view falls back
// to its default model.
StreakWidgetEntry StreakWidgetProvider::placeholder(const WidgetKit::TimelineProviderContext& context) const {
    return StreakWidgetEntry{.date = context.now(), .streak = std::nullopt, .isSignedOut = false};
}

StreakWidgetEntry StreakWidgetProvider::makeEntry(Foundation::Date now, const Foundation::Calendar& calendar,
                                                  const Foundation::UserDefaults::Deadline& deadline) const {
    auto model = repository_.loadViewModel();
    // The stored model may date from an earlier day. The same `now` becomes the entry's date, so
    // reloadDate later counts from the moment the model was rolled to.
    if (model) model = model->rolledForward(now, calendar);
    const bool signedOut = UserDefaultsExt::isSignedOutForWidgets(deadline);
    return StreakWidgetEntry{.date = now, .streak = std::move(model), .isSignedOut = signedOut};
}

Foundation::Date StreakWidgetProvider::reloadDate(const StreakWidgetEntry& entry,
                                                  const Foundation::Calendar& calendar) {
    // Without a model there is no day change to wait for, so a fixed interval decides when to look
    // again.
    if (entry.streak) return entry.streak->nextRefreshDate(entry.date, calendar);
    return entry.date + reloadIntervalWithoutModel;
}

void StreakWidgetProvider::getSnapshot(const WidgetKit::TimelineProviderContext& context,
                                       std::function<void(StreakWidgetEntry)> completion) const {
    // Taken before queueing, so time spent waiting in the queue counts against the budget.
    const auto deadline = Foundation::UserDefaults::Deadline::after(UserDefaultsExt::widgetRequestBudget);
    // Captures a copy of the provider rather than `this`, since the block may run after the caller
    // has let the provider go.
    taskQueue_->async([self = *this, context, deadline, completion = std::move(completion)] {
        const Foundation::Date now = context.now();
        completion(self.makeEntry(now, Foundation::Calendar::current(), deadline));
    });
}

void StreakWidgetProvider::getTimeline(const WidgetKit::TimelineProviderContext& context,
                                       std::function<void(WidgetKit::Timeline<StreakWidgetEntry>)> completion) const {
    const auto deadline = Foundation::UserDefaults::Deadline::after(UserDefaultsExt::widgetRequestBudget);
    taskQueue_->async([self = *this, context, deadline, completion = std::move(completion)] {
        const Foundation::Date now = context.now();
        const Foundation::Calendar calendar = Foundation::Calendar::current();
        StreakWidgetEntry entry = self.makeEntry(now, calendar, deadline);
        // Has to be computed before the entry is moved into the timeline below.
        const Foundation::Date reload = reloadDate(entry, calendar);
        completion(
            WidgetKit::Timeline<StreakWidgetEntry>{{std::move(entry)}, WidgetKit::TimelineReloadPolicy::after(reload)});
    });
}

}  // namespace VurizWidgetExtension
