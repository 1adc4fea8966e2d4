// Highlighting and selecting a list row by the background colour of one of its views.
//
// `HighlightableItemProtocol` keeps the row's resting colour on the highlightable view's layer
// (under `defaultBackgroundColorKey`), so the adopter stores nothing: the first highlight change
// captures the view's current background (or the kit's card colour when it has none), unless a
// default was set before. Highlighted rows show 909090 at 20 % alpha. `SelectableItemProtocol`
// swaps between an unselected and a selected colour. Every operation does nothing when the view is
// absent. Adopters that are also UIKit cells or controls call these through the interface's name
// (`HighlightableItemProtocol::setHighlighted(true)`), as the names meet. Main-thread only.
//   void setHighlighted(bool h, bool animated) override { ...; HighlightableItemProtocol::setHighlighted(h); }
#pragma once

#include <memory>
#include <optional>

#include "UIKit/UIColor.h"
#include "UIKit/UIView.h"

namespace VurizUI {

class HighlightableItemProtocol {
public:
    // The layer key the resting colour is kept under.
    static constexpr const char* defaultBackgroundColorKey = "highlightableViewDefaultBackgroundColor";

    virtual ~HighlightableItemProtocol() = default;
    // The view whose background shows the highlight.
    virtual std::shared_ptr<UIKit::UIView> highlightableView() const = 0;

    // The stored resting colour: none when nothing (or no colour) is stored, or without a view.
    std::optional<UIKit::UIColor> defaultBackgroundColor() const;
    // Stores the resting colour (none removes it) without touching the background.
    void storeDefaultBackgroundColor(std::optional<UIKit::UIColor> color);
    // Stores the resting colour and shows it at once.
    void setDefaultBackgroundColor(UIKit::UIColor color);
    // Shows the highlight colour, or the resting colour.
    void setHighlighted(bool highlighted);

    // The colour of a highlighted row, and of a row that had no background when first highlighted.
    static UIKit::UIColor highlightedBackgroundColor();
    static UIKit::UIColor fallbackBackgroundColor();

protected:
    HighlightableItemProtocol() = default;
    HighlightableItemProtocol(const HighlightableItemProtocol&) = default;
    HighlightableItemProtocol& operator=(const HighlightableItemProtocol&) = default;
};

class SelectableItemProtocol {
public:
    virtual ~SelectableItemProtocol() = default;
    virtual std::shared_ptr<UIKit::UIView> selectableView() const = 0;
    // The kit's card colour by default.
    virtual UIKit::UIColor unselectedBackgroundColor() const;
    // The kit's brand blue by default.
    virtual UIKit::UIColor selectedBackgroundColor() const;

    void setSelected(bool selected);

protected:
    SelectableItemProtocol() = default;
    SelectableItemProtocol(const SelectableItemProtocol&) = default;
    SelectableItemProtocol& operator=(const SelectableItemProtocol&) = default;
};

}  // namespace VurizUI
