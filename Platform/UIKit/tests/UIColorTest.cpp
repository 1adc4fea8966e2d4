/*
 * Checks how colours compare, resolve and load. A fixed colour carries its components, while a
 * dynamic one carries a provider that is asked for a colour for given traits, or for the current
 * traits when none are passed. Most tests build dynamic colours from a light and dark pair and
 * resolve them with two shared trait collections. The last test writes a small asset catalogue to
 * a temporary directory and looks colours up by name.
 */
#include "UIKit/UIColor.h"

#include "Foundation/Bundle.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>
#include <filesystem>
#include <fstream>
#include <unordered_set>

using namespace UIKit;

namespace {

// These two set the interface style and nothing else, so contrast and level stay unspecified
// wherever they are used.
const UITraitCollection kLight = UITraitCollection::withUserInterfaceStyle(UIUserInterfaceStyle::light);
const UITraitCollection kDark = UITraitCollection::withUserInterfaceStyle(UIUserInterfaceStyle::dark);

// Any style other than dark, unspecified included, gives the light colour. The provider holds
// copies of both colours, and each call makes a new provider, so two results from the same pair
// are not equal.
UIColor lightDark(const UIColor& light, const UIColor& dark) {
    return UIColor::dynamic(
        [=](const UITraitCollection& t) { return t.userInterfaceStyle == UIUserInterfaceStyle::dark ? dark : light; });
}

}  // namespace

TEST(UIColor, FixedComponentsAreNotClamped) {
    const UIColor c(300 / 255.0, -1 / 255.0, 0.5, 0.25);
    double r = 0, g = 0, b = 0, a = 0;
    EXPECT_TRUE(c.getRed(&r, &g, &b, &a));
    // 300 / 255 stays above 1 and -1 / 255 stays below 0; clamping either would lose the value
    // that was passed in.
    EXPECT_DOUBLE_EQ(r, 300 / 255.0);
    EXPECT_DOUBLE_EQ(g, -1 / 255.0);
    EXPECT_EQ(b, 0.5);
    EXPECT_EQ(a, 0.25);
    EXPECT_EQ(UIColor::withWhite(0.3, 0.5).rgba(), (UIColor::RGBA{0.3, 0.3, 0.3, 0.5}));
}

TEST(UIColor, EqualityComparesFixedValuesAndDynamicIdentity) {
    const UIColor a(1, 0, 0, 1), b(1, 0, 0, 1);
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a.isIdentical(b));
    EXPECT_NE(a, UIColor(1, 0, 0, 0.5));
    const UIColor d1 = lightDark(a, b), d2 = lightDark(a, b);
    EXPECT_EQ(d1, d1);
    EXPECT_NE(d1, d2);
    const UIColor copy = d1;
    EXPECT_TRUE(copy.isIdentical(d1));
    std::unordered_set<UIColor> set{a, b, d1, d2};
    // a and b are equal and collapse into one entry, while d1 and d2 have the same colours but
    // separate identities: 1 + 2 = 3. This also needs equal colours to hash alike.
    EXPECT_EQ(set.size(), 3u);
}

TEST(UIColor, SharedColorsKeepTheirIdentity) {
    EXPECT_TRUE(UIColor::white().isIdentical(UIColor::white()));
    EXPECT_TRUE(UIColor::label().isIdentical(UIColor::label()));
    EXPECT_EQ(UIColor::white().rgba(), (UIColor::RGBA{1, 1, 1, 1}));
    EXPECT_EQ(UIColor::clear().rgba(), (UIColor::RGBA{0, 0, 0, 0}));
    EXPECT_EQ(UIColor::label().rgba(kDark), (UIColor::RGBA{1, 1, 1, 1}));
    EXPECT_EQ(UIColor::label().rgba(kLight), (UIColor::RGBA{0, 0, 0, 1}));
}

