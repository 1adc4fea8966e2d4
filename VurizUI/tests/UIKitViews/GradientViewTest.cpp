/*
 * Checks how a gradient view hands its colour stops and direction to the gradient layer it
 * exposes. Each test makes a view, sets a property or lays it out, and reads the points, colours
 * or locations back from that layer. No layout pass follows the setters, so they have to write to
 * the layer at once.
 */
#include "VurizUI/UIKitViews/GradientView.h"

#include <gtest/gtest.h>

#include <vector>

namespace VurizUI {
namespace {

using UIKit::UIColor;

const UIColor gradientRed{1, 0, 0, 1};
const UIColor gradientGreen{0, 1, 0, 1};
const UIColor gradientBlue{0, 0, 1, 1};

TEST(GradientView, FreshViewLeavesItsLayerUntilAPropertyOrLayoutSetsIt) {
    auto view = GradientView::make({0, 0, 100, 50});
    auto layer = view->gradientLayer();
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->startPoint(), UIKit::CGPoint(0.5, 0)) << "the layer's own default";
    // Setting the stops alone also writes the direction: the start point moves from (0.5, 0) to
    // (0, 0), as for a vertical gradient, though no direction was set.
    view->setColorsLocations(std::vector<GradientView::ColorLocation>{{gradientRed, 0}, {gradientBlue, 1}});
    EXPECT_EQ(layer->startPoint(), UIKit::CGPoint(0, 0));
    EXPECT_EQ(layer->endPoint(), UIKit::CGPoint(0, 1));
    EXPECT_EQ(layer->colors(), (std::vector<UIColor>{gradientRed, gradientBlue}));

    // A second view is needed, because the stops have already set the first one's layer; here
    // layout alone must do it.
    auto laidOut = GradientView::make({0, 0, 100, 50});
    laidOut->layoutIfNeeded();
    EXPECT_EQ(laidOut->gradientLayer()->endPoint(), UIKit::CGPoint(0, 1));
}

TEST(GradientView, StopsAreSortedByLocationKeepingTiesInOrder) {
    auto view = GradientView::make();
    // Green and white share 0.5 and must come out in the order given, so the sort has to be a
    // stable one.
    view->setColorsLocations(std::vector<GradientView::ColorLocation>{
        {gradientBlue, 1.0}, {gradientRed, 0.0}, {gradientGreen, 0.5}, {UIColor::white(), 0.5}});
    EXPECT_EQ(view->gradientLayer()->colors(),
              (std::vector<UIColor>{gradientRed, gradientGreen, UIColor::white(), gradientBlue}));
    EXPECT_EQ(view->gradientLayer()->locations(), (std::vector<double>{0, 0.5, 0.5, 1}));
    // Locations keep 32-bit precision on the layer.
    view->setColorsLocations(std::vector<GradientView::ColorLocation>{{gradientRed, 0.1}});
    // The float nearest 0.1, widened back to double, is not equal to the double 0.1, so the
    // expected value takes the same cast.
    EXPECT_EQ(view->gradientLayer()->locations(), (std::vector<double>{static_cast<float>(0.1)}));
}

TEST(GradientView, NoStopsAndEmptyStopsDiffer) {
    auto view = GradientView::make();
    view->setColorsLocations(std::vector<GradientView::ColorLocation>{});
    EXPECT_TRUE(view->gradientLayer()->colors().empty());
    EXPECT_EQ(view->gradientLayer()->locations(), std::vector<double>{});
    // Colours are empty in both cases, so only the locations tell them apart: an empty list gives
    // a present but empty value, nullopt gives none.
    view->setColorsLocations(std::nullopt);
    EXPECT_TRUE(view->gradientLayer()->colors().empty());
    EXPECT_EQ(view->gradientLayer()->locations(), std::nullopt);
}

TEST(GradientView, DirectionsSetTheEndPoints) {
    struct Case {
        const char* name;
        GradientView::GradientDirection direction;
        UIKit::CGPoint start;
        UIKit::CGPoint end;
    };
    const Case cases[] = {
        {"vertical", GradientView::GradientDirection::vertical(), {0, 0}, {0, 1}},
        {"horizontal", GradientView::GradientDirection::horizontal(), {0, 0}, {1, 0}},
        {"custom", GradientView::GradientDirection::custom({0.2, 0.8}, {0.9, 0.1}), {0.2, 0.8}, {0.9, 0.1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = GradientView::make();
        view->setDirection(c.direction);
        EXPECT_EQ(view->gradientLayer()->startPoint(), c.start);
        EXPECT_EQ(view->gradientLayer()->endPoint(), c.end);
    }
}

}  // namespace
}  // namespace VurizUI
