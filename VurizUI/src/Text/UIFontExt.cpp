#include "VurizUI/Text/UIFontExt.h"

#include "DeclarativeUI/Font.h"

namespace VurizUI::UIFontExt {

UIKit::UIFont textStyle(const VurizDesignTokens::VurizTextStyle& textStyle) {
    using DeclarativeUI::Font;
    // The framework's font bridge maps weights and designs one to one.
    const UIKit::UIFont plain = Font::system(textStyle.size(), textStyle.weight()).uiFont();
    if (textStyle.design() == Font::Design::standard) return plain;
    return plain.withDesign(Font::system(textStyle.size(), textStyle.weight(), textStyle.design()).uiFont().design());
}

}  // namespace VurizUI::UIFontExt
