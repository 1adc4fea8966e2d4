/*
 * Checks that the shorter convenience overloads of AnalyticsProtocol end up in the right virtual
 * method with the right arguments. RecordingAnalytics overrides those methods and appends one Call
 * for each, tagged with the method it stands for. The tests call through a reference to the base
 * class and then inspect the recorded list, so an argument placed in the wrong slot or an overload
 * chosen wrongly shows as a mismatch.
 */
#include "VurizAnalytics/AnalyticsProtocol.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using VurizAnalytics::AnalyticsEvent;
using VurizAnalytics::AnalyticsParameters;
using VurizAnalytics::AnalyticsProtocol;
using VurizAnalytics::AnalyticsUserProperties;
using VurizAnalytics::OptionalAnalyticsParameters;
using VurizAnalytics::VIZAnalyticsEvent;

namespace {

// Records which requirement each call reached, with its arguments.
class RecordingAnalytics final : public AnalyticsProtocol {
public:
    // An argument that was left out, or that the method does not take, is recorded as nullopt,
    // which keeps it apart from an empty dictionary.
    struct Call {
        std::string requirement;
        std::string name;
        OptionalAnalyticsParameters parameters;
        OptionalAnalyticsParameters options;
        std::optional<AnalyticsEvent> event;

        // Memberwise comparison lets a test check a whole call at once, the event's rate included.
        friend bool operator==(const Call&, const Call&) = default;
    };
    std::vector<Call> calls;

    using AnalyticsProtocol::track;
    using AnalyticsProtocol::trackSmartReviewEvent;

    void track(const std::string& screen, const OptionalAnalyticsParameters& parameters) override {
        calls.push_back({"screen", screen, parameters, std::nullopt, std::nullopt});
    }
    void track(const AnalyticsEvent& event, const OptionalAnalyticsParameters& parameters,
               const OptionalAnalyticsParameters& options) override {
        calls.push_back({"event", std::string(event.name()), parameters, options, event});
    }
    // Records just that the call happened; the properties are not kept.
    void track(const AnalyticsUserProperties&) override { calls.push_back({"userProperties", "", {}, {}, {}}); }
    void trackSmartReviewEvent(VIZAnalyticsEvent event, const OptionalAnalyticsParameters& parameters,
                               const OptionalAnalyticsParameters& options) override {
        // Wrapping the case in an AnalyticsEvent lets smart review calls share the same Call
        // layout as ordinary events.
        calls.push_back({"smartReview", std::string(rawValue(event)), parameters, options, AnalyticsEvent(event)});
    }
    void trackLifecycleScreen(const std::string& screen, const OptionalAnalyticsParameters& parameters) override {
        calls.push_back({"lifecycleShown", screen, parameters, std::nullopt, std::nullopt});
    }
    void leaveLifecycleScreen(const std::string& screen) override {
        calls.push_back({"lifecycleLeft", screen, std::nullopt, std::nullopt, std::nullopt});
    }
};

const AnalyticsParameters parameters{{"screenName", "Home"}};
const AnalyticsParameters options{{"integrations", AnalyticsParameters{{"All", false}}}};

}  // namespace

TEST(AnalyticsProtocol, EventConveniencesForwardWithoutOptions) {
    RecordingAnalytics analytics;
    AnalyticsProtocol& protocol = analytics;
    protocol.track(VIZAnalyticsEvent::screenshotCaptured, parameters);
    // With parameters nullopt and options filled, swapping the two while forwarding would be
    // noticed.
    protocol.track(VIZAnalyticsEvent::errorDisplayed, std::nullopt, options);
    protocol.track(AnalyticsEvent("Sampled", 0.5), parameters);

    using Call = RecordingAnalytics::Call;
    ASSERT_EQ(analytics.calls.size(), 3u);
    EXPECT_EQ(analytics.calls[0], (Call{"event", "Screenshot Captured", parameters, std::nullopt,
                                        AnalyticsEvent(VIZAnalyticsEvent::screenshotCaptured)}));
    EXPECT_EQ(analytics.calls[1], (Call{"event", "Error Displayed", std::nullopt, options,
                                        AnalyticsEvent(VIZAnalyticsEvent::errorDisplayed)}));
    // The rate 0.5 has to survive forwarding, since event equality includes it.
    EXPECT_EQ(analytics.calls[2], (Call{"event", "Sampled", parameters, std::nullopt, AnalyticsEvent("Sampled", 0.5)}));
}

TEST(AnalyticsProtocol, SmartReviewConveniencesForwardWithoutOptions) {
    RecordingAnalytics analytics;
    AnalyticsProtocol& protocol = analytics;
    protocol.trackSmartReviewEvent(VIZAnalyticsEvent::smartReviewConceptRemoveTapped);
    protocol.trackSmartReviewEvent(VIZAnalyticsEvent::smartReviewConceptRestoreTapped, parameters);

    ASSERT_EQ(analytics.calls.size(), 2u);
    EXPECT_EQ(analytics.calls[0].requirement, "smartReview");
    // The text comes from rawValue and differs from the enumerator's name: ConceptRemoveTapped
    // reads as Don't Review Concept.
    EXPECT_EQ(analytics.calls[0].name, "Smart Review Don't Review Concept Tapped");
    EXPECT_EQ(analytics.calls[0].parameters, std::nullopt);
    EXPECT_EQ(analytics.calls[0].options, std::nullopt);
    EXPECT_EQ(analytics.calls[1].name, "Smart Review Restore Concept Tapped");
    EXPECT_EQ(analytics.calls[1].parameters, parameters);
    EXPECT_EQ(analytics.calls[1].options, std::nullopt);
}

TEST(AnalyticsProtocol, ScreenNameAndEventOverloadsStayApart) {
    RecordingAnalytics analytics;
    AnalyticsProtocol& protocol = analytics;
    // The literal is also the text of errorDisplayed. A plain string with parameters still has to
    // pick the screen overload, or a screen would be counted as an event.
    protocol.track("Error Displayed", parameters);
    ASSERT_EQ(analytics.calls.size(), 1u);
    EXPECT_EQ(analytics.calls[0].requirement, "screen");
}
