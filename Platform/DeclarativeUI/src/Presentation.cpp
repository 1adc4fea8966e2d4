/*
 * Attaches presentations and their settings to a view as modifiers. Sheets, covers and popovers
 * share presenting(), item-driven ones go through presentingItem(), and alerts and dialogs fill
 * the same PresentationModifier with a title, actions and message instead of content. Whether
 * something is shown is read from a binding. The detent code turns a requested size into a height
 * no greater than the large height.
 */
#include "DeclarativeUI/Presentation.h"

#include <algorithm>
#include <cmath>

namespace DeclarativeUI {

// largeHeight caps the result and must not be negative, because std::clamp needs its lower bound
// no greater than its upper one. On a screen 800 high with a large height of 740, medium gives
// 400, a height of 900 gives 740 and a fraction of 0.25 gives 200.
CGFloat PresentationDetent::resolve(CGFloat screenHeight, CGFloat largeHeight) const {
    switch (kind) {
        case Kind::medium:
            return std::min(largeHeight, std::round(screenHeight / 2));
        case Kind::large:
            return largeHeight;
        case Kind::height:
            // NaN is caught first: comparisons with it are false, so std::clamp would hand it back
            // unchanged.
            if (std::isnan(value)) return largeHeight;
            return std::clamp<CGFloat>(value, 0, largeHeight);
        case Kind::fraction:
            if (std::isnan(value)) return largeHeight;
            return std::clamp<CGFloat>(value * screenHeight, 0, largeHeight);
    }
    return largeHeight;
}

const char* presentationKindName(PresentationKind kind) {
    switch (kind) {
        case PresentationKind::sheet:
            return "sheet";
        case PresentationKind::fullScreenCover:
            return "fullScreenCover";
        case PresentationKind::popover:
            return "popover";
        case PresentationKind::alert:
            return "alert";
        case PresentationKind::confirmationDialog:
            return "confirmationDialog";
    }
    // Reached for a value outside the cases above.
    return "presentation";
}

std::string_view PresentationModifier::name() const { return presentationKindName(kind); }

View Button(ButtonRole role, std::function<void()> action, View label) {
    // The plain button is built first and the role is added as a modifier, so buttons with and
    // without a role share one implementation.
    return Button(std::move(action), std::move(label)).modified(std::make_shared<ButtonRoleModifier>(role));
}

namespace {
View presenting(const View& view, PresentationKind kind, Binding<bool> isPresented, std::function<void()> onDismiss,
                std::function<View()> content) {
    auto m = std::make_shared<PresentationModifier>(kind, std::move(isPresented));
    m->onDismiss = std::move(onDismiss);
    m->content = std::move(content);
    return view.modified(std::move(m));
}
}  // namespace

namespace detail {
// Derives the shown flag from the item instead of storing one: the presentation counts as shown
// while itemID returns a value.
View presentingItem(const View& view, PresentationKind kind, std::function<std::optional<ViewID>()> itemID,
                    std::function<void()> clearItem, std::function<void()> onDismiss, std::function<View()> content) {
    // itemID is copied into the getter because it is moved into the modifier further down; moving
    // it here would leave nothing dependable for that field.
    Binding<bool> isPresented([itemID] { return itemID().has_value(); },
                              [clearItem = std::move(clearItem)](bool presented) {
                                  // Writing true is ignored, since a flag alone cannot supply an
                                  // item; writing false clears the item.
                                  if (!presented) clearItem();
                              });
    auto m = std::make_shared<PresentationModifier>(kind, std::move(isPresented));
    m->itemID = std::move(itemID);
    m->onDismiss = std::move(onDismiss);
    m->content = std::move(content);
    return view.modified(std::move(m));
}
}  // namespace detail

View View::sheet(Binding<bool> isPresented, std::function<void()> onDismiss, std::function<View()> content) const {
    return presenting(*this, PresentationKind::sheet, std::move(isPresented), std::move(onDismiss), std::move(content));
}

View View::fullScreenCover(Binding<bool> isPresented, std::function<void()> onDismiss,
                           std::function<View()> content) const {
    return presenting(*this, PresentationKind::fullScreenCover, std::move(isPresented), std::move(onDismiss),
                      std::move(content));
}

View View::popover(Binding<bool> isPresented, std::function<View()> content) const {
    // A popover takes no dismissal callback from the caller, so an empty one is passed.
    return presenting(*this, PresentationKind::popover, std::move(isPresented), {}, std::move(content));
}

View View::alert(std::string title, Binding<bool> isPresented, View actions, std::optional<View> message) const {
    auto m = std::make_shared<PresentationModifier>(PresentationKind::alert, std::move(isPresented));
    m->title = std::move(title);
    m->actions = std::move(actions);
    m->message = std::move(message);
    return modified(std::move(m));
}

View View::confirmationDialog(std::string title, Binding<bool> isPresented, Visibility titleVisibility, View actions,
                              std::optional<View> message) const {
    // Unlike an alert, a dialog also records the visibility of its title.
    auto m = std::make_shared<PresentationModifier>(PresentationKind::confirmationDialog, std::move(isPresented));
    m->title = std::move(title);
    m->titleVisibility = titleVisibility;
    m->actions = std::move(actions);
    m->message = std::move(message);
    return modified(std::move(m));
}

View View::presentationDetents(std::vector<PresentationDetent> detents) const {
    // Without a selection the modifier carries nullopt, which sets it apart from the overload
    // below.
    return modified(std::make_shared<PresentationDetentsModifier>(std::move(detents), std::nullopt));
}

View View::presentationDetents(std::vector<PresentationDetent> detents, Binding<PresentationDetent> selection) const {
    return modified(std::make_shared<PresentationDetentsModifier>(std::move(detents), std::move(selection)));
}

View View::presentationDragIndicator(Visibility visibility) const {
    return modified(std::make_shared<PresentationDragIndicatorModifier>(visibility));
}

View View::presentationCornerRadius(std::optional<CGFloat> radius) const {
    return modified(std::make_shared<PresentationCornerRadiusModifier>(radius));
}

View View::presentationBackground(View background, Alignment alignment) const {
    return modified(std::make_shared<PresentationBackgroundModifier>(std::move(background), alignment));
}

View View::interactiveDismissDisabled(bool disabled) const {
    return modified(std::make_shared<InteractiveDismissDisabledModifier>(disabled));
}

View View::presentationCompactAdaptation(PresentationAdaptation adaptation) const {
    return modified(std::make_shared<PresentationCompactAdaptationModifier>(adaptation));
}

View View::keyboardShortcut(KeyboardShortcut shortcut) const {
    return modified(std::make_shared<KeyboardShortcutModifier>(shortcut));
}

}  // namespace DeclarativeUI
