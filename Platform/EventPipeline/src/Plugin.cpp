/*
 * Gives a pipeline step its default behaviour: it holds its pipeline weakly, under a mutex, and
 * hands each event to the hook for its type.
 */
#include "EventPipeline/Plugin.h"

namespace EventPipeline {

std::shared_ptr<Pipeline> Plugin::analytics() const {
    std::lock_guard lock(mutex_);
    return analytics_.lock();
}

void Plugin::configure(const std::shared_ptr<Pipeline>& analytics) {
    std::lock_guard lock(mutex_);
    analytics_ = analytics;
}

void Plugin::update(const Settings&, UpdateType) {}

// An absent event stays absent and reaches no hook; otherwise the event is moved into one hook,
// whose result is returned.
std::optional<Event> Plugin::execute(std::optional<Event> event) {
    if (!event) return std::nullopt;
    switch (event->type) {
        case EventType::identify:
            return identify(std::move(*event));
        case EventType::track:
            return track(std::move(*event));
        case EventType::screen:
            return screen(std::move(*event));
        case EventType::group:
            return group(std::move(*event));
        case EventType::alias:
            return alias(std::move(*event));
    }
    // Reached only with a type that no case names: the event passes on unchanged.
    return event;
}

}  // namespace EventPipeline
