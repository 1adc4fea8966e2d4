/*
 * Drives a text reveal by hand on a test scheduler, 16 ms at a time, and checks how much of the
 * received text is displayed after a tick. Text enters through append, waits as a backlog and
 * moves into displayedText in steps that depend on the backlog's size, while originalText holds
 * what was received. The fixture's scope supplies the clock, so nothing is revealed until a test
 * calls tick. The last test covers a separate static helper that turns asterisk markup into styled
 * runs.
 */
#include "VurizUI/Text/TextStreamingAnimation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "Dispatch/MainQueue.h"
#include "Foundation/Unicode.h"

namespace VurizUI {
namespace {

using namespace std::chrono_literals;

class TextStreamingAnimationTest : public testing::Test {
protected:
    // Declared before stream, so the test queue exists when the stream is created and is torn down
    // after the fixture has let go of it.
    Dispatch::MainQueueTestScope scope;
    std::shared_ptr<TextStreamingAnimation> stream = TextStreamingAnimation::create();

    void tick(int count = 1) {
        for (int i = 0; i < count; ++i) scope.scheduler().advance(16ms);
    }
    // Counts whole characters rather than bytes, the unit in which the reveal steps.
    std::size_t shown() const { return Foundation::Unicode::graphemeCount(stream->displayedText()); }
};

TEST_F(TextStreamingAnimationTest, FiveCharactersOnePerTickThenIdle) {
    stream->append("Hello", nullptr);
    EXPECT_TRUE(stream->isAnimating());
    // append shows nothing by itself; the first letter has to wait for the first tick.
    EXPECT_EQ(stream->displayedText(), "");
    std::vector<std::string> seen;
    for (int i = 0; i < 5; ++i) {
        tick();
        seen.push_back(stream->displayedText());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"H", "He", "Hel", "Hell", "Hello"}));
    EXPECT_TRUE(stream->isAnimating());
    tick();  // the tick that finds nothing left, at 96 ms
    EXPECT_FALSE(stream->isAnimating());
    EXPECT_FALSE(stream->hasAnimationTask());
    EXPECT_EQ(scope.scheduler().pendingCount(), 0u);
}

TEST_F(TextStreamingAnimationTest, StepShrinksWithTheBacklog) {
    stream->append(std::string(80, 'a'), nullptr);
    std::vector<std::size_t> steps;
    std::size_t before = 0;
    // The tick that finds nothing left also passes through this loop, so the last entry in steps
    // is 0.
    while (stream->isAnimating()) {
        tick();
        steps.push_back(shown() - before);
        before = shown();
    }
    ASSERT_GE(steps.size(), 3u);
    // A step is an eighth of the backlog, rounded down: 80 / 8 is 10, the 70 left give 8, and the
    // 62 left after that give 7.
    EXPECT_EQ(steps[0], 10u);
    EXPECT_EQ(steps[1], 8u);
    EXPECT_EQ(steps[2], 7u);
    EXPECT_EQ(stream->displayedText(), std::string(80, 'a'));
    for (long backlog : {1L, 15L, 16L, 23L, 24L, 80L}) {
        SCOPED_TRACE(backlog);
        // Raising the backlog to at least 8 before dividing keeps the step at 1 or more, so a
        // short rest still gets revealed: 1 and 15 give 1, 16 and 23 give 2, 24 gives 3.
        EXPECT_EQ(TextStreamingAnimation::stepSize(backlog), std::max(backlog, 8L) / 8);
    }
    EXPECT_EQ(TextStreamingAnimation::stepSize(15), 1);
    EXPECT_EQ(TextStreamingAnimation::stepSize(16), 2);
}

