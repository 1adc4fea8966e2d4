/*
 * Turns a presentation layer's modifier into the view shown for it. Content that is not alert-like
 * is passed through, mostly inside a frame that fills the space. For alerts and confirmation
 * dialogs, the caller's action and message views are evaluated on scratch memory and reduced to
 * button data and plain text, which are stored on the layer. The card is then built from that
 * stored data, so the layer must be filled before the alert or dialog builder runs. Buttons are
 * known by their index in the layer's list, from layout through to the press.
 */
#include <algorithm>
#include <cmath>

#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/Views.h"
#include "core/Evaluator.h"
#include "core/Leaves.h"
#include "presentation/PresentationHostImpl.h"

namespace DeclarativeUI {

namespace {

using ButtonInfo = detail::PresentationButton;

// Evaluates `view` on scratch memory (no host, no lifecycle) and calls `visit` for every element.
void scan(const View& view, const EnvironmentValues& environment, const std::function<void(const Element&)>& visit) {
    detail::HostMemory memory;
    std::vector<std::unique_ptr<Element>> arena;
    detail::Evaluator evaluator(memory, arena);
    evaluator.evaluateRoot(view, std::make_shared<const EnvironmentValues>(environment));
    // The elements die with the arena when this function returns, so a visitor must copy what it
    // wants to keep and hold no pointer to them.
    for (const auto& e : arena) visit(*e);
}

// Walks depth first, parent before children, and joins the texts with single spaces: a label
// holding "Delete" and "All" gives "Delete All".
void textsUnder(const Element& e, std::string& out) {
    if (auto* t = e.nodeAs<detail::TextNode>()) {
        if (!out.empty()) out += ' ';
        out += t->text;
    }
    for (const Element* child : e.children()) textsUnder(*child, out);
}

std::vector<ButtonInfo> collectButtons(const View& actions, const EnvironmentValues& environment) {
    std::vector<ButtonInfo> out;
    scan(actions, environment, [&](const Element& e) {
        auto* button = e.nodeAs<detail::ButtonNode>();
        if (!button) return;
        ButtonInfo b;
        // The label is read from the whole subtree, so icons and layout inside a button's label
        // are dropped and only its text survives.
        textsUnder(e, b.info.label);
        if (auto* role = e.modifier<ButtonRoleModifier>()) b.info.role = role->role;
        if (auto* id = e.modifier<AccessibilityIdentifierModifier>()) b.info.identifier = id->identifier;
        // A button can carry several shortcuts; one equal to the default action is enough to mark
        // it, and the others are ignored.
        for (const auto* k : e.modifiersOf<KeyboardShortcutModifier>()) {
            if (k->shortcut == KeyboardShortcut::defaultAction) b.info.isDefault = true;
        }
        b.action = button->action;
        out.push_back(std::move(b));
    });
    return out;
}

// Looks at each element by itself instead of calling textsUnder, because scan already visits
// nested elements and recursing from each would repeat their text.
std::string collectText(const View& view, const EnvironmentValues& environment) {
    std::string out;
    scan(view, environment, [&](const Element& e) {
        if (auto* t = e.nodeAs<detail::TextNode>()) {
            if (!out.empty()) out += ' ';
            out += t->text;
        }
    });
    return out;
}

View fillingFrame(View content) {
    FlexibleFrame f;
    f.maxWidth = INFINITY;
    f.maxHeight = INFINITY;
    return content.frame(f);
}

}  // namespace

// Besides returning the view, this rewrites the layer's buttons and record from the modifier, so
// both match what is drawn after each call.
View PresentationHost::Impl::content(Layer& layer) {
    const auto& m = *layer.modifier;
    if (!isAlertLike(m.kind)) {
        View v = m.content ? m.content() : EmptyView();
        // A popover that stays a popover keeps its content's own size; everything else here is
        // stretched to the space offered.
        return m.kind == PresentationKind::popover && !adaptsToSheet(layer) ? v : fillingFrame(v);
    }
    layer.buttons = collectButtons(m.actions, layer.environment);
    const bool dialog = m.kind == PresentationKind::confirmationDialog;
    // An alert without buttons gets an "OK" with an empty action. An alert that has buttons but no
    // cancel role is left as it is.
    if (!dialog && layer.buttons.empty()) {
        layer.buttons.push_back({{"OK", ButtonRole::cancel, "", false, true}, {}});
    }
    const bool hasCancel = std::any_of(layer.buttons.begin(), layer.buttons.end(),
                                       [](const ButtonInfo& b) { return b.info.role == ButtonRole::cancel; });
    // A dialog without a cancel button gets one appended, so its button list is never empty and
    // the indices of the earlier buttons don't move.
    if (dialog && !hasCancel) layer.buttons.push_back({{"Cancel", ButtonRole::cancel, "", false, true}, {}});
    layer.record.title = m.title;
    // An alert shows its title whatever the visibility setting; a dialog needs it to be explicitly
    // visible.
    layer.record.showsTitle = !dialog || m.titleVisibility == Visibility::visible;
    // Cleared first because the next line assigns only when there is a message; otherwise an
    // earlier text would remain.
    layer.record.message.reset();
    if (m.message) layer.record.message = collectText(*m.message, layer.environment);
    layer.record.buttons.clear();
    for (const auto& b : layer.buttons) layer.record.buttons.push_back(b.info);
    return dialog ? dialogView(layer) : alertView(layer);
}

// `i` indexes the layer's button list, not the position on screen, and must be in range.
View PresentationHost::Impl::buttonView(const Layer& layer, std::size_t i, bool bold) {
    const PresentedButton& b = layer.buttons[i].info;
    std::weak_ptr<Impl> weak = weak_from_this();
    const Color color = b.role == ButtonRole::destructive ? Color::red() : systemBlue();
    FlexibleFrame f;
    f.maxWidth = INFINITY;
    f.minHeight = kButtonHeight;
    View label = Text(b.label).font(bold ? Font::headline() : Font::body()).foregroundColor(color).frame(f);
    View button = Button(
        [weak, key = layer.key, i] {
            if (auto self = weak.lock()) self->pressButton(key, i);
        },
        label.background(Color::clear()));
    if (!b.identifier.empty()) button = button.accessibilityIdentifier(b.identifier);
    return button;
}

// An empty title is skipped even when titles are shown, and with no lines left the result is an
// empty view without padding.
View PresentationHost::Impl::header(const Layer& layer, bool dialog) {
    std::vector<View> lines;
    if (layer.record.showsTitle && !layer.record.title.empty()) {
        lines.push_back(Text(layer.record.title)
                            .font(dialog ? Font::system(13, Font::Weight::semibold) : Font::headline())
                            .foregroundColor(dialog ? Color::secondary() : Color::primary())
                            .multilineTextAlignment(TextAlignment::center));
    }
    if (layer.record.message) {
        lines.push_back(Text(*layer.record.message)
                            .font(Font::footnote())
                            .foregroundColor(dialog ? Color::secondary() : Color::primary())
                            .multilineTextAlignment(TextAlignment::center));
    }
    if (lines.empty()) return EmptyView();
    FlexibleFrame f;
    f.maxWidth = INFINITY;
    return VStack({.spacing = 2}, std::move(lines)).padding(16).frame(f);
}

// The axis is the direction the line runs: a horizontal one fixes only its height at 0.5, a
// vertical one only its width.
View PresentationHost::Impl::separator(Axis axis) {
    return axis == Axis::horizontal ? View(Rectangle().fill(separatorColor())).frame(std::nullopt, 0.5)
                                    : View(Rectangle().fill(separatorColor())).frame(0.5, std::nullopt);
}

View PresentationHost::Impl::alertView(const Layer& layer) {
    std::vector<View> rows{header(layer, false)};
    const auto& buttons = layer.buttons;
    auto bold = [&](std::size_t i) { return buttons[i].info.isDefault; };
    if (buttons.size() == 2) {
        // Two buttons sit side by side, the cancel button leading.
        std::size_t first = buttons[1].info.role == ButtonRole::cancel ? 1 : 0;
        rows.push_back(separator(Axis::horizontal));
        // The buttons share the width equally, so the hairline between them runs down the middle of
        // the row, as tall as the row (a shape inside the row would get only its small ideal height).
        rows.push_back(HStack({.spacing = 0},
                              {buttonView(layer, first, bold(first)), buttonView(layer, 1 - first, bold(1 - first))})
                           .fixedSize({.horizontal = false, .vertical = true})
                           .overlay(separator(Axis::vertical)));
    } else {
        // Otherwise they stack, the cancel button last.
        std::vector<std::size_t> order;
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            if (buttons[i].info.role != ButtonRole::cancel) order.push_back(i);
        }
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            if (buttons[i].info.role == ButtonRole::cancel) order.push_back(i);
        }
        for (std::size_t i : order) {
            rows.push_back(separator(Axis::horizontal));
            // A lone button is bold even when it is not the default.
            rows.push_back(buttonView(layer, i, bold(i) || (buttons.size() == 1)));
        }
    }
    return VStack({.spacing = 0}, std::move(rows))
        .frame(kAlertWidth, std::nullopt)
        .background(cardColor())
        .clipShape(RoundedRectangle(kAlertCornerRadius));
}

