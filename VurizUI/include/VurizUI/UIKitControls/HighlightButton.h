// HighlightButton: a button that tells its owner when it is pressed and released.
//
// The button listens to its own touches: touch down reports true; touch up inside, touch up
// outside, touch cancel and dragging out report false. Dragging back in reports nothing (the press
// stays released for the owner until the next touch down). Without a closure nothing is reported.
// Main-thread only; made in code or from a nib.
//   auto button = VurizUI::HighlightButton::make();
//   button->highlightClosure = [weak = std::weak_ptr(card)](bool pressed) { if (auto c = weak.lock()) ... };
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "UIKit/NSCoder.h"
#include "UIKit/UIButton.h"

namespace VurizUI {

class HighlightButton : public UIKit::UIButton {
public:
    explicit HighlightButton(UIKit::CGRect frame = {});
    explicit HighlightButton(const UIKit::NSCoder& coder);
    ~HighlightButton() override;
    static std::shared_ptr<HighlightButton> make(UIKit::CGRect frame = {}) {
        return std::make_shared<HighlightButton>(frame);
    }
    std::string className() const override { return "HighlightButton"; }

    // Hears the pressed flag; it outlives nothing but the button, so it should hold its owner weakly.
    std::function<void(bool pressed)> highlightClosure;

private:
    void registerTouchEvents();
    void report(bool pressed);
};

}  // namespace VurizUI