// The completion reports that the text was received, not that it was revealed: it runs inside
// append, before any tick. Even an empty append starts the loop, which then ends on the first tick
// because there is no backlog.
TEST_F(TextStreamingAnimationTest, CompletionRunsBeforeReturnAndEmptyAppendEndsNextTick) {
    int calls = 0;
    stream->append("", [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(stream->isAnimating());
    tick();
    EXPECT_FALSE(stream->isAnimating());
    EXPECT_EQ(stream->displayedText(), "");
}

TEST_F(TextStreamingAnimationTest, AppendDuringRevealJoinsTheRunningLoop) {
    stream->append("ab", nullptr);
    tick();
    stream->append("cd", nullptr);
    // The second append must not schedule a task of its own, or two loops would reveal the text at
    // double pace. With "a" shown, the backlog becomes "bcd" and takes three more ticks.
    EXPECT_EQ(scope.scheduler().pendingCount(), 1u);
    tick(3);
    EXPECT_EQ(stream->displayedText(), "abcd");
}

TEST_F(TextStreamingAnimationTest, SetClearAndStopEndTheRevealWithNoFurtherChange) {
    stream->append("streaming text", nullptr);
    tick(2);
    // set replaces both the shown part and the waiting backlog, so later ticks have nothing of the
    // old text to bring back.
    stream->set("Whole");
    EXPECT_EQ(stream->displayedText(), "Whole");
    EXPECT_FALSE(stream->isAnimating());
    tick(3);
    EXPECT_EQ(stream->displayedText(), "Whole");
    // Appending after set continues from the text that was set: the reveal starts behind "Whole"
    // and adds the one new character.
    stream->append("!", nullptr);
    tick(2);
    EXPECT_EQ(stream->displayedText(), "Whole!");

    stream->clear();
    EXPECT_TRUE(stream->isAnimating());  // kept true until a reveal ends or set/stop
    EXPECT_EQ(stream->originalText(), "");
    tick(5);
    EXPECT_TRUE(stream->isAnimating());
    EXPECT_EQ(stream->displayedText(), "");

    stream->append("partial text", nullptr);
    tick(3);
    // stop freezes the display where it stands and keeps the received text. Twelve waiting
    // characters give steps of 1, so three ticks have shown "par".
    stream->stop();
    EXPECT_FALSE(stream->isAnimating());
    tick(5);
    EXPECT_EQ(stream->displayedText(), "par");
    EXPECT_EQ(stream->originalText(), "partial text");
}

TEST_F(TextStreamingAnimationTest, ReleasedObjectEndsAtItsNextTick) {
    stream->append("abc", nullptr);
    std::weak_ptr<TextStreamingAnimation> weak = stream;
    stream.reset();
    // The scheduled task must not own the stream, or dropping the last outside reference would
    // leave it alive here. The task then finds its object gone and does not schedule itself again.
    EXPECT_TRUE(weak.expired());
    tick(3);
    EXPECT_EQ(scope.scheduler().pendingCount(), 0u);
}

// The name becomes the suffix of a generated test name, so it has to be unique and made of
// letters, digits or underscores.
struct StreamingPiecesCase {
    const char* name;
    std::vector<std::string> pieces;  // appended one per tick
};

class StreamingPiecesTest : public TextStreamingAnimationTest,
                            public testing::WithParamInterface<StreamingPiecesCase> {};

// A new piece can join the character before it and so move the boundaries. Once the second flag
// half arrives, the two halves are one character of 8 bytes and stopping after byte 4 is no longer
// allowed, although the first half may already have been shown alone.
TEST_P(StreamingPiecesTest, RevealsWholeCharactersAndEndsOnTheOriginal) {
    std::string all;
    for (const auto& piece : GetParam().pieces) {
        all += piece;
        stream->append(piece, nullptr);
        tick();
        // While revealing, the shown text is a prefix of whole characters of what was received.
        const auto bounds = Foundation::Unicode::graphemeBoundaries(stream->originalText());
        EXPECT_NE(std::find(bounds.begin(), bounds.end(), stream->displayedText().size()), bounds.end());
    }
    // The cap of 50 ticks turns a reveal that never ends into a failed check below instead of a
    // hanging test.
    for (int i = 0; i < 50 && stream->isAnimating(); ++i) tick();
    EXPECT_FALSE(stream->isAnimating());
    EXPECT_EQ(stream->displayedText(), all);
    EXPECT_EQ(stream->originalText(), all);
}

// Apart from PlainWords, the rows split a single visible character over several pieces: a letter
// and its accent, an emoji and its skin tone, a joined family, a Thai consonant with its marks, a
// flag.
INSTANTIATE_TEST_SUITE_P(TextStreamingAnimation, StreamingPiecesTest,
                         testing::ValuesIn(std::vector<StreamingPiecesCase>{
                             {"CombiningMarkInNextPiece", {"cafe", "\u0301"}},
                             {"SkinToneInNextPiece", {"hi \U0001F44B", "\U0001F3FD"}},
                             {"JoinerTailInNextPiece", {"\U0001F468", "\u200D\U0001F469", "\u200D\U0001F467"}},
                             {"ThaiVowelAndToneMarks", {"\u0E01", "\u0E35", "\u0E48", " \u0E02\u0E2D"}},
                             {"FlagHalves", {"\U0001F1F9", "\U0001F1ED"}},
                             {"PlainWords", {"one ", "two ", "three"}},
                         }),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextStreamingAnimationBold, StylesBoldWordsOverTheBaseFont) {
    using DeclarativeUI::Font;
    const Font base = Font::system(17);
    const Font bold = Font::system(17, Font::Weight::bold);
    // No text gives no result, which differs from a text without markup: that one still comes
    // back, as a single run in the base font.
    EXPECT_FALSE(TextStreamingAnimation::boldStyledText(std::nullopt, base, bold));

    const auto plain = TextStreamingAnimation::boldStyledText(std::string("no markup"), base, bold);
    ASSERT_TRUE(plain);
    ASSERT_EQ(plain->runs().size(), 1u);
    EXPECT_EQ(*std::any_cast<Font>(&plain->runs()[0].attributes.at("NSFont")), base);

    const auto styled = TextStreamingAnimation::boldStyledText(std::string("Say *hello* now"), std::nullopt, bold);
    ASSERT_TRUE(styled);
    EXPECT_EQ(styled->characters(), "Say hello now");
    const auto runs = styled->runs();
    ASSERT_EQ(runs.size(), 3u);
    // Without a base font the plain runs carry no attributes at all, not a default font; the bold
    // run still gets its own.
    EXPECT_TRUE(runs[0].attributes.empty());
    EXPECT_EQ(runs[1].text, "hello");
    EXPECT_EQ(*std::any_cast<Font>(&runs[1].attributes.at("NSFont")), bold);
}

}  // namespace
}  // namespace VurizUI
