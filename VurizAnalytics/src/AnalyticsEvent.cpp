#include "VurizAnalytics/AnalyticsEvent.hpp"

namespace VurizAnalytics {

std::string_view AnalyticsEvent::name() const {
    if (const auto* event = std::get_if<VIZAnalyticsEvent>(&storage_)) return rawValue(*event);
    return std::get<Named>(storage_).name;
}

double AnalyticsEvent::sampleRate() const {
    if (const auto* event = std::get_if<VIZAnalyticsEvent>(&storage_)) return VurizAnalytics::sampleRate(*event);
    return std::get<Named>(storage_).sampleRate;
}

std::optional<VIZAnalyticsEvent> AnalyticsEvent::catalogueEvent() const {
    if (const auto* event = std::get_if<VIZAnalyticsEvent>(&storage_)) return *event;
    return std::nullopt;
}

}  // namespace VurizAnalytics
