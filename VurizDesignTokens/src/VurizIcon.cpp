#include "VurizDesignTokens/VurizIcon.h"

#include <cstdlib>
#include <optional>

#include "VurizDesignTokens/ResourceBundle.h"

namespace VurizDesignTokens {
namespace {

UIKit::UIImage iconNamed(std::string_view name) {
    std::optional<UIKit::UIImage> image = UIKit::UIImage::named(name, BundleExt::vurizDesignTokens());
    // A missing icon is a broken build: stop at once, as the platform's trap does.
    if (!image) std::abort();
    return *image;
}

}  // namespace

UIKit::UIImage UIImageExt::icon(VurizIcon icon) { return iconNamed(Foundation::rawValue(icon)); }
UIKit::UIImage UIImageExt::icon(VurizIconBrand icon) { return iconNamed(Foundation::rawValue(icon)); }
UIKit::UIImage UIImageExt::icon(VurizIconIllustrations icon) { return iconNamed(Foundation::rawValue(icon)); }

}  // namespace VurizDesignTokens
