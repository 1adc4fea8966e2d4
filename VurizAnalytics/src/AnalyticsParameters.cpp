#include "VurizAnalytics/AnalyticsParameters.hpp"

namespace VurizAnalytics {

AnalyticsParameters droppingAbsentValues(const AnalyticsParameters& parameters) {
    AnalyticsParameters present;
    for (const auto& [key, value] : parameters) {
        if (!value.isAbsent()) present.emplace_hint(present.end(), key, value);
    }
    return present;
}

}  // namespace VurizAnalytics
