/*
 * Looks up an event's text by enum position, giving an empty string for positions past the table.
 */
#include "VurizAnalytics/VIZAnalyticsEvent.hpp"

namespace VurizAnalytics {

std::string description(VIZAnalyticsEvent event) {
    const auto names = detail::caseNameTable();
    const auto index = static_cast<std::size_t>(event);
    return index < names.size() ? std::string(names[index]) : std::string();
}

}  // namespace VurizAnalytics
