/*
 * Switches a row's background between its resting, highlighted and selected colours. For
 * highlighting, the resting colour is kept as a value on the view's layer;
 * setDefaultBackgroundColor can store it beforehand, and otherwise the first setHighlighted does.
 * Selection stores nothing and picks one of two colours on each call.
 */
#include "VurizUI/UIKitControls/ListItemHighlighting.h"

#include <any>

#include "VurizDesignTokens/VurizColor.h"
#include "VurizUI/UIColorExt.h"

namespace VurizUI {

UIKit::UIColor HighlightableItemProtocol::highlightedBackgroundColor() { return UIColorExt::palette909090A20(); }

UIKit::UIColor HighlightableItemProtocol::fallbackBackgroundColor() {
    return VurizDesignTokens::VurizColor::lightFFFFFFDark21252C().uiColor();
}

std::optional<UIKit::UIColor> HighlightableItemProtocol::defaultBackgroundColor() const {
    const auto view = highlightableView();
    if (!view) return std::nullopt;
    const std::any stored = view->layer()->value(defaultBackgroundColorKey);
    // The pointer form of any_cast gives null for an empty value or another type, so both read as
    // no stored colour.
    if (const auto* color = std::any_cast<UIKit::UIColor>(&stored)) return *color;
    return std::nullopt;
}

void HighlightableItemProtocol::storeDefaultBackgroundColor(std::optional<UIKit::UIColor> color) {
    const auto view = highlightableView();
    if (!view) return;
    view->layer()->setValue(color ? std::any(*color) : std::any(), defaultBackgroundColorKey);
}

// Changes the stored colour and the visible one together. A background set directly on the view
// after the first highlight would be replaced by the stored colour at the next
// setHighlighted(false).
void HighlightableItemProtocol::setDefaultBackgroundColor(UIKit::UIColor color) {
    const auto view = highlightableView();
    if (!view) return;
    storeDefaultBackgroundColor(color);
    view->setBackgroundColor(std::move(color));
}

void HighlightableItemProtocol::setHighlighted(bool highlighted) {
    const auto view = highlightableView();
    // Only done while nothing is stored; otherwise a second highlight in a row would save the
    // highlighted colour as the resting one.
    if (!defaultBackgroundColor()) {
        // The first change captures what the row looks like at rest.
        storeDefaultBackgroundColor(view && view->backgroundColor() ? *view->backgroundColor()
                                                                    : fallbackBackgroundColor());
    }
    if (!view) return;
    view->setBackgroundColor(highlighted ? highlightedBackgroundColor()
                                         : defaultBackgroundColor().value_or(fallbackBackgroundColor()));
}

UIKit::UIColor SelectableItemProtocol::unselectedBackgroundColor() const {
    return VurizDesignTokens::VurizColor::lightFFFFFFDark21252C().uiColor();
}

UIKit::UIColor SelectableItemProtocol::selectedBackgroundColor() const {
    return UIColorExt::paletteLight1C49FFDark1C49FFAlias4();
}

void SelectableItemProtocol::setSelected(bool selected) {
    const auto view = selectableView();
    if (!view) return;
    view->setBackgroundColor(selected ? selectedBackgroundColor() : unselectedBackgroundColor());
}

}  // namespace VurizUI
