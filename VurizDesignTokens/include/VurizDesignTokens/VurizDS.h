// CGFloat.VurizDS: the design system's namespace for dimensions, with the ten dimension constants
// of the token module (in points). Nothing reads them yet; they are kept with the tokens.
#pragma once

#include "CoreGraphics/CGGeometry.h"

namespace VurizDesignTokens::CGFloatExt {

struct VurizDS {
    // A hairline stroke.
    static constexpr CoreGraphics::CGFloat hairline = 0.5;

    // A corner radius large enough to round any side fully.
    static constexpr CoreGraphics::CGFloat fullyRoundedRadius = 999;
    static constexpr CoreGraphics::CGFloat size24 = 24;
    static constexpr CoreGraphics::CGFloat size16 = 16;
    static constexpr CoreGraphics::CGFloat size20 = 20;
    static constexpr CoreGraphics::CGFloat size40 = 40;
    static constexpr CoreGraphics::CGFloat size4 = 4;

    static constexpr CoreGraphics::CGFloat size48 = 48;
    static constexpr CoreGraphics::CGFloat size64 = 64;
    static constexpr CoreGraphics::CGFloat size80 = 80;
};

}  // namespace VurizDesignTokens::CGFloatExt
