// CollapsibleSearchBar: a search field that rests as a 44-point round button with a magnifying glass
// at the trailing end of its row and, once its owner activates it, grows into a capsule across the
// row with a text field, a clear button while text is present, and a separate round close button.
//
// The owner decides: the bar reports a tap on the collapsed glass through `onActivate` and a tap on
// the close button through `onDismiss` (after releasing the keyboard focus), and follows the owner's
// `isSearchActive`; it never writes that binding itself. Whenever it turns active the field takes
// focus. The search text belongs to the owner and is kept when the bar collapses. Changes of the
// active state animate ease-in-out over 0.25 s; the field fades in after the capsule has grown. On
// systems with glass the capsule and close button are glass; earlier ones get an opaque capsule
// with a soft shadow. Main thread only.
//   CollapsibleSearchBar(text.binding(), active.binding(), "Search", [=] { active.set(true); },
//                        [=] { active.set(false); }, std::nullopt)
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "CoreGraphics/CGGeometry.h"
#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/State.h"
#include "DeclarativeUI/View.h"

namespace VurizUI {

struct SearchBarAccessibilityIdentifiers {
    std::string searchButton;  // the magnifying glass
    std::string searchField;   // the text field
    std::string clearButton;
    std::string closeButton;
};

class CollapsibleSearchBar {
public:
    // The bar's height, the side of the collapsed circle and of the close button.
    static constexpr CoreGraphics::CGFloat height = 44;

    CollapsibleSearchBar(DeclarativeUI::Binding<std::string> searchText, DeclarativeUI::Binding<bool> isSearchActive,
                         std::string placeholder, std::function<void()> onActivate, std::function<void()> onDismiss,
                         std::optional<SearchBarAccessibilityIdentifiers> accessibilityIdentifiers)
        : searchText(std::move(searchText)),
          isSearchActive(std::move(isSearchActive)),
          placeholder(std::move(placeholder)),
          onActivate(std::move(onActivate)),
          onDismiss(std::move(onDismiss)),
          accessibilityIdentifiers(std::move(accessibilityIdentifiers)) {}

    DeclarativeUI::View body(DeclarativeUI::Context& context) const;

    DeclarativeUI::Binding<std::string> searchText;
    DeclarativeUI::Binding<bool> isSearchActive;
    std::string placeholder;
    std::function<void()> onActivate;
    std::function<void()> onDismiss;
    std::optional<SearchBarAccessibilityIdentifiers> accessibilityIdentifiers;
};

}  // namespace VurizUI
