// The up-next lessons widget: its declaration (kind "courseUpNext", small, medium and large), the
// timeline provider and its entry, the entry view and the family dispatch with the widget link.
//
// Snapshot and timeline requests each run as one task on the provider's queue (the global pool
// unless another is given): the task fetches the day (which waits for the lesson pictures, up to
// the repository's deadline), then takes the moment of the request's clock and the signed-out rule,
// and calls the completion exactly once. A timeline holds that one entry and never asks for a
// reload (the main app reloads the kind). The placeholder reads nothing. The entry view shows the
// signed-out view, the day, or the placeholder day redacted while there is no data; a link text
// that does not parse as a URL gives no link.
//
//   WidgetKit::WidgetConfiguration configuration = HomeScreenWidget{}.body();
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

#include "DeclarativeUI/View.h"
#include "Foundation/Coding.h"
#include "Foundation/Date.h"
#include "Foundation/URL.h"
#include "VurizWidgetExtension/UpNext/CourseDayModel.h"
#include "VurizWidgetExtension/UpNext/UpNextDataRepository.h"
#include "WidgetKit/TimelineProvider.h"
#include "WidgetKit/WidgetConfiguration.h"

namespace Dispatch {
class Queue;
}
namespace DeclarativeUI {
class Context;
}

namespace VurizWidgetExtension {

struct SimpleEntry {
    // The moment the entry was made (after the day was read).
    Foundation::Date date;
    // The day read from the app group; none without readable data.
    std::optional<CourseDayModel> day;
    // The signed-out rule's answer when the entry was made.
    bool isSignedOut = false;

    static constexpr auto codingFields() {
        using E = SimpleEntry;
        using Foundation::field;
        return std::tuple{field("date", &E::date), field("day", &E::day), field("isSignedOut", &E::isSignedOut)};
    }
};

class Provider final : public WidgetKit::TimelineProvider<SimpleEntry> {
public:
    // Makes a provider reading through `repository`, running its tasks on `taskQueue` (null: the
    // global pool).
    explicit Provider(UpNextDataRepository repository = {}, std::shared_ptr<Dispatch::Queue> taskQueue = nullptr);

    SimpleEntry placeholder(const WidgetKit::TimelineProviderContext& context) const override;
    void getSnapshot(const WidgetKit::TimelineProviderContext& context,
                     std::function<void(SimpleEntry)> completion) const override;
    void getTimeline(const WidgetKit::TimelineProviderContext& context,
                     std::function<void(WidgetKit::Timeline<SimpleEntry>)> completion) const override;

private:
    // Fetches the day and calls `completion` with the entry (from the repository's completion queue).
    void makeEntry(const WidgetKit::TimelineProviderContext& context,
                   std::function<void(SimpleEntry)> completion) const;

    UpNextDataRepository repository_;
    std::shared_ptr<Dispatch::Queue> taskQueue_;
};

// The layout of the environment's family for a day, with the whole-widget link.
struct UpNextFamilyWidget {
    CourseDayModel day;

    // Returns the link the widget opens in `family`: the next-day course link for a day without
    // id; otherwise the day's link (first unfinished lesson included) for the small and accessory
    // families and the course link of the day for the medium, large and extra-large ones.
    std::optional<Foundation::URL> widgetLink(DeclarativeUI::WidgetFamily family) const;
    DeclarativeUI::View body(DeclarativeUI::Context& context) const;
};

struct VurizWidgetEntryView {
    SimpleEntry entry;
    DeclarativeUI::View body() const;
};

struct HomeScreenWidget {
    // The kind the main app reloads the widget by.
    std::string kind = "courseUpNext";
    UpNextDataRepository repository;

    // Returns the configuration: localized gallery texts, the small, medium and large families and,
    // from system 17 on, no content margins.
    WidgetKit::WidgetConfiguration body() const;
};

}  // namespace VurizWidgetExtension
