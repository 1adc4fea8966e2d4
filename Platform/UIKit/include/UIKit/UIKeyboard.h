// The software keyboard's notifications: their names, the keys of their user info, and a simulator
// that shows and hides the keyboard as the system does.
//
// The user info holds the frames as boxed rectangles (read them back with `rectValue`), the
// animation duration in seconds (a double) and the animation curve (an integer, 7 for the keyboard's
// own curve). The simulator sets the key window's keyboard frame (so keyboard layout guides follow),
// posts the will-change-frame and will-show (will-hide) notifications at once on the default
// notification centre, and the did-change-frame and did-show (did-hide) ones on the main queue once
// the animation's duration has passed on its clock, unless the keyboard changed again meanwhile.
//   UIKit::UIKeyboardSimulator keyboard;
//   keyboard.show(CGRect(0, 516, 393, 336));   // will-show now, did-show 0.25 s later
//   keyboard.hide();                            // will-hide now, did-hide 0.25 s later
#pragma once

#include <memory>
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

class UIWindow;

class UIKeyboardSimulator {
public:
    // The keyboard's animation duration and curve as the system reports them, and the height of a
    // phone's keyboard with its bar.
    static constexpr double kDuration = 0.25;
    static constexpr int kCurve = 7;
    static constexpr double kStandardHeight = 336;

    UIKeyboardSimulator();
    ~UIKeyboardSimulator();
    UIKeyboardSimulator(const UIKeyboardSimulator&) = delete;
    UIKeyboardSimulator& operator=(const UIKeyboardSimulator&) = delete;

    // Shows the keyboard at `frame` (screen coordinates) or moves it there when it shows: sets the
    // key window's keyboard frame, posts will-change-frame and will-show now, did-change-frame and
    // did-show after `duration`. The begin frame is the end frame moved below its own bottom edge,
    // or the current frame when the keyboard already shows. A negative or non-finite duration
    // counts as 0.
    void show(const CoreGraphics::CGRect& frame, double duration = kDuration, int curve = kCurve);
    // Shows a keyboard `height` points tall across the bottom of the key window (of the main screen
    // without one).
    void showWithHeight(double height = kStandardHeight, double duration = kDuration, int curve = kCurve);
    // Hides the keyboard: clears the window's keyboard frame, posts will-change-frame and will-hide
    // now, did-change-frame and did-hide after `duration`, with the end frame below the screen.
    // Nothing when hidden.
    void hide(double duration = kDuration, int curve = kCurve);
    bool isVisible() const { return frame_.has_value(); }
    // Returns the frame of the shown keyboard, or none.
    const std::optional<CoreGraphics::CGRect>& frame() const { return frame_; }

private:
    std::optional<CoreGraphics::CGRect> frame_;
    std::weak_ptr<UIWindow> window_;
    // Counts the changes; a did-notification whose change is no longer the latest is not posted.
    std::shared_ptr<unsigned> generation_;
};

}  // namespace UIKit
