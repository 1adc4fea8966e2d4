// Texts from the app group and the activity's content reach layout cut to what a widget shows, so
// an unbroken word of tens of thousands of characters costs a widget no more than a title does.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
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

// Measures with the fixed metrics and keeps the longest text it was handed, in characters.
class LongestTextMeasurer final : public TextMeasurer {
public:
    TextMeasurement measure(const TextMeasureRequest& r) const override {
        const std::size_t n = Foundation::Unicode::graphemeCount(r.text);
        std::size_t seen = longest.load();
        while (n > seen && !longest.compare_exchange_weak(seen, n)) {}
        return fixed_.measure(r);
    }
    mutable std::atomic<std::size_t> longest{0};

private:
    FixedMetricTextMeasurer fixed_;
};

std::size_t longestTextLaidOut(View view, ProposedViewSize proposal) {
    const auto measurer = std::make_shared<LongestTextMeasurer>();
    ViewHost::Options options;
    options.proposal = proposal;
    options.textMeasurer = measurer;
    ViewHost host(view, options);
    host.update();
    return measurer->longest.load();
}

TEST(WidgetTexts, OnlyTheStartAWidgetShowsIsLaidOut) {
    const std::string word(10000, 'W');
    CourseDayModel day = testing::dayWithFinishedFlags({false, false, true});
    day.title = word;
    day.tagline = word;
    for (auto& lesson : day.lessons) lesson.title = word;
    const auto size = [](WidgetFamily family) {
        return ProposedViewSize::from(WidgetKit::displaySize(family, WidgetKit::Device::phone3x()));
    };
    const struct {
        const char* name;
        View view;
        ProposedViewSize proposal;
    } cases[] = {
        {"up_next_small", UpNextSmall{day}, size(WidgetFamily::systemSmall)},
        {"up_next_medium", UpNextMedium{day, true}, size(WidgetFamily::systemMedium)},
        {"up_next_large", UpNextLarge{day, true}, size(WidgetFamily::systemLarge)},
        // The banner takes its content's height: nothing limits the label's lines.
        {"voice_mode_label", VoiceModeLiveActivityView{{std::string(20000, 'x')}}, {361, std::nullopt}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(longestTextLaidOut(c.view, c.proposal), widgetTextCharacterLimit);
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(widgetShownText(c.text), c.shown);
    }
}

}  // namespace widget_text_bound
}  // namespace VurizWidgetExtension
