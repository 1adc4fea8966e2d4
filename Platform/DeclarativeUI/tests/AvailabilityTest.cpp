/*
 * Checks that version-dependent code takes the right branch when a test overrides the operating
 * system version, and that turning off scroll clipping changes what is drawn. The version is read
 * when a view is built, so an override has to be in place before that.
 */
#include "DeclarativeUI/Availability.h"

#include <gtest/gtest.h>

#include "Foundation/ProcessInfo.h"
#include "support/LayoutSupport.h"

namespace DeclarativeUI {
namespace {

using namespace testing;
using RGBA8 = UIKit::UIImagePixels::RGBA8;
using Foundation::ScopedOperatingSystemVersion;

// A toolbar button written for several systems: glass from 26 on, a plain background before.
View toolbarButton() {
    View label = Image::systemName("xmark").frame(30, 30);
    if (isAvailable(26)) return label.glassEffect(Glass::regular().tint(Color::blue()).interactive(), Circle());
    return label.background(Color::gray());
}

TEST(Availability, TestsReachEveryBranch) {
    struct Case {
        Foundation::OperatingSystemVersion version;
        bool glass, scrollClip, bounce;
    };
    // The rows sit on both sides of the boundaries: 17 against 16.4 for scroll clipping, and 16.4
    // against 16.3 for bounce, where only the minor version decides.
    const Case cases[] = {{{26, 0, 0}, true, true, true},
                          {{17, 0, 0}, false, true, true},
                          {{16, 4, 0}, false, false, true},
                          {{16, 3, 0}, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version.majorVersion * 100 + c.version.minorVersion);
        // Must come before toolbarButton is called below, and lasts until the end of this pass of
        // the loop.
        ScopedOperatingSystemVersion version(c.version);
        EXPECT_EQ(isAvailable(26), c.glass);
        EXPECT_EQ(isAvailable(ScrollClipDisabledModifier::introduced.major), c.scrollClip);
        EXPECT_EQ(
            isAvailable(ScrollBounceBehaviorModifier::introduced.major, ScrollBounceBehaviorModifier::introduced.minor),
            c.bounce);
        ViewHost host(toolbarButton(), fixedOptions({100, 100}));
        const auto* glass = host.root().find("Image")->modifier<GlassEffectModifier>();
        EXPECT_EQ(glass != nullptr, c.glass);
        if (glass) {
            EXPECT_EQ(glass->glass, Glass::regular().tint(Color::blue()).interactive());
            EXPECT_EQ(glass->shape->typeName(), "Circle");
        }
    }
}

TEST(Availability, ScrollClipDisabledLetsContentDrawPastTheScrollView) {
    for (bool clipDisabled : {false, true}) {
        // The content is 100 high in a window of 20 that starts at y 20. Unclipped, it runs on
        // over the clear view below, so the pixel at y 50 is red; clipped, it ends at y 40.
        View scroll = ScrollView(View(Color(1, 0, 0)).frame(20, 100)).frame(20, 20);
        ViewHost host(
            VStack({.spacing = 0}, {View(Color::clear()).frame(20, 20), scroll.scrollClipDisabled(clipDisabled),
                                    View(Color::clear()).frame(20, 20)}),
            fixedOptions({20, 60}));
        const auto px = renderToPixels(host);
        EXPECT_EQ(px.colorAt(10, 30), (RGBA8{255, 0, 0, 255}));
        EXPECT_EQ(px.colorAt(10, 50).alpha, clipDisabled ? 255 : 0);
    }
}

}  // namespace
}  // namespace DeclarativeUI
