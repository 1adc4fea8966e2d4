// A catalogue sample of a UIKit view: the view is made for the page's colour scheme, laid out at a
// fixed size and drawn by the UIKit renderer into an image the page shows (declarative pages do not
// draw hosted UIKit views themselves). Catalogue pages only.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Controls.h"
#include "DeclarativeUI/Render.h"
#include "DeclarativeUI/View.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIView.h"

namespace VurizUI::detail {

struct UIKitViewPicture {
    // Makes the view in the given interface style, sized as it should be drawn.
    std::function<std::shared_ptr<UIKit::UIView>(UIKit::UIUserInterfaceStyle)> make;

    DeclarativeUI::View body(DeclarativeUI::Context& context) const {
        const auto style = context.environment().colorScheme == DeclarativeUI::ColorScheme::dark
                               ? UIKit::UIUserInterfaceStyle::dark
                               : UIKit::UIUserInterfaceStyle::light;
        const auto view = make(style);
        view->setOverrideUserInterfaceStyle(style);
        view->setNeedsLayout();
        const double width = view->bounds().width();
        const double height = view->bounds().height();
        constexpr double pictureScale = 2;
        return DeclarativeUI::View(
                   DeclarativeUI::Image::uiImage(UIKit::UIImage(
                       DeclarativeUI::renderToPixels(*view, {.scale = pictureScale, .appearance = style}), pictureScale)))
            .frame(width, height);
    }
};

}  // namespace VurizUI::detail
