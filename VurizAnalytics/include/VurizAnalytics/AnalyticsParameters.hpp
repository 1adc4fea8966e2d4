// AnalyticsParameters: the text-keyed dictionaries that travel with analytics calls.
//
// Parameters and options are dictionaries of untyped values in which a value may be absent (an
// optional that held nothing); the whole dictionary is optional too, and an absent dictionary is
// not an empty one. `droppingAbsentValues` is the layer's one conversion to a dictionary of present
// values. Plain values; thread-safe to read.
//
//   AnalyticsParameters parameters{{"screen", "home"}, {"lessonId", std::optional<std::string>()}};
//   droppingAbsentValues(parameters)  // {"screen": "home"}
#pragma once

#include <optional>

#include "Foundation/AnyValue.h"

namespace VurizAnalytics {

// Text keys to values, some of which may be absent; sorted by key.
using AnalyticsParameters = Foundation::AnyValue::Dictionary;

// Parameters or options of one call: none, or a dictionary.
using OptionalAnalyticsParameters = std::optional<AnalyticsParameters>;

// Returns the dictionary without its entries whose value is absent. Only the top level is looked at:
// an absent value inside a nested list or dictionary stays.
AnalyticsParameters droppingAbsentValues(const AnalyticsParameters& parameters);

}  // namespace VurizAnalytics
