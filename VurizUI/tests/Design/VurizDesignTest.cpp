/*
 * Pins the shared layout numbers and the arithmetic that tops up a safe area to a minimum padding.
 * That arithmetic has two pure steps: update() turns the previous measurement and a new report
 * into the measurement to keep, and padding() turns a measurement into edge insets. Both are
 * called with plain values, so no view is hosted.
 */
#include "VurizUI/Design/VurizDesign.h"

#include <gtest/gtest.h>

#include <optional>

#include "VurizUI/Sheets/SheetFitToContent.h"

namespace VurizUI {
namespace {

using DeclarativeUI::EdgeInsets;
using DeclarativeUI::EdgeSet;
using Measurement = MinimumIncludingSafeAreaPadding::Measurement;

TEST(VurizDesign, SharedLayoutValues) {
    EXPECT_EQ(VurizDesign::Sheet::cornerRadius, 32);
    EXPECT_EQ(VurizDesign::Tablet::maxWidth, 400);
    EXPECT_EQ(VurizDesign::SafeArea::minimumTopPadding, 20);
    EXPECT_EQ(VurizDesign::contentInsets, (EdgeInsets{16, 16, 16, 16}));
    EXPECT_FALSE(IsSizedToFitSheetKey::defaultValue());
}

struct SafeAreaPaddingCase {
    const char* name;
    EdgeSet edges;
    std::optional<Measurement> measurement;
    double top;
    double bottom;
};

TEST(MinimumIncludingSafeAreaPadding, PadsByWhatTheSafeAreaLeavesOfTheMinimum) {
    // Each chosen edge gets the minimum less its inset, but not less than 0: an inset of 12 leaves
    // 20 - 12 = 8, and 47 leaves 0 rather than -27. Edges outside the set get 0, and so does
    // everything before the first report.
    const SafeAreaPaddingCase cases[] = {
        {"beforeFirstReport", EdgeSet::vertical(), std::nullopt, 0, 0},
        {"insetLargerThanMinimum", EdgeSet::top(), Measurement{{47, 0, 34, 0}, 390}, 0, 0},
        {"noInset", EdgeSet::top(), Measurement{{0, 0, 0, 0}, 390}, 20, 0},
        {"smallInset", EdgeSet::top(), Measurement{{12, 0, 0, 0}, 390}, 8, 0},
        {"topOnlyNeverPadsBottom", EdgeSet::top(), Measurement{{0, 0, 3, 0}, 390}, 20, 0},
        {"bothEdges", EdgeSet::vertical(), Measurement{{5, 0, 30, 0}, 390}, 15, 0},
        {"bottomOnly", EdgeSet::bottom(), Measurement{{0, 0, 6, 0}, 390}, 0, 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const EdgeInsets padding = MinimumIncludingSafeAreaPadding(c.edges, 20).padding(c.measurement);
        EXPECT_EQ(padding.top, c.top);
        EXPECT_EQ(padding.bottom, c.bottom);
    }
}

TEST(MinimumIncludingSafeAreaPadding, InsetsOnlyGrowInAFitSheetAtTheSameWidth) {
    const Measurement first{{47, 0, 34, 0}, 390};
    // Outside a fit sheet every report is taken as it is.
    EXPECT_EQ(MinimumIncludingSafeAreaPadding::update(first, {10, 1, 5, 2}, 390, false),
              (Measurement{{10, 1, 5, 2}, 390}));
    // In a fit sheet a smaller inset at (nearly) the same width keeps the larger one.
    EXPECT_EQ(MinimumIncludingSafeAreaPadding::update(first, {10, 1, 50, 2}, 390.5, true),
              (Measurement{{47, 1, 50, 2}, 390.5}));
    // A width 1 point or more different starts afresh.
    EXPECT_EQ(MinimumIncludingSafeAreaPadding::update(first, {10, 0, 5, 0}, 391, true),
              (Measurement{{10, 0, 5, 0}, 391}));
    // The first report has nothing to keep.
    EXPECT_EQ(MinimumIncludingSafeAreaPadding::update(std::nullopt, {3, 0, 4, 0}, 200, true),
              (Measurement{{3, 0, 4, 0}, 200}));
}

}  // namespace
}  // namespace VurizUI