// Cancel buttons go on cards of their own below the main card: a title, Delete and Cancel make one
// card with header, line and Delete, and a second with Cancel, 8 apart.
View PresentationHost::Impl::dialogView(const Layer& layer) {
    std::vector<View> rows;
    if (layer.record.showsTitle || layer.record.message) rows.push_back(header(layer, true));
    std::vector<View> cancel;
    for (std::size_t i = 0; i < layer.buttons.size(); ++i) {
        if (layer.buttons[i].info.role == ButtonRole::cancel) {
            cancel.push_back(buttonView(layer, i, true).frame(std::nullopt, 57));
            continue;
        }
        // No line is drawn above the first row, so a dialog without a header starts directly with
        // its button.
        if (!rows.empty()) rows.push_back(separator(Axis::horizontal));
        rows.push_back(buttonView(layer, i, layer.buttons[i].info.isDefault).frame(std::nullopt, 57));
    }
    std::vector<View> cards;
    // With only cancel buttons and no header there is no main card, rather than an empty one.
    if (!rows.empty()) {
        cards.push_back(VStack({.spacing = 0}, std::move(rows))
                            .background(cardColor())
                            .clipShape(RoundedRectangle(kDialogCornerRadius)));
    }
    for (auto& c : cancel) {
        cards.push_back(c.background(sheetColor()).clipShape(RoundedRectangle(kDialogCornerRadius)));
    }
    return VStack({.spacing = 8}, std::move(cards));
}

}  // namespace DeclarativeUI
