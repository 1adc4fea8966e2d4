// KeyboardHandling: follow the software keyboard without notification code.
//
// An adopter derives from `KeyboardHandlingProtocol`, overrides whichever of the four callbacks it
// needs, and calls `startObservingKeyboard()` / `stopObservingKeyboard()` (typically from its
// appearance callbacks). Each will-show and did-show notification calls, in this order,
// `keyboardWillShow`, `keyboardChanged(height)` and `keyboardChanged(frame)` with the end frame's
// height and the frame as the notification gives it (screen coordinates); will-hide calls
// `keyboardWillHide`, then the changes with height 0 and the zero rectangle. Duration and options come
// from the notification (the curve shifted into the options' curve field). The observers live in the
// adopter's tokens: an adopter stops observing when it goes away. Main-thread only.
//   class Form : public UIKit::UIViewController, public KeyboardHandlingProtocol {
//       void keyboardChanged(CGFloat height, double duration, UIKit::UIViewAnimationOptions o) override;
//   };
#pragma once

#include <optional>
#include <utility>

#include "CoreGraphics/CGGeometry.h"
#include "Foundation/NotificationCenter.h"
#include "UIKit/UIViewAnimation.h"

namespace VurizUI {

class KeyboardHandlingProtocol {
public:
    KeyboardHandlingProtocol() = default;
    // Stops observing, so no notification reaches a half-destroyed adopter.
    virtual ~KeyboardHandlingProtocol();
    KeyboardHandlingProtocol(const KeyboardHandlingProtocol&) = delete;
    KeyboardHandlingProtocol& operator=(const KeyboardHandlingProtocol&) = delete;

    // Starts following the keyboard (one set of observers, however often it is called).
    void startObservingKeyboard();
    // Stops following it.
    void stopObservingKeyboard();
    bool isObservingKeyboard() const { return keyboardWillShowObserverToken_.has_value(); }

    // The callbacks; the base ones do nothing.
    virtual void keyboardWillShow(CoreGraphics::CGFloat /*height*/, double /*duration*/,
                                  UIKit::UIViewAnimationOptions /*animationOptions*/) {}
    virtual void keyboardWillHide(double /*duration*/, UIKit::UIViewAnimationOptions /*animationOptions*/) {}
    virtual void keyboardChanged(CoreGraphics::CGFloat /*height*/, double /*duration*/,
                                 UIKit::UIViewAnimationOptions /*animationOptions*/) {}
    virtual void keyboardChangedFrame(const CoreGraphics::CGRect& /*frame*/, double /*duration*/,
                                      UIKit::UIViewAnimationOptions /*animationOptions*/) {}

    // Returns the duration (0 when absent or not a number) and the options (the curve << 16; empty
    // when absent or not a number) a keyboard notification carries.
    static std::pair<double, UIKit::UIViewAnimationOptions> keyboardAnimationParameters(
        const Foundation::Notification& notification);

private:
    void handleKeyboardWillShow(const Foundation::Notification& notification);
    void handleKeyboardWillHide(const Foundation::Notification& notification);

    std::optional<Foundation::ObservationToken> keyboardWillShowObserverToken_;
    std::optional<Foundation::ObservationToken> keyboardDidShowObserverToken_;
    std::optional<Foundation::ObservationToken> keyboardWillHideObserverToken_;
};

}  // namespace VurizUI
