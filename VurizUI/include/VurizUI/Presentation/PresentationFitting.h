// The height the kit's custom presentations give a view: what its constraints need at a fixed
// width, pulled as short as the content lets it (the width required, the height at the low
// priority 250).
#pragma once

#include "UIKit/NSLayoutConstraint.h"
#include "UIKit/UIView.h"

namespace VurizUI::detail {

inline CoreGraphics::CGFloat presentationFittingHeight(UIKit::UIView& view, CoreGraphics::CGFloat width) {
    return view
        .systemLayoutSizeFitting({width, UIKit::UIView::layoutFittingCompressedSize.height},
                                 UIKit::UILayoutPriority::required(), UIKit::UILayoutPriority(250))
        .height;
}

}  // namespace VurizUI::detail
