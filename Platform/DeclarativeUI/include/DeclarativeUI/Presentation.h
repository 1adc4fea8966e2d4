// Presentations: sheets, full-screen covers, popovers, alerts and confirmation dialogs, with the
// sheet settings their content gives (detents, drag indicator, corner radius, background).
//
// The `View` members record what is to be presented; a `PresentationHost` (PresentationHost.h)
// reads the bindings after every update and shows the content over its presenter. Buttons of alerts
// and dialogs are ordinary buttons, with a role when they cancel or destroy:
//   Text("Lesson")
//       .sheet(showInfo.binding(), [] { log("closed"); },
//              [] { return InfoView{}.presentationDetents({PresentationDetent::medium()}); })
//       .alert("Delete?", confirm.binding(),
//              Group({Button(ButtonRole::destructive, remove, Text("Delete")),
//                     Button(ButtonRole::cancel, {}, Text("Cancel"))}),
//              Text("This cannot be undone."));
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "DeclarativeUI/Color.h"
#include "DeclarativeUI/Controls.h"
#include "DeclarativeUI/Modifier.h"
#include "DeclarativeUI/State.h"
#include "DeclarativeUI/View.h"
#include "DeclarativeUI/ViewID.h"

namespace DeclarativeUI {

enum class Visibility {
    automatic,
    visible,
    hidden,
};

// A height a sheet can rest at.
struct PresentationDetent {
    enum class Kind {
        medium,    // half the screen
        large,     // the full sheet height
        height,    // a fixed height (clamped to the large height; infinity means large)
        fraction,  // a fraction of the screen height (clamped likewise)
    };
    Kind kind = Kind::large;
    CGFloat value = 0;

    static PresentationDetent medium() { return {Kind::medium, 0}; }
    static PresentationDetent large() { return {Kind::large, 0}; }
    static PresentationDetent height(CGFloat h) { return {Kind::height, h}; }
    static PresentationDetent fraction(CGFloat f) { return {Kind::fraction, f}; }
    // Returns the sheet height on a screen `screenHeight` high whose large sheet is `largeHeight`.
    CGFloat resolve(CGFloat screenHeight, CGFloat largeHeight) const;
    friend bool operator==(const PresentationDetent&, const PresentationDetent&) = default;
};

// How a popover is shown in a compact width.
enum class PresentationAdaptation {
    automatic,        // as a sheet
    none,             // as a popover
    popover,          // as a popover
    sheet,            // as a sheet
    fullScreenCover,  // as a full-screen cover
};

// What a button does in an alert or dialog.
enum class ButtonRole {
    cancel,
    destructive,
};

// Keyboard equivalents of buttons (recorded; Return and Escape).
enum class KeyboardShortcut {
    defaultAction,
    cancelAction,
};

// Returns a button with a role.
View Button(ButtonRole role, std::function<void()> action, View label);

enum class PresentationKind {
    sheet,
    fullScreenCover,
    popover,
    alert,
    confirmationDialog,
};

// The kind's name in presentation records and descriptions ("sheet", "alert", …).
const char* presentationKindName(PresentationKind kind);

// ---- Modifiers ----------------------------------------------------------------------------------

struct PresentationModifier final : Modifier {
    PresentationKind kind;
    Binding<bool> isPresented;
    std::function<void()> onDismiss;
    std::function<View()> content;  // sheets, covers and popovers
    // Presentations of an item: the identity of the item shown, none while there is none.
    std::function<std::optional<ViewID>()> itemID;
    // Alerts and dialogs.
    std::string title;
    Visibility titleVisibility = Visibility::automatic;
    View actions;
    std::optional<View> message;

