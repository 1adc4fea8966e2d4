/*
 * Shows the image at a URL fitted into a height of 24 points, without animation or fade-in.
 */
#include "VurizUI/Lists/LearningLanguageFlagView.h"

#include "VurizDesignTokens/VurizColor.h"
#include "VurizUI/Images/ImageView.h"

namespace VurizUI {

// Only the height is fixed; with the fit content mode the width follows from the image's
// proportions.
DeclarativeUI::View LearningLanguageFlagView::body() const {
    return DeclarativeUI::View(
               ImageView(imageURL, {.contentMode = DeclarativeUI::ContentMode::fit,
                                    .renderingMode = DeclarativeUI::TemplateRenderingMode::original,
                                    .isAnimated = false,
                                    .placeholder =
                                        [] {
                                            // The placeholder has the same colour token as the
                                            // list cards, so on such a card it does not stand out.
                                            return DeclarativeUI::View(
                                                VurizDesignTokens::VurizColor::lightFFFFFFDark21252C().color());
                                        },
                                    .onFailure = nullptr,
                                    .downsampledTo = std::nullopt,
                                    .cancelsOnDisappear = false,
                                    .fadeInDuration = std::nullopt}))
        .frame(std::nullopt, 24);
}

}  // namespace VurizUI
