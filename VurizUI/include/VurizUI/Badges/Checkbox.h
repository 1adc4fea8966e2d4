// Checkbox and bullet: two small state indicators that only draw the state their owner gives them.
//
// `Checkbox` is a 20 × 20 box, square with 4-point corners or round, filled blue with a white check
// mark when checked and outlined with a 2-point inner border when not; inside a disabled container
// it turns grey. It takes no taps: the owner puts it in a button row, flips the state in the row's
// action and gives the row its accessibility (the box itself is hidden). `BulletView` is a 22 × 22
// list bullet showing the kit's filled or empty blue check mark in the images' own colours.
//   Button([=] { checked.set(!checked.get()); }, HStack({Checkbox(checked.get(), Checkbox::Style::square), Text("Accept")}))
#pragma once

#include "CoreGraphics/CGGeometry.h"
#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/View.h"

namespace VurizUI {

class Checkbox {
public:
    enum class Style {
        square,  // 4-point corners
        circle,  // a circle (radius 10)
    };

    static constexpr CoreGraphics::CGFloat side = 20;
    // Returns the corner radius of a style's box.
    static CoreGraphics::CGFloat cornerRadius(Style style);

    Checkbox(bool isChecked, Style style) : isChecked(isChecked), style(style) {}

    // Reads whether the container is enabled from the environment.
    DeclarativeUI::View body(DeclarativeUI::Context& context) const;

    bool isChecked;
    Style style;
};

struct BulletView {
    static constexpr CoreGraphics::CGFloat side = 22;

    // "blue-checkmark-filled" when checked, else "blue-checkmark-unfilled", from the kit's bundle, at
    // the image's own size and colours, centred in a 22 × 22 frame.
    DeclarativeUI::View body() const;

    bool isChecked = false;
};

}  // namespace VurizUI
