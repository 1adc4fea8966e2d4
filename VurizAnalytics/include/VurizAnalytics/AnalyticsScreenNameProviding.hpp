// AnalyticsScreenNameProviding: a screen that knows the name it is tracked under. Tracked error
// alerts read the name from the presenting controller when it adopts this.
#pragma once

#include <string>

namespace VurizAnalytics {

class AnalyticsScreenNameProviding {
public:
    virtual ~AnalyticsScreenNameProviding() = default;

    // Returns the screen's analytics name.
    virtual std::string screenName() const = 0;

protected:
    AnalyticsScreenNameProviding() = default;
    AnalyticsScreenNameProviding(const AnalyticsScreenNameProviding&) = default;
    AnalyticsScreenNameProviding& operator=(const AnalyticsScreenNameProviding&) = default;
};

}  // namespace VurizAnalytics
