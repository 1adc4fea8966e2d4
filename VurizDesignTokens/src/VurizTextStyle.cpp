/*
 * Makes a system font from a text style, builds each catalogue style on its first read, and hashes
 * styles by size, weight and design so they can key unordered containers.
 */
#include "VurizDesignTokens/VurizTextStyle.h"

#include "catalogue/LazyTokens.h"
#include "catalogue/TextStyleTables.h"

namespace VurizDesignTokens {

DeclarativeUI::Font VurizTextStyle::font() const { return DeclarativeUI::Font::system(size_, weight_, design_); }

namespace catalogue {

const VurizTextStyle& textStyle(std::size_t index) {
    static auto& tokens = lazyTokens<VurizTextStyle>(kTextStyleCount, [](std::size_t i) {
        return VurizTextStyle(kTextStyles[i].size, kTextStyles[i].weight, kTextStyles[i].design);
    });
    return tokens[index].get();
}

}  // namespace catalogue
}  // namespace VurizDesignTokens

std::size_t std::hash<VurizDesignTokens::VurizTextStyle>::operator()(
    const VurizDesignTokens::VurizTextStyle& style) const noexcept {
    // +0 and −0 compare equal, so they must hash alike.
    const double size = style.size() == 0 ? 0.0 : style.size();
    std::size_t h = std::hash<double>{}(size);
    // Multiplication binds tighter than ^, so each step scales the hash so far and then mixes in
    // the next field; equal weight and design numbers therefore do not simply cancel out.
    h = h * 1000003u ^ std::hash<int>{}(static_cast<int>(style.weight()));
    h = h * 1000003u ^ std::hash<int>{}(static_cast<int>(style.design()));
    return h;
}
