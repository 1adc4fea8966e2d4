/*
 * Checks the colour catalogue and the adaptive colours built from it: the table's counts, the
 * values each token resolves to in light and dark, and which reads share one colour object.
 * Comparing rgba looks at components, while isIdentical and objectIdentifier look at the object
 * itself.
 */
#include "VurizDesignTokens/VurizColor.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "DeclarativeUI/Environment.h"
#include "VurizDesignTokens/UIColorExt.h"
#include "catalogue/TokenTables.h"

using namespace VurizDesignTokens;
using UIKit::UIColor;
using UIKit::UITraitCollection;
using UIKit::UIUserInterfaceStyle;

namespace {

const UITraitCollection kLight = UITraitCollection::withUserInterfaceStyle(UIUserInterfaceStyle::light);
const UITraitCollection kDark = UITraitCollection::withUserInterfaceStyle(UIUserInterfaceStyle::dark);

UIColor::RGBA rgba(const catalogue::ColorComponents& c) { return {c.red, c.green, c.blue, c.alpha}; }

}  // namespace

TEST(VurizColor, CatalogueHas152NamedTokens) {
    // A set drops repeats, so 152 names left over from 152 rows means no name occurs twice.
    std::set<std::string> names;
    // Alpha is left out and both appearances are added, so 304 colours come down to 77 distinct
    // triples.
    std::set<std::string> triples;
    int whiteOnWhite = 0;
    for (const auto& spec : catalogue::kColorTokens) {
        names.insert(std::string(spec.name));
        for (const auto& c : {spec.light, spec.dark}) {
            triples.insert(std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue));
        }
        const UIColor::RGBA white{1, 1, 1, 1};
        if (rgba(spec.light) == white && rgba(spec.dark) == white) ++whiteOnWhite;
    }
    EXPECT_EQ(std::size(catalogue::kColorTokens), 152u);
    EXPECT_EQ(names.size(), 152u);
    EXPECT_EQ(triples.size(), 77u);
    EXPECT_EQ(whiteOnWhite, 11);
}

TEST(VurizColor, EveryTokenResolvesToItsValues) {
    for (std::size_t i = 0; i < catalogue::kColorTokenCount; ++i) {
        const auto& spec = catalogue::kColorTokens[i];
        SCOPED_TRACE(std::string(spec.name));
        const UIColor& color = catalogue::colorToken(i).uiColor();
        EXPECT_TRUE(color.isDynamic());
        EXPECT_EQ(color.rgba(kLight), rgba(spec.light));
        EXPECT_EQ(color.rgba(kDark), rgba(spec.dark));
        // Traits with no style set must fall back to the light value.
        EXPECT_EQ(color.rgba(UITraitCollection{}), rgba(spec.light));
    }
}

TEST(VurizColor, ComponentsAreRoundedButAlphaIsExact) {
    const UIColor& c = VurizColor::light1C49FFA50DarkFFFFFFA60().uiColor();
    // 1C is 28, and 28 / 255 = 0.1098 is stored as 0.11; 49 is 73, giving 0.286. The alpha 128 /
    // 255 stays unrounded.
    EXPECT_EQ(c.rgba(kLight), (UIColor::RGBA{0.11, 0.286, 1.0, 128 / 255.0}));
    EXPECT_EQ(c.rgba(kDark), (UIColor::RGBA{1.0, 1.0, 1.0, 0.6}));
    EXPECT_EQ(VurizColor::light0E248FDarkB3C2FF().uiColor().rgba(kLight), (UIColor::RGBA{0.055, 0.141, 0.561, 1.0}));
    // 26 / 255 in full; rounded to three decimals like the colour components it would be 0.102.
    EXPECT_EQ(VurizColor::light1C49FFA10Dark0A1966().uiColor().rgba(kLight).alpha, 0.10196078431372549);
    EXPECT_EQ(VurizColor::light1C49FFA10Dark0A1966().uiColor().rgba(kDark), (UIColor::RGBA{0.039, 0.098, 0.4, 1.0}));
    // Fully transparent, yet keeping its colour (not the clear colour).
    const UIColor& transparent = VurizColor::lightF4F6F9A0Dark090A0BA0().uiColor();
    EXPECT_EQ(transparent.rgba(kLight), (UIColor::RGBA{0.957, 0.965, 0.976, 0.0}));
    EXPECT_EQ(transparent.rgba(kDark), (UIColor::RGBA{0.035, 0.039, 0.043, 0.0}));
}

