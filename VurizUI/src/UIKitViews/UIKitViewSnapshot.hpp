// UIKitViewSnapshot: shows a UIKit view on a catalogue page as the UIKit renderer draws it, in the
// page's colour scheme (the declarative renderer does not draw hosted UIKit views itself).
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Controls.h"
#include "DeclarativeUI/Render.h"
#include "DeclarativeUI/View.h"
#include "UIKit/UIView.h"

namespace VurizUI::detail {

struct UIKitViewSnapshot {
    // Makes the view, sized as it should be shown.
    std::function<std::shared_ptr<UIKit::UIView>()> make;

    DeclarativeUI::View body(DeclarativeUI::Context& context) const {
        constexpr double scale = 3;
        const auto view = make();
        const UIKit::CGSize size = view->bounds().size;
        const bool dark = context.environment().colorScheme == DeclarativeUI::ColorScheme::dark;
        view->setOverrideUserInterfaceStyle(dark ? UIKit::UIUserInterfaceStyle::dark : UIKit::UIUserInterfaceStyle::light);
        auto pixels = DeclarativeUI::renderToPixels(
            *view, DeclarativeUI::UIKitRenderOptions{
                       .scale = scale,
                       .appearance = dark ? UIKit::UIUserInterfaceStyle::dark : UIKit::UIUserInterfaceStyle::light});
        return DeclarativeUI::View(DeclarativeUI::Image::uiImage(UIKit::UIImage(std::move(pixels), scale)).resizable())
            .frame(size.width, size.height);
    }
};

}  // namespace VurizUI::detail
