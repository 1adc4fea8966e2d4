/*
 * Checks the shadow tokens at three levels: the layer data in the catalogue, the draw steps that
 * shadowSteps derives from it, and the view tree that vurizShadow builds. Inset layers count as
 * data but are expected to yield neither a step nor a wrapper. The last test reads the tree back
 * through the wrappers helper, so it also fixes the nesting order.
 */
#include "VurizDesignTokens/VurizShadow.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "DeclarativeUI/Environment.h"
#include "DeclarativeUI/Modifiers.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/ViewHost.h"
#include "catalogue/ShadowTables.h"

using namespace VurizDesignTokens;
using DeclarativeUI::ColorScheme;

TEST(VurizShadow, CatalogueHas8TokensOf30Layers) {
    std::size_t layers = 0;
    for (std::size_t i = 0; i < catalogue::kShadowCount; ++i) layers += catalogue::shadowToken(i).layers().size();
    EXPECT_EQ(layers, 30u);
    for (const VurizShadow* inner : {&VurizShadow::token4(), &VurizShadow::token5()}) {
        EXPECT_EQ(inner->layers().size(), 3u);
        for (const auto& layer : inner->layers()) EXPECT_TRUE(layer.inset);
        EXPECT_TRUE(shadowSteps(*inner).empty());
    }
    // Compares addresses, not contents: two calls must return the same object.
    EXPECT_EQ(&VurizShadow::token1(), &VurizShadow::token1());
    EXPECT_FALSE(VurizShadow::token1().layers()[0].color.uiColor().isIdentical(
        VurizShadow::token1().layers()[1].color.uiColor()));
}

TEST(VurizShadow, StepsRunFromTheLastLayerWithHalfBlurPlusSpread) {
    const std::vector<ShadowStep> steps = shadowSteps(VurizShadow::token1());
    // Stops the test here on a wrong count, because the loop indexes four-entry arrays by step.
    ASSERT_EQ(steps.size(), 4u);
    const double radii[] = {0.5, 0.5, 8, 20};
    const double ys[] = {0, 0.5, 8, 20};
    // Alphas are in 255ths, so 77 stands for about 0.302. Index i is the same step in all four
    // arrays.
    const double darkAlphas[] = {77, 26, 46, 46};
    const double lightAlphas[] = {26, 10, 20, 20};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(steps[i].radius, radii[i]);
        EXPECT_EQ(steps[i].y, ys[i]);
        EXPECT_EQ(steps[i].color.resolve(ColorScheme::dark),
                  (DeclarativeUI::Color::Resolved{0, 0, 0, darkAlphas[i] / 255.0}));
        EXPECT_EQ(steps[i].color.resolve(ColorScheme::light),
                  (DeclarativeUI::Color::Resolved{0.059, 0.125, 0.216, lightAlphas[i] / 255.0}));
    }
}

TEST(VurizShadow, RadiusNeverGoesBelowZeroAndXIsKept) {
    // The first layer's radius would be 4 / 2 - 3 = -1, which must come out as 0. The second layer
    // is inset, so only one step may remain.
    const VurizShadow shadow({{VurizColor(UIKit::UIColor(0, 0, 0, 1)), 3, 2, 4, -3, false},
                              {VurizColor(UIKit::UIColor(0, 0, 0, 1)), 0, 0, 8, 0, true}});
    const auto steps = shadowSteps(shadow);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].radius, 0);
    EXPECT_EQ(steps[0].x, 3);
    EXPECT_EQ(steps[0].y, 2);
}

namespace {

// Returns the shadow radii from the outermost wrapper inwards, and how many wrappers there are.
std::pair<std::vector<double>, std::size_t> wrappers(const DeclarativeUI::View& view) {
    DeclarativeUI::ViewHost::Options options;
    options.proposal = {100, 100};
    DeclarativeUI::ViewHost host(view, options);
    std::vector<double> radii;
    const auto erased = host.root().findAll("AnyView");
    // A wrapper without a shadow adds nothing to the radii yet still counts in erased.size().
    // Radii are copied out as numbers, so the result doesn't depend on the local host.
    for (const auto& wrapper : erased) {
        for (const auto* shadow : wrapper.modifiersOf<DeclarativeUI::ShadowModifier>()) radii.push_back(shadow->radius);
    }
    return {radii, erased.size()};
}

}  // namespace

TEST(VurizShadow, ModifierWrapsOncePlusOncePerDropLayer) {
    const DeclarativeUI::View plain = DeclarativeUI::Text("Card");
    struct Case {
        const char* name;
        const VurizShadow* shadow;
        std::vector<double> radiiOutermostFirst;
    };
    // Cases hold pointers, so this shadow must be declared before them and outlive the loop.
    const VurizShadow none({});
    const Case cases[] = {
        {"no_layers", &none, {}},
        {"inset_only", &VurizShadow::token4(), {}},
        {"token1_last_layer_innermost", &VurizShadow::token1(), {20, 8, 0.5, 0.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DeclarativeUI::View shadowed = ViewExt::vurizShadow(plain, *c.shadow);
        EXPECT_EQ(shadowed.node().typeName(), "AnyView");
        const auto [radii, count] = wrappers(shadowed);
        // For token1 that is 1 + 4 = 5 wrappers. Its radii are the reverse of the step order,
        // since the first step sits innermost.
        EXPECT_EQ(count, 1 + c.radiiOutermostFirst.size());
        EXPECT_EQ(radii, c.radiiOutermostFirst);
    }
}
