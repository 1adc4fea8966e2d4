// A catalogue sample of a UIKit view: the view is made for the page's colour scheme (so that colours
// resolved into layers when it is built and laid out are the right ones), laid out at its own size
// and drawn by the UIKit renderer into an image the page shows (declarative pages do not draw hosted
// UIKit views themselves), in the page's layout direction (right to left, the samples a plain
// container places by hand are mirrored too), centred in the page's width. Its texts are measured as
// they are drawn: the views made, laid out and drawn for the picture measure with the renderer's
// fonts, not the fixed metric UIKit views measure with by default. Catalogue pages only.
#pragma once

#include <functional>
#include <memory>
#include <typeinfo>
#include <utility>

#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Controls.h"
#include "DeclarativeUI/Render.h"
#include "DeclarativeUI/UIKitTextSizing.h"
#include "DeclarativeUI/View.h"
#include "UIKit/UIImage.h"
#include "UIKit/UITextSizing.h"
#include "UIKit/UITraitCollection.h"
#include "UIKit/UIView.h"
#include "VurizUIPreviews/Showcase/DesignSystemShowcase.h"

namespace VurizUI::detail {

// Mirrors the frames of the samples a plain container places by hand (those Auto Layout does not
// place), as a right-to-left screen places them: the first sample stands at the right. Views of other
// types place their subviews themselves.
inline void mirrorPlacedSamples(UIKit::UIView& container) {
    if (typeid(container) != typeid(UIKit::UIView)) return;
    const double width = container.bounds().size.width;
    for (const auto& sample : container.subviews()) {
        if (!sample->translatesAutoresizingMaskIntoConstraints()) continue;
        UIKit::CGRect frame = sample->frame();
        frame.origin.x = width - frame.maxX();
        sample->setFrame(frame);
    }
}

struct UIKitViewPicture {
    // Makes the view in the given interface style, sized as it should be drawn.
    std::function<std::shared_ptr<UIKit::UIView>(UIKit::UIUserInterfaceStyle)> make;

    DeclarativeUI::View body(DeclarativeUI::Context& context) const {
        constexpr double pictureScale = 3;
        const auto style = context.environment().colorScheme == DeclarativeUI::ColorScheme::dark
                               ? UIKit::UIUserInterfaceStyle::dark
                               : UIKit::UIUserInterfaceStyle::light;
        const UIKit::UITextSizing::StandardScope drawnFonts(DeclarativeUI::drawingTextSizing());
        const auto view = make(style);
        view->setOverrideUserInterfaceStyle(style);
        // The view is drawn apart from the page, so it takes the page's direction as its own.
        UIKit::UITraitCollection traits = view->traitOverrides();
        traits.layoutDirection = context.environment().layoutDirection == DeclarativeUI::LayoutDirection::rightToLeft
                                     ? UIKit::UITraitEnvironmentLayoutDirection::rightToLeft
                                     : UIKit::UITraitEnvironmentLayoutDirection::leftToRight;
        view->setTraitOverrides(traits);
        if (traits.layoutDirection == UIKit::UITraitEnvironmentLayoutDirection::rightToLeft) mirrorPlacedSamples(*view);
        view->setNeedsLayout();
        const UIKit::CGSize size = view->bounds().size;
        auto pixels = DeclarativeUI::renderToPixels(*view, {.scale = pictureScale, .appearance = style});
        return centredInPage(
            DeclarativeUI::View(
                DeclarativeUI::Image::uiImage(UIKit::UIImage(std::move(pixels), pictureScale)).resizable())
                .frame(size.width, size.height));
    }
};

}  // namespace VurizUI::detail
