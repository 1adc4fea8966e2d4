/*
 * Checks how the checkbox and the bullet look and that the box does not act on its own. The main
 * test runs through every combination of state, style and colour scheme, renders each at four
 * pixels per point and samples a few points chosen to tell fill, border and empty areas apart. The
 * remaining tests use the tree and the tap result alone.
 */
#include "VurizUI/Badges/Checkbox.h"

#include <gtest/gtest.h>

#include "DeclarativeUI/DeclarativeUI.h"
#include "Dispatch/MainQueue.h"
#include "support/HostFixture.hpp"
#include <cstdio>

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using Testing::fixedMetrics;

class CheckboxHostTest : public ::testing::Test {
protected:
    Dispatch::MainQueueTestScope scope;
};

std::string checkboxPixelHex(const UIKit::UIImagePixels& px, double x, double y) {
    // Takes points and multiplies by 4, so it only fits images rendered at scale 4. The cast
    // truncates: 1.5 points becomes pixel 6.
    const auto c = px.colorAt(static_cast<int>(x * 4), static_cast<int>(y * 4));
    // Only a fully transparent pixel counts as clear; a partly covered one yields its colour, so
    // samples should stay away from smoothed edges.
    if (c.alpha == 0) return "clear";
    // Six hex digits and the terminating zero need 7 characters.
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", c.red, c.green, c.blue);
    return text;
}

TEST_F(CheckboxHostTest, TheFourLooksInBothStylesAndAppearances) {
    struct Row {
        const char* name;
        bool checked;
        bool enabled;
        const char* edgeLight;  // the fill of a checked box, the border of an unchecked one
        const char* edgeDark;
    };
    const Row rows[] = {
        {"checked_enabled", true, true, "1C49FF", "1C49FF"},
        {"checked_disabled", true, false, "97A3B8", "7A879C"},
        {"unchecked_enabled", false, true, "363C4A", "D1D8E4"},
        {"unchecked_disabled", false, false, "97A3B8", "7A879C"},
    };
    for (auto style : {Checkbox::Style::square, Checkbox::Style::circle}) {
        for (const auto& r : rows) {
            for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
                SCOPED_TRACE(std::string(r.name) + (style == Checkbox::Style::square ? " square" : " circle") +
                             (scheme == ColorScheme::light ? " light" : " dark"));
                auto options = fixedMetrics({20, 20});
                options.environment.colorScheme = scheme;
                ViewHost h(View(Checkbox(r.checked, style)).disabled(!r.enabled), options);
                EXPECT_EQ(h.root().find<Checkbox>()->frame()->size, CGSize(20, 20));
                const auto px = renderToPixels(h, {.scale = 4});
                // 1 point in from the leading edge: the fill, or the 2-point border inside the box.
                EXPECT_EQ(checkboxPixelHex(px, 1, 10), scheme == ColorScheme::light ? r.edgeLight : r.edgeDark);
                // An unchecked box lets what lies behind show through its middle.
                if (!r.checked) EXPECT_EQ(checkboxPixelHex(px, 10, 10), "clear");
                // A square keeps 4-point corners, a circle leaves its corners empty.
                EXPECT_EQ(checkboxPixelHex(px, 1.5, 1.5) == "clear", style == Checkbox::Style::circle);
                // The checkmark is the only image, so an unchecked box has none.
                EXPECT_EQ(h.root().findAll("Image").size(), r.checked ? 1u : 0u);
                EXPECT_TRUE(accessibilityElements(h).empty());
            }
        }
    }
}

TEST_F(CheckboxHostTest, TappingTheBoxAloneChangesNothing) {
    ViewHost h(Checkbox(false, Checkbox::Style::square), fixedMetrics({20, 20}));
    // A false result means that nothing handled the tap; the box only displays the state it was
    // given.
    EXPECT_FALSE(h.tap({10, 10}));
}

TEST_F(CheckboxHostTest, TheBulletShowsTheKitImageInItsOwnColoursAt22Points) {
    for (bool checked : {true, false}) {
        SCOPED_TRACE(checked);
        // The red foreground is set around the bullet on purpose: an image drawn as a template
        // would take that colour, while original rendering keeps its own.
        ViewHost h(VStack({View(BulletView{checked})}).foregroundColor(Color::red()), fixedMetrics({100, 100}));
        const ViewRef image = *h.root().find("Image");
        EXPECT_EQ(image.image()->name, checked ? "blue-checkmark-filled" : "blue-checkmark-unfilled");
        EXPECT_EQ(image.image()->renderingMode, TemplateRenderingMode::original);
        EXPECT_FALSE(image.image()->isResizable);
        EXPECT_EQ(h.root().find<BulletView>()->frame()->size, CGSize(22, 22));
    }
}

}  // namespace
}  // namespace VurizUI
