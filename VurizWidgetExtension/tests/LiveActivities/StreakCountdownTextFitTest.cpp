// The streak countdown's texts in every language, state and presentation, laid out with the real
// fonts as the widget host places the lock-screen banner and the expanded island on both phones:
// no text is cut while the room its layout gives it holds it, every drawn text stays inside the
// presentation above its bottom inset, and the subtitle's room ends before the scene's pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "DeclarativeUI/DeclarativeUI.h"
#include "DeclarativeUI/Render.h"
#include "DeclarativeUI/ViewRef.h"
#include "Dispatch/MainQueue.h"
#include "VurizLocalization/Localizer.h"
#include "VurizLocalization/VurizLocalizationKey.h"
#include "VurizLocalization/VurizLanguage.h"
#include "StreakCountdownActivity/StreakCountdownBuildingBlocks.h"
#include "StreakCountdownActivity/StreakCountdownFormatting.h"
#include "StreakCountdownActivity/StreakCountdownLockScreenView.h"
#include "StreakCountdownActivity/StreakCountdownSceneStyle.h"
#include "VurizWidgetExtension/LiveActivities/StreakCountdownLiveActivityWidget.h"
#include "support/PixelScans.h"

namespace VurizWidgetExtension {
namespace countdown_texts {

using namespace DeclarativeUI;
using StreakCountdownActivity::StreakCountdownSceneStyle;
using VurizLocalization::VurizLanguage;

// The two phones' screen widths.
constexpr CGFloat kScreens[] = {393, 375};
// What a drawn text keeps clear of the presentation's bottom edge.
constexpr CGFloat kBottomInset = StreakCountdownActivity::streakCountdownTextBottomInset;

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
    // Deadlines further out than the app sets: timers of more digits, in the scene with the widest art too.
    const struct {
        const char* name;
        double seconds;
        int bucket;
    } timers[] = {
        {"timer_10h", 36000, 0},          {"timer_23h59", 86399, 0},    {"timer_100h", 360005, 0},
        {"timer_100h_scene5", 360005, 4}, {"timer_longest", 9.0e15, 4},
    };
    for (const auto& t : timers) {
        states.push_back({t.name, StreakCountdownContentState::make(now + t.seconds, 1234, t.bucket, "2026-12-14", 1)});
    }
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

// One state's presentation on one phone, as the widget host lays it out.
struct Presentation {
    const NamedState* state = nullptr;
    bool lockScreen = false;
    CGFloat screen = 0;
    std::unique_ptr<ViewHost> host;

