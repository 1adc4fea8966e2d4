/*
 * Lays out the text parts of the streak countdown in a test host and checks which wording, font
 * size, line count and position result. Each layout test builds a ViewHost from a view and the
 * room offered to it, then searches the resulting tree and reads frames, modifiers and environment
 * values. The expected sizes rest on the measurer's fixed character widths, so limits are chosen
 * to let a text fit at one size but not at the next larger one. Changing a font, its tracking or a
 * limit means working out those numbers again. The formatting tests at the end call their
 * functions directly, without a host.
 */
#include "StreakCountdownActivity/StreakCountdownBuildingBlocks.h"

#include <gtest/gtest.h>

#include <string>

#include "DeclarativeUI/ContentTransition.h"
#include "DeclarativeUI/Modifiers.h"
#include "DeclarativeUI/ViewRef.h"
#include "StreakCountdownActivity/StreakCountdownFormatting.h"
#include "Views/TextFitting.h"
#include "VurizLocalization/VurizLocalizationKey.h"
#include "support/ViewTesting.h"

namespace StreakCountdownActivity {
namespace {

using namespace DeclarativeUI;
using namespace testing;
using VurizLocalization::VurizLocalizationKey;

// With the fixed-metric measurer a character at 16 points (medium, tracking −0.32) advances 8
// points, at 15 points 7.48 and at 14 points 6.96; a heavy character at 32 points (tracking −0.25)
// advances 18.31 and at 26 points 14.83.
constexpr double lineHeight(double size) { return size * 3408.0 / 2816.0; }

// The live Text elements that are drawn (the sizing layer is hidden).
std::vector<ViewRef> drawnTexts(const ViewHost& host) {
    // Both filters are needed: the live check drops candidates that were not chosen, and the
    // modifier check drops the hidden text that only reserves space.
    return host.root().findAll([](const ViewRef& r) {
        return r.typeName() == "Text" && r.isLive() && r.modifier<HiddenModifier>() == nullptr;
    });
}

// The live Text showing `text` (a ViewThatFits keeps its unchosen children in the tree).
std::optional<ViewRef> liveText(const ViewHost& host, const std::string& text) {
    // Returns the first match, or nothing, so callers assert on it before reading the frame.
    return host.root().find([&](const ViewRef& r) { return r.isLive() && r.text() == text; });
}

// Reads the font set in the environment. Shrinking through the minimum scale factor does not show
// here, and the text must have a font.
double fontSize(const ViewRef& text) { return text.environment().font->size(); }

// Adds nothing to ViewTest; it only groups the subtitle tests under a name of their own.
class SubtitleFitting : public ViewTest {};

// The first size at which the text fits in two lines is taken. In the second row the 13-letter
// word needs 104 points at 16, over the limit of 100, but 97.24 at 15. In the third, a 14-letter
// word needs 104.72 at 15 and 97.44 at 14. The last row holds eight five-letter words, two to a
// line, so it needs four lines at each size and ends up at the smallest.
TEST_F(SubtitleFitting, StepsDownFromSixteenToFourteenPoints) {
    struct Case {
        const char* name;
        std::string text;
        double expectedSize;
    };
    // The limit is 100 points: 12 characters a line at 16 points, 13 at 15 and 14 at 14.
    const Case cases[] = {
        {"two_lines_at_16", "aaaaa bbbbb ccccc ddddd", 16},
        {"three_lines_at_16_two_at_15", "aaaaaaaaaaaa bbbbbbbbbbbbb", 15},
        {"three_lines_at_16_and_15", "aaaaaaaaaaaaaa bbbbbbbbbbbbbb", 14},
        {"far_too_long_falls_back_to_14", "aaaaa bbbbb ccccc ddddd eeeee fffff ggggg hhhhh", 14},
    };
    // The host offers 300 points, so the width of at most 100 checked below comes from the
    // subtitle limit and not from the room.
    const StreakCountdownTextLimits limits{.oneLineTitle = 300, .wrappedTitle = 150, .subtitle = 100};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ViewHost host(detail::fittedSubtitle(c.text, limits), options({300, 200}));
        const auto texts = drawnTexts(host);
        // Fatal, because the next line reads the first element. It also proves that exactly one of
        // the candidate sizes is drawn.
        ASSERT_EQ(texts.size(), 1u) << host.root().describe();
        EXPECT_EQ(fontSize(texts[0]), c.expectedSize);
        // The room is the 16-point text in two lines at most.
        EXPECT_LE(host.size().height, 2 * lineHeight(16) + 1e-9);
        EXPECT_LE(host.size().width, 100 + 1e-9);
    }
}

// When no size fits, the 14-point text is still held to two lines and may shrink to 0.85 of its
// size, about 11.9 points. Its frame must stay within the height of two lines at 16 points.
TEST_F(SubtitleFitting, TheFallbackKeepsToTwoLinesAndMayShrinkOnTheLockScreen) {
    const StreakCountdownTextLimits limits{.oneLineTitle = 300, .wrappedTitle = 150, .subtitle = 100};
    ViewHost host(detail::fittedSubtitle("aaaaa bbbbb ccccc ddddd eeeee fffff ggggg hhhhh", limits),
                  options({300, 200}));
    const auto texts = drawnTexts(host);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].environment().lineLimit, 2);
    EXPECT_EQ(texts[0].environment().minimumScaleFactor, 0.85);
    EXPECT_LE(texts[0].frame()->height(), 2 * lineHeight(16) + 1e-9);
}

