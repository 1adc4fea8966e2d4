#include "VurizAnalytics/AnalyticsService.hpp"

#include "Foundation/Description.h"
#include "VurizFoundation/WordJoiner.h"
#include "VurizLogging/Logger.hpp"

namespace VurizAnalytics {

AnalyticsService::AnalyticsService(std::shared_ptr<SegmentAnalyticsTracking> segmentAnalytics,
                                   std::shared_ptr<CustomerIOScreenTracking> customerIOAnalyticsService,
                                   std::shared_ptr<SurveyAnalyticsTracking> surveyAnalyticsTracker,
                                   std::shared_ptr<SamplingRandomSource> random)
    : segmentAnalytics_(std::move(segmentAnalytics)),
      customerIO_(std::move(customerIOAnalyticsService)),
      survey_(std::move(surveyAnalyticsTracker)),
      random_(random ? std::move(random) : SamplingRandomSource::system()) {}

OptionalAnalyticsParameters AnalyticsService::cleaned(const OptionalAnalyticsParameters& parameters) {
    if (!parameters) return std::nullopt;
    return VurizFoundation::DictionaryExt::strippingWordJoiners(droppingAbsentValues(*parameters));
}

void AnalyticsService::track(const std::string& eventName, const OptionalAnalyticsParameters& parameters,
                             const OptionalAnalyticsParameters& options) {
    const auto properties = cleaned(parameters);
    segmentAnalytics_->track(eventName, properties, options);
    if (survey_) survey_->trackEvent(eventName, properties);
    std::string line = "Tracked event: '" + eventName + "'";
    if (properties) line += ", parameters: " + Foundation::description(Foundation::AnyValue(*properties));
    VurizLogging::Logger::debug(line + ".", VurizLogging::LogCategory::VIZAnalytics);
}

void AnalyticsService::track(const AnalyticsEvent& event, const OptionalAnalyticsParameters& parameters,
                             const OptionalAnalyticsParameters& options) {
    if (!shouldSend(event.sampleRate(), *random_)) return;
    track(std::string(event.name()), parameters, options);
}

void AnalyticsService::track(const std::string& screen, const OptionalAnalyticsParameters& parameters) {
    const auto properties = cleaned(parameters);
    segmentAnalytics_->screen(screen, properties);
    if (customerIO_) customerIO_->trackScreen(screen, properties);
    const std::string described = properties
                                      ? "Optional(" + Foundation::description(Foundation::AnyValue(*properties)) + ")"
                                      : std::string("nil");
    VurizLogging::Logger::debug("Track screen: '" + screen + "', properties: " + described + ".",
                                VurizLogging::LogCategory::VIZAnalytics);
}

void AnalyticsService::trackSmartReviewEvent(VIZAnalyticsEvent smartReviewEvent,
                                             const OptionalAnalyticsParameters& parameters,
                                             const OptionalAnalyticsParameters& options) {
    AnalyticsParameters params = parameters.value_or(AnalyticsParameters{});
    params["version"] = "personalized";
    track(std::string(rawValue(smartReviewEvent)), params, options);
}

}  // namespace VurizAnalytics
