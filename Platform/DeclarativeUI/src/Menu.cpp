/*
 * Builds a menu as a button that toggles an open flag, with a card of content overlaid while the
 * flag is true. Menu::body keeps the flag in its own state, starting closed; menuButton takes a
 * binding from its caller instead.
 */
#include "DeclarativeUI/Menu.h"

#include <memory>

#include "DeclarativeUI/Controls.h"
#include "DeclarativeUI/Layout.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Views.h"

namespace DeclarativeUI {

View Menu::body(Context& context) const { return menuButton(content, label, context.state(false).binding()); }

View menuButton(View content, View label, Binding<bool> isOpen) {
    // The flag is read again at the tap, so the toggle works from its current value.
    View button = Button([isOpen] { isOpen.set(!isOpen.get()); }, std::move(label));
    // While closed, no card is built.
    if (!isOpen.get()) return button;
    // The card's bottom guide sits 8 points above its top, so aligning bottoms hangs it below the label.
    const View card = VStack({.alignment = HorizontalAlignment::leading, .spacing = 0}, {content})
                          .padding(8)
                          .background(RoundedRectangle(12).fill(Color(UIKit::UIColor::systemBackground())))
                          .shadow(Color(0, 0, 0, 0.15), 12, 0, 4)
                          .fixedSize()
                          .alignmentGuide(VerticalAlignment::bottom, [](const ViewDimensions&) { return CGFloat(-8); });
    return button.overlay(card, Alignment::bottomLeading());
}

View menuOrder(const View& view, MenuOrder order) {
    return view.modified(std::make_shared<const MenuOrderModifier>(order));
}

}  // namespace DeclarativeUI
