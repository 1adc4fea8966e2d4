// TimelineProvider: how a widget's entries are made — a placeholder at once, a snapshot for the
// gallery and transient views, and timelines.
//
// `placeholder` answers synchronously and must not read anything. `getSnapshot` and `getTimeline`
// return at once and call their completion exactly once, later and from any thread (providers run
// their work on a queue of their own). The context says what the request is for; it also carries
// the clock that is "now" for the request, so that hosts and tests can fix the time.
//
//   class Provider : public TimelineProvider<Entry> { … };
//   provider.getTimeline(context, [](Timeline<Entry> t) { … });
#pragma once

#include <functional>
#include <memory>

#include "CoreGraphics/CGGeometry.h"
#include "Foundation/Clock.h"
#include "WidgetKit/Timeline.h"
#include "WidgetKit/WidgetFamily.h"

namespace WidgetKit {

// What a request is for.
struct TimelineProviderContext {
    WidgetFamily family = WidgetFamily::systemSmall;
    // The widget's size in points.
    CoreGraphics::CGSize displaySize;
    // Whether the request comes from the widget gallery.
    bool isPreview = false;
    // The clock of the request; null means the system clock.
    std::shared_ptr<const Foundation::Clock> clock;

    // Returns the current moment of the request's clock.
    Foundation::Date now() const { return clock ? clock->now() : Foundation::Clock::system().now(); }
};

// A provider of entries of type E.
template <TimelineEntry E>
class TimelineProvider {
public:
    using Entry = E;
    virtual ~TimelineProvider() = default;

    // Returns an entry to show while nothing is known; reads nothing.
    virtual E placeholder(const TimelineProviderContext& context) const = 0;
    // Calls `completion` exactly once with one entry.
    virtual void getSnapshot(const TimelineProviderContext& context, std::function<void(E)> completion) const = 0;
    // Calls `completion` exactly once with a timeline.
    virtual void getTimeline(const TimelineProviderContext& context,
                             std::function<void(Timeline<E>)> completion) const = 0;
};

}  // namespace WidgetKit
