/*
 * Drives the service with recording doubles and a random source fixed to one step. Events go to
 * Segment and then to the survey service, screens to Segment and then to customerIO, and the
 * shared journal records that order. Both receivers get the same cleaned parameters. Smart review
 * events have an entry point of their own that adds a version and skips the sampling.
 */
#include "VurizAnalytics/AnalyticsService.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "VurizAnalytics/Testing/FixedSamplingRandomSource.hpp"
#include "support/HostDoubles.hpp"
#include "support/RecordedLog.hpp"

namespace VurizAnalytics {
namespace {

using Foundation::AnyValue;

class AnalyticsServiceTest : public ::testing::Test {
protected:
    testing::RecordedLog log;
    testing::Journal journal = testing::makeJournal();
    std::shared_ptr<testing::JournalSegment> segment = std::make_shared<testing::JournalSegment>(journal);
    std::shared_ptr<testing::JournalCustomerIO> customerIO = std::make_shared<testing::JournalCustomerIO>(journal);
    std::shared_ptr<testing::JournalSurvey> survey = std::make_shared<testing::JournalSurvey>(journal);
    // One quarter of the range, which acts as a draw of 0.25.
    std::shared_ptr<VurizAnalytics::testing::FixedSamplingRandomSource> random =
        std::make_shared<VurizAnalytics::testing::FixedSamplingRandomSource>(SamplingRandomSource::stepCount / 4);
    AnalyticsService service{segment, customerIO, survey, random};
};

TEST_F(AnalyticsServiceTest, CleansParametersOnceForBothDestinations) {
    struct Case {
        const char* name;
        OptionalAnalyticsParameters parameters;
        OptionalAnalyticsParameters expected;
    };
    // Absent parameters stay absent, while a dictionary whose entries are all absent becomes an
    // empty one. The word joiner U+2060 is removed even from a string in an array inside a
    // dictionary, and the number 3 passes unchanged.
    const std::vector<Case> cases{
        {"absent", std::nullopt, std::nullopt},
        {"allAbsent", AnalyticsParameters{{"a", std::optional<int>()}}, AnalyticsParameters{}},
        {"wordJoinersAtDepth",
         AnalyticsParameters{{"t", "a\u2060b"},
                             {"m", AnyValue::Dictionary{{"x", AnyValue::Array{"c\u2060d"}}}},
                             {"gone", std::optional<int>()},
                             {"n", 3}},
         AnalyticsParameters{{"t", "ab"}, {"m", AnyValue::Dictionary{{"x", AnyValue::Array{"cd"}}}}, {"n", 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The options hold an empty context, which must reach Segment as it is rather than be
        // cleaned away.
        service.track("Event", c.parameters, AnalyticsParameters{{"context", AnyValue::Dictionary{}}});
        EXPECT_EQ(segment->mock.tracks().back().properties, c.expected);
        EXPECT_EQ(segment->mock.tracks().back().options, (AnalyticsParameters{{"context", AnyValue::Dictionary{}}}));
        EXPECT_EQ(survey->eventProperties.back(), c.expected);
        // An explicit std::string with one dictionary selects the screen overload; the
        // three-argument calls track events.
        service.track(std::string("Screen"), c.parameters);
        EXPECT_EQ(segment->mock.screens().back().properties, c.expected);
        EXPECT_EQ(customerIO->screenProperties.back(), c.expected);
    }
    // Three rounds of four calls, one round for each case.
    EXPECT_EQ(*journal, (std::vector<std::string>{
                            "segment.track Event", "survey.trackEvent Event", "segment.screen Screen",
                            "customerIO.trackScreen Screen", "segment.track Event", "survey.trackEvent Event",
                            "segment.screen Screen", "customerIO.trackScreen Screen", "segment.track Event",
                            "survey.trackEvent Event", "segment.screen Screen", "customerIO.trackScreen Screen"}));
}

TEST_F(AnalyticsServiceTest, LogsEachEventAndScreen) {
    service.track("Plain", std::nullopt, std::nullopt);
    service.track("Cleaned", AnalyticsParameters{{"a", std::optional<int>()}}, std::nullopt);
    service.track(std::string("Home"), std::nullopt);
    const auto texts = log.systemLogTexts();
    auto logged = [&](const std::string& line) {
        return std::any_of(texts.begin(), texts.end(),
                           [&](const std::string& text) { return text.find(line) != std::string::npos; });
    };
    // An event without parameters is logged without that part, whereas a screen prints nil; [:] is
    // an empty dictionary after cleaning.
    EXPECT_TRUE(logged("Tracked event: 'Plain'.")) << ::testing::PrintToString(texts);
    EXPECT_TRUE(logged("Tracked event: 'Cleaned', parameters: [:]."));
    EXPECT_TRUE(logged("Track screen: 'Home', properties: nil."));
}

TEST_F(AnalyticsServiceTest, SamplesEventsBelowRateOne) {
    struct Case {
        const char* name;
        double rate;
        bool sent;
        int draws;
    };
    // The rate is compared with the fixed 0.25: 0.5 sends, 0.2 drops. Rates of 1.0 or more cost no
    // draw, and NaN draws once and drops.
    const Case cases[] = {{"one", 1.0, true, 0},           {"above", 2.5, true, 0},      {"zero", 0.0, false, 1},
                          {"nan", std::nan(""), false, 1}, {"above draw", 0.5, true, 1}, {"below draw", 0.2, false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        random->draws = 0;
        const auto before = segment->mock.tracks().size();
        service.track(AnalyticsEvent("Sampled", c.rate), std::nullopt, std::nullopt);
        EXPECT_EQ(segment->mock.tracks().size() - before, c.sent ? 1u : 0u);
        EXPECT_EQ(random->draws, c.draws);
    }
}

TEST_F(AnalyticsServiceTest, SmartReviewEventsArePersonalizedAndNeverSampled) {
    // The top step would drop an event at a rate below 1.0; the zero draws at the end show that
    // the source is not asked at all.
    random->step = SamplingRandomSource::stepCount;
    service.trackSmartReviewEvent(VIZAnalyticsEvent::errorDisplayed, AnalyticsParameters{{"version", "old"}, {"k", 1}},
                                  std::nullopt);
    // The service's version replaces the caller's old one, and the other parameter stays.
    EXPECT_EQ(segment->mock.tracks().back(),
              (MockSegmentAnalytics::Track{"Error Displayed",
                                           AnalyticsParameters{{"version", "personalized"}, {"k", 1}}, std::nullopt}));
    service.trackSmartReviewEvent(VIZAnalyticsEvent::errorDisplayed, std::nullopt, std::nullopt);
    EXPECT_EQ(segment->mock.tracks().back().properties, (AnalyticsParameters{{"version", "personalized"}}));
    EXPECT_EQ(random->draws, 0);
}

}  // namespace
}  // namespace VurizAnalytics
