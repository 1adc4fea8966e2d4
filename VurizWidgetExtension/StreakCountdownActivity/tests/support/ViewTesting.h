// Test helpers for the streak-countdown views: English texts, a host on the fixed-metric measurer
// at a fixed date, and content states for each phase.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "DeclarativeUI/Color.h"
#include "DeclarativeUI/Environment.h"
#include "DeclarativeUI/TextMeasurer.h"
#include "DeclarativeUI/ViewHost.h"
#include "Dispatch/MainQueue.h"
#include "StreakCountdownActivity/StreakCountdownActivityAttributes.h"
#include "VurizLocalization/Localizer.h"

namespace StreakCountdownActivity::testing {

using ContentState = StreakCountdownActivityAttributes::ContentState;

inline const Foundation::Date renderDate = Foundation::Date::withTimeIntervalSince1970(1'700'000'000);

// A state counting down in `artBucket` with `secondsLeft` until the deadline at `renderDate`.
inline ContentState counting(std::int64_t artBucket, double secondsLeft = 3600, std::int64_t streak = 12) {
    return ContentState::make(renderDate + secondsLeft, streak, artBucket, "2026-12-14", 1);
}

// A final state: repair when lessons are given, else frozen (streak above 0) or lost (streak 0).
inline ContentState ended(std::int64_t streak, std::optional<std::int64_t> repairLessons = std::nullopt,
                          std::optional<std::int64_t> repairStreakCount = std::nullopt, std::int64_t artBucket = 0) {
    ContentState state = counting(artBucket, 0, streak);
    state.isFinal = true;
    state.repairLessons = repairLessons;
    state.repairStreakCount = repairStreakCount;
    return state;
}

// Returns host options for a proposal, on the fixed-metric measurer at `renderDate`.
inline DeclarativeUI::ViewHost::Options options(DeclarativeUI::ProposedViewSize proposal) {
    static const auto measurer = std::make_shared<const DeclarativeUI::FixedMetricTextMeasurer>();
    DeclarativeUI::ViewHost::Options o;
    o.proposal = proposal;
    o.textMeasurer = measurer;
    o.date = renderDate;
    return o;
}

// Installs an English localizer for the test and puts the previous one back afterwards; gives the
// test a main queue.
class ViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = VurizLocalization::Localizer::current();
        auto english = std::make_shared<VurizLocalization::Localizer>();
        english->set(VurizLocalization::VurizLanguage::english);
        VurizLocalization::Localizer::install(english);
    }
    void TearDown() override { VurizLocalization::Localizer::install(previous_); }

    Dispatch::MainQueueTestScope mainQueue;

private:
    std::shared_ptr<VurizLocalization::Localizer> previous_;
};

// Returns the colour as "#RRGGBB" with the alpha in hundredths ("#520404/100").
inline std::string hexOf(const DeclarativeUI::Color& color) {
    const auto c = color.resolve(DeclarativeUI::ColorScheme::light);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X/%d", static_cast<int>(c.red * 255 + 0.5),
                  static_cast<int>(c.green * 255 + 0.5), static_cast<int>(c.blue * 255 + 0.5),
                  static_cast<int>(c.opacity * 100 + 0.5));
    return buffer;
}

}  // namespace StreakCountdownActivity::testing