    std::string trace() const {
        return state->name + (lockScreen ? " lockScreen " : " expanded ") + std::to_string(screen);
    }
};

// Every state's presentations on both phones in `language` (the installed one), laid out once per
// process for all the checks below, which only read them. GoogleTest deals a parameterized test's
// instances out in turn, so where the program's shard count divides the number of languages, each
// shard runs every check of its languages and lays each of them out once.
const std::vector<Presentation>& presentationsIn(VurizLanguage language) {
    static const std::vector<NamedState> states = allStates();
    // Never destroyed: the hosts are left to the end of the process, as the fonts they measured with.
    static auto* laidOut = new std::map<std::string, std::vector<Presentation>>();
    auto [entry, added] = laidOut->try_emplace(std::string(language.rawValue()));
    if (added) {
        for (const NamedState& s : states) {
            for (const bool lockScreen : {true, false}) {
                for (const CGFloat screen : kScreens) {
                    entry->second.push_back({&s, lockScreen, screen, present(s.state, lockScreen, screen)});
                }
            }
        }
    }
    return entry->second;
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

// The Text elements that are drawn: laid out and not hidden (the subtitle's sizing layer is hidden).
std::vector<ViewRef> drawnTexts(const ViewHost& host) {
    return host.root().findAll([](const ViewRef& r) {
        return r.typeName() == "Text" && r.isLive() && r.drawnText() && r.modifier<HiddenModifier>() == nullptr;
    });
}

// Where a text's lines are drawn: its frame, and below it whatever of its lines the frame does not hold.
CGRect drawnBox(const ViewRef& text) {
    const CGRect frame = *text.frame(0);
    const CGSize lines = text.drawnText()->measurement.size;
    return {frame.origin, {std::max(frame.width(), lines.width), std::max(frame.height(), lines.height)}};
}

// The room the subtitle takes: its hidden sizing layer's frame.
std::optional<CGRect> subtitleRoom(const ViewHost& host, const std::string& subtitle) {
    const auto sizing = host.root().find([&](const ViewRef& r) {
        return r.typeName() == "Text" && r.isLive() && r.text() == subtitle && r.modifier<HiddenModifier>() != nullptr;
    });
    if (!sizing) return std::nullopt;
    return sizing->frame();
}

bool isScenePicture(const ViewRef& r) {
    const auto* image = r.image();
    return image && image->name.starts_with("streak-countdown-") && image->name != "streak-countdown-flame" &&
           image->name != "streak-countdown-flame-plain";
}

// The ink of a style's pictures as a presentation draws them: the pictures alone, drawn at 1x in an area of
// the size the presentation gives them, and where that area lies in the presentation.
struct ArtInk {
    UIKit::UIImagePixels pixels;
    CGPoint origin;

    // Returns the leftmost column drawn in the presentation's rows `top` to `bottom`, or none.
    std::optional<CGFloat> leadingEdge(CGFloat top, CGFloat bottom) const {
        const auto column = testing::leftmostInkedColumn(pixels, static_cast<int>(std::floor(top - origin.y)),
                                                         static_cast<int>(std::ceil(bottom - origin.y)), 25);
        if (!column) return std::nullopt;
        return origin.x + *column;
    }
};

ArtInk artInk(const ViewHost& presentation, const StreakCountdownSceneStyle& style) {
    const auto placed = presentation.root().find(isScenePicture);
    // The pictures fill an area as wide as the presentation, 160 points high.
    const CGSize area{presentation.size().width, 160};
    ViewHost::Options options;
    options.proposal = ProposedViewSize::from(area);
    ViewHost alone(style.trailingArtwork().frame(area.width, area.height), options);
    alone.update();
    const auto drawn = alone.root().find(isScenePicture);
    const CGPoint origin{placed->frame()->minX() - drawn->frame()->minX(),
                         placed->frame()->minY() - drawn->frame()->minY()};
    return {renderToPixels(alone), origin};
}

// The ink of the pictures of a presentation's style, drawn once per process for both checks that look at
// it: it depends only on the style and the presentation's geometry, not on the language.
const ArtInk& inkOf(const Presentation& p) {
    static std::map<std::tuple<std::string, bool, CGFloat>, ArtInk> inks;
    const auto style = StreakCountdownSceneStyle::of(p.state->state);
    const auto key = std::make_tuple(std::string(style.name()), p.lockScreen, p.screen);
    auto found = inks.find(key);
    if (found == inks.end()) found = inks.emplace(key, artInk(*p.host, style)).first;
    return found->second;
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

    // The presentations in the test's language (see presentationsIn).
    static const std::vector<Presentation>& presentations() { return presentationsIn(GetParam()); }

    Dispatch::MainQueueTestScope mainQueue;

private:
    std::shared_ptr<VurizLocalization::Localizer> previous_;
};

TEST_P(StreakCountdownTexts, NoTextIsCutWhileTheRoomItsLayoutGivesHoldsIt) {
    int checked = 0;
    for (const Presentation& p : presentations()) {
        SCOPED_TRACE(p.trace());
        for (const ViewRef& text : p.host->root().findAll("Text")) {
            const auto drawn = text.drawnText();
            if (!drawn) continue;
            ++checked;
            const CGSize room = text.frame(0)->size;
            EXPECT_FALSE(drawn->measurement.truncated && roomHolds(text, room))
                << '"' << *text.text() << "\" is cut to " << drawn->measurement.lineCount << " lines at "
                << drawn->scale << " in " << room.width << " x " << room.height;
        }
    }
    EXPECT_GE(checked, 11 * 2 * 2 * 2);  // at least the subtitle and its sizing layer everywhere
}

TEST_P(StreakCountdownTexts, EveryDrawnTextStaysInsideThePresentation) {
    for (const Presentation& p : presentations()) {
        SCOPED_TRACE(p.trace());
        // The banner is 160 points high; the island takes its content's height.
        const CGSize bounds = p.host->size();
        for (const ViewRef& text : drawnTexts(*p.host)) {
            const CGRect box = drawnBox(text);
            EXPECT_LE(box.maxY(), bounds.height - kBottomInset)
                << '"' << *text.text() << "\" ends at " << box.maxY() << " of " << bounds.height;
            EXPECT_LE(box.maxX(), bounds.width) << '"' << *text.text() << '"';
        }
    }
}

TEST_P(StreakCountdownTexts, TheSubtitleEndsBeforeTheScenePictures) {
    for (const Presentation& p : presentations()) {
        SCOPED_TRACE(p.trace());
        const std::string subtitle = StreakCountdownActivity::streakCountdownSubtitleKey(p.state->state).localized();
        const auto room = subtitleRoom(*p.host, subtitle);
        ASSERT_TRUE(room) << subtitle;
        const auto edge = inkOf(p).leadingEdge(room->minY(), room->maxY());
        if (edge) { EXPECT_LE(room->maxX(), *edge) << '"' << subtitle << "\" ends at " << room->maxX(); }
    }
}

// The drawn texts of the title: all but the streak count and the subtitle.
std::vector<ViewRef> titleTexts(const ViewHost& host, const StreakCountdownContentState& state) {
    const std::string subtitle = StreakCountdownActivity::streakCountdownSubtitleKey(state).localized();
    const std::string count = StreakCountdownActivity::streakCountText(state.displayedStreakCount());
    std::vector<ViewRef> titles;
    for (const ViewRef& text : drawnTexts(host)) {
        if (text.text() != subtitle && text.text() != count) titles.push_back(text);
    }
    return titles;
}

TEST_P(StreakCountdownTexts, TheTitleEndsBeforeTheScenePictures) {
    // As the subtitle: the title's lines (a running timer of any length, or a final state's words) stand
    // clear of the pictures' ink in the rows they take, on both phones in both presentations.
    for (const Presentation& p : presentations()) {
        SCOPED_TRACE(p.trace());
        const auto titles = titleTexts(*p.host, p.state->state);
        ASSERT_EQ(titles.size(), 1u);
        const CGRect box = drawnBox(titles.front());
        const auto edge = inkOf(p).leadingEdge(box.minY(), box.maxY());
        if (edge) {
            EXPECT_LE(box.maxX(), *edge) << '"' << *titles.front().text() << "\" ends at " << box.maxX()
                                         << ", the pictures reach " << p.host->size().width - *edge
                                         << " from the trailing edge";
        }
    }
}

TEST_P(StreakCountdownTexts, TheFrozenSceneTwoSubtitleIsWholeOnTheLockScreen) {
    // Its picture leaves the subtitle 131 points on both phones: the translations are written to fit them.
    const auto state = StreakCountdownContentState::make(now + 2 * 3600, 1234, 6, "2026-12-14", 1);
    const std::string subtitle = StreakCountdownActivity::streakCountdownSubtitleKey(state).localized();
    for (const CGFloat screen : kScreens) {
        SCOPED_TRACE(screen);
        const auto host = present(state, true, screen);
        const auto texts = drawnTexts(*host);
        const auto shown =
            std::find_if(texts.begin(), texts.end(), [&](const ViewRef& r) { return r.text() == subtitle; });
        ASSERT_NE(shown, texts.end()) << subtitle;
        EXPECT_FALSE(shown->drawnText()->measurement.truncated) << '"' << subtitle << "\" ends in an ellipsis";
    }
}

// Whether a drawn text keeps all its words. A text that its layout sized to its own lines can be measured
// cut when offered exactly that frame (the last character of a line moves on by a rounding error); the
// renderer lays the lines out at the screen's scale and draws those whole, so a text is whole when its
// smallest size holds it with half a point to spare.
bool isWhole(const ViewRef& text) {
    if (!text.drawnText()->measurement.truncated) return true;
    const CGSize frame = text.frame(0)->size;
    return roomHolds(text, {frame.width + 0.5, frame.height + 0.5});
}

TEST_P(StreakCountdownTexts, EveryTitleAndSubtitleIsDrawnWhole) {
    // The translations are worded so that no running scene's or final state's text needs the ellipsis on
    // either phone: every text the presentation draws (the streak count, the title, the subtitle) keeps all
    // its words.
    for (const Presentation& p : presentations()) {
        SCOPED_TRACE(p.trace());
        const auto texts = drawnTexts(*p.host);
        EXPECT_GE(texts.size(), 2u);
        for (const ViewRef& text : texts) {
            EXPECT_TRUE(isWhole(text)) << '"' << *text.text() << "\" ends in an ellipsis in " << text.frame(0)->width()
                                       << " x " << text.frame(0)->height();
        }
    }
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
