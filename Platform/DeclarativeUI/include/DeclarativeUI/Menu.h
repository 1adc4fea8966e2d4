// Menu: a control that shows a list of items instead of acting at once.
//
// The menu's label is a button, dressed by the button style in effect like any button, so a host's
// presses (`ViewHost::beginPress` / `endPress`) and taps reach it. Activating it opens the menu:
// the items are then listed in a card that hangs 8 points below the label, leading-aligned, over
// what lies below; activating the label again closes it. The items are evaluated only while the menu
// is open (a test opens it, then finds an item, for example a Picker, and drives it). The order in
// which the items are shown is recorded with `menuOrder`.
//   View(Menu{Picker<Period>{"Period", period.binding(), options}, Text("Due")}).buttonStyle(ChipStyle{})
#pragma once

#include <string_view>

#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Modifier.h"
#include "DeclarativeUI/State.h"
#include "DeclarativeUI/View.h"

namespace DeclarativeUI {

struct Menu {
    View content;
    View label;
    // A menu button that keeps its open state in view state.
    View body(Context& context) const;
};

// Returns the button of a menu whose open state the caller keeps in `isOpen`: a button showing the
// label that toggles `isOpen`, with the content in its card while `isOpen` reads true. Modifiers
// applied to the result (accessibility traits, identifiers, button styles) apply to the button.
View menuButton(View content, View label, Binding<bool> isOpen);

// How a menu orders its items.
enum class MenuOrder {
    automatic,  // the system's choice (items nearest the label first)
    priority,   // the first item nearest the label
    fixed,      // the items in the order written, top to bottom
};

struct MenuOrderModifier final : Modifier {
    MenuOrder order;
    explicit MenuOrderModifier(MenuOrder o) : order(o) {}
    std::string_view name() const override { return "menuOrder"; }
};

// Returns `view` with the menus inside showing their items in `order` (recorded).
View menuOrder(const View& view, MenuOrder order);

}  // namespace DeclarativeUI
