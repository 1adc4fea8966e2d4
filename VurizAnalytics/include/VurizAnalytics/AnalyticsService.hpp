// AnalyticsService: where a tracked event or screen view leaves the analytics layer.
//
// Parameters are cleaned once per call (absent values dropped, word joiners removed at any depth;
// absent parameters stay absent, an empty map stays empty) and the one cleaned map goes first to
// the pipeline client and then to the second destination: events to the in-app survey tracker,
// screens to the customer-messaging screen tracker. Options reach only the pipeline client, as
// given. An event below rate 1 is sampled with a draw from the injected random source; a dropped
// event leaves no trace. Smart-review events carry "version" = "personalized" and are never
// sampled. No state besides the collaborators; runs on the caller's thread, no locks.
//
//   service.track(AnalyticsEvent(VIZAnalyticsEvent::errorDisplayed), parameters, std::nullopt);
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "VurizAnalytics/AnalyticsEvent.hpp"
#include "VurizAnalytics/AnalyticsParameters.hpp"
#include "VurizAnalytics/AnalyticsSampling.hpp"
#include "VurizAnalytics/SegmentAnalyticsTracking.hpp"
#include "SharedModels/LanguagePairModel.hpp"
#include "VurizAnalytics/VIZAnalyticsEvent.hpp"

namespace VurizAnalytics {

// The customer-messaging service's screen tracking; supplied by the host.
class CustomerIOScreenTracking {
public:
    virtual ~CustomerIOScreenTracking() = default;
    virtual void trackScreen(const std::string& name, const OptionalAnalyticsParameters& properties) = 0;
};

// The in-app survey service's tracker; supplied by the host.
class SurveyAnalyticsTracking {
public:
    virtual ~SurveyAnalyticsTracking() = default;
    virtual void activate() = 0;
    virtual void screenShown(const std::string& name) = 0;
    virtual void screenLeft(const std::string& name) = 0;
    virtual void trackEvent(const std::string& name, const OptionalAnalyticsParameters& properties) = 0;
    virtual void identify(const std::string& userId,
                          const std::optional<SharedModels::LanguagePairModel>& languagePair) = 0;
    virtual void reset() = 0;
};

class AnalyticsService {
public:
    // Null random source: the system's cryptographically secure one.
    AnalyticsService(std::shared_ptr<SegmentAnalyticsTracking> segmentAnalytics,
                     std::shared_ptr<CustomerIOScreenTracking> customerIOAnalyticsService,
                     std::shared_ptr<SurveyAnalyticsTracking> surveyAnalyticsTracker,
                     std::shared_ptr<SamplingRandomSource> random = nullptr);

    // Cleans, then forwards to the pipeline client and the survey tracker, and logs.
    void track(const std::string& eventName, const OptionalAnalyticsParameters& parameters,
               const OptionalAnalyticsParameters& options);
    // Samples by the event's rate, then tracks it by name.
    void track(const AnalyticsEvent& event, const OptionalAnalyticsParameters& parameters,
               const OptionalAnalyticsParameters& options);
    // Cleans, then forwards to the pipeline client and the customer-messaging screen tracker, and logs.
    void track(const std::string& screen, const OptionalAnalyticsParameters& parameters);
    // Adds "version" = "personalized" and tracks the event's raw value, unsampled.
    void trackSmartReviewEvent(VIZAnalyticsEvent smartReviewEvent, const OptionalAnalyticsParameters& parameters,
                               const OptionalAnalyticsParameters& options);

    // Returns the parameters cleaned as every call cleans them.
    static OptionalAnalyticsParameters cleaned(const OptionalAnalyticsParameters& parameters);

    const std::shared_ptr<SegmentAnalyticsTracking>& segmentAnalytics() const { return segmentAnalytics_; }
    const std::shared_ptr<CustomerIOScreenTracking>& customerIOAnalyticsService() const { return customerIO_; }
    const std::shared_ptr<SurveyAnalyticsTracking>& surveyAnalyticsTracker() const { return survey_; }

private:
    std::shared_ptr<SegmentAnalyticsTracking> segmentAnalytics_;
    std::shared_ptr<CustomerIOScreenTracking> customerIO_;
    std::shared_ptr<SurveyAnalyticsTracking> survey_;
    std::shared_ptr<SamplingRandomSource> random_;
};

}  // namespace VurizAnalytics
