// VurizIcon: the names of the design system's icon images, with `VurizIconBrand` (the brand logos of
// outside services, VurizIcon.Brand) and `VurizIconIllustrations` (the streak-flame illustrations,
// VurizIcon.Illustrations).
//
// Each case's raw value is the name of its image in the design tokens' resource bundle: the
// enumeration's prefix ("vad-ui-", "vad-brand-", "vad-illustrations-") and the case name in kebab
// case, with four exceptions in VurizIcon. Raw values match exactly (case-sensitive, no trimming)
// through Foundation::rawValue / Foundation::fromRawValue; the hash of a case is the hash of its raw
// value. Plain values, usable on any thread.
//   Foundation::fromRawValue<VurizIcon>("vad-ui-ai-message") == VurizIcon::aiMessage
//   View glyph = ImageExt::iconSized(image(VurizIcon::bell), 24);
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string_view>

#include "CoreGraphics/CGGeometry.h"
#include "DeclarativeUI/Controls.h"
#include "Foundation/RawValue.h"
#include "UIKit/UIImage.h"

namespace VurizDesignTokens {

#include "VurizDesignTokens/VurizIconCases.inc"

// Returns the view framework's image named by the icon's raw value in the design tokens' resource
// bundle, with no rendering mode, size or colour of its own (the asset's settings govern). The image
// is not looked up until it is measured or drawn; the bundle is found on the first call.
DeclarativeUI::Image image(VurizIcon icon);
DeclarativeUI::Image image(VurizIconBrand icon);
DeclarativeUI::Image image(VurizIconIllustrations icon);

namespace ImageExt {

// Returns `image` resizable (zero cap insets, stretched), fitted with its own aspect ratio and
// centred in a frame of exactly `side` × `side` points: a 48 × 32 image at side 24 shows 24 × 16.
DeclarativeUI::View iconSized(const DeclarativeUI::Image& image, CoreGraphics::CGFloat side);

}  // namespace ImageExt

namespace UIImageExt {

// Returns the icon's image from the design tokens' resource bundle (no trait collection). Stops the
// process when the bundle has no such image, and with the bundle's fatal error when the bundle
// itself is missing.
UIKit::UIImage icon(VurizIcon icon);
UIKit::UIImage icon(VurizIconBrand icon);
UIKit::UIImage icon(VurizIconIllustrations icon);

}  // namespace UIImageExt
}  // namespace VurizDesignTokens

template <>
struct std::hash<VurizDesignTokens::VurizIcon> {
    std::size_t operator()(VurizDesignTokens::VurizIcon icon) const noexcept {
        return std::hash<std::string_view>{}(Foundation::rawValue(icon));
    }
};
template <>
struct std::hash<VurizDesignTokens::VurizIconBrand> {
    std::size_t operator()(VurizDesignTokens::VurizIconBrand icon) const noexcept {
        return std::hash<std::string_view>{}(Foundation::rawValue(icon));
    }
};
template <>
struct std::hash<VurizDesignTokens::VurizIconIllustrations> {
    std::size_t operator()(VurizDesignTokens::VurizIconIllustrations icon) const noexcept {
        return std::hash<std::string_view>{}(Foundation::rawValue(icon));
    }
};
