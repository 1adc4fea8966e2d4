// The widgets as the widget host draws them in the accented style, on the dark home screen, read
// back from its pictures: once every group is drawn in one colour, the texts must still read on the
// widget and the streak's day dots must keep their glyphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "DeclarativeUI/DeclarativeUI.h"
#include "Foundation/RawValue.h"
#include "TestSupport/TemporaryFolder.h"
#include "UIKit/UIImage.h"
#include "VurizWidgetExtension/StreakWidgetViews.h"
#include "VurizWidgetExtension/UpNext/HomeScreenWidget.h"
#include "VurizWidgetExtension/VurizWidgetBundle.h"
#include "WidgetKit/WidgetHost.h"
#include "support/UpNextFixtures.h"
#include "support/WidgetTestSystem.h"

namespace VurizWidgetExtension {
namespace {

using namespace DeclarativeUI;
using RGBA8 = UIKit::UIImagePixels::RGBA8;

const Foundation::Date kPictureDate = Foundation::Date::withTimeIntervalSince1970(1797291000);  // 2026-12-14T09:30:00Z

// Renders the widget of `kind` in `family` through the widget host, accented, and returns its picture.
UIKit::UIImagePixels renderAccented(const std::string& kind, WidgetFamily family) {
    const TestSupport::TemporaryFolder folder;
    const std::string path = folder.pathString() + "/widget.png";
    std::ostringstream out, err;
    const auto status =
        WidgetKit::runWidgetHost(VurizWidgetBundle{}.body(),
                                 {"timeline", "--kind", kind, "--family", std::string(Foundation::rawValue(family)),
                                  "--now", WidgetKit::formatHostDate(kPictureDate), "--color-scheme", "dark",
                                  "--rendering-mode", "accented", "--render", path},
                                 out, err);
    EXPECT_EQ(status, WidgetKit::HostExitStatus::success) << err.str();
    const auto image = UIKit::UIImage::contentsOfFile(path);
    if (!image || !image->pixels()) {
        ADD_FAILURE() << "no picture at " << path;
        return {};
    }
    return *image->pixels();
}

// Lays `view` out as the host does for `family` (its content margins are disabled), with the
// default text measurer, so that frames match the rendered picture.
std::unique_ptr<ViewHost> layOutAsRendered(View view, WidgetFamily family) {
    const CGSize size = WidgetKit::displaySize(family, WidgetKit::Device::phone3x());
    ViewHost::Options options;
    options.proposal = ProposedViewSize::from(size);
    options.environment.widgetFamily = family;
    options.environment.widgetRenderingMode = WidgetRenderingMode::accented;
    options.environment.colorScheme = ColorScheme::dark;
    options.date = kPictureDate;
    auto host = std::make_unique<ViewHost>(view.frame(size.width, size.height), options);
    host->update();
    return host;
}

// The picture's pixel at a point, in points.
RGBA8 at(const UIKit::UIImagePixels& picture, double x, double y) {
    const double scale = WidgetKit::Device::phone3x().scale;
    return picture.colorAt(static_cast<int>(x * scale), static_cast<int>(y * scale));
}

// The contrast ratio of two opaque colours, by their relative luminance.
double contrast(RGBA8 a, RGBA8 b) {
    const auto luminance = [](RGBA8 c) {
        const auto linear = [](std::uint8_t v) {
            const double s = v / 255.0;
            return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.red) + 0.7152 * linear(c.green) + 0.0722 * linear(c.blue);
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The largest contrast of any pixel inside `frame` (points) against `tile`: that of the text's
// solid strokes.
double textContrast(const UIKit::UIImagePixels& picture, const CGRect& frame, RGBA8 tile) {
    const double scale = WidgetKit::Device::phone3x().scale;
    double best = 1;
    for (int y = static_cast<int>(frame.minY() * scale); y < static_cast<int>(frame.maxY() * scale); ++y) {
        for (int x = static_cast<int>(frame.minX() * scale); x < static_cast<int>(frame.maxX() * scale); ++x) {
            best = std::max(best, contrast(picture.colorAt(x, y), tile));
        }
    }
    return best;
}

TEST(AccentedWidgetPictures, TheUpNextTaglineReadsOnTheWidget) {
    const testing::WidgetTestSystem system;
    testing::storeUpNextFile(testing::upNextJSON("[" + testing::activityJSON("l1", "Lesson 1") + "]"));
    const CourseDayModel day = testing::dayWithFinishedFlags({false});
    for (const WidgetFamily family : {WidgetFamily::systemSmall, WidgetFamily::systemLarge}) {
        SCOPED_TRACE(Foundation::rawValue(family));
        const UIKit::UIImagePixels picture = renderAccented("courseUpNext", family);
        const auto layout = layOutAsRendered(UpNextFamilyWidget{day}, family);
        const auto tagline = layout->root().findText(day.tagline);
        ASSERT_TRUE(tagline);
        const CGRect frame = *tagline->frame();
        // The widget's own surface just left of the text, inside the layouts' paddings.
        const RGBA8 tile = at(picture, frame.minX() - 6, frame.midY());
        EXPECT_GE(textContrast(picture, frame, tile), 3.0);
    }
}

TEST(AccentedWidgetPictures, TheStreakDotsKeepTheirGlyphs) {
    const testing::WidgetTestSystem system;
    system.storeStreakJSON(R"({"streakCount":12,"state":"normal",)"
                           R"("calendarDays":["frozen","completed","completed","incomplete","completed"],)"
                           R"("generatedAt":)" +
                           std::to_string(kPictureDate.timeIntervalSinceReferenceDate()) +
                           R"(,"generatedTimeZone":{"identifier":"Asia/Seoul"}})");
    const UIKit::UIImagePixels picture = renderAccented("streak", WidgetFamily::systemMedium);
    const auto layout = layOutAsRendered(StreakWidgetEntryView{{.date = kPictureDate}}, WidgetFamily::systemMedium);
    // The entry view without a model shows five incomplete dots: their frames are those of the five days.
    const auto dots = layout->root().findAll("Circle");
    ASSERT_EQ(dots.size(), 5u);
    // A point of dot `i`, in the dot's own 32-point drawing.
    const auto dotPixel = [&](std::size_t i, double x, double y) {
        const CGRect f = *dots[i].frame();
        return at(picture, f.minX() + x * f.size.width / 32, f.minY() + y * f.size.height / 32);
    };
    const RGBA8 frozenDisc = dotPixel(0, 16, 3), completedDisc = dotPixel(1, 16, 3);
    // The flame's body and the snowflake's hub stand out of their discs.
    EXPECT_GE(contrast(dotPixel(1, 16, 18), completedDisc), 3.0);
    EXPECT_GE(contrast(dotPixel(0, 16, 16), frozenDisc), 3.0);
    // Beside the flame, the frozen day shows a snowflake's arm where the completed day shows disc.
    EXPECT_GE(contrast(dotPixel(0, 23.5, 16), dotPixel(1, 23.5, 16)), 3.0);
    // The incomplete day is a disc of another colour.
    const RGBA8 incomplete = dotPixel(3, 16, 16);
    EXPECT_GT(std::abs(incomplete.red - completedDisc.red) + std::abs(incomplete.green - completedDisc.green), 120);
}

}  // namespace
}  // namespace VurizWidgetExtension
