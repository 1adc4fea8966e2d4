/*
 * Simulates the on-screen keyboard for one process. A show or hide records the new frame, tells
 * the window concerned how much of it is covered, posts the will-notifications at once and leaves
 * the did-notifications to the main queue for when the animation's time is over. Rectangles travel
 * in the notifications as plain dictionaries, which rectValue turns back into rectangles. A shared
 * generation counter ties the two halves together: a pending did-notification goes out only if no
 * later change has raised the count.
 */
#include "UIKit/UIKeyboard.h"

#include <algorithm>
#include <cmath>

#include "Dispatch/MainQueue.h"
#include "Dispatch/Scheduler.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIDevice.h"
#include "UIKit/UIWindow.h"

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

// Stores the origin corner and the size, the same four numbers that rectValue passes to the CGRect
// constructor, so the two functions must keep the same keys.
AnyValue boxedRect(const CoreGraphics::CGRect& rect) {
    AnyValue::Dictionary box;
    box["kind"] = kBoxKind;
    box["x"] = rect.minX();
    box["y"] = rect.minY();
    box["width"] = rect.width();
    box["height"] = rect.height();
    return box;
}

// Gives nullopt for a value that is not a dictionary, carries another kind, or lacks a number
// under one of the four keys; a partly filled box is not completed with zeros.
std::optional<CoreGraphics::CGRect> rectValue(const AnyValue& value) {
    const auto* box = value.asDictionary();
    if (!box) return std::nullopt;
    auto kind = box->find("kind");
    // The order of the tests matters: the entry must exist and hold a string before that string
    // can be read and compared.
    if (kind == box->end() || !kind->second.asString() || *kind->second.asString() != kBoxKind) return std::nullopt;
    auto number = [&](const char* key) -> std::optional<double> {
        auto it = box->find(key);
        return it == box->end() ? std::nullopt : it->second.numberValue();
    };
    auto x = number("x"), y = number("y"), w = number("width"), h = number("height");
    if (!x || !y || !w || !h) return std::nullopt;
    return CoreGraphics::CGRect(*x, *y, *w, *h);
}

namespace {

// Posts the did-notifications of a change once its animation has run, unless a later change came.
void postAfterAnimation(const std::shared_ptr<unsigned>& generation, double duration,
                        const Notification::Name& didChange, const Notification::Name& did, AnyValue::Dictionary info) {
    // The generation is copied now and compared when the block runs. The weak pointer keeps the
    // queued block from holding the counter alive, so once the simulator that owns it is gone the
    // block posts nothing.
    const unsigned mine = *generation;
    std::weak_ptr<unsigned> weak = generation;
    Dispatch::MainQueue::shared()->asyncAfter(Dispatch::fromSeconds(duration),
                                              [weak, mine, didChange, did, info = std::move(info)] {
                                                  auto current = weak.lock();
                                                  if (!current || *current != mine) return;
                                                  post(didChange, info);
                                                  post(did, info);
                                              });
}

// Zero, negative, infinite and NaN durations all become 0, so both the queue's delay and the
// duration reported to observers are usable numbers.
double keyboardDuration(double duration) { return std::isfinite(duration) && duration > 0 ? duration : 0; }

}  // namespace

UIKeyboardSimulator::UIKeyboardSimulator() : generation_(std::make_shared<unsigned>(0)) {}
UIKeyboardSimulator::~UIKeyboardSimulator() = default;

void UIKeyboardSimulator::show(const CoreGraphics::CGRect& frame, double duration, int curve) {
    duration = keyboardDuration(duration);
    // A keyboard that was hidden starts directly below its final place: a frame at y 500 with
    // height 300 begins at y 800. One that is already up starts from its present frame, so a
    // change of height is reported from old to new.
    const auto begin = frame_.value_or(CoreGraphics::CGRect(frame.minX(), frame.maxY(), frame.width(), frame.height()));
    frame_ = frame;
    // From here on the did-notifications still waiting from an earlier show or hide no longer
    // match and are dropped.
    ++*generation_;
    auto window = UIApplication::shared().keyWindow();
    // If another window has become key since the last show, the one covered before must be
    // uncovered, or it would keep its keyboard inset.
    if (auto former = window_.lock(); former && former != window) former->setKeyboardFrame(std::nullopt);
    window_ = window;
    if (window) window->setKeyboardFrame(frame);
    const auto info = userInfo(begin, frame, duration, curve);
    // The window already has its keyboard frame at this point, so observers that lay out in
    // response work with the new covered height.
    post(UIKeyboardWillChangeFrameNotification, info);
    post(UIKeyboardWillShowNotification, info);
    postAfterAnimation(generation_, duration, UIKeyboardDidChangeFrameNotification, UIKeyboardDidShowNotification,
                       info);
}

void UIKeyboardSimulator::showWithHeight(double height, double duration, int curve) {
    const auto window = UIApplication::shared().keyWindow();
    const CoreGraphics::CGRect area = window ? window->frame() : UIScreen::main().bounds();
    // Limits the keyboard to the area it slides over: in an area 800 high, 300 puts its top at
    // 500, 1000 is cut to 800, and a negative or non-finite height becomes 0.
    const double h = std::isfinite(height) ? std::clamp(height, 0.0, area.height()) : 0.0;
    show(CoreGraphics::CGRect(area.minX(), area.maxY() - h, area.width(), h), duration, curve);
}

void UIKeyboardSimulator::hide(double duration, int curve) {
    // Without a recorded frame the keyboard is already hidden, so a second hide posts nothing and
    // leaves the generation alone.
    if (!frame_) return;
    duration = keyboardDuration(duration);
    const auto begin = *frame_;
    // The mirror of a first show: same size, moved down until its top is where its bottom was.
    const CoreGraphics::CGRect end(begin.minX(), begin.maxY(), begin.width(), begin.height());
    frame_.reset();
    ++*generation_;
    // Uncovers the window that was given the frame in show, which need not be the key window any
    // more.
    if (auto window = window_.lock()) window->setKeyboardFrame(std::nullopt);
    window_.reset();
    const auto info = userInfo(begin, end, duration, curve);
    post(UIKeyboardWillChangeFrameNotification, info);
    post(UIKeyboardWillHideNotification, info);
    postAfterAnimation(generation_, duration, UIKeyboardDidChangeFrameNotification, UIKeyboardDidHideNotification,
                       info);
}

}  // namespace UIKit
