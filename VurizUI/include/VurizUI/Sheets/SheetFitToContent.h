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
//   content.sheet(shown.binding(), nullptr, [] {
//       return SheetFitToContent(false, true, SheetBackgroundOwnership::standard, true, [] { return Message{}; });
//   });
#pragma once

#include <functional>
#include <string_view>

#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/View.h"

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

    SheetFitToContent(bool prefersGrabberVisible, bool animateHeightChanges, SheetBackgroundOwnership backgroundOwnership,
                      bool measuresIdealHeight, std::function<DeclarativeUI::View()> content);

    DeclarativeUI::View body(DeclarativeUI::Context& context) const;

    bool prefersGrabberVisible;
    bool animateHeightChanges;
    SheetBackgroundOwnership backgroundOwnership;
    bool measuresIdealHeight;
    std::function<DeclarativeUI::View()> content;
};

}  // namespace VurizUI
