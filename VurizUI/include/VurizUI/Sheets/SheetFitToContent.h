// SheetFitToContent: the root content of a sheet whose height follows its content. It measures the
// content and offers the sheet one detent, the content's height; during an animated change it offers
// the old and the new height for 0.1 s, then only the new one. It also sets the drag indicator, the
// sheet corner radius (32 points up to system 26, the system's from 26) and, when it owns the
// background, the kit's sheet colour.
//
// Heights are reported when the content's width or height moves by more than 1 point. Before the
// first report the sheet offers (and rests at) the tallest height. A wait that is cancelled (the
// content went away) settles like a finished one, so no temporary detent outlives it. Everything
// inside reads `isSizedToFitSheet` as true. Main-thread only; waits run on the main queue's clock.
//
// `forViewController` hosts a UIKit screen instead: Auto Layout measures its view at the sheet's width
// (the main screen's while the view has none) on the main queue's next turn after each update, and
// the sheet opens at the screen's preferred content height when it has one.
//   content.sheet(shown.binding(), nullptr, [] {
//       return SheetFitToContent(false, true, SheetBackgroundOwnership::standard, true, [] { return Message{}; });
//   });
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/View.h"

namespace UIKit {
class UIViewController;
}

namespace VurizUI {

// True for everything inside a fit-to-content sheet; false elsewhere.
struct IsSizedToFitSheetKey {
    using Value = bool;
    static Value defaultValue() { return false; }
};

// Who paints a fit-to-content sheet's background.
enum class SheetBackgroundOwnership {
    standard,   // the content sets the kit's sheet colour as the sheet's background
    presenter,  // the content sets nothing; whoever presents the sheet paints it
};

struct SheetFitToContent {
    // The key of the settled content height among the offered heights.
    static constexpr std::string_view currentKey = "current";
    // How long an animated change offers both heights.
    static constexpr double animationSeconds = 0.1;

    SheetFitToContent(bool prefersGrabberVisible, bool animateHeightChanges,
                      SheetBackgroundOwnership backgroundOwnership, bool measuresIdealHeight,
                      std::function<DeclarativeUI::View()> content);

    // Hosts `viewController` as a `PreferredContentSizeView`, without animated changes, with the
    // kit's sheet colour and at its ideal height; the sheet starts at the controller's preferred
    // content height when that is above 0, else at the tallest height.
    static SheetFitToContent forViewController(std::shared_ptr<UIKit::UIViewController> viewController,
                                               bool prefersGrabberVisible);

    DeclarativeUI::View body(DeclarativeUI::Context& context) const;

    bool prefersGrabberVisible;
    bool animateHeightChanges;
    SheetBackgroundOwnership backgroundOwnership;
    bool measuresIdealHeight;
    std::function<DeclarativeUI::View()> content;
    // The height the sheet rests at before the first report; none: the tallest height.
    std::optional<DeclarativeUI::CGFloat> initialHeight;
};

// A UIKit screen as declarative content, as tall as Auto Layout makes its view at its width (no
// height of its own until the first measurement gives one above 0). Without a screen it shows nothing.
struct PreferredContentSizeView {
    std::shared_ptr<UIKit::UIViewController> viewController;

    DeclarativeUI::View body(DeclarativeUI::Context& context) const;
};

}  // namespace VurizUI
