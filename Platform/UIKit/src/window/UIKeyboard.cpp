#include "UIKit/UIKeyboard.h"

namespace UIKit {

using Foundation::AnyValue;
using Foundation::Notification;

const Notification::Name UIKeyboardWillShowNotification{"UIKeyboardWillShowNotification"};
const Notification::Name UIKeyboardDidShowNotification{"UIKeyboardDidShowNotification"};
const Notification::Name UIKeyboardWillHideNotification{"UIKeyboardWillHideNotification"};
const Notification::Name UIKeyboardDidHideNotification{"UIKeyboardDidHideNotification"};
const Notification::Name UIKeyboardWillChangeFrameNotification{"UIKeyboardWillChangeFrameNotification"};
const Notification::Name UIKeyboardDidChangeFrameNotification{"UIKeyboardDidChangeFrameNotification"};

namespace {

// The marker that tells a boxed rectangle from a dictionary that happens to have the same keys.
constexpr const char* kBoxKind = "NSValue.CGRect";

AnyValue::Dictionary userInfo(const CoreGraphics::CGRect& begin, const CoreGraphics::CGRect& end, double duration,
                              int curve) {
    AnyValue::Dictionary info;
    info[UIKeyboardFrameBeginUserInfoKey] = boxedRect(begin);
    info[UIKeyboardFrameEndUserInfoKey] = boxedRect(end);
    info[UIKeyboardAnimationDurationUserInfoKey] = duration;
    info[UIKeyboardAnimationCurveUserInfoKey] = curve;
    info[UIKeyboardIsLocalUserInfoKey] = true;
    return info;
}

void post(const Notification::Name& name, const AnyValue::Dictionary& info) {
    Foundation::NotificationCenter::defaultCenter().post(name, nullptr, info);
}

}  // namespace

AnyValue boxedRect(const CoreGraphics::CGRect& rect) {
    AnyValue::Dictionary box;
    box["kind"] = kBoxKind;
    box["x"] = rect.minX();
    box["y"] = rect.minY();
    box["width"] = rect.width();
    box["height"] = rect.height();
    return box;
}

std::optional<CoreGraphics::CGRect> rectValue(const AnyValue& value) {
    const auto* box = value.asDictionary();
    if (!box) return std::nullopt;
    auto kind = box->find("kind");
    if (kind == box->end() || !kind->second.asString() || *kind->second.asString() != kBoxKind) return std::nullopt;
    auto number = [&](const char* key) -> std::optional<double> {
        auto it = box->find(key);
        return it == box->end() ? std::nullopt : it->second.numberValue();
    };
    auto x = number("x"), y = number("y"), w = number("width"), h = number("height");
    if (!x || !y || !w || !h) return std::nullopt;
    return CoreGraphics::CGRect(*x, *y, *w, *h);
}

void UIKeyboardSimulator::show(const CoreGraphics::CGRect& frame, double duration, int curve) {
    const auto begin = frame_.value_or(CoreGraphics::CGRect(frame.minX(), frame.maxY(), frame.width(), frame.height()));
    frame_ = frame;
    const auto info = userInfo(begin, frame, duration, curve);
    post(UIKeyboardWillChangeFrameNotification, info);
    post(UIKeyboardWillShowNotification, info);
    post(UIKeyboardDidChangeFrameNotification, info);
    post(UIKeyboardDidShowNotification, info);
}

void UIKeyboardSimulator::hide(double duration, int curve) {
    if (!frame_) return;
    const auto begin = *frame_;
    const CoreGraphics::CGRect end(begin.minX(), begin.maxY(), begin.width(), begin.height());
    frame_.reset();
    const auto info = userInfo(begin, end, duration, curve);
    post(UIKeyboardWillChangeFrameNotification, info);
    post(UIKeyboardWillHideNotification, info);
    post(UIKeyboardDidChangeFrameNotification, info);
    post(UIKeyboardDidHideNotification, info);
}

}  // namespace UIKit
