// RobotHoldingCard: the mascot holding a card. The mascot's body is drawn behind a rounded card and
// its arms in front of it, so the card sits in its hands. The card shows the caller's content
// clipped to its rounded rectangle over the card colour, can be turned about its centre, answers a
// single tap (the space above it does not), can be the source of a matched-geometry transition and
// carries an automation marker. Stateless.
//   RobotHoldingCard card([] { return Text("Ready?"); });
//   card.cardRotation = Angle::degrees(-2);
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "DeclarativeUI/Geometry.h"
#include "DeclarativeUI/MatchedGeometry.h"
#include "DeclarativeUI/View.h"

namespace VurizUI {

// Where the mascot's pieces go.
struct RobotConfiguration {
    DeclarativeUI::View ponkBodyImage;       // drawn behind the card, unchanged
    DeclarativeUI::View ponkArmsImage;       // drawn in front of the card
    DeclarativeUI::CGPoint ponkArmsOffset;   // padding of the arms: y on their top edge, x on their leading edge
    DeclarativeUI::CGFloat cardYOffset = 0;  // padding on the card's top edge

    // The kit's "ponk-body" and "ponk-arms" images, arms 41.2 and card 88.9 points down.
    static RobotConfiguration standard();
};

struct RobotHoldingCard {
    struct MatchedGeometryInfo {
        DeclarativeUI::NamespaceID ns;
        std::string id;
    };

    RobotConfiguration robotConfiguration = RobotConfiguration::standard();
    DeclarativeUI::Angle cardRotation;
    DeclarativeUI::CGFloat cardCornerRadius = 24;
    std::function<void()> onCardTap = [] {};
    std::optional<MatchedGeometryInfo> matchedGeometryInfo;
    std::optional<std::string> cardAccessibilityIdentifier;
    std::function<DeclarativeUI::View()> cardContent;

    explicit RobotHoldingCard(std::function<DeclarativeUI::View()> content) : cardContent(std::move(content)) {}

    DeclarativeUI::View body() const;
};

}  // namespace VurizUI
