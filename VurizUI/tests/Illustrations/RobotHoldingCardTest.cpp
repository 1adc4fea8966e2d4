#include "VurizUI/Illustrations/RobotHoldingCard.h"

#include <gtest/gtest.h>

#include "DeclarativeUI/DeclarativeUI.h"
#include "support/HostFixture.hpp"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;

// A card of 200 × 100 points whose content is see-through, so taps reach the card's background.
RobotHoldingCard robotCardOf200By100(int& taps) {
    RobotHoldingCard card([] { return View(Color::clear()).frame(200, 100); });
    card.onCardTap = [&taps] { ++taps; };
    return card;
}

TEST(RobotHoldingCard, TheCardSitsBelowTheHeadAndOnlyTheCardAnswersTaps) {
    int taps = 0;
    ViewHost host(View(robotCardOf200By100(taps)), Testing::fixedMetrics());
    host.update();
    // The stack is as wide as the widest layer (the card) and as tall as the card's layer.
    EXPECT_EQ(host.size(), (CGSize{200, 88.9 + 100}));
    const auto content =
        host.root().find([](const ViewRef& ref) { return ref.frame() && ref.frame()->size == CGSize{200, 100}; });
    ASSERT_TRUE(content);
    EXPECT_EQ(Testing::frameOf(content).origin, (CGPoint{0, 88.9}));

    EXPECT_FALSE(host.tap({100, 40}));  // the padding above the card
    EXPECT_EQ(taps, 0);
    EXPECT_TRUE(host.tap({10, 180}));  // transparent content over the card's background
    EXPECT_EQ(taps, 1);
}

TEST(RobotHoldingCard, OnlyAGivenPairMakesTheBackgroundAMatchedGeometrySource) {
    int taps = 0;
    auto card = robotCardOf200By100(taps);
    {
        ViewHost host(View(card), Testing::fixedMetrics());
        host.update();
        EXPECT_FALSE(host.root().find(
            [](const ViewRef& ref) { return ref.modifier<MatchedGeometryEffectModifier>() != nullptr; }));
    }
    const auto ns = NamespaceID::make();
    card.matchedGeometryInfo = RobotHoldingCard::MatchedGeometryInfo{ns, "unitCard"};
    ViewHost host(View(card), Testing::fixedMetrics());
    host.update();
    const auto matched =
        host.root().find([](const ViewRef& ref) { return ref.modifier<MatchedGeometryEffectModifier>() != nullptr; });
    ASSERT_TRUE(matched);
    const auto* effect = matched->modifier<MatchedGeometryEffectModifier>();
    EXPECT_EQ(effect->id, "unitCard");
    EXPECT_EQ(effect->ns, ns);
    EXPECT_EQ(effect->role, MatchedGeometryRole::source);
    EXPECT_EQ(effect->properties, MatchedGeometryProperties::frame);
}

TEST(RobotHoldingCard, TheRotationTurnsTheCardAndNotTheMascot) {
    int taps = 0;
    auto card = robotCardOf200By100(taps);
    card.cardRotation = Angle::degrees(-2);
    ViewHost host(View(card), Testing::fixedMetrics());
    host.update();
    const auto rotated =
        host.root().findAll([](const ViewRef& ref) { return ref.modifier<RotationEffectModifier>() != nullptr; });
    ASSERT_EQ(rotated.size(), 1u);
    EXPECT_NEAR(rotated[0].modifier<RotationEffectModifier>()->angle.inDegrees(), -2, 1e-9);
    // Content and background turn together; the mascot's images are outside the turned card.
    EXPECT_TRUE(
        rotated[0].find([](const ViewRef& ref) { return ref.frame() && ref.frame()->size == CGSize{200, 100}; }));
    EXPECT_FALSE(rotated[0].find([](const ViewRef& ref) { return ref.image() != nullptr; }));
    EXPECT_EQ(host.root().findAll([](const ViewRef& ref) { return ref.image() != nullptr; }).size(), 2u);
}

}  // namespace
}  // namespace VurizUI