TEST_F(SubtitleFitting, WithoutLimitsTheSubtitleTakesTheLinesItsRoomHolds) {
    // The Dynamic Island: 100 points wide; the text needs five lines at 16 points and at 14 points shrunk to 85 %,
    // whose lines are short enough for four of them in the room of three at 16 points.
    const std::string text = "aaaaa bbbbb ccccc ddddd eeeee fffff ggggg hhhhh iiiii jjjjj";
    // Five lines at 16 points need about 96.8 points, which a room of 400 easily holds. Three
    // lines at 16 make a room of 58.09: at 14 × 0.85 = 11.9 points a line is about 14.40 high, so
    // four lines take 57.6 and fit, while a fifth would bring it to 72. The rest of the text is
    // cut.
    const struct {
        const char* name;
        double height;
        double expectedSize;
        int lines;
        bool truncated;
    } cases[] = {
        {"room_for_every_line_at_16", 400, 16, 5, false},
        {"room_for_three_lines_at_16_ends_in_an_ellipsis_at_14_shrunk", 3 * lineHeight(16), 14, 4, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ViewHost host(detail::fittedSubtitle(text, std::nullopt), options({100, c.height}));
        const auto texts = drawnTexts(host);
        ASSERT_EQ(texts.size(), 1u) << host.root().describe();
        EXPECT_EQ(fontSize(texts[0]), c.expectedSize);
        // No line limit is set without text limits; the number of lines follows from the height
        // alone.
        EXPECT_EQ(texts[0].environment().lineLimit, std::nullopt);
        // The measurement describes the text as drawn, after shrinking, whereas the environment
        // still reports the 14-point font.
        const auto drawn = texts[0].drawnText();
        EXPECT_EQ(drawn->measurement.lineCount, c.lines);
        EXPECT_EQ(drawn->measurement.truncated, c.truncated);
        // Nothing is drawn below the room.
        EXPECT_LE(texts[0].frame()->maxY(), c.height + 1e-6);
    }
}

TEST_F(ViewTest, TheLostTitleStaysOnOneLineWhenItFitsElseWraps) {
    struct Case {
        const char* name;
        double oneLineLimit;
        double expectedSize;
        // The line limit expected in the environment, not a measured number of lines.
        std::optional<int> expectedLines;
    };
    // "Start a new streak": 18 characters, 329.58 points at 32.
    const Case cases[] = {
        {"room_for_one_line", 340, 32, 1},
        {"too_narrow_for_one_line", 300, 26, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StreakCountdownTextLimits limits{.oneLineTitle = c.oneLineLimit, .wrappedTitle = 200, .subtitle = 150};
        ViewHost host(StreakCountdownTimeBlock{ended(0), limits}, options({400, 300}));
        // Searches live texts only, since the one-line and the wrapped candidate carry the same
        // words and both stay in the tree.
        const auto title = liveText(host, "Start a new streak");
        ASSERT_TRUE(title) << host.root().describe();
        EXPECT_EQ(fontSize(*title), c.expectedSize);
        EXPECT_EQ(title->environment().lineLimit, c.expectedLines);
        EXPECT_LE(title->frame()->width(), c.oneLineLimit);
    }
}

TEST_F(ViewTest, TheRepairTitleWrapsToTwoLinesAndMayShrink) {
    // At 26 points the word "streak" alone takes about 89 points, so a wrapped width of 60 forces
    // the title to shrink.
    const StreakCountdownTextLimits limits{.oneLineTitle = 234, .wrappedTitle = 60, .subtitle = 188};
    // The arguments are the streak count, the lessons left and the repair count; the 2 appears
    // again in the subtitle checked at the end.
    ViewHost host(StreakCountdownTimeBlock{ended(3, 2, 9), limits}, options({393, 300}));
    const auto title = host.root().findText("Save your streak");
    ASSERT_TRUE(title);
    // Stays 26 although the drawn text is smaller, because shrinking leaves the environment's font
    // unchanged.
    EXPECT_EQ(fontSize(*title), 26);
    EXPECT_EQ(title->environment().lineLimit, 2);
    EXPECT_EQ(title->environment().minimumScaleFactor, 0.65);
    EXPECT_LE(title->frame()->width(), 60);
    EXPECT_LE(title->frame()->height(), 2 * lineHeight(26) + 1e-9);
    EXPECT_TRUE(host.root().findText("Lessons left to save it: 2"));
}

TEST_F(ViewTest, TheTitleFollowsTheState) {
    struct Case {
        const char* name;
        ContentState state;
        const char* title;
        double size;
    };
    // For counting states the second argument is the number of seconds left: 3725 is 1 hour, 2
    // minutes and 5 seconds. Under an hour the hour part disappears, and a deadline 30 seconds
    // past shows zero instead of a negative time. A frozen streak shows the same zero text at the
    // same size.
    const Case cases[] = {
        {"counting_shows_the_time_left_at_the_render_date", counting(1, 3725), "1:02:05", 36},
        {"under_an_hour", counting(4, 59), "0:59", 36},
        {"deadline_passed_shows_zero", counting(4, -30), "0:00", 36},
        {"frozen_shows_zero_minutes_and_seconds", ended(30), "0:00", 36},
        {"lost", ended(0), "Start a new streak", 32},
        {"repair", ended(4, 1), "Save your streak", 26},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without limits the 400-point room decides, which is wide enough to keep the lost title
        // on one line at 32.
        ViewHost host(StreakCountdownTimeBlock{c.state, std::nullopt}, options({400, 300}));
        const auto title = liveText(host, c.title);
        ASSERT_TRUE(title) << host.root().describe();
        EXPECT_EQ(fontSize(*title), c.size);
        EXPECT_EQ(title->environment().tracking, -0.25);
        EXPECT_EQ(title->environment().font->design(), Font::Design::rounded);
        EXPECT_EQ(title->environment().font->fontWeight(), Font::Weight::heavy);
    }
}

TEST_F(ViewTest, TheSubtitleFollowsTheStateAndScene) {
    struct Case {
        const char* name;
        ContentState state;
        VurizLocalizationKey key;
    };
    // While counting, the scene picks the text: buckets 5 and 6 share one, 7 has its own, and the
    // invalid 9 falls back to scene1 and its text. Once the state is final the scene no longer
    // matters, as the frozen row with its own key shows.
    const Case cases[] = {
        {"scene1", counting(0), VurizLocalizationKey::streakCountdownLeftToSaveStreak},
        {"scene5", counting(4), VurizLocalizationKey::streakCountdownLeftToSaveStreak},
        {"frozenScene1", counting(5), VurizLocalizationKey::streakCountdownUnfreezeStreak},
        {"frozenScene2", counting(6), VurizLocalizationKey::streakCountdownUnfreezeStreak},
        {"frozenScene3", counting(7), VurizLocalizationKey::streakCountdownDontGiveUp},
        {"invalid_bucket", counting(9), VurizLocalizationKey::streakCountdownLeftToSaveStreak},
        {"repair", ended(2, 3), VurizLocalizationKey::streakCountdownSaveLessons(3)},
        {"lost", ended(0), VurizLocalizationKey::streakCountdownStartStreakAffirmation},
        {"frozen", ended(8), VurizLocalizationKey::streakCountdownStreakFrozen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Tests the choice of key by itself first, so a mismatch here can be told from a mistake
        // in how the view shows it.
        EXPECT_EQ(streakCountdownSubtitleKey(c.state), c.key);
        ViewHost host(StreakCountdownTimeBlock{c.state, std::nullopt}, options({400, 300}));
        // The subtitle comes after the title in tree order, hence the last drawn text.
        EXPECT_EQ(drawnTexts(host).back().text(), c.key.localized());
    }
}

TEST_F(ViewTest, TheStreakRowShowsTheBadgedFlameAndTheDisplayedCount) {
    struct Case {
        const char* name;
        ContentState state;
        const char* flame;
        double gap;
        std::int64_t shown;
    };
    // Only the lost state swaps in the plain flame and closes the gap to 0. A repair shows the
    // repair count, 9, and falls back to the streak count, 5, when none is given.
    const Case cases[] = {
        {"counting", counting(2, 60, 1234), "streak-countdown-flame", 4, 1234},
        {"frozen", ended(7), "streak-countdown-flame", 4, 7},
        {"repair_shows_the_repair_count", ended(0, 2, 9), "streak-countdown-flame", 4, 9},
        {"repair_without_a_repair_count", ended(5, 2), "streak-countdown-flame", 4, 5},
        {"lost_has_no_badge_and_no_gap", ended(0), "streak-countdown-flame-plain", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ViewHost host(StreakCountdownStreakRow{c.state}, options({300, 100}));
        const auto image = host.root().find("Image");
        ASSERT_TRUE(image);
        EXPECT_EQ(image->image()->name, c.flame);
        EXPECT_EQ(image->frame()->height(), 20);
        EXPECT_GT(image->frame()->width(), 0) << "the picture is missing from the test program's folder";
        // Formats the expected number with the same function the row is compared against, so 1234
        // matches whatever grouping the current locale uses.
        const auto number = host.root().findText(streakCountText(c.shown));
        ASSERT_TRUE(number) << host.root().describe();
        // Measures from the right edge of the picture to the left edge of the number, so padding
        // inside either frame would not be noticed.
        EXPECT_NEAR(number->frame()->minX() - image->frame()->maxX(), c.gap, 1e-9);
        EXPECT_EQ(fontSize(*number), 15);
        const auto* transition = number->modifier<ContentTransitionModifier>();
        // The lookup yields a null pointer when the modifier is absent, so the test must stop
        // before reading through it.
        ASSERT_NE(transition, nullptr);
        EXPECT_EQ(transition->transition, ContentTransition::numericText(NumericDirection::up));
        EXPECT_EQ(hexOf(*number->environment().foregroundColor), "#FFFFFF/100");
    }
}

TEST_F(ViewTest, TheTextBlockStacksTheRowOverTheTimeBlock) {
    const StreakCountdownTextLimits limits{.oneLineTitle = 234, .wrappedTitle = 184.5, .subtitle = 188.5};
    // 600 seconds left reads as "10:00", and the count of 12 belongs to the row above.
    ViewHost host(StreakCountdownTextBlock{counting(0, 600, 12), limits}, options({393, 160}));
    const auto number = host.root().findText(streakCountText(12));
    const auto timer = host.root().findText("10:00");
    ASSERT_TRUE(number && timer);
    EXPECT_EQ(number->frame()->minX() > 0, true);
    // The timer starts at the left edge, while the number is pushed right by the flame before it.
    EXPECT_EQ(timer->frame()->minX(), 0);
    const auto row = host.root().find<StreakCountdownStreakRow>();
    EXPECT_NEAR(timer->frame()->minY() - row->frame()->maxY(), 12, 1e-9);
}

// Passes the locale explicitly so that the separators do not depend on the machine running the
// test.
TEST(StreakCountdownFormatting, GroupsTheStreakCountInTheLocale) {
    EXPECT_EQ(streakCountText(1234, Foundation::Locale("en_US")), "1,234");
    EXPECT_EQ(streakCountText(1234, Foundation::Locale("de_DE")), "1.234");
    EXPECT_EQ(streakCountText(7, Foundation::Locale("en_US")), "7");
    EXPECT_EQ(streakCountText(-3, Foundation::Locale("en_US")), "-3");
}

// Fractions of a second are cut off, not rounded: 3725.9 gives 1:02:05. Without an hour field the
// minutes run past 59, so 3725 becomes 62:05. Negative durations show zero, and so does NaN, which
// needs attention of its own because a comparison such as "less than 0" is false for it.
TEST(StreakCountdownFormatting, WritesDurationsInTheClockPatterns) {
    EXPECT_EQ(durationTimeText(0, DurationTimePattern::minuteSecond), "0:00");
    EXPECT_EQ(durationTimeText(0, DurationTimePattern::hourMinuteSecond), "0:00:00");
    EXPECT_EQ(durationTimeText(3725.9, DurationTimePattern::hourMinuteSecond), "1:02:05");
    EXPECT_EQ(durationTimeText(3725, DurationTimePattern::minuteSecond), "62:05");
    EXPECT_EQ(durationTimeText(-5, DurationTimePattern::minuteSecond), "0:00");
    EXPECT_EQ(durationTimeText(std::nan(""), DurationTimePattern::minuteSecond), "0:00");
}

}  // namespace
}  // namespace StreakCountdownActivity
