// The software keyboard's notifications: their names, the keys of their user info, and a simulator
// that posts them as the system does when the keyboard shows or hides.
//
// The user info holds the frames as boxed rectangles (read them back with `rectValue`), the
// animation duration in seconds (a double) and the animation curve (an integer, 7 for the keyboard's
// own curve). The simulator posts on the default notification centre from the calling thread.
//   UIKit::UIKeyboardSimulator keyboard;
//   keyboard.show(CGRect(0, 516, 393, 336));   // will-show, then did-show
//   keyboard.hide();                            // will-hide, then did-hide
#pragma once

#include <optional>

#include "CoreGraphics/CGGeometry.h"
#include "Foundation/AnyValue.h"
#include "Foundation/NotificationCenter.h"

namespace UIKit {

extern const Foundation::Notification::Name UIKeyboardWillShowNotification;
extern const Foundation::Notification::Name UIKeyboardDidShowNotification;
extern const Foundation::Notification::Name UIKeyboardWillHideNotification;
extern const Foundation::Notification::Name UIKeyboardDidHideNotification;
extern const Foundation::Notification::Name UIKeyboardWillChangeFrameNotification;
extern const Foundation::Notification::Name UIKeyboardDidChangeFrameNotification;

// User-info keys of the keyboard notifications.
inline constexpr const char* UIKeyboardFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
inline constexpr const char* UIKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
inline constexpr const char* UIKeyboardAnimationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";
inline constexpr const char* UIKeyboardAnimationCurveUserInfoKey = "UIKeyboardAnimationCurveUserInfoKey";
inline constexpr const char* UIKeyboardIsLocalUserInfoKey = "UIKeyboardIsLocalUserInfoKey";

// Returns `rect` boxed as a user-info value.
Foundation::AnyValue boxedRect(const CoreGraphics::CGRect& rect);
// Returns the rectangle a user-info value boxes, or none when it boxes something else.
std::optional<CoreGraphics::CGRect> rectValue(const Foundation::AnyValue& value);

class UIKeyboardSimulator {
public:
    // The keyboard's animation duration and curve as the system reports them.
    static constexpr double kDuration = 0.25;
    static constexpr int kCurve = 7;

    // Posts will-change-frame, will-show, did-change-frame and did-show with `frame` as the end frame
    // (the begin frame is the same frame below the screen, or the current frame when shown).
    void show(const CoreGraphics::CGRect& frame, double duration = kDuration, int curve = kCurve);
    // Posts will-change-frame, will-hide, did-change-frame and did-hide; nothing when hidden.
    void hide(double duration = kDuration, int curve = kCurve);
    bool isVisible() const { return frame_.has_value(); }
    // Returns the frame of the shown keyboard, or none.
    const std::optional<CoreGraphics::CGRect>& frame() const { return frame_; }

private:
    std::optional<CoreGraphics::CGRect> frame_;
};

}  // namespace UIKit
