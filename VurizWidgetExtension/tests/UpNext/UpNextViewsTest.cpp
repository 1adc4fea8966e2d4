/*
 * Lays out the up-next widget views in memory and asserts on the resulting view tree: icon sizes
 * and pictures, the lessons shown, their links and marks, backgrounds and accentable parts. The
 * layout tests build a day from a list of finished flags, adjust a lesson where needed, lay the
 * view out at its family's size and read it back through `rowsOf` and `backgroundCount`. The icon
 * tests read through `lookOf` and depend on a shared image manager, which their fixture replaces
 * for the length of a test. A picture has to be in that manager's memory cache before the layout
 * that should draw it.
 */
#include "VurizWidgetExtension/UpNext/UpNextFamilyViews.h"
#include "VurizWidgetExtension/UpNext/UpNextLessonViews.h"

#include <gtest/gtest.h>

#include "DeclarativeUI/DeclarativeUI.h"
#include "Foundation/ProcessInfo.h"
#include "ImageCache/ImageManager.h"
#include "VurizUI/UIColorExt.h"
#include "VurizWidgetExtension/UpNext/WidgetImageManager.h"
#include "VurizWidgetExtension/WidgetSignedOutView.h"
#include "WidgetKit/WidgetFamily.h"
#include "support/UpNextFixtures.h"
#include "support/ViewTesting.h"
#include "support/WidgetTestSystem.h"

namespace VurizWidgetExtension {
namespace {

using namespace DeclarativeUI;
using testing::dayWithFinishedFlags;
using testing::isAccentable;
using testing::layOut;

// Sizes are pinned to one device, so the expected windows and text widths do not vary with the
// machine running the tests.
CGSize displaySizeOf(WidgetFamily family) { return WidgetKit::displaySize(family, WidgetKit::Device::phone3x()); }

// The extension's image manager replaced by one with a cache in the test's own system root.
class ImageCacheFixture : public ::testing::Test {
protected:
    // Members are built before this body runs, so `system` is already in place when the cache is
    // created.
    ImageCacheFixture() {
        setWidgetImageManagerForTesting(
            ImageCache::ImageManager::make({.cache = std::make_shared<ImageCache::ImageCache>("up-next-views")}));
    }
    // The body runs before the members are destroyed, so the replacement manager is unset while
    // `system` still exists.
    ~ImageCacheFixture() override { setWidgetImageManagerForTesting(nullptr); }

    // Keeps `image` in the memory cache under `url`.
    static void cache(const UIKit::UIImage& image, const Foundation::URL& url) {
        // The key combines the URL with the lesson picture processor's identifier. Stored under
        // the URL alone, the image would sit under a different key and the tests expecting a hit
        // would see the grey disc.
        widgetImageManager()->cache()->storeInMemory(image, url.absoluteString(),
                                                     widgetLessonPictureProcessor()->identifier());
    }

