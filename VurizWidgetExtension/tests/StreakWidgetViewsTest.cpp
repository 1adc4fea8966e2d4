/*
 * Lays out the streak widget's views without a device and checks their frames, images, texts,
 * links and accent flags. The first tests take the dots and the flame alone, the next ones the
 * small and medium widgets, and the last ones the entry view that chooses between them and the
 * signed-out view. Tests over all languages install a localizer for each one and put the previous
 * one back after their loops. To prove that text and flame do not touch, each is drawn alone at
 * its place in the widget and the two pictures are compared pixel by pixel.
 */
#include "VurizWidgetExtension/StreakWidgetViews.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "DeclarativeUI/Render.h"
#include "Foundation/DateFormatter.h"
#include "Dispatch/MainQueue.h"
#include "Foundation/ProcessInfo.h"
#include "VurizLocalization/Localizer.h"
#include "VurizLocalization/VurizLanguage.h"
#include "VurizWidgetExtension/WidgetSignedOutView.h"
#include "WidgetKit/WidgetAccentedRenderingMode.h"
#include "WidgetKit/WidgetFamily.h"
#include "support/PixelScans.h"
#include "support/ViewTesting.h"

namespace VurizWidgetExtension {
namespace {

using namespace DeclarativeUI;
using SharedModels::StreakWidgetDayState;
using SharedModels::StreakWidgetState;
using SharedModels::StreakWidgetViewModel;
using testing::drawnFrame;
using testing::imageNames;
using testing::isAccentable;
using testing::layOut;
using testing::widgetURL;
using Day = StreakWidgetDayState;

// Leaves the generation date and time zone at their defaults, so a test that checks weekday
// letters has to set both itself.
StreakWidgetViewModel model(StreakWidgetState state, std::vector<Day> days, std::int64_t count = 12) {
    return StreakWidgetViewModel{.streakCount = count, .state = state, .calendarDays = std::move(days)};
}

// Contains each of the three day states. The single incomplete day is fourth, off centre, so a
// reversed or shifted row would show.
const std::vector<Day> kFiveDays{Day::frozen, Day::completed, Day::completed, Day::incomplete, Day::completed};

// The text must carry a font modifier with a font set, as both are dereferenced without a check.
CGFloat fontSize(const ViewRef& text) { return text.modifier<FontModifier>()->font->size(); }

TEST(StreakCalendarDotsView, ShrinksToTheMediumWidth) {
    struct Case {
        const char* name;
        CGFloat widgetWidth;
        double scale;
        CGFloat dot;
        CGFloat spacing;
        CGFloat letter;
    };
    // Five dots of 32 with four gaps of 16 need 5 * 32 + 4 * 16 = 224 points. A widget 200 wide
    // leaves 200 - 32 = 168, and 168 / 224 = 0.75 gives dots of 24 and gaps of 12. The letters
    // shrink less: 11.2 * 0.75 would be 8.4, but 10 is expected. At 364 and 500 there is more room
    // than needed and the scale stays at 1.
    const Case cases[] = {
        {"width200", 200, 0.75, 24, 12, 10},
        {"width364", 364, 1, 32, 16, 11.2},
        {"width500NeverGrows", 500, 1, 32, 16, 11.2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Incomplete days are drawn as circles and the others as images, so five incomplete days
        // give five circles to measure.
        const auto host = layOut(
            StreakWidgetMediumView{.model = model(StreakWidgetState::normal, std::vector<Day>(5, Day::incomplete))},
            {c.widgetWidth, 170}, WidgetFamily::systemMedium);
        const auto dotsView = host->root().find<StreakCalendarDotsView>();
        ASSERT_TRUE(dotsView);
        // Reaches the component behind the laid-out view, so that the width it was given and the
        // sizes it computes can be checked as well as the resulting frames.
        const auto& dots =
            dotsView->element().nodeAs<DeclarativeUI::detail::ComponentNode<StreakCalendarDotsView>>()->component;
        // The medium widget keeps 16 points of padding on each side, hence 32 less than its width.
        EXPECT_EQ(dots.availableWidth, c.widgetWidth - 32);
        EXPECT_DOUBLE_EQ(dots.scale(), c.scale);
        EXPECT_DOUBLE_EQ(dots.letterSize(), c.letter);

        const auto circles = dotsView->findAll("Circle");
        ASSERT_EQ(circles.size(), 5u);
        for (std::size_t i = 0; i < circles.size(); ++i) {
            const CGRect frame = *circles[i].frame();
            EXPECT_DOUBLE_EQ(frame.size.width, c.dot);
            EXPECT_DOUBLE_EQ(frame.size.height, c.dot);
            if (i > 0) { EXPECT_DOUBLE_EQ(frame.origin.x - circles[i - 1].frame()->maxX(), c.spacing); }
        }
        const auto letters = dotsView->findAll("Text");
        ASSERT_EQ(letters.size(), 5u);
        for (const auto& letter : letters) EXPECT_DOUBLE_EQ(fontSize(letter), c.letter);
        // The letters stand above the dots, with a gap of 4 points that holds at each of the three
        // widths.
        EXPECT_DOUBLE_EQ(letters[0].frame()->maxY() + 4, circles[0].frame()->minY());
    }
}

TEST(StreakCalendarDotsView, ShowsTheFirstFiveDaysWithTheirWeekdays) {
    // Calendar::current() is used below to work out the expected weekdays, so the process has to
    // be in the same zone as the model.
    Foundation::ScopedEnvironmentVariable zone("TZ", "Asia/Seoul");
    auto days = model(StreakWidgetState::normal, kFiveDays);
    days.generatedAt = Foundation::Date::withTimeIntervalSince1970(1797291000);  // Tuesday 08:30 in Seoul
    days.generatedTimeZone = Foundation::TimeZone::withIdentifier("Asia/Seoul");
    const auto host = layOut(StreakCalendarDotsView{.model = days, .availableWidth = 332}, {364, 60});
    // The fourth day is incomplete and has no image, which leaves four names for five days.
    EXPECT_EQ(imageNames(host->root()), (std::vector<std::string>{"streak-frozen-icon", "streak-completed-icon",
                                                                  "streak-completed-icon", "streak-completed-icon"}));
    const auto circles = host->root().findAll("Circle");
    ASSERT_EQ(circles.size(), 1u);
    const auto images = host->root().findAll("Image");
    // The circle has to lie between the third and the fourth image, which shows that the
    // incomplete day kept its place in the row.
    EXPECT_LT(images[2].frame()->maxX(), circles[0].frame()->minX());
    EXPECT_GT(images[3].frame()->minX(), circles[0].frame()->maxX());
    for (const auto& image : images) EXPECT_TRUE(isAccentable(image));
    EXPECT_FALSE(isAccentable(circles[0]));

    const Foundation::Calendar calendar = Foundation::Calendar::current();
    Foundation::DateFormatter formatter;
    formatter.setDateFormat("EEEEE");
    std::vector<std::string> expected;
    // The last dot stands for the day the model was generated and the first for four days earlier:
    // here Friday to Tuesday. Taking the letters from a formatter avoids fixing them to one
    // language.
    for (int offset = -4; offset <= 0; ++offset) {
        expected.push_back(formatter.string(*calendar.dateByAddingDays(offset, *days.generatedDay(calendar))));
    }
    EXPECT_EQ(host->root().texts(), expected);
}

TEST(StreakCalendarDotsView, ShortAndLongLists) {
    // One day is filled up with four circles to a row of five, and with the labels turned off no
    // text remains.
    const auto shortList = layOut(
        StreakCalendarDotsView{.model = model(StreakWidgetState::normal, {Day::completed}), .showDayLabels = false},
        {364, 60});
    EXPECT_EQ(imageNames(shortList->root()).size(), 1u);
    EXPECT_EQ(shortList->root().findAll("Circle").size(), 4u);
    EXPECT_TRUE(shortList->root().texts().empty());

    // Only the sixth and seventh days would draw an image, so a row without images shows that days
    // after the fifth are dropped, not the earliest ones.
    std::vector<Day> seven(5, Day::incomplete);
    seven.push_back(Day::completed);
    seven.push_back(Day::frozen);
    const auto longList = layOut(StreakCalendarDotsView{.model = model(StreakWidgetState::normal, seven)}, {364, 60});
    EXPECT_TRUE(imageNames(longList->root()).empty());
    EXPECT_EQ(longList->root().findAll("Circle").size(), 5u);
}

TEST(StreakFlameView, ImageAndBadgeByState) {
    struct Case {
        StreakWidgetState state;
        const char* image;
        bool badge;
    };
    // Three states share the inactive flame; among them only atRisk has the badge that tells it
    // apart.
    const Case cases[] = {
        {StreakWidgetState::normal, "streak-flame-active-alternative", false},
        {StreakWidgetState::saveStreak, "streak-flame-blue-alternative", false},
        {StreakWidgetState::noStreak, "streak-flame-inactive-alternative", false},
        {StreakWidgetState::atRisk, "streak-flame-inactive-alternative", true},
        {StreakWidgetState::pending, "streak-flame-inactive-alternative", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Foundation::rawValue(c.state));
        const auto host = layOut(StreakFlameView{.state = c.state}, {128, 165});
        EXPECT_EQ(imageNames(host->root()), std::vector<std::string>{c.image});
        // The badge is an image too, yet imageNames above is expected to list the flame alone, so
        // the badge is looked up by its symbol name.
        const auto badge = host->root().find(
            [](const ViewRef& r) { return r.image() && r.image()->name == "exclamationmark.circle.fill"; });
        ASSERT_EQ(badge.has_value(), c.badge);
        if (!c.badge) continue;
        // The drawn frame includes the offset that moves the badge. The flame is 128 by 165, so
        // its centre is at 64, 82.5 and the badge's centre at 32, 82.5.
        const CGRect frame = drawnFrame(*badge);
        EXPECT_EQ(frame.size, CGSize(32, 32));
        EXPECT_DOUBLE_EQ(frame.midX(), 64 - 32);  // 32 points left of the flame's centre
        EXPECT_DOUBLE_EQ(frame.midY(), 82.5);
        // The circle is 28 points wide and so stays 2 points inside the 32-point symbol on each
        // side.
        EXPECT_EQ(host->root().find("Circle")->frame()->size, CGSize(28, 28));
        EXPECT_FALSE(isAccentable(*badge));
    }
}

TEST(StreakFlameView, AccentedRenderingFromSystem18On) {
    for (const int major : {17, 18}) {
        // 17 and 18 are the versions on either side of the change: the accented mode is set from
        // 18 on and absent before.
        SCOPED_TRACE(major);
        Foundation::ScopedOperatingSystemVersion version({major, 0, 0});
        const auto host = layOut(StreakFlameView{.state = StreakWidgetState::normal}, {128, 165});
        const auto flame = host->root().find("Image");
        const auto mode = flame->environment().get<WidgetKit::WidgetAccentedRenderingModeKey>();
        EXPECT_EQ(mode, major >= 18 ? std::optional(WidgetKit::WidgetAccentedRenderingMode::accentedDesaturated)
                                    : std::nullopt);
        // From 18 on the flame's tree also contains a type-erased view, so a search by structure
        // can give different results on the two versions.
        EXPECT_EQ(host->root().find("AnyView").has_value(), major >= 18);
    }
}

TEST(StreakWidgetSmallView, FlameIsCutAtTheLowerRightEdge) {
    const auto host =
        layOut(StreakWidgetSmallView{.model = model(StreakWidgetState::normal, kFiveDays, 1234)}, {170, 170});
    // The expected frame starts at x = 170 - 128 + 47 = 89 and y = 2.5 + 38 = 40.5. It ends at 217
    // and 205.5, past the widget's 170 on both sides, which is the cut the test is named for.
    const auto flame = host->root().find<StreakFlameView>();
    // 128 by 165, placed at the trailing edge and centred vertically, then moved 47 right, 38 down.
    EXPECT_EQ(drawnFrame(*flame), CGRect(170 - 128 + 47, (170 - 165) / 2.0 + 38, 128, 165));
    const auto count = host->root().findText("1234");
    ASSERT_TRUE(count);
    EXPECT_EQ(count->frame()->origin, CGPoint(16, 16));
    EXPECT_DOUBLE_EQ(fontSize(*count), 34);
    const auto logo = host->root().find<VurizLogoView>();
    // The logo stands in the lower left corner inside the 16-point padding, so its top is at 170 -
    // 16 - 24 = 130.
    EXPECT_EQ(*logo->frame(), CGRect(16, 170 - 16 - 24, 24, 24));
    EXPECT_TRUE(isAccentable(*count));
    EXPECT_TRUE(isAccentable(*logo));
    // The widget's other text is the days text, found by not being the count because its wording
    // depends on the language.
    EXPECT_TRUE(isAccentable(
        *host->root().find([](const ViewRef& r) { return r.typeName() == "Text" && r.text() != "1234"; })));
}

// Draws `view` alone at `frame` of a transparent widget of `size`, in `environment`.
UIKit::UIImagePixels drawnAlone(const View& view, const CGRect& frame, CGSize size,
                                const EnvironmentValues& environment, double scale) {
    // Takes over the environment the view had in the widget, so that it is drawn here with the
    // same appearance.
    ViewHost::Options options;
    options.proposal = ProposedViewSize::from(size);
    options.textMeasurer = makePangoTextMeasurer();
    options.environment = environment;
    // The view is given its size first and then moved from the top left corner of a canvas as
    // large as the widget. A pixel therefore has the same position in each picture made this way,
    // and two pictures of equal size and scale can be compared directly.
    const View placed =
        ZStack(Alignment::topLeading(), {view.frame(frame.width(), frame.height()).offset(frame.minX(), frame.minY())})
            .frame(size.width, size.height, Alignment::topLeading());
    ViewHost host(placed, options);
    return renderToPixels(host, {.scale = scale});
}

// Counts the pixels `letters` inks, and those it shares with `picture` (both opaque enough to be seen).
testing::InkOverlap inkOverlap(const UIKit::UIImagePixels& letters, const UIKit::UIImagePixels& picture) {
    return testing::inkOverlap(letters, picture, 64);
}

// The normal flame drawn alone at `frame` of a transparent widget of `size`, drawn once per process for
// every language and count that places its texts beside it there: a flame has no text, so its picture
// depends on where it is drawn and on the environment's appearance, not on the language.
const UIKit::UIImagePixels& flameAlone(const CGRect& frame, CGSize size, const EnvironmentValues& environment,
                                       double scale) {
    using Key = std::tuple<CGFloat, CGFloat, CGFloat, CGFloat, CGFloat, CGFloat, double, ColorScheme,
                           WidgetRenderingMode, LayoutDirection, WidgetFamily>;
    // The pictures are kept until the process ends. The function returns a reference into the map,
    // which stays valid because std::map does not move its elements when others are added.
    static std::map<Key, UIKit::UIImagePixels> drawn;
    // Whatever changes the picture has to be part of the key, or a flame drawn for another setting
    // would be returned. The state is not in it because this function draws the normal flame only.
    // A new input to the flame's look needs a new field here.
    const Key key{frame.minX(),
                  frame.minY(),
                  frame.width(),
                  frame.height(),
                  size.width,
                  size.height,
                  scale,
                  environment.colorScheme,
                  environment.widgetRenderingMode,
                  environment.layoutDirection,
                  environment.widgetFamily};
    auto found = drawn.find(key);
    if (found == drawn.end()) {
        // The drawing happens after a miss only, so repeated calls with the same key cost a
        // lookup.
        found = drawn
                    .emplace(key, drawnAlone(StreakFlameView{.state = StreakWidgetState::normal}, frame, size,
                                             environment, scale))
                    .first;
    }
    return found->second;
}

TEST(StreakWidgetSmallView, TheDaysTextEndsBeforeTheFlameInEveryLanguage) {
    // The text drawn alone where the widget places it and the flame drawn alone where the widget draws
    // it share no pixel (both opaque enough to be seen).
    Dispatch::MainQueueTestScope mainQueue;
    // Installing a localizer replaces the current one, so it is kept here and installed again
    // after the loops.
    const auto previous = VurizLocalization::Localizer::current();
    // Both pictures are drawn at two pixels per point; with different scales their pixels would
    // not line up.
    constexpr double kScale = 2;
    for (const VurizLocalization::VurizLanguage language : VurizLocalization::VurizLanguage::allCases) {
        auto localizer = std::make_shared<VurizLocalization::Localizer>();
        localizer->set(language);
        VurizLocalization::Localizer::install(localizer);
        for (const auto& device : {WidgetKit::Device::phone3x(), WidgetKit::Device::phone2x()}) {
            for (const std::int64_t count : {1, 12, 1234}) {
                SCOPED_TRACE(std::string(language.rawValue()) + " " + device.name + " " + std::to_string(count));
                const CGSize size = WidgetKit::displaySize(WidgetFamily::systemSmall, device);
                ViewHost::Options options;
                options.proposal = ProposedViewSize::from(size);
                options.textMeasurer = makePangoTextMeasurer();
                const View small = StreakWidgetSmallView{.model = model(StreakWidgetState::normal, kFiveDays, count)};
                ViewHost host(small.frame(size.width, size.height), options);
                // The small widget has two texts, so the one that differs from the count is the
                // days text in whatever language is set.
                const auto days = host.root().find(
                    [&](const ViewRef& r) { return r.typeName() == "Text" && r.text() != std::to_string(count); });
                const auto flame = host.root().find<StreakFlameView>();
                ASSERT_TRUE(days && flame);
                // A truncated text would end early and could clear the flame only because part of
                // it is missing, so it must be whole before the overlap means anything.
                EXPECT_FALSE(days->drawnText()->measurement.truncated) << *days->text();
                // frame(0) is the text's own frame before its modifiers are applied, while the
                // flame below needs its drawn frame, which includes the offset that moves it.
                const auto text = drawnAlone(Text(*days->text()), *days->frame(0), size, days->environment(), kScale);
                const auto& picture = flameAlone(drawnFrame(*flame), size, flame->environment(), kScale);
                const auto overlap = inkOverlap(text, picture);
                // Without ink the next check would pass on an empty picture, so the text must
                // first have drawn something.
                EXPECT_GT(overlap.inked, 0);
                EXPECT_EQ(overlap.shared, 0) << *days->text();
            }
        }
    }
    VurizLocalization::Localizer::install(previous);
}

TEST(StreakWidgetMediumView, TheCountAndDaysTextEndBeforeTheFlameInEveryLanguage) {
    // The count and the days text drawn alone where the widget places them and the flame drawn alone where the
    // widget draws it share no pixel, and the days text stays whole, on both phones up to a streak of 10000.
    Dispatch::MainQueueTestScope mainQueue;
    const auto previous = VurizLocalization::Localizer::current();
    constexpr double kScale = 2;
    for (const VurizLocalization::VurizLanguage language : VurizLocalization::VurizLanguage::allCases) {
        auto localizer = std::make_shared<VurizLocalization::Localizer>();
        localizer->set(language);
        VurizLocalization::Localizer::install(localizer);
        for (const auto& device : {WidgetKit::Device::phone3x(), WidgetKit::Device::phone2x()}) {
            for (const std::int64_t count : {1, 1234, 10000}) {
                SCOPED_TRACE(std::string(language.rawValue()) + " " + device.name + " " + std::to_string(count));
                const CGSize size = WidgetKit::displaySize(WidgetFamily::systemMedium, device);
                ViewHost::Options options;
                options.proposal = ProposedViewSize::from(size);
                // The family is set to medium here because the environment would otherwise keep
                // its default; the flame's cache key includes the family too.
                options.environment.widgetFamily = WidgetFamily::systemMedium;
                options.textMeasurer = makePangoTextMeasurer();
                const View medium = StreakWidgetMediumView{.model = model(StreakWidgetState::normal, kFiveDays, count)};
                ViewHost host(medium.frame(size.width, size.height), options);
                host.update();
                const auto number = host.root().findText(std::to_string(count));
                // The one text besides the count outside the dots (the weekday letters).
                const auto dots = host.root().find<StreakCalendarDotsView>();
                ASSERT_TRUE(dots);
                // The weekday letters are texts as well. Elements are compared by address to leave
                // out those inside the dots, since a comparison of their strings could confuse
                // equal texts.
                const auto days = host.root().find([&](const ViewRef& r) {
                    return r.typeName() == "Text" && r.text() != std::to_string(count) &&
                           !dots->find([&](const ViewRef& d) { return &d.element() == &r.element(); });
                });
                const auto flame = host.root().find<StreakFlameView>();
                ASSERT_TRUE(number && days && flame);
                EXPECT_FALSE(days->drawnText()->measurement.truncated) << *days->text();
                const auto& picture = flameAlone(drawnFrame(*flame), size, flame->environment(), kScale);
                // Both texts are checked against the same flame picture, because the count and the
                // days text can each be the one that reaches furthest right.
                for (const auto& text : {*number, *days}) {
                    const auto letters =
                        drawnAlone(Text(*text.text()), *text.frame(0), size, text.environment(), kScale);
                    const auto overlap = inkOverlap(letters, picture);
                    EXPECT_GT(overlap.inked, 0);
                    EXPECT_EQ(overlap.shared, 0) << *text.text();
                }
            }
        }
    }
    VurizLocalization::Localizer::install(previous);
}

TEST(StreakWidgetMediumView, CountIsNotAccentableAndTheFlameRunsPastTheEdges) {
    const auto host = layOut(StreakWidgetMediumView{.model = model(StreakWidgetState::saveStreak, kFiveDays)},
                             {364, 170}, WidgetFamily::systemMedium);
    const auto count = host->root().findText("12");
    ASSERT_TRUE(count);
    // In the small widget the count is accentable; here it must not be.
    EXPECT_FALSE(isAccentable(*count));
    // The medium widget has its logo in the upper left corner, not in the lower left one as the
    // small widget does.
    EXPECT_EQ(host->root().find<VurizLogoView>()->frame()->origin, CGPoint(16, 16));
    const auto flame = host->root().find<StreakFlameView>();
    // The index counts the modifiers applied from the inside out, so leaving off the last two
    // gives the frame before the paddings. It runs from 364 + 55 - 145 = 274 to 419, so 55 of its
    // 145 points lie past the right edge. Adding or reordering modifiers on the flame changes
    // which frame this picks.
    const CGRect frame = *flame->frame(flame->element().modifiers().size() - 2);  // inside the two paddings
    EXPECT_DOUBLE_EQ(frame.size.width, 145);
    EXPECT_DOUBLE_EQ(frame.maxX(), 364 + 55);
    EXPECT_EQ(imageNames(*flame).front(), "streak-flame-blue-alternative");
}

TEST(StreakWidgetMediumView, TheColumnKeepsItsPaddingInEveryLanguageOnBothPhones) {
    Dispatch::MainQueueTestScope mainQueue;
    // Kept so that it can be installed again once each language has been laid out.
    const auto previous = VurizLocalization::Localizer::current();
    for (const VurizLocalization::VurizLanguage language : VurizLocalization::VurizLanguage::allCases) {
        auto localizer = std::make_shared<VurizLocalization::Localizer>();
        localizer->set(language);
        VurizLocalization::Localizer::install(localizer);
        for (const auto& device : {WidgetKit::Device::phone3x(), WidgetKit::Device::phone2x()}) {
            for (const std::int64_t count : {1, 1234}) {
                SCOPED_TRACE(std::string(language.rawValue()) + " " + device.name + " " + std::to_string(count));
                const CGSize size = WidgetKit::displaySize(WidgetFamily::systemMedium, device);
                ViewHost::Options options;
                options.proposal = ProposedViewSize::from(size);
                options.environment.widgetFamily = WidgetFamily::systemMedium;
                options.textMeasurer = makePangoTextMeasurer();
                const View medium = StreakWidgetMediumView{.model = model(StreakWidgetState::normal, kFiveDays, count)};
                ViewHost host(medium.frame(size.width, size.height), options);
                host.update();
                // Everything of the column but the flame, which runs past the edges on purpose.
                const CGRect inside{16, 16, size.width - 32, size.height - 32};
                const auto flame = host.root().find<StreakFlameView>();
                std::vector<std::pair<std::string, CGRect>> parts;
                for (const ViewRef& text : host.root().findAll("Text")) {
                    const CGRect frame = *text.frame(0);
                    // The measured lines can be larger than the frame the text was given. Taking
                    // the larger of the two in each direction makes text that spills out of its
                    // frame count as well.
                    const CGSize lines = text.drawnText()->measurement.size;
                    parts.emplace_back(*text.text(), CGRect{frame.origin,
                                                            {std::max(frame.width(), lines.width),
                                                             std::max(frame.height(), lines.height)}});
                }
                for (const ViewRef& dot : host.root().findAll("Circle")) parts.emplace_back("dot", *dot.frame());
                for (const ViewRef& image : host.root().findAll("Image")) {
                    // Images inside the flame are skipped by comparing element addresses, which
                    // leaves the day images and the logo.
                    if (!flame->find([&](const ViewRef& r) { return &r.element() == &image.element(); }))
                        parts.emplace_back(image.image()->name, *image.frame());
                }
                // Of the five days one is a circle and four are images, so the sum is 2 texts, 5
                // letters, 1 + 4 dots and 1 logo, 13 in all. Fewer would mean that the checks
                // below pass over something.
                EXPECT_GE(parts.size(), 2u + 5u + 5u + 1u);  // count, days, letters, dots, logo
                // Dots shrunk below their side take all the height the column leaves them: nothing stands
                // between the count's row and the weekday letters (the five lowest texts) above the dots.
                const auto dots = host.root().findAll("Circle");
                ASSERT_FALSE(dots.empty());
                // A circle lower than it is wide has been squeezed by the column. The small
                // tolerance keeps rounding from counting as a squeeze.
                if (dots.front().frame()->height() < dots.front().frame()->width() - 1e-6) {
                    auto texts = host.root().findAll("Text");
                    ASSERT_EQ(texts.size(), 2u + 5u);
                    // Sorted by their tops, the count and the days text come first and the five
                    // weekday letters after them.
                    std::sort(texts.begin(), texts.end(), [](const ViewRef& a, const ViewRef& b) {
                        return a.frame(0)->minY() < b.frame(0)->minY();
                    });
                    // The count and the days text can differ in height, so the row ends at the
                    // lower of their two bottoms.
                    const CGFloat countRowBottom = std::max(texts[0].frame(0)->maxY(), texts[1].frame(0)->maxY());
                    EXPECT_NEAR(texts[2].frame(0)->minY(), countRowBottom, 1e-6)
                        << "above the dots of " << dots.front().frame()->height();
                }
                // The tolerance absorbs rounding in the layout, so a part that sits exactly on the
                // padding passes.
                for (const auto& [name, frame] : parts) {
                    EXPECT_GE(frame.minY(), inside.minY() - 1e-6) << name;
                    EXPECT_LE(frame.maxY(), inside.maxY() + 1e-6) << name << " ends at " << frame.maxY();
                    EXPECT_GE(frame.minX(), inside.minX() - 1e-6) << name;
                }
            }
        }
    }
    VurizLocalization::Localizer::install(previous);
}

TEST(StreakWidgetEntryView, LinkPerFamilyAndTheDefaultModel) {
    struct Case {
        WidgetFamily family;
        const char* link;
    };
    // Medium has its own layout and link. Large and inline, which the widget does not offer, get
    // the link of the small size, so the view still answers for a family it has no layout for.
    const Case cases[] = {
        {WidgetFamily::systemSmall, "vuriz://streak?source=widget&size=small"},
        {WidgetFamily::systemMedium, "vuriz://streak?source=widget&size=medium"},
        {WidgetFamily::systemLarge, "vuriz://streak?source=widget&size=small"},
        {WidgetFamily::accessoryInline, "vuriz://streak?source=widget&size=small"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Foundation::rawValue(c.family));
        // An entry without a model is shown with the default one: a count of 0, five incomplete
        // days and the inactive flame.
        const auto host = layOut(StreakWidgetEntryView{StreakWidgetEntry{}}, {364, 170}, c.family);
        EXPECT_EQ(widgetURL(*host), c.link);
        EXPECT_EQ(host->root().find<StreakWidgetMediumView>().has_value(), c.family == WidgetFamily::systemMedium);
        EXPECT_TRUE(host->root().findText("0"));  // the default model
        // The flame comes before the logo in the tree, so its name is the first one.
        EXPECT_EQ(imageNames(host->root()).front(), "streak-flame-inactive-alternative");
    }
    EXPECT_EQ(StreakWidgetEntryView::defaultModel().calendarDays, std::vector<Day>(5, Day::incomplete));
}

TEST(StreakWidgetEntryView, SignedOutInEveryFamily) {
    // The entry has a model with a count of 99 although the user is signed out. The signed-out
    // view must win: the text list below may hold nothing but the sign-in text.
    const StreakWidgetEntry entry{.streak = model(StreakWidgetState::normal, kFiveDays, 99), .isSignedOut = true};
    for (const auto& family : Foundation::allRawValueEntries<WidgetFamily>()) {
        SCOPED_TRACE(std::string(family.rawValue));
        const auto host = layOut(StreakWidgetEntryView{entry}, {170, 170}, family.value);
        EXPECT_TRUE(host->root().find<WidgetSignedOutView>());
        EXPECT_EQ(widgetURL(*host), "vuriz://");
        ASSERT_EQ(host->root().texts(), std::vector<std::string>{"Sign in"});
        const auto text = host->root().findText("Sign in");
        EXPECT_DOUBLE_EQ(fontSize(*text), 17);
        // The text may shrink to 0.8 of its size, so from 17 down to 13.6 points, before it runs
        // out of room.
        EXPECT_DOUBLE_EQ(text->environment().minimumScaleFactor, 0.8);
        EXPECT_EQ(text->environment().multilineTextAlignment, TextAlignment::center);
        // Half of the 170-point widget, so the text is centred in both directions.
        EXPECT_DOUBLE_EQ(text->frame()->midX(), 85);
        EXPECT_DOUBLE_EQ(text->frame()->midY(), 85);
        EXPECT_FALSE(isAccentable(*text));
        EXPECT_TRUE(imageNames(host->root()).empty());
    }
}

TEST(WidgetSignedOutView, LongTextWrapsCentred) {
    const auto host = layOut(WidgetSignedOutView{}, {100, 170});
    const auto text = host->root().find("Text");
    // The width of 100 less 16 points of padding on each side leaves 68 for the text.
    EXPECT_LE(text->frame(0)->size.width, 100 - 32);
    // The logo is offered 170 by 170 and must still come out at 24 by 24, so its size does not
    // depend on the room around it.
    const auto logo = layOut(VurizLogoView{}, {170, 170});
    EXPECT_EQ(logo->root().find("Image")->frame()->size, CGSize(24, 24));
}

}  // namespace
}  // namespace VurizWidgetExtension
