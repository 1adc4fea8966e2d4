// DebugLabel: a small monospaced label for showing debug values on screen. A tap copies its text to
// the general pasteboard, logs it and plays a success haptic; a label without text does nothing on
// a tap. Whether the label is shown at all is the host screen's choice.
//
// A reference object made with `make` (its tap recognizer holds it weakly, which needs the label to be
// shared); main-thread only. The look is fixed when it is made: the kit's "inverted-label" text on
// "debug-label-background", 9-point medium monospaced text, 3-point rounded corners, insets 0 / 1.5 /
// 1 / 1.5. A build without those colours stops when the label is made.
//   auto label = VurizUI::DebugLabel::make();
//   label->setText("user 42");
#pragma once

#include <memory>
#include <string>

#include "UIKit/NSCoder.h"
#include "UIKit/UIGestureRecognizer.h"
#include "VurizUI/UIKitControls/InsetLabel.h"

namespace VurizUI {

class DebugLabel : public InsetLabel {
    struct Passkey {};

public:
    static std::shared_ptr<DebugLabel> make(UIKit::CGRect frame = {});
    static std::shared_ptr<DebugLabel> make(const UIKit::NSCoder& coder);
    DebugLabel(Passkey, UIKit::CGRect frame);
    std::string className() const override { return "DebugLabel"; }

    // The label's tap recognizer (made when the label is set up).
    const std::shared_ptr<UIKit::UITapGestureRecognizer>& tapGestureRecognizer();
    // Copies, logs and confirms the label's text (labels with text only).
    void tapGestureRecognized(UIKit::UITapGestureRecognizer& gesture);

private:
    void setUp();
    std::shared_ptr<UIKit::UITapGestureRecognizer> tapGestureRecognizer_;
};

}  // namespace VurizUI
