// AnalyticsEvent: a trackable event as the analytics interface takes it: its name and its sampling
// rate (the share of its occurrences that are sent; 1 or more means every one).
//
// A value: a catalogue case converts to one implicitly and keeps its case, so a receiver can ask
// which catalogue event it got (`catalogueEvent()`); an event from outside the catalogue is made
// from its name and rate. Two events are equal when both are the same catalogue case, or both are
// outside the catalogue with the same name and rate. Cheap to copy for catalogue cases (no
// allocation); thread-safe to read.
//
//   AnalyticsEvent event = VIZAnalyticsEvent::errorDisplayed;        // name "Error Displayed", rate 1
//   AnalyticsEvent sampled("Scroll Performance Sampled", 0.01);
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "VurizAnalytics/VIZAnalyticsEvent.hpp"

namespace VurizAnalytics {

class AnalyticsEvent {
public:
    // Makes the event of a catalogue case: its event name, rate 1.
    AnalyticsEvent(VIZAnalyticsEvent event) : storage_(event) {}  // NOLINT: a case is an event
    // Makes an event outside the catalogue.
    explicit AnalyticsEvent(std::string name, double sampleRate = 1.0) : storage_(Named{std::move(name), sampleRate}) {}

    // Returns the event name; valid while this value lives.
    std::string_view name() const;
    // Returns the sampling rate.
    double sampleRate() const;
    // Returns the catalogue case this event is, or none for an event made from a name.
    std::optional<VIZAnalyticsEvent> catalogueEvent() const;

    friend bool operator==(const AnalyticsEvent&, const AnalyticsEvent&) = default;

private:
    struct Named {
        std::string name;
        double sampleRate;

        friend bool operator==(const Named&, const Named&) = default;
    };
    std::variant<VIZAnalyticsEvent, Named> storage_;
};

}  // namespace VurizAnalytics
