/*
 * Stands in for real analytics by keeping calls in memory and logging screens, events and user
 * properties as readable text. Ordinary and smart review events share one list, whose newest entry
 * lastTrackedEvent returns. Optional callbacks let the owner react as an event or lifecycle screen
 * is recorded.
 */
#include "VurizAnalytics/MockAnalytics.hpp"

#include <string_view>

#include "Foundation/Description.h"
#include "VurizLogging/Logger.hpp"

namespace VurizAnalytics {
namespace {

using VurizLogging::Logger;

constexpr std::string_view prefix = "🔧 [MOCK ANALYTICS] ";

// Appends "\n   <label>: <dictionary without absent values>" when `values` is present.
void appendDictionary(std::string& line, std::string_view label, const OptionalAnalyticsParameters& values) {
    if (!values) return;
    line += "\n   ";
    line += label;
    line += ": ";
    line += Foundation::description(droppingAbsentValues(*values));
}

// For kind "Screen" and name "Home" without parameters, the text is the prefix followed by
// "Screen: Home" and no Parameters line.
std::string line(std::string_view kind, std::string_view name, const OptionalAnalyticsParameters& parameters) {
    std::string text(prefix);
    text += kind;
    text += ": ";
    text += name;
    appendDictionary(text, "Parameters", parameters);
    return text;
}

}  // namespace

std::optional<MockAnalytics::TrackedEvent> MockAnalytics::lastTrackedEvent() const {
    // Calling back() on an empty vector is undefined, so this check has to come first.
    if (trackedEvents_.empty()) return std::nullopt;
    return trackedEvents_.back();
}

void MockAnalytics::track(const std::string& screen, const OptionalAnalyticsParameters& parameters) {
    // trackedScreen holds just the latest screen, while trackedScreens_ keeps the history.
    trackedScreen = TrackedScreen{screen, parameters};
    trackedScreens_.push_back(*trackedScreen);
    Logger::info(line("Screen", screen, parameters), Logger::Category::VIZAnalytics);
}

void MockAnalytics::track(const AnalyticsEvent& event, const OptionalAnalyticsParameters& parameters,
                          const OptionalAnalyticsParameters& options) {
    // Recorded before the callback runs, so onTrack can already find this event through
    // lastTrackedEvent.
    trackedEvents_.push_back({event, parameters});
    if (onTrack) onTrack(event, parameters);
    std::string text = line("Event", event.name(), parameters);
    appendDictionary(text, "Options", options);
    // A rate of 0.5 adds this line; a rate of 1.0 adds nothing.
    if (event.sampleRate() < 1.0) text += "\n   Sample Rate: " + Foundation::description(event.sampleRate());
    Logger::info(text, Logger::Category::VIZAnalytics);
}

void MockAnalytics::track(const AnalyticsUserProperties& userProperties) {
    trackedUserProperties = userProperties;
    Logger::info(std::string(prefix) + "Tracked User Properties: " + description(userProperties),
                 Logger::Category::general);
}

void MockAnalytics::trackSmartReviewEvent(VIZAnalyticsEvent smartReviewEvent,
                                          const OptionalAnalyticsParameters& parameters,
                                          const OptionalAnalyticsParameters&) {
    // Goes into the same list as ordinary events, but onTrack is not called and the options are
    // ignored.
    trackedEvents_.push_back({smartReviewEvent, parameters});
    Logger::info(line("Smart Review Event", rawValue(smartReviewEvent), parameters), Logger::Category::VIZAnalytics);
}

void MockAnalytics::trackLifecycleScreen(const std::string& screen, const OptionalAnalyticsParameters& parameters) {
    // Lifecycle screens have their own list, apart from trackedScreens_, and are not logged.
    trackedLifecycleScreens_.push_back({screen, parameters});
    if (onLifecycleScreen) onLifecycleScreen(screen, parameters);
}

void MockAnalytics::leaveLifecycleScreen(const std::string& screen) { leftLifecycleScreens_.push_back(screen); }

// Vendor events are accepted and dropped, neither recorded nor logged.
void MockAnalytics::trackVendorEvent(const AppEvents::EventName&, std::optional<double>,
                                     const OptionalAnalyticsParameters&, const std::optional<AppEvents::Parameters>&) {}

// Empties the recorded screens and events. The callbacks stay set and go on firing, and
// trackedUserProperties keeps its value.
void MockAnalytics::reset() {
    trackedEvents_.clear();
    trackedScreens_.clear();
    trackedLifecycleScreens_.clear();
    leftLifecycleScreens_.clear();
    trackedScreen.reset();
}

}  // namespace VurizAnalytics
