// Backdrop: a view that shows, unchanged, whatever has been drawn behind it so far, as a layer the
// framework's effects can then work on (a blurred backdrop is `Backdrop().blur(20)`).
//
// Only image renderings (PNG, pixels) can read back what lies behind; vector renderings draw nothing
// for it. Content drawn behind it inside an enclosing group effect (opacity, mask, blend, blur of an
// ancestor) is not seen: the backdrop reads the drawing as composited so far.
//   content.background(Backdrop().blur(12))
#pragma once

#include "DeclarativeUI/Modifier.h"
#include "DeclarativeUI/View.h"

namespace DeclarativeUI {

// Marks its content's frame as showing the drawing behind it.
struct BackdropModifier final : Modifier {
    std::string_view name() const override { return "backdrop"; }
};

// Returns a view that takes all offered space and shows what lies behind it.
View Backdrop();

}  // namespace DeclarativeUI
