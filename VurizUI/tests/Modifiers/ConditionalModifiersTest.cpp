#include "VurizUI/Modifiers/ConditionalModifiers.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "DeclarativeUI/DeclarativeUI.h"
#include "Dispatch/MainQueue.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;

ViewHost::Options conditionalHostOptions(ColorScheme scheme = ColorScheme::light) {
    ViewHost::Options options;
    options.proposal = {100, 100};
    options.environment.colorScheme = scheme;
    options.textMeasurer = std::make_shared<FixedMetricTextMeasurer>();
    return options;
}

View markedAs(View v, const char* id) { return v.accessibilityIdentifier(id); }

TEST(ApplyIf, TransformsOnlyWhenTheFlagHolds) {
    Dispatch::MainQueueTestScope scope;
    int calls = 0;
    auto mark = [&](View v) { ++calls; return markedAs(v, "marked"); };

    ViewHost on(ViewExt::applyIf(Text("x"), true, mark), conditionalHostOptions());
    EXPECT_TRUE(on.root().findIdentifier("marked"));
    ViewHost off(ViewExt::applyIf(Text("x"), false, mark), conditionalHostOptions());
    EXPECT_FALSE(off.root().findIdentifier("marked"));
    EXPECT_TRUE(off.root().findText("x"));
    EXPECT_EQ(calls, 1);

    ViewHost either(ViewExt::applyIf(Text("x"), false, [](View v) { return markedAs(v, "then"); },
                                     [](View v) { return markedAs(v, "else"); }),
                    conditionalHostOptions());
    EXPECT_FALSE(either.root().findIdentifier("then"));
    EXPECT_TRUE(either.root().findIdentifier("else"));
}

TEST(ApplyIfLet, UnwrapsThePresentValueAndSkipsTheTransformWithout) {
    Dispatch::MainQueueTestScope scope;
    int calls = 0;
    auto badge = [&](const std::string& value, View v) { ++calls; return v.overlay(Text(value)); };

    ViewHost present(ViewExt::applyIfLet(Text("x"), std::optional<std::string>("7"), badge), conditionalHostOptions());
    EXPECT_TRUE(present.root().findText("7"));
    ViewHost absent(ViewExt::applyIfLet(Text("x"), std::optional<std::string>(), badge), conditionalHostOptions());
    EXPECT_TRUE(absent.root().findText("x"));
    EXPECT_EQ(calls, 1);
}

TEST(LearningPathDarkModeDamped, DampsWhiteOnlyInDarkModeAndAddsNoOverlayWhenOff) {
    Dispatch::MainQueueTestScope scope;
    struct Case {
        bool apply;
        ColorScheme scheme;
        bool overlaid;
        int red, blue;  // of white under the overlay: 0.7 x 255 + 0.3 x (0.04 | 0.09) x 255
    };
    for (const auto& c : {Case{true, ColorScheme::dark, true, 182, 185}, Case{true, ColorScheme::light, true, 255, 255},
                          Case{false, ColorScheme::dark, false, 255, 255}}) {
        ViewHost host(ViewExt::learningPathDarkModeDamped(View(Color::white()).frame(10, 10), c.apply),
                      conditionalHostOptions(c.scheme));
        const auto overlaid = host.root().find([](const ViewRef& r) { return r.modifier<OverlayModifier>() != nullptr; });
        EXPECT_EQ(overlaid.has_value(), c.overlaid);
        const auto pixel = renderToPixels(host).colorAt(5, 5);
        EXPECT_NEAR(pixel.red, c.red, 1);
        EXPECT_NEAR(pixel.blue, c.blue, 1);
    }
}

}  // namespace
}  // namespace VurizUI
