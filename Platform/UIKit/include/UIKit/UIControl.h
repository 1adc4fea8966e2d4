// UIControl: a view that reports user interaction as events to target actions, with enabled,
// selected and highlighted states; UIAction is an action with a title and a handler.
//
// Actions registered for an event run in the order they were added, each once per event sent.
// Tests drive a control with `simulateTap()` (touch down, highlighted, touch up inside, then the
// primary action) and the other touch sequences; a disabled control or one with user interaction
// off ignores them. `sendActions` sends events directly. Main-thread only.
//   button->addTarget(this, [](UIKit::UIControl&) { ... }, UIKit::UIControlEvents::touchUpInside());
//   button->simulateTap();
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UIKit/UIImage.h"
#include "UIKit/UIView.h"

namespace UIKit {

// A set of control events; bit values as the platform's.
struct UIControlEvents {
    unsigned rawValue = 0;

    static constexpr UIControlEvents touchDown() { return {1u << 0}; }
    static constexpr UIControlEvents touchDownRepeat() { return {1u << 1}; }
    static constexpr UIControlEvents touchDragInside() { return {1u << 2}; }
    static constexpr UIControlEvents touchDragOutside() { return {1u << 3}; }
    static constexpr UIControlEvents touchDragEnter() { return {1u << 4}; }
    static constexpr UIControlEvents touchDragExit() { return {1u << 5}; }
    static constexpr UIControlEvents touchUpInside() { return {1u << 6}; }
    static constexpr UIControlEvents touchUpOutside() { return {1u << 7}; }
    static constexpr UIControlEvents touchCancel() { return {1u << 8}; }
    static constexpr UIControlEvents valueChanged() { return {1u << 12}; }
    static constexpr UIControlEvents primaryActionTriggered() { return {1u << 13}; }
    static constexpr UIControlEvents menuActionTriggered() { return {1u << 14}; }
    static constexpr UIControlEvents editingDidBegin() { return {1u << 16}; }
    static constexpr UIControlEvents editingChanged() { return {1u << 17}; }
    static constexpr UIControlEvents editingDidEnd() { return {1u << 18}; }
    static constexpr UIControlEvents editingDidEndOnExit() { return {1u << 19}; }
    static constexpr UIControlEvents allTouchEvents() { return {0xFFFu}; }
    static constexpr UIControlEvents allEditingEvents() { return {0xF0000u}; }
    static constexpr UIControlEvents allEvents() { return {0xFFFFFFFFu}; }

    constexpr bool intersects(UIControlEvents other) const { return (rawValue & other.rawValue) != 0; }
    constexpr UIControlEvents operator|(UIControlEvents other) const { return {rawValue | other.rawValue}; }
    friend constexpr bool operator==(const UIControlEvents&, const UIControlEvents&) = default;
};

// A control state; bit values as the platform's (normal is the empty set).
struct UIControlState {
    unsigned rawValue = 0;

    static constexpr UIControlState normal() { return {0}; }
    static constexpr UIControlState highlighted() { return {1u << 0}; }
    static constexpr UIControlState disabled() { return {1u << 1}; }
    static constexpr UIControlState selected() { return {1u << 2}; }
    static constexpr UIControlState focused() { return {1u << 3}; }

    constexpr bool contains(UIControlState other) const { return (rawValue & other.rawValue) == other.rawValue; }
    constexpr UIControlState operator|(UIControlState other) const { return {rawValue | other.rawValue}; }
    friend constexpr auto operator<=>(const UIControlState&, const UIControlState&) = default;
};

// An action with a title, an optional image and identifier, and a handler.
struct UIAction {
    std::string title;
    std::optional<UIImage> image;
    std::string identifier;
    std::function<void(const UIAction&)> handler;
};

class UIControl : public UIView {
public:
    using Action = std::function<void(UIControl&)>;
    using UIView::UIView;
    std::string className() const override { return "UIControl"; }

    // Registers `action` for `events`; `target` only identifies the registration for removal.
    void addTarget(const void* target, Action action, UIControlEvents events);
    // Removes the target's actions for `events` (every target's when `target` is null).
    void removeTarget(const void* target, UIControlEvents events);
    // Registers a UIAction; a second one with the same non-empty identifier replaces the first.
    void addAction(UIAction action, UIControlEvents events);
    void removeAction(const std::string& identifier, UIControlEvents events);
    // Returns the events some action is registered for.
    UIControlEvents allControlEvents() const;
    // Runs every action registered for any of `events`, in registration order.
    void sendActions(UIControlEvents events);

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected) { selected_ = selected; }
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
    // Returns the current state bits.
    UIControlState state() const;

    // Test drivers: a finger lifted inside (touch down, touch up inside, primary action), lifted
    // after dragging out (touch down, drag exit, touch up outside), or cancelled (touch down,
    // touch cancel). Each leaves the control not highlighted.
    void simulateTap();
    void simulateTouchUpOutside();
    void simulateTouchCancel();
    // The same gestures one step at a time, for looking at the control while it is held: a finger
    // goes down (highlighted, touch down), drags out (not highlighted, drag exit) or back in
    // (highlighted, drag enter), and lifts (touch up inside and the primary action when it is
    // inside, else touch up outside). A step out of order does nothing.
    void simulateTouchDown();
    void simulateTouchDragExit();
    void simulateTouchDragEnter();
    void simulateTouchUp();

protected:
    void describeState(std::string& out) const override;

private:
    bool accepts() const { return enabled_ && isUserInteractionEnabled(); }
    struct Registration {
        const void* target = nullptr;
        Action action;
        std::optional<UIAction> uiAction;
        UIControlEvents events;
    };
    std::vector<Registration> registrations_;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    enum class Touch { none, inside, outside };
    Touch touch_ = Touch::none;
};

}  // namespace UIKit