    testing::WidgetTestSystem system;
    // Red here and blue below: comparing bitmaps then tells which source an icon drew from. At 4
    // points a side both are smaller than the smallest icon (26), so a measured side cannot come
    // from the picture's own size.
    const UIKit::UIImage picture = VurizUI::UIColorExt::image(VurizUI::UIColorExt::hex("FF0000"), CGSize{4, 4});
    const UIKit::UIImage ready = VurizUI::UIColorExt::image(VurizUI::UIColorExt::hex("0000FF"), CGSize{4, 4});
    const Foundation::URL url = *Foundation::URL::fromString("https://cdn.example/l1.png");
};

// What a laid-out icon shows.
struct IconLook {
    std::optional<UIKit::UIImage> bitmap;  // the picture drawn, none for the grey disc
    CGSize size;
};

// Uses EXPECT and an early return because gtest's ASSERT macros need a function returning void. A
// missing icon fails the test and yields an empty look instead of a bad dereference.
IconLook lookOf(const ViewHost& host) {
    const auto icon = host.root().find<WidgetLessonIcon>();
    EXPECT_TRUE(icon);
    if (!icon) return {};
    // The icon's body (the component itself may be framed by its container).
    IconLook look{.bitmap = std::nullopt, .size = icon->children().front().frame()->size};
    if (const auto image = icon->find("Image")) look.bitmap = image->image()->bitmap;
    return look;
}

using WidgetLessonIconTest = ImageCacheFixture;

TEST_F(WidgetLessonIconTest, SideLengthsWithAndWithoutPicture) {
    cache(picture, url);
    const Foundation::URL missing = *Foundation::URL::fromString("https://cdn.example/none.png");
    struct Case {
        WidgetLessonIcon::Size size;
        CGFloat side;
    };
    for (const Case c : {Case{WidgetLessonIcon::Size::small, 26}, Case{WidgetLessonIcon::Size::medium, 30},
                         Case{WidgetLessonIcon::Size::large, 54}}) {
        // A cached picture and a URL absent from the cache must give the same side, so the
        // placeholder takes exactly the room the picture would.
        for (const auto& resource : {VurizUI::VIZImageResource(url), VurizUI::VIZImageResource(missing)}) {
            SCOPED_TRACE(c.side);
            // The 100 by 100 space exceeds the largest side, 54, so the measured side is the
            // icon's own choice and not a limit set from outside.
            const auto host = layOut(WidgetLessonIcon{{resource, c.size}}, {100, 100});
            EXPECT_TRUE(nearlyEqual(lookOf(*host).size, CGSize{c.side, c.side}));
        }
    }
}

TEST_F(WidgetLessonIconTest, DrawsOnlyWhatIsAtHand) {
    cache(picture, url);
    struct Case {
        const char* name;
        std::optional<VurizUI::VIZImageResource> resource;
        std::optional<UIKit::UIImage> expected;
    };
    // The third case carries both sources: getting the red `picture` and not the blue `ready`
    // proves that the URL wins.
    const Case cases[] = {
        {"urlInMemory", VurizUI::VIZImageResource(url), picture},
        {"readyImageWithoutURL", VurizUI::VIZImageResource(ready), ready},
        // The ready image is not used when the resource has a URL.
        {"readyImageAndURLInMemory", VurizUI::VIZImageResource(ready, url), picture},
        {"noResource", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lookOf(*layOut(WidgetLessonIcon{{c.resource, WidgetLessonIcon::Size::medium}}, {100, 100})).bitmap,
                  c.expected);
    }

    // With the memory cache emptied, the same URLs miss. The second resource still holds a ready
    // image, which shows that it does not serve as a fallback either: a URL that misses leads to
    // the disc.
    widgetImageManager()->cache()->clearMemoryCache();
    for (const auto& resource : {VurizUI::VIZImageResource(url), VurizUI::VIZImageResource(ready, url)}) {
        const auto host = layOut(WidgetLessonIcon{{resource, WidgetLessonIcon::Size::medium}}, {100, 100});
        EXPECT_FALSE(lookOf(*host).bitmap);
        // Finding the circle tells the placeholder apart from an icon that drew nothing at all.
        EXPECT_TRUE(host->root().find("Circle"));
    }
}

TEST_F(WidgetLessonIconTest, PictureIsDesaturatedAndTintedInAccentedWidgetsFrom18On) {
    cache(picture, url);
    for (const int major : {17, 18}) {
        SCOPED_TRACE(major);
        // The override lasts for one pass of the loop, so the layout has to happen inside it and
        // the next pass starts from the real version again.
        Foundation::ScopedOperatingSystemVersion version({major, 0, 0});
        const auto host =
            layOut(WidgetLessonIcon{{VurizUI::VIZImageResource(url), WidgetLessonIcon::Size::large}}, {100, 100});
        const auto image = host->root().find("Image");
        ASSERT_TRUE(image);
        // Version 17 expects no rendering mode at all, not some default value; 18 expects the
        // desaturated one.
        const auto expected =
            major >= 18 ? std::optional(WidgetAccentedRenderingMode::accentedDesaturated) : std::nullopt;
        EXPECT_EQ(image->image()->accentedRenderingMode, expected);
    }
}

TEST(UpNextLessonWidgetRow, IconThenBoldTitleAtTheLeadingEdge) {
    const auto host = layOut(UpNextLessonWidgetRow{{.imageModel = {std::nullopt, WidgetLessonIcon::Size::small},
                                                    .title = "A title far too long to fit in the row at all"}},
                             {200, 40});
    const auto icon = host->root().find<WidgetLessonIcon>();
    const auto title = host->root().findText("A title far too long to fit in the row at all");
    ASSERT_TRUE(icon && title);
    EXPECT_EQ(icon->frame()->origin.x, 0);
    // The icon starts at 0, so its width is also its trailing edge. The strict comparison demands
    // a gap between icon and title.
    EXPECT_GT(title->frame()->origin.x, icon->frame()->size.width);
    EXPECT_EQ(title->environment().lineLimit, std::nullopt);  // the row does not cut the title itself
}

// What a laid-out layout shows of its lessons: the lessons linked, in order, and each one's mark.
struct Rows {
    // Parallel to `marks`: entry i of both vectors describes the same lesson, since `rowsOf`
    // appends to each once per link.
    std::vector<std::string> links;
    std::vector<std::string> marks;  // "check", "chevron" or ""
};

Rows rowsOf(const ViewHost& host) {
    Rows rows;
    // Takes in every link of the layout, so a stray link outside the rows would also break the
    // comparison.
    for (const ViewRef& link : host.root().findAll("Link")) {
        // A link without a destination is kept as an empty string, so it shows up as a mismatch
        // and does not shift the later entries.
        rows.links.push_back(link.linkDestination().value_or(""));
        std::string mark;
        // A link may also hold the lesson's picture; images with other names leave the mark
        // untouched.
        for (const ViewRef& image : link.findAll("Image")) {
            if (image.image()->name == "checkmark.circle.fill") mark = "check";
            if (image.image()->name == "chevron.right") mark = "chevron";
        }
        rows.marks.push_back(mark);
    }
    return rows;
}

// Counts from 1, while the flags and `day.lessons` count from 0: `day.lessons[1]` is
// `lessonLink(2)`. The course and day ids must match those the fixture gives its days.
std::string lessonLink(int n) { return "vuriz://course?id=c1&day=d3&lesson=l" + std::to_string(n) + "&source=widget"; }

TEST(UpNextLayouts, LessonWindowsAndMarks) {
    struct Case {
        const char* name;
        std::vector<bool> finished;
        Rows medium;
        Rows large;
    };
    // Medium shows up to two lessons and large up to three, starting at the first unfinished one
    // but moved back when too few follow. With five lessons and index 4 unfinished, large starts
    // at 5 - 3 = 2 (lessons 3 to 5) and medium at 5 - 2 = 3 (lessons 4 and 5). With everything
    // finished both start at the first lesson. Large marks unfinished lessons with a chevron;
    // medium leaves them bare.
    const Case cases[] = {
        {"firstUnfinishedIsTheFifth",
         {true, true, true, true, false},
         {{lessonLink(4), lessonLink(5)}, {"check", ""}},
         {{lessonLink(3), lessonLink(4), lessonLink(5)}, {"check", "check", "chevron"}}},
        {"firstUnfinishedIsTheSecond",
         {true, false, false, false, false},
         {{lessonLink(2), lessonLink(3)}, {"", ""}},
         {{lessonLink(2), lessonLink(3), lessonLink(4)}, {"chevron", "chevron", "chevron"}}},
        {"everyLessonFinished",
         {true, true, true, true},
         {{lessonLink(1), lessonLink(2)}, {"check", "check"}},
         {{lessonLink(1), lessonLink(2), lessonLink(3)}, {"check", "check", "check"}}},
        {"oneLesson", {false}, {{lessonLink(1)}, {""}}, {{lessonLink(1)}, {"chevron"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CourseDayModel day = dayWithFinishedFlags(c.finished);
        // The second argument asks for backgrounds. The host is a temporary, which is fine because
        // `rowsOf` returns copied strings.
        const Rows medium = rowsOf(*layOut(UpNextMedium{day, true}, displaySizeOf(WidgetFamily::systemMedium)));
        EXPECT_EQ(medium.links, c.medium.links);
        EXPECT_EQ(medium.marks, c.medium.marks);
        const Rows large = rowsOf(*layOut(UpNextLarge{day, true}, displaySizeOf(WidgetFamily::systemLarge)));
        EXPECT_EQ(large.links, c.large.links);
        EXPECT_EQ(large.marks, c.large.marks);
    }
}

TEST(UpNextLayouts, LessonTitlesKeepTheirWidthWhileTheyFit) {
    CourseDayModel day = dayWithFinishedFlags({false, false, false});
    day.lessons[0].title = "Buy a subway ticket";
    day.title = "Getting around Seoul";
    // A row 1000 points wide gives the title all the room it wants, so its width here is the
    // reference: a narrower one in a widget would mean the title was squeezed.
    const auto roomy = layOut(UpNextLessonWidgetRow{{.imageModel = {}, .title = "Buy a subway ticket"}}, {1000, 40});
    const CGFloat needed = roomy->root().findText("Buy a subway ticket")->frame()->size.width;
    const auto medium = layOut(UpNextMedium{day, true}, displaySizeOf(WidgetFamily::systemMedium));
    const auto large = layOut(UpNextLarge{day, true}, displaySizeOf(WidgetFamily::systemLarge));
    for (const ViewHost* host : {medium.get(), large.get()}) {
        EXPECT_TRUE(nearlyEqual(host->root().findText("Buy a subway ticket")->frame()->size.width, needed));
    }
    // The day title gets its own reference, set in the subheadline bold font expected of the
    // medium header, because widths in different fonts cannot be compared.
    const auto header = layOut(HStack({Text(day.title).font(Font::subheadline().bold())}), {1000, 40});
    EXPECT_TRUE(nearlyEqual(medium->root().findText(day.title)->frame()->size.width,
                            header->root().findText(day.title)->frame()->size.width));
}

TEST(UpNextLayouts, ALessonWithoutIdsOpensTheNextDay) {
    CourseDayModel day = dayWithFinishedFlags({false, false});
    // Clearing one id is enough to lose the lesson's own link. Its neighbour keeps the full link,
    // so the fallback is decided lesson by lesson.
    day.lessons[0].courseId.reset();
    const Rows rows = rowsOf(*layOut(UpNextLarge{day, true}, displaySizeOf(WidgetFamily::systemLarge)));
    EXPECT_EQ(rows.links, (std::vector<std::string>{"vuriz://course/next-day", lessonLink(2)}));
}

TEST(UpNextLayouts, EmptyStateWithoutLessons) {
    const CourseDayModel day = dayWithFinishedFlags({});
    for (const auto& host : {layOut(UpNextMedium{day, true}, displaySizeOf(WidgetFamily::systemMedium)),
                             layOut(UpNextLarge{day, true}, displaySizeOf(WidgetFamily::systemLarge))}) {
        EXPECT_TRUE(host->root().find<UpNextLessonsEmptyStateView>());
        EXPECT_TRUE(host->root().findAll("Link").empty());
    }
    // Small has no empty-state check: without a lesson it drops the icon and still shows the day's
    // texts.
    const auto small = layOut(UpNextSmall{day}, displaySizeOf(WidgetFamily::systemSmall));
    EXPECT_FALSE(small->root().find<WidgetLessonIcon>());
    EXPECT_TRUE(small->root().findText("Ordering coffee"));
    EXPECT_TRUE(small->root().findText("Could I get a latte?"));
}

TEST(UpNextLayouts, SmallShowsTheFirstUnfinishedLessonsIconWithoutLinks) {
    CourseDayModel day = dayWithFinishedFlags({true, false, false});
    // Gives the lesson at index 1, the first unfinished one, a recognisable picture, so an icon
    // built from another lesson would not match.
    day.lessons[1].thumbnailImageResource =
        VurizUI::VIZImageResource(*Foundation::URL::fromString("https://cdn.example/l2.png"));
    const auto host = layOut(UpNextSmall{day}, displaySizeOf(WidgetFamily::systemSmall));
    const auto icon = host->root().find<WidgetLessonIcon>();
    ASSERT_TRUE(icon);
    // Compares the model the icon was built with, not its pixels, so no picture has to be cached
    // for this test.
    EXPECT_EQ(icon->element().nodeAs<detail::ComponentNode<WidgetLessonIcon>>()->component.model,
              (WidgetLessonIcon::Model{day.lessons[1].thumbnailImageResource, WidgetLessonIcon::Size::large}));
    // WidgetKit does not support links inside a small widget; the whole widget is one tap target.
    EXPECT_TRUE(host->root().findAll("Link").empty());

    // With every lesson finished the small widget shows no icon, unlike medium and large, which go
    // back to the first lessons.
    EXPECT_FALSE(layOut(UpNextSmall{dayWithFinishedFlags({true, true})}, displaySizeOf(WidgetFamily::systemSmall))
                     ->root()
                     .find<WidgetLessonIcon>());
}

// Returns how many views draw a background (a plain background modifier) in the tree.
std::size_t backgroundCount(const ViewHost& host) {
    return host.root().findAll([](const ViewRef& r) { return r.modifier<BackgroundModifier>() != nullptr; }).size();
}

TEST(UpNextLayouts, BackgroundsOnlyWhenIncluded) {
    // Three lessons fill the large widget's rows, which its count relies on: 1 + 1 + 3 = 5.
    const CourseDayModel day = dayWithFinishedFlags({true, false, false});
    // Medium: the header gradient. Large: its own background, the header gradient and three rows.
    EXPECT_EQ(backgroundCount(*layOut(UpNextMedium{day, true}, displaySizeOf(WidgetFamily::systemMedium))), 1u);
    EXPECT_EQ(backgroundCount(*layOut(UpNextLarge{day, true}, displaySizeOf(WidgetFamily::systemLarge))), 5u);
    EXPECT_EQ(backgroundCount(*layOut(UpNextMedium{day, false}, displaySizeOf(WidgetFamily::systemMedium))), 0u);
    EXPECT_EQ(backgroundCount(*layOut(UpNextLarge{day, false}, displaySizeOf(WidgetFamily::systemLarge))), 0u);
    EXPECT_EQ(backgroundCount(*layOut(UpNextSmall{day}, displaySizeOf(WidgetFamily::systemSmall))), 0u);

    // Without backgrounds the texts, logo, icons and marks stay.
    const auto large = layOut(UpNextLarge{day, false}, displaySizeOf(WidgetFamily::systemLarge));
    EXPECT_TRUE(large->root().findText("Ordering coffee"));
    // The first unfinished lesson is at index 1, but only two lessons remain from there, so the
    // window of three moves back to index 0 and begins with the finished one.
    EXPECT_EQ(rowsOf(*large).marks, (std::vector<std::string>{"check", "chevron", "chevron"}));
    EXPECT_EQ(large->root().findAll<WidgetLessonIcon>().size(), 3u);
    EXPECT_TRUE(large->root().find<VurizLogoView>());
}

TEST(UpNextLayouts, AccentableParts) {
    const CourseDayModel day = dayWithFinishedFlags({true, false});
    const auto small = layOut(UpNextSmall{day}, displaySizeOf(WidgetFamily::systemSmall));
    const auto medium = layOut(UpNextMedium{day, true}, displaySizeOf(WidgetFamily::systemMedium));
    const auto large = layOut(UpNextLarge{day, true}, displaySizeOf(WidgetFamily::systemLarge));
    for (const ViewHost* host : {small.get(), medium.get(), large.get()}) {
        // Looks the title up by position, taking the first text in the tree, so the test does not
        // depend on its wording.
        const auto title = host->root().findText(host->root().texts().front());
        ASSERT_TRUE(title);
        EXPECT_TRUE(isAccentable(*title));  // the up-next title comes first
        // The day's title must stay outside the accent group: in accented mode WidgetKit tints
        // that group separately from the rest, which keeps the two texts distinct.
        EXPECT_FALSE(isAccentable(*host->root().findText("Ordering coffee")));
    }
    for (const ViewHost* host : {medium.get(), large.get()}) {
        for (const ViewRef& row : host->root().findAll<UpNextLessonWidgetRow>()) EXPECT_TRUE(isAccentable(row));
    }
}

TEST(WidgetRenderingModeReader, BuildsItsContentForTheEnvironmentsMode) {
    for (const WidgetRenderingMode mode :
         {WidgetRenderingMode::fullColor, WidgetRenderingMode::accented, WidgetRenderingMode::vibrant}) {
        // The options are filled in by hand because the rendering mode has to be in the
        // environment before the host is created.
        ViewHost::Options options;
        options.environment.widgetRenderingMode = mode;
        options.textMeasurer = std::make_shared<FixedMetricTextMeasurer>();
        // The closure turns the mode it is given into text, so the tree itself reveals which mode
        // the reader passed on.
        ViewHost host(WidgetRenderingModeReader{[](WidgetRenderingMode m) {
                          return View(Text(std::string(Foundation::rawValue(m))));
                      }},
                      options);
        host.update();
        EXPECT_TRUE(host.root().findText(Foundation::rawValue(mode)));
    }
}

}  // namespace
}  // namespace VurizWidgetExtension
