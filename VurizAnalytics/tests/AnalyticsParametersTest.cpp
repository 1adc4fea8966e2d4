/*
 * Shows which entries survive droppingAbsentValues, which looks at top-level values and leaves
 * nested ones as they are.
 */
#include "VurizAnalytics/AnalyticsParameters.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using Foundation::AnyValue;
using VurizAnalytics::AnalyticsParameters;
using VurizAnalytics::droppingAbsentValues;

TEST(AnalyticsParameters, DroppingAbsentValuesKeepsEveryPresentValue) {
    // An explicit null is a value and stays, as do false and the empty string. The absent values
    // inside nested and list stay too, since only the outer entries are filtered.
    const AnalyticsParameters parameters{
        {"absent", std::optional<std::string>()},
        {"null", AnyValue::null},
        {"false", false},
        {"empty", ""},
        {"nested", AnyValue::Dictionary{{"inner", AnyValue()}}},
        {"list", AnyValue::Array{AnyValue()}},
    };
    EXPECT_EQ(droppingAbsentValues(parameters), (AnalyticsParameters{
                                                    {"null", AnyValue::null},
                                                    {"false", false},
                                                    {"empty", ""},
                                                    {"nested", AnyValue::Dictionary{{"inner", AnyValue()}}},
                                                    {"list", AnyValue::Array{AnyValue()}},
                                                }));
    // Removing the last entry leaves an empty dictionary.
    EXPECT_EQ(droppingAbsentValues({{"only", AnyValue()}}), AnalyticsParameters{});
}
