/*
 * Styles a view by passing the token's adaptive colour to the view's own modifier.
 */
#include "VurizDesignTokens/ViewExt.h"

namespace VurizDesignTokens {

DeclarativeUI::View ViewExt::foregroundStyle(const DeclarativeUI::View& view, const VurizColor& vurizColor) {
    return view.foregroundStyle(vurizColor.color());
}

}  // namespace VurizDesignTokens
