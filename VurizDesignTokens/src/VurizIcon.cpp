/*
 * Turns an icon into an image by its raw value, which serves as the image's name in the token
 * bundle. The UIKit overloads go through iconNamed, which loads the image now and ends the program
 * if there is none; the DeclarativeUI overloads go through imageNamed, which passes on the name
 * and the bundle's path.
 */
#include "VurizDesignTokens/VurizIcon.h"

#include <cstdlib>
#include <optional>
#include <string>

#include "VurizDesignTokens/ResourceBundle.h"

namespace VurizDesignTokens {
namespace {

UIKit::UIImage iconNamed(std::string_view name) {
    std::optional<UIKit::UIImage> image = UIKit::UIImage::named(name, BundleExt::vurizDesignTokens());
    // A missing icon is a broken build: stop at once, as the platform's trap does.
    if (!image) std::abort();
    return *image;
}

DeclarativeUI::Image imageNamed(std::string_view name) {
    return DeclarativeUI::Image::named(std::string(name), BundleExt::vurizDesignTokens().bundlePath());
}

}  // namespace

DeclarativeUI::Image image(VurizIcon icon) { return imageNamed(Foundation::rawValue(icon)); }
DeclarativeUI::Image image(VurizIconBrand icon) { return imageNamed(Foundation::rawValue(icon)); }
DeclarativeUI::Image image(VurizIconIllustrations icon) { return imageNamed(Foundation::rawValue(icon)); }

// resizable must come first, or the image would keep its own size inside the frame. A 48 by 32
// image with side 24 is drawn 24 by 16, centred with 4 points free above and below.
DeclarativeUI::View ImageExt::iconSized(const DeclarativeUI::Image& image, CoreGraphics::CGFloat side) {
    return image.resizable(DeclarativeUI::EdgeInsets{}, DeclarativeUI::ResizingMode::stretch)
        .aspectRatio(std::nullopt, DeclarativeUI::ContentMode::fit)
        .frame(side, side, DeclarativeUI::Alignment::center());
}

UIKit::UIImage UIImageExt::icon(VurizIcon icon) { return iconNamed(Foundation::rawValue(icon)); }
UIKit::UIImage UIImageExt::icon(VurizIconBrand icon) { return iconNamed(Foundation::rawValue(icon)); }
UIKit::UIImage UIImageExt::icon(VurizIconIllustrations icon) { return iconNamed(Foundation::rawValue(icon)); }

}  // namespace VurizDesignTokens