TEST(UIColor, DynamicResolvesByStyleAndReturnsTheStoredObjects) {
    const UIColor light(1, 1, 1, 1), dark(0, 0, 0, 1);
    const UIColor c = lightDark(light, dark);
    EXPECT_TRUE(c.isDynamic());
    EXPECT_TRUE(c.resolvedColor(kLight).isIdentical(light));
    EXPECT_TRUE(c.resolvedColor(kDark).isIdentical(dark));
    // Traits without a style fall to the light branch. Below, high contrast and an elevated level
    // change nothing, because the provider looks at the style alone.
    EXPECT_TRUE(c.resolvedColor(UITraitCollection{}).isIdentical(light));
    UITraitCollection darkHigh = kDark;
    darkHigh.accessibilityContrast = UIAccessibilityContrast::high;
    darkHigh.userInterfaceLevel = UIUserInterfaceLevel::elevated;
    EXPECT_TRUE(c.resolvedColor(darkHigh).isIdentical(dark));
    EXPECT_TRUE(light.resolvedColor(kDark).isIdentical(light));
}

TEST(UIColor, NestedDynamicColorsResolveThrough) {
    const UIColor inner = lightDark(UIColor(0.1, 0.1, 0.1, 1), UIColor(0.9, 0.9, 0.9, 1));
    const UIColor outer = lightDark(inner, UIColor(0.5, 0.5, 0.5, 1));
    // Outer's light side is itself dynamic, so the same traits are passed on to inner, which gives
    // 0.1; the dark side is fixed at 0.5.
    EXPECT_EQ(outer.rgba(kLight).red, 0.1);
    EXPECT_EQ(outer.rgba(kDark).red, 0.5);
    // A provider that answers with itself resolves to clear rather than looping.
    std::shared_ptr<UIColor> self = std::make_shared<UIColor>();
    *self = UIColor::dynamic([weak = std::weak_ptr<UIColor>(self)](const UITraitCollection&) {
        return weak.lock() ? *weak.lock() : UIColor::clear();
    });
    EXPECT_EQ(self->rgba(kLight), (UIColor::RGBA{0, 0, 0, 0}));
}

TEST(UIColor, GetRedUsesTheCurrentTraitCollection) {
    const UIColor c = lightDark(UIColor(1, 0, 0, 1), UIColor(0, 0, 1, 1));
    EXPECT_EQ(c.rgba().red, 1);  // unspecified resolves as light
    kDark.performAsCurrent([&] {
        // Starting at -1 shows that the zero read back for red was really written.
        double r = -1, g = -1, b = -1, a = -1;
        c.getRed(&r, &g, &b, &a);
        EXPECT_EQ(r, 0);
        EXPECT_EQ(b, 1);
        EXPECT_EQ(UITraitCollection::current().userInterfaceStyle, UIUserInterfaceStyle::dark);
    });
    // The dark traits apply only inside the block; afterwards the current collection is the
    // default one again.
    EXPECT_EQ(UITraitCollection::current(), UITraitCollection{});
}

TEST(UIColor, WithAlphaComponentKeepsDynamicColorsDynamic) {
    const UIColor fixed(0.2, 0.4, 0.6, 1);
    EXPECT_EQ(fixed.withAlphaComponent(0.3).rgba(), (UIColor::RGBA{0.2, 0.4, 0.6, 0.3}));
    const UIColor c = lightDark(UIColor(1, 0, 0, 1), UIColor(0, 0, 1, 0.8));
    const UIColor faded = c.withAlphaComponent(0.5);
    EXPECT_TRUE(faded.isDynamic());
    EXPECT_EQ(faded.rgba(kLight), (UIColor::RGBA{1, 0, 0, 0.5}));
    // The new alpha replaces the old one instead of multiplying it: dark had 0.8 and becomes 0.5,
    // not 0.4.
    EXPECT_EQ(faded.rgba(kDark), (UIColor::RGBA{0, 0, 1, 0.5}));
}

