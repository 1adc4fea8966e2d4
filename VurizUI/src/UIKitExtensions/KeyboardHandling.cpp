/*
 * Listens for keyboard notifications and turns them into calls that an adopter can handle, with
 * the height, frame and animation settings already unpacked. Starting stores three observer
 * tokens; stopping or destroying the object clears them. Show and hide notifications each run a
 * specific callback first, then the general height callback, then the frame callback, all with the
 * same duration and options. The blocks are registered on the main queue.
 */
#include "VurizUI/UIKitExtensions/KeyboardHandling.h"

#include <cmath>

#include "Dispatch/MainQueue.h"
#include "UIKit/UIKeyboard.h"

namespace VurizUI {

namespace {
// The largest curve the animation options' curve field holds.
constexpr double kKeyboardCurveFieldMax = 15;
}  // namespace

// The registered blocks hold a bare pointer to this object, so the tokens have to be released
// before it goes away.
KeyboardHandlingProtocol::~KeyboardHandlingProtocol() { stopObservingKeyboard(); }

// Missing user info, or a missing or non-numeric duration, yields a duration of 0, and the options
// stay empty unless a valid curve is found.
std::pair<double, UIKit::UIViewAnimationOptions> KeyboardHandlingProtocol::keyboardAnimationParameters(
    const Foundation::Notification& notification) {
    double duration = 0;
    UIKit::UIViewAnimationOptions options{};
    if (!notification.userInfo) return {duration, options};
    const auto& info = *notification.userInfo;
    if (auto it = info.find(UIKit::UIKeyboardAnimationDurationUserInfoKey); it != info.end()) {
        duration = it->second.numberValue().value_or(0);
    }
    if (auto it = info.find(UIKit::UIKeyboardAnimationCurveUserInfoKey); it != info.end()) {
        // The curve fills the options' four-bit curve field; any other value (negative, fractional,
        // huge, not a number) is no curve the system knows, and gets the default curve (raw value 0).
        if (auto curve = it->second.numberValue();
            curve && *curve >= 0 && *curve <= kKeyboardCurveFieldMax && std::trunc(*curve) == *curve) {
            // The curve field starts at bit 16, so curve 7 becomes 7 << 16, or 458752. The range
            // check must come before the cast, since converting a negative or huge double to an
            // unsigned integer is undefined.
            options.rawValue = static_cast<unsigned long>(*curve) << 16;
        }
    }
    return {duration, options};
}

void KeyboardHandlingProtocol::handleKeyboardWillShow(const Foundation::Notification& notification) {
    CoreGraphics::CGRect frame;
    if (notification.userInfo) {
        if (auto it = notification.userInfo->find(UIKit::UIKeyboardFrameEndUserInfoKey);
            it != notification.userInfo->end()) {
            // A missing or unreadable frame becomes an empty rectangle, so the callbacks still
            // run, with a height of 0.
            frame = UIKit::rectValue(it->second).value_or(CoreGraphics::CGRect{});
        }
    }
    const auto [duration, options] = keyboardAnimationParameters(notification);
    keyboardWillShow(frame.height(), duration, options);
    keyboardChanged(frame.height(), duration, options);
    keyboardChangedFrame(frame, duration, options);
}

// Reports a height of 0 and an empty frame rather than reading the notification's end frame, which
// can still carry the keyboard's full size at an off-screen position.
void KeyboardHandlingProtocol::handleKeyboardWillHide(const Foundation::Notification& notification) {
    const auto [duration, options] = keyboardAnimationParameters(notification);
    keyboardWillHide(duration, options);
    keyboardChanged(0, duration, options);
    keyboardChangedFrame(CoreGraphics::CGRect{}, duration, options);
}

void KeyboardHandlingProtocol::startObservingKeyboard() {
    // Clearing first makes a repeated start replace the registrations instead of doubling every
    // callback.
    stopObservingKeyboard();
    auto& center = Foundation::NotificationCenter::defaultCenter();
    auto queue = Dispatch::MainQueue::shared();
    // The blocks reach the adopter through its own tokens: they cannot outlive it.
    keyboardWillShowObserverToken_.emplace(
        center.addObserver(UIKit::UIKeyboardWillShowNotification, queue,
                           [this](const Foundation::Notification& note) { handleKeyboardWillShow(note); }));
    // Did-show shares the will-show handler, so one appearance can run the show callbacks twice;
    // adopters should set values from the height they get, not add to them.
    keyboardDidShowObserverToken_.emplace(
        center.addObserver(UIKit::UIKeyboardDidShowNotification, queue,
                           [this](const Foundation::Notification& note) { handleKeyboardWillShow(note); }));
    keyboardWillHideObserverToken_.emplace(
        center.addObserver(UIKit::UIKeyboardWillHideNotification, queue,
                           [this](const Foundation::Notification& note) { handleKeyboardWillHide(note); }));
}

void KeyboardHandlingProtocol::stopObservingKeyboard() {
    keyboardWillShowObserverToken_.reset();
    keyboardDidShowObserverToken_.reset();
    keyboardWillHideObserverToken_.reset();
}

}  // namespace VurizUI