    PresentationModifier(PresentationKind k, Binding<bool> b) : kind(k), isPresented(std::move(b)) {}
    std::string_view name() const override;
};

struct ButtonRoleModifier final : Modifier {
    ButtonRole role;
    explicit ButtonRoleModifier(ButtonRole r) : role(r) {}
    std::string_view name() const override { return "role"; }
};

struct KeyboardShortcutModifier final : Modifier {
    KeyboardShortcut shortcut;
    explicit KeyboardShortcutModifier(KeyboardShortcut s) : shortcut(s) {}
    std::string_view name() const override { return "keyboardShortcut"; }
};

struct PresentationDetentsModifier final : Modifier {
    std::vector<PresentationDetent> detents;
    std::optional<Binding<PresentationDetent>> selection;
    PresentationDetentsModifier(std::vector<PresentationDetent> d, std::optional<Binding<PresentationDetent>> s)
        : detents(std::move(d)), selection(std::move(s)) {}
    std::string_view name() const override { return "presentationDetents"; }
};

struct PresentationDragIndicatorModifier final : Modifier {
    Visibility visibility;
    explicit PresentationDragIndicatorModifier(Visibility v) : visibility(v) {}
    std::string_view name() const override { return "presentationDragIndicator"; }
};

struct PresentationCornerRadiusModifier final : Modifier {
    std::optional<CGFloat> radius;
    explicit PresentationCornerRadiusModifier(std::optional<CGFloat> r) : radius(r) {}
    std::string_view name() const override { return "presentationCornerRadius"; }
};

struct PresentationBackgroundModifier final : Modifier {
    View background;
    Alignment alignment;
    PresentationBackgroundModifier(View b, Alignment a) : background(std::move(b)), alignment(a) {}
    std::string_view name() const override { return "presentationBackground"; }
};

struct InteractiveDismissDisabledModifier final : Modifier {
    bool disabled = true;
    explicit InteractiveDismissDisabledModifier(bool d) : disabled(d) {}
    std::string_view name() const override { return "interactiveDismissDisabled"; }
};

struct PresentationCompactAdaptationModifier final : Modifier {
    PresentationAdaptation adaptation;
    explicit PresentationCompactAdaptationModifier(PresentationAdaptation a) : adaptation(a) {}
    std::string_view name() const override { return "presentationCompactAdaptation"; }
};

namespace detail {
View presentingItem(const View& view, PresentationKind kind, std::function<std::optional<ViewID>()> itemID,
                    std::function<void()> clearItem, std::function<void()> onDismiss, std::function<View()> content);

template <class Item, class IdFn, class ContentFn>
View presentingItem(const View& view, PresentationKind kind, Binding<std::optional<Item>> item, IdFn id,
                    std::function<void()> onDismiss, ContentFn content) {
    return presentingItem(
        view, kind,
        [item, id]() -> std::optional<ViewID> {
            if (auto value = item.get()) return ViewID(id(*value));
            return std::nullopt;
        },
        [item] { item.set(std::nullopt); }, std::move(onDismiss),
        [item, content]() -> View {
            if (auto value = item.get()) return View(content(*value));
            return View();
        });
}
}  // namespace detail

// Presents `content(item)` as a sheet while `item` holds a value. The item is known by `id(item)`
// (a `ViewID`): another item replaces the sheet (the shown one is dismissed and its `onDismiss` runs,
// then the new one is presented); the same item with other values updates it. The user's dismissal
// writes nullopt.
//   sheet(list, selected.binding(), [](const Word& w) { return ViewID(w.id); }, {},
//         [](const Word& w) { return WordCard{w}; })
template <class Item, class IdFn, class ContentFn>
View sheet(const View& presenter, Binding<std::optional<Item>> item, IdFn id, std::function<void()> onDismiss,
           ContentFn content) {
    return detail::presentingItem(presenter, PresentationKind::sheet, std::move(item), std::move(id),
                                  std::move(onDismiss), std::move(content));
}

// Presents `content(item)` as a full-screen cover while `item` holds a value, as `sheet` above.
template <class Item, class IdFn, class ContentFn>
View fullScreenCover(const View& presenter, Binding<std::optional<Item>> item, IdFn id, std::function<void()> onDismiss,
                     ContentFn content) {
    return detail::presentingItem(presenter, PresentationKind::fullScreenCover, std::move(item), std::move(id),
                                  std::move(onDismiss), std::move(content));
}

}  // namespace DeclarativeUI
