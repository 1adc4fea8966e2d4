/*
 * Pins down how an AnalyticsEvent is built and compared, both from a catalogue case and from a
 * free name with an optional sample rate.
 */
#include "VurizAnalytics/AnalyticsEvent.hpp"

#include <gtest/gtest.h>

#include <cmath>

using VurizAnalytics::AnalyticsEvent;
using VurizAnalytics::VIZAnalyticsEvent;

TEST(AnalyticsEvent, CatalogueCaseKeepsItsCaseNameAndRate) {
    const AnalyticsEvent event = VIZAnalyticsEvent::errorDisplayed;
    EXPECT_EQ(event.name(), "Error Displayed");
    EXPECT_EQ(event.sampleRate(), 1.0);
    EXPECT_EQ(event.catalogueEvent(), VIZAnalyticsEvent::errorDisplayed);
}

// The name matches the text of errorDisplayed exactly, yet no catalogue lookup happens:
// catalogueEvent stays empty. Leaving the rate out gives 1.0.
TEST(AnalyticsEvent, EventFromANameIsNoCatalogueCase) {
    const AnalyticsEvent event("Error Displayed", 0.25);
    EXPECT_EQ(event.name(), "Error Displayed");
    EXPECT_EQ(event.sampleRate(), 0.25);
    EXPECT_EQ(event.catalogueEvent(), std::nullopt);
    EXPECT_EQ(AnalyticsEvent("Custom").sampleRate(), 1.0);
}

TEST(AnalyticsEvent, EqualityTellsCatalogueCasesFromNamedEvents) {
    EXPECT_EQ(AnalyticsEvent(VIZAnalyticsEvent::signedIn), AnalyticsEvent(VIZAnalyticsEvent::signedIn));
    EXPECT_NE(AnalyticsEvent(VIZAnalyticsEvent::signedIn), AnalyticsEvent(VIZAnalyticsEvent::signedUp));
    // Same name and rate, but one is the catalogue case and the other is not.
    EXPECT_NE(AnalyticsEvent(VIZAnalyticsEvent::signedIn), AnalyticsEvent("signedIn", 1.0));
    // With no catalogue case on either side, name and rate together decide, so 0.5 and 0.25
    // differ.
    EXPECT_EQ(AnalyticsEvent("A", 0.5), AnalyticsEvent("A", 0.5));
    EXPECT_NE(AnalyticsEvent("A", 0.5), AnalyticsEvent("A", 0.25));
}
