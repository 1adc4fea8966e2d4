#include "VurizUI/UIKitControls/HighlightButton.h"

namespace VurizUI {

using UIKit::UIControlEvents;

HighlightButton::HighlightButton(UIKit::CGRect frame) : UIKit::UIButton(Type::custom, frame) { registerTouchEvents(); }

HighlightButton::HighlightButton(const UIKit::NSCoder&) : UIKit::UIButton(Type::custom) { registerTouchEvents(); }

HighlightButton::~HighlightButton() {
    // Whatever the closure holds goes before the rest of the button.
    highlightClosure = nullptr;
}

void HighlightButton::registerTouchEvents() {
    // The actions reach the button through the control they are sent by, so they hold nothing.
    const auto reporter = [](bool pressed) {
        return [pressed](UIKit::UIControl& control) { static_cast<HighlightButton&>(control).report(pressed); };
    };
    addTarget(this, reporter(true), UIControlEvents::touchDown());
    addTarget(this, reporter(false), UIControlEvents::touchUpInside());
    addTarget(this, reporter(false), UIControlEvents::touchUpOutside());
    addTarget(this, reporter(false), UIControlEvents::touchCancel());
    addTarget(this, reporter(false), UIControlEvents::touchDragExit());
}

void HighlightButton::report(bool pressed) {
    // A copy, so that a closure that replaces itself finishes its own call.
    if (auto closure = highlightClosure) closure(pressed);
}

}  // namespace VurizUI
