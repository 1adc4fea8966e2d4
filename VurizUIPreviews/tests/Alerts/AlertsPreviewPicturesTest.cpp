// The alerts page's pictures: each mock screen stands out from the page, and beside an alert only the
// screen shows (the lesson's lines stand above every alert, not half under it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "DebugScreenPreviews/DebugScreenPreview.h"
#include "DeclarativeUI/DeclarativeUI.h"
#include "DeclarativeUI/Render.h"
#include "Dispatch/MainQueue.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizUIPreviews/PreviewPages.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using Pixel = UIKit::UIImagePixels::RGBA8;

// Draws the alerts page to pixels in the light and the dark scheme and checks each of its eight
// pictures twice: once where it lies on the drawn page, and once inside its own bitmap. Colours
// are compared through distance, the sum of the gaps in red, green and blue, which runs from 0 to
// 765 and ignores alpha. The bitmap check first locates the alert by its pixels, then searches the
// strip beside it.
int distance(Pixel a, Pixel b) {
    return std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue);
}

TEST(AlertsPreviewPictures, ScreensStandOutAndNothingPeeksBesideAnAlert) {
    const auto previews = VurizUIPreviews::discoverPreviews();
    const auto page = std::find_if(previews.begin(), previews.end(),
                                   [](const auto& p) { return p.previewName == "Design System - Alerts"; });
    ASSERT_NE(page, previews.end());
    for (const auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(scheme == ColorScheme::dark ? "dark" : "light");
        // Declared before the host, so the queue scope is there while the page is built and is
        // destroyed after it.
        Dispatch::MainQueueTestScope mainQueue;
        ViewHost::Options options;
        options.proposal = {390, 8000};
        options.environment.colorScheme = scheme;
        ViewHost host(page->getView(), options);
        host.update();
        // At scale 1 a point is one pixel, so view frames can be used directly as pixel positions
        // in the drawing.
        const UIKit::UIImagePixels drawn = renderToPixels(host, {.scale = 1});
        const auto c = VurizDesignTokens::VurizColor::lightF4F6F9Dark090A0BAlt2().color().resolve(scheme);
        const auto byte = [](double v) { return static_cast<std::uint8_t>(std::lround(v * 255)); };
        const Pixel pageColor{byte(c.red), byte(c.green), byte(c.blue), 255};
        const auto samples = host.root().findAll("AlertsPreviewPicture");
        ASSERT_EQ(samples.size(), 8u);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            SCOPED_TRACE("picture " + std::to_string(i));
            const auto image =
                samples[i].find([](const ViewRef& r) { return r.image() != nullptr && r.image()->bitmap.has_value(); });
            ASSERT_TRUE(image);
            // The screen's left edge, half way down, against the page around it.
            const CGRect frame = *image->frame(0);
            const Pixel edge = drawn.colorAt(static_cast<int>(frame.minX()), static_cast<int>(frame.midY()));
            // A gap of 8 in each channel gives 24 and just passes.
            EXPECT_GE(distance(edge, pageColor), 24)
                << "the screen's edge is lost in the page at " << frame.minX() << "," << frame.midY() << ": "
                << int(edge.red) << " " << int(edge.green) << " " << int(edge.blue);

            // Beside the alert, between the screen's edge and the alert's, only the (dimmed) screen shows.
            const UIKit::UIImage& bitmap = *image->image()->bitmap;
            const UIKit::UIImagePixels& pixels = *bitmap.pixels();
            // Pixels per point of the bitmap; the distances below are in points and multiplied by
            // it.
            const int s = static_cast<int>(std::lround(bitmap.scale()));
            // The reference colour is read 10 points in from the bottom right corner, so it
            // already includes any dimming.
            const Pixel screen = pixels.colorAt(pixels.width - 10 * s, pixels.height - 10 * s);
            const auto differs = [&](int x, int y) { return distance(pixels.colorAt(x, y), screen) > 12; };
            const int probe = pixels.width - 40 * s;  // inside every alert, right of the lesson's lines
            int top = -1, bottom = -1;
            // Scans one column for the first and last differing rows. Rows in between may match
            // the screen without harm, as only the two ends are used.
            for (int y = 0; y < pixels.height; ++y) {
                if (!differs(probe, y)) continue;
                if (top < 0) top = y;
                bottom = y;
            }
            ASSERT_GE(top, 0) << "no alert";
            // Walks right along the alert's middle row until the colour changes, which gives the
            // alert's left edge.
            int left = 10 * s;
            while (left < probe && !differs(left, (top + bottom) / 2)) ++left;
            int peeking = 0;
            for (int y = top; y <= bottom; ++y) {
                // Two points are left out at either end to skip the blended edges: with s = 2 and
                // left = 80, x runs from 4 to 75.
                for (int x = 2 * s; x < left - 2 * s; ++x) peeking += differs(x, y) ? 1 : 0;
            }
            EXPECT_EQ(peeking, 0) << "pixels of the screen's content beside the alert, rows " << top / s << " to "
                                  << bottom / s;
        }
    }
}

}  // namespace
}  // namespace VurizUI