TEST(UIColor, ConcurrentCopiesAndResolutionAreSafe) {
    const UIColor c = lightDark(UIColor(1, 0, 0, 1), UIColor(0, 0, 1, 1));
    std::atomic<int> dark{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] {
            for (int j = 0; j < 200; ++j) {
                const UIColor copy = c;
                // Each thread copies the shared colour and calls its provider 200 times. With four
                // threads, 4 × 200 = 800 correct answers are expected, counted in an atomic and
                // read after all joins.
                if (copy.rgba(kDark).blue == 1) ++dark;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(dark.load(), 800);
}

TEST(UIColor, NamedColorsComeFromTheBundlesAssetCatalogue) {
    const UIKitTest::TempDir temp;
    const std::filesystem::path root = temp.path();
    std::filesystem::create_directories(root / "Assets/Group/Accent.colorset");
    std::filesystem::create_directories(root / "Assets/Plain.colorset");
    std::filesystem::create_directories(root / "Assets/Broken.colorset");
    // Providing a namespace makes the folder part of the name: "Group/Accent" is found, plain
    // "Accent" is not.
    std::ofstream(root / "Assets/Group/Contents.json") << R"({"properties":{"provides-namespace":true}})";
    // Components come in three notations: hexadecimal "0x1C" and integer "73" are divided by 255,
    // and a decimal such as "1.000" is taken as it is. The high-contrast entry must not win for
    // traits that leave contrast unspecified.
    std::ofstream(root / "Assets/Group/Accent.colorset/Contents.json") << R"({"colors":[
        {"idiom":"universal","color":{"color-space":"srgb","components":
          {"red":"0x1C","green":"73","blue":"1.000","alpha":"1.000"}}},
        {"idiom":"universal","appearances":[{"appearance":"luminosity","value":"dark"}],
         "color":{"color-space":"srgb","components":{"red":"0.000","green":"0.000","blue":"0.000","alpha":"0.500"}}},
        {"idiom":"universal","appearances":[{"appearance":"contrast","value":"high"}],
         "color":{"color-space":"srgb","components":{"red":"0.5","green":"0.5","blue":"0.5","alpha":"1"}}}]})";
    // One white value fills red, green and blue, and the absent alpha is read as 1.
    std::ofstream(root / "Assets/Plain.colorset/Contents.json")
        << R"({"colors":[{"color":{"color-space":"gray-gamma-22","components":{"white":"0.25"}}}]})";
    std::ofstream(root / "Assets/Broken.colorset/Contents.json") << R"({"colors":[{"color":{}}]})";

    const auto accent = UIColor::named("Group/Accent", root);
    ASSERT_TRUE(accent.has_value());
    EXPECT_TRUE(accent->isDynamic());
    EXPECT_EQ(accent->rgba(kLight), (UIColor::RGBA{0x1C / 255.0, 73 / 255.0, 1, 1}));
    EXPECT_EQ(accent->rgba(kDark), (UIColor::RGBA{0, 0, 0, 0.5}));
    // Passing traits resolves the colour during the lookup, so the result is fixed instead of
    // dynamic.
    const auto resolved = UIColor::named("Group/Accent", root, &kDark);
    ASSERT_TRUE(resolved.has_value());
    EXPECT_FALSE(resolved->isDynamic());
    const auto plain = UIColor::named("Plain", root);
    ASSERT_TRUE(plain.has_value());
    EXPECT_FALSE(plain->isDynamic());
    EXPECT_EQ(plain->rgba(), (UIColor::RGBA{0.25, 0.25, 0.25, 1}));
    EXPECT_FALSE(UIColor::named("Accent", root).has_value());
    EXPECT_FALSE(UIColor::named("Broken", root).has_value());
    EXPECT_FALSE(UIColor::named("Missing", root).has_value());
    EXPECT_FALSE(UIColor::named("Plain", root / "nowhere").has_value());
    const auto bundle = Foundation::Bundle::atPath(root.string());
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(UIColor::named("Plain", *bundle)->rgba(), (UIColor::RGBA{0.25, 0.25, 0.25, 1}));
}
