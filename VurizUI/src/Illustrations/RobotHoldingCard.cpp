/*
 * Draws a mascot that appears to hold a card, by stacking the body image, the card and the arms
 * image. The configuration supplies the two images and the offsets that line them up, while the
 * caller supplies the card's content, rotation and tap handler. All layers are placed from the top
 * edge.
 */
#include "VurizUI/Illustrations/RobotHoldingCard.h"

#include "DeclarativeUI/Controls.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Views.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizUI/AssetCatalog.h"
#include "VurizUI/Automation/AutomationStateMarkers.h"

namespace VurizUI {

using namespace DeclarativeUI;

// The offsets belong to this pair of images: the arms start 41.2 points down and the card 88.9, so
// the arms begin 47.7 points above the card's top edge.
RobotConfiguration RobotConfiguration::standard() {
    return RobotConfiguration{
        .ponkBodyImage = Image::uiImage(ImageResource::ponkBody().uiImage()),
        .ponkArmsImage = Image::uiImage(ImageResource::ponkArms().uiImage()),
        .ponkArmsOffset = CGPoint{0, 41.2},
        .cardYOffset = 88.9,
    };
}

View RobotHoldingCard::body() const {
    const RoundedRectangle shape(cardCornerRadius, RoundedCornerStyle::continuous);
    View background = shape.fill(VurizDesignTokens::VurizColor::lightFFFFFFDark21252C().color());
    // Only the card's background takes part in the matched geometry, not its content. The rotation
    // below is applied afterwards and turns both together.
    if (matchedGeometryInfo)
        background = matchedGeometryEffect(background, matchedGeometryInfo->id, matchedGeometryInfo->ns);
    View card = (cardContent ? cardContent() : EmptyView())
                    .clipShape(shape)
                    .background(background)
                    .rotationEffect(cardRotation);
    // The tap belongs to the card itself, inside the padding that places it below the mascot's head.
    card = ViewExt::automationStateMarker(card, cardAccessibilityIdentifier).onTapGesture(onCardTap);
    // Later children are drawn in front, so the arms must stay last to overlap the card.
    return ZStack(Alignment::top(),
                  {
                      robotConfiguration.ponkBodyImage,
                      card.padding(EdgeSet::top(), robotConfiguration.cardYOffset),
                      robotConfiguration.ponkArmsImage.padding(EdgeSet::top(), robotConfiguration.ponkArmsOffset.y)
                          .padding(EdgeSet::leading(), robotConfiguration.ponkArmsOffset.x),
                  });
}

}  // namespace VurizUI
