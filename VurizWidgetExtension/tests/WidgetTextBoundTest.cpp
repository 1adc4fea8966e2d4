// Texts from the app group and the activity's content reach layout cut to what a widget shows, so
// an unbroken word of tens of thousands of characters costs a widget no more than a title does.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "DeclarativeUI/DeclarativeUI.h"
#include "Foundation/Unicode.h"
#include "VurizWidgetExtension/ExtensionConstants.h"
#include "VurizWidgetExtension/LiveActivities/VoiceModeLiveActivity.h"
#include "VurizWidgetExtension/UpNext/UpNextFamilyViews.h"
#include "WidgetKit/WidgetFamily.h"
#include "support/UpNextFixtures.h"

namespace VurizWidgetExtension {
namespace widget_text_bound {

using namespace DeclarativeUI;

// Returns the number of code points of UTF-8 `text`.
std::size_t codePointCount(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

void keepLongest(std::atomic<std::size_t>& longest, std::size_t n) {
    std::size_t seen = longest.load();
    while (n > seen && !longest.compare_exchange_weak(seen, n)) {}
}

// Measures with the fixed metrics and keeps the longest text it was handed, in characters and in
// code points.
class LongestTextMeasurer final : public TextMeasurer {
public:
    TextMeasurement measure(const TextMeasureRequest& r) const override {
        keepLongest(longest, Foundation::Unicode::graphemeCount(r.text));
        keepLongest(longestInCodePoints, codePointCount(r.text));
        return fixed_.measure(r);
    }
    mutable std::atomic<std::size_t> longest{0};
    mutable std::atomic<std::size_t> longestInCodePoints{0};

private:
    FixedMetricTextMeasurer fixed_;
};

struct LaidOut {
    std::size_t characters;  // in the longest text by characters
    std::size_t codePoints;  // in the longest text by code points
};

LaidOut longestTextLaidOut(View view, ProposedViewSize proposal) {
    const auto measurer = std::make_shared<LongestTextMeasurer>();
    ViewHost::Options options;
    options.proposal = proposal;
    options.textMeasurer = measurer;
    ViewHost host(view, options);
    host.update();
    return {measurer->longest.load(), measurer->longestInCodePoints.load()};
}

// `count` times `unit`.
std::string repeated(std::string_view unit, std::size_t count) {
    std::string text;
    text.reserve(unit.size() * count);
    for (std::size_t i = 0; i < count; ++i) text += unit;
    return text;
}

// One character of megabytes: 500,000 emoji joined by U+200D (3.5 MB), and Hangul leading
// consonants, which all join the syllable they begin.
const std::string joinedEmoji = repeated("\xF0\x9F\x98\x80\xE2\x80\x8D", 500000);
const std::string leadingJamo = repeated("\xE1\x84\x80", 300000);

TEST(WidgetTexts, OnlyTheStartAWidgetShowsIsLaidOut) {
    const struct {
        const char* name;
        std::string text;
        struct {
            std::optional<std::size_t> characters;
            std::size_t codePoints;
        } laidOut;
    } texts[] = {
        {"unbroken_word", std::string(10000, 'W'), {widgetTextCharacterLimit, widgetTextCharacterLimit}},
        // The cut title is one character: the longest in characters is another of the view's texts.
        {"joined_emoji", joinedEmoji, {std::nullopt, widgetCharacterCodePointLimit}},
        {"leading_jamo", leadingJamo, {std::nullopt, widgetCharacterCodePointLimit}},
    };
    const auto size = [](WidgetFamily family) {
        return ProposedViewSize::from(WidgetKit::displaySize(family, WidgetKit::Device::phone3x()));
    };
    for (const auto& text : texts) {
        CourseDayModel day = testing::dayWithFinishedFlags({false, false, true});
        day.title = text.text;
        day.tagline = text.text;
        for (auto& lesson : day.lessons) lesson.title = text.text;
        const struct {
            const char* name;
            View view;
            ProposedViewSize proposal;
        } cases[] = {
            {"up_next_small", UpNextSmall{day}, size(WidgetFamily::systemSmall)},
            {"up_next_medium", UpNextMedium{day, true}, size(WidgetFamily::systemMedium)},
            {"up_next_large", UpNextLarge{day, true}, size(WidgetFamily::systemLarge)},
            // The banner takes its content's height: nothing limits the label's lines.
            {"voice_mode_label", VoiceModeLiveActivityView{{text.text}}, {361, std::nullopt}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(text.name) + " in " + c.name);
            const LaidOut laidOut = longestTextLaidOut(c.view, c.proposal);
            if (text.laidOut.characters) EXPECT_EQ(laidOut.characters, *text.laidOut.characters);
            EXPECT_EQ(laidOut.codePoints, text.laidOut.codePoints);
        }
    }
}

TEST(WidgetTexts, AShownTextKeepsWholeCharacters) {
    const std::string flag = "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7";  // one character of two code points
    std::string flags;
    for (std::size_t i = 0; i < widgetTextCharacterLimit + 5; ++i) flags += flag;
    const struct {
        const char* name;
        std::string text;
        std::string shown;
    } cases[] = {
        {"short", "Ordering coffee", "Ordering coffee"},
        {"at_the_limit", std::string(widgetTextCharacterLimit, 'a'), std::string(widgetTextCharacterLimit, 'a')},
        {"long", std::string(50000, 'W'), std::string(widgetTextCharacterLimit, 'W')},
        {"flags", flags, flags.substr(0, widgetTextCharacterLimit * flag.size())},
        // A character too long to show whole is cut.
        {"joined_emoji", joinedEmoji, joinedEmoji.substr(0, widgetCharacterCodePointLimit / 2 * 7)},
        {"leading_jamo", leadingJamo, leadingJamo.substr(0, widgetCharacterCodePointLimit * 3)},
        // The text's bound cuts the flag after the first character, whose own bound cuts it too.
        {"flags_after_jamo", leadingJamo.substr(0, 2999 * 3) + flags,
         leadingJamo.substr(0, widgetCharacterCodePointLimit * 3) + flag.substr(0, 4)},
        {"short_heap_of_accents", "a" + repeated("\xCC\x81", 40),
         "a" + repeated("\xCC\x81", widgetCharacterCodePointLimit - 1)},
        // A family of four with skin tones, eleven code points, stays whole.
        {"longest_emoji",
         "\xF0\x9F\x91\xA8\xF0\x9F\x8F\xBB\xE2\x80\x8D\xF0\x9F\x91\xA9\xF0\x9F\x8F\xBB\xE2\x80\x8D\xF0\x9F\x91\xA7"
         "\xF0\x9F\x8F\xBB\xE2\x80\x8D\xF0\x9F\x91\xA6\xF0\x9F\x8F\xBB" +
             std::string(400, 'a'),
         "\xF0\x9F\x91\xA8\xF0\x9F\x8F\xBB\xE2\x80\x8D\xF0\x9F\x91\xA9\xF0\x9F\x8F\xBB\xE2\x80\x8D\xF0\x9F\x91\xA7"
         "\xF0\x9F\x8F\xBB\xE2\x80\x8D\xF0\x9F\x91\xA6\xF0\x9F\x8F\xBB" +
             std::string(widgetTextCharacterLimit - 1, 'a')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(widgetShownText(c.text), c.shown);
    }
}

}  // namespace widget_text_bound
}  // namespace VurizWidgetExtension
