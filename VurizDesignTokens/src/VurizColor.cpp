/*
 * Builds adaptive colours from light and dark pairs and serves the colour tokens by index. The
 * provider closure owns both colours and picks one each time it is given traits, not at
 * construction. Each token is made from one table row, whose two halves become fixed colours
 * first.
 */
#include "VurizDesignTokens/VurizColor.h"

#include "VurizDesignTokens/UIColorExt.h"
#include "catalogue/LazyTokens.h"
#include "catalogue/TokenTables.h"

namespace VurizDesignTokens {

VurizColor::VurizColor(UIKit::UIColor light, UIKit::UIColor dark)
    : uiColor_(UIColorExt::dynamic(std::move(light), std::move(dark))) {}

UIKit::UIColor UIColorExt::dynamic(UIKit::UIColor light, UIKit::UIColor dark) {
    return UIKit::UIColor::dynamic(
        [light = std::move(light), dark = std::move(dark)](const UIKit::UITraitCollection& traits) {
            return traits.userInterfaceStyle == UIKit::UIUserInterfaceStyle::dark ? dark : light;
        });
}

namespace catalogue {

const VurizColor& colorToken(std::size_t index) {
    static auto& tokens = lazyTokens<VurizColor>(kColorTokenCount, [](std::size_t i) {
        return VurizColor(fixedColor(kColorTokens[i].light), fixedColor(kColorTokens[i].dark));
    });
    return tokens[index].get();
}

}  // namespace catalogue
}  // namespace VurizDesignTokens