TEST(VurizColor, ResolutionIgnoresContrastAndElevation) {
    // Differs from kDark only in contrast and level, so getting the very same object back shows
    // that neither plays a part.
    UITraitCollection darkHigh = kDark;
    darkHigh.accessibilityContrast = UIKit::UIAccessibilityContrast::high;
    darkHigh.userInterfaceLevel = UIKit::UIUserInterfaceLevel::elevated;
    const UIColor& c = VurizColor::light1C49FFDark5E7BFF().uiColor();
    EXPECT_TRUE(c.resolvedColor(darkHigh).isIdentical(c.resolvedColor(kDark)));
    const UIColor& same = VurizColor::light1C49FFDark1C49FF().uiColor();
    // Equal light and dark values still make a dynamic colour; nothing collapses them into a fixed
    // one.
    EXPECT_TRUE(same.isDynamic());
    EXPECT_EQ(same.resolvedColor(kLight), same.resolvedColor(kDark));
}

TEST(VurizColor, EveryReadYieldsTheSameObjectAndAltsAreDistinct) {
    EXPECT_TRUE(
        VurizColor::lightFFFFFFDarkFFFFFF().uiColor().isIdentical(VurizColor::lightFFFFFFDarkFFFFFF().uiColor()));
    const UIColor& first = VurizColor::lightFFFFFFDarkFFFFFF().uiColor();
    const UIColor& alt = VurizColor::lightFFFFFFDarkFFFFFFAlt2().uiColor();
    // The Alt2 token has the same components but is a token of its own, so it must have its own
    // object.
    EXPECT_FALSE(first.isIdentical(alt));
    EXPECT_EQ(first.rgba(kLight), alt.rgba(kLight));
    EXPECT_EQ(first.rgba(kDark), alt.rgba(kDark));
    // Copying a VurizColor shares the underlying colour object instead of cloning it.
    const VurizColor copy = VurizColor::light0E248FDarkB3C2FF();
    EXPECT_TRUE(copy.uiColor().isIdentical(VurizColor::light0E248FDarkB3C2FF().uiColor()));
}

TEST(VurizColor, ResolvingReturnsTheStoredColours) {
    const UIColor light(1, 0, 0, 1), dark(0, 0, 1, 1);
    const VurizColor token(light, dark);
    EXPECT_TRUE(token.uiColor().resolvedColor(kLight).isIdentical(light));
    EXPECT_TRUE(token.uiColor().resolvedColor(kDark).isIdentical(dark));
    // Each call to dynamic makes a new object even from the same parts, so identity across reads
    // comes from storing the token.
    EXPECT_FALSE(UIColorExt::dynamic(light, dark).isIdentical(UIColorExt::dynamic(light, dark)));
}

TEST(VurizColor, ConcurrentFirstReadsGetOneObject) {
    // The last token is read by no other test before this one.
    constexpr std::size_t index = catalogue::kColorTokenCount - 1;
    std::vector<const void*> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < seen.size(); ++t) {
        // Each thread writes its own slot of a vector sized beforehand, so no lock is needed; t is
        // captured by value because the loop goes on changing it.
        threads.emplace_back([&, t] { seen[t] = catalogue::colorToken(index).uiColor().objectIdentifier(); });
    }
    for (auto& thread : threads) thread.join();
    for (const void* p : seen) EXPECT_EQ(p, seen[0]);
}

TEST(VurizColor, ColorWrapsTheAdaptiveColour) {
    const DeclarativeUI::Color color = VurizColor::light1C49FFA50DarkFFFFFFA60().color();
    EXPECT_TRUE(color.isAdaptive());
    EXPECT_TRUE(color.uiColor().isIdentical(VurizColor::light1C49FFA50DarkFFFFFFA60().uiColor()));
    EXPECT_EQ(color.resolve(DeclarativeUI::ColorScheme::dark), (DeclarativeUI::Color::Resolved{1, 1, 1, 0.6}));
}
