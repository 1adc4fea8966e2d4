// The streak countdown's texts in every language, state and presentation, laid out with the real
// fonts as the widget host places the lock-screen banner and the expanded island on both phones:
// no text is cut while the room its layout gives it holds it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DeclarativeUI/DeclarativeUI.h"
#include "DeclarativeUI/ViewRef.h"
#include "Dispatch/MainQueue.h"
#include "VurizLocalization/Localizer.h"
#include "VurizLocalization/VurizLanguage.h"
#include "VurizWidgetExtension/LiveActivities/StreakCountdownLiveActivityWidget.h"

namespace VurizWidgetExtension {
namespace countdown_texts {

using namespace DeclarativeUI;
using VurizLocalization::VurizLanguage;

const Foundation::Date now = Foundation::Date::withTimeIntervalSince1970(1'797'291'000);

struct NamedState {
    std::string name;
    StreakCountdownContentState state;
};

// The eight scenes while counting down, then the three final states.
std::vector<NamedState> allStates() {
    std::vector<NamedState> states;
    for (int bucket = 0; bucket < 8; ++bucket) {
        states.push_back({"bucket_" + std::to_string(bucket),
                          StreakCountdownContentState::make(now + 2 * 3600, 1234, bucket, "2026-12-14", 1)});
    }
    auto final = [](std::int64_t streak, std::optional<std::int64_t> lessons) {
        auto state = StreakCountdownContentState::make(now - 60, streak, 2, "2026-12-14", 2);
        state.isFinal = true;
        state.repairLessons = lessons;
        if (lessons) state.repairStreakCount = streak;
        return state;
    };
    states.push_back({"repair", final(1234, 2)});
    states.push_back({"frozen", final(1234, std::nullopt)});
    states.push_back({"lost", final(0, std::nullopt)});
    return states;
}

// The presentations as the widget host frames them on a screen `screen` points wide.
std::unique_ptr<ViewHost> present(const StreakCountdownContentState& state, bool lockScreen, CGFloat screen) {
    const StreakCountdownLiveActivityWidget::ViewContext context{{"card", std::nullopt}, state};
    ViewHost::Options options;
    options.textMeasurer = makePangoTextMeasurer();
    options.date = now;
    View root;
    if (lockScreen) {
        root = StreakCountdownLiveActivityWidget::lockScreen(context).frame(screen - 32, std::nullopt);
        options.proposal = {screen - 32, std::nullopt};
    } else {
        root = StreakCountdownLiveActivityWidget::dynamicIsland(context).expandedContent().frame(
            FlexibleFrame{.minWidth = screen - 22,
                          .maxWidth = screen - 22,
                          .minHeight = 84,
                          .maxHeight = 160,
                          .alignment = Alignment::top()});
        options.proposal = {screen - 22, std::nullopt};
        options.environment.colorScheme = ColorScheme::dark;
    }
    auto host = std::make_unique<ViewHost>(root, options);
    host->update();
    return host;
}

// Whether `text` at the smallest size it may shrink to fits `room` within its line limit.
bool roomHolds(const ViewRef& text, CGSize room) {
    const EnvironmentValues& e = text.environment();
    const UIKit::UIFont font = e.font.value_or(Font::body()).uiFont();
    const double scale = e.minimumScaleFactor;
    const std::string shown = *text.text();
    const TextMeasurement m = makePangoTextMeasurer()->measure({.text = shown,
                                                                .font = font.withSize(font.pointSize() * scale),
                                                                .tracking = e.tracking * scale,
                                                                .maxWidth = room.width,
                                                                .maxLines = e.lineLimit});
    return !m.truncated && m.size.height <= room.height + 1e-3;
}

class StreakCountdownTexts : public ::testing::TestWithParam<VurizLanguage> {
protected:
    void SetUp() override {
        previous_ = VurizLocalization::Localizer::current();
        auto localizer = std::make_shared<VurizLocalization::Localizer>();
        localizer->set(GetParam());
        VurizLocalization::Localizer::install(localizer);
    }
    void TearDown() override { VurizLocalization::Localizer::install(previous_); }

    Dispatch::MainQueueTestScope mainQueue;

private:
    std::shared_ptr<VurizLocalization::Localizer> previous_;
};

TEST_P(StreakCountdownTexts, NoTextIsCutWhileTheRoomItsLayoutGivesHoldsIt) {
    int checked = 0;
    for (const NamedState& s : allStates()) {
        for (const bool lockScreen : {true, false}) {
            SCOPED_TRACE(s.name + (lockScreen ? " lockScreen" : " expanded"));
            const auto host = present(s.state, lockScreen, 393);
            for (const ViewRef& text : host->root().findAll("Text")) {
                const auto drawn = text.drawnText();
                if (!drawn) continue;
                ++checked;
                const CGSize room = text.frame(0)->size;
                EXPECT_FALSE(drawn->measurement.truncated && roomHolds(text, room))
                    << '"' << *text.text() << "\" is cut to " << drawn->measurement.lineCount << " lines at "
                    << drawn->scale << " in " << room.width << " x " << room.height;
            }
        }
    }
    EXPECT_GE(checked, 11 * 2 * 2);  // at least the subtitle and its sizing layer everywhere
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, StreakCountdownTexts, ::testing::ValuesIn(VurizLanguage::allCases),
                         [](const ::testing::TestParamInfo<VurizLanguage>& info) {
                             std::string name(info.param.rawValue());
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

}  // namespace countdown_texts
}  // namespace VurizWidgetExtension
