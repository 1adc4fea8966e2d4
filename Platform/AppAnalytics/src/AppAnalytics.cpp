/*
 * Keeps whether a default app is configured and its instance id under one mutex, and counts the
 * events that pass through the pipeline destination.
 */
#include "AppAnalytics/AppAnalytics.h"

namespace AppAnalytics {

AppAnalytics& AppAnalytics::shared() {
    static AppAnalytics service;
    return service;
}

bool AppAnalytics::isDefaultAppConfigured() const {
    std::lock_guard lock(mutex_);
    return configured_;
}

std::optional<std::string> AppAnalytics::appInstanceId() const {
    std::lock_guard lock(mutex_);
    // Configuring with "" therefore gives a configured app that still answers no id.
    if (!configured_ || appInstanceId_.empty()) return std::nullopt;
    return appInstanceId_;
}

void AppAnalytics::configure(std::string appInstanceId) {
    std::lock_guard lock(mutex_);
    configured_ = true;
    appInstanceId_ = std::move(appInstanceId);
}

void AppAnalytics::resetForTesting() {
    std::lock_guard lock(mutex_);
    configured_ = false;
    appInstanceId_.clear();
}

std::optional<EventPipeline::Event> PipelineDestination::execute(std::optional<EventPipeline::Event> event) {
    // An empty optional isn't counted; either way the input is returned unchanged.
    if (event) ++received_;
    return event;
}

}  // namespace AppAnalytics
