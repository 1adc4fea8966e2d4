/*
 * These tests check how keyboard notifications become callbacks on an adopter of
 * KeyboardHandlingProtocol. A recorder writes each callback down as text, and a simulator or a
 * directly posted notification sets them off. The main queue is run until idle before the calls
 * are compared. One test skips the observers and passes notifications straight to the function
 * that reads the animation duration and curve.
 */
#include "VurizUI/UIKitExtensions/KeyboardHandling.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Dispatch/MainQueue.h"
#include "UIKit/UIKeyboard.h"

namespace {

using CoreGraphics::CGRect;

// Records every callback as text.
class KeyboardRecorder : public VurizUI::KeyboardHandlingProtocol {
public:
    // Callback names in order of arrival, with the height cut to a whole number where there is
    // one. Frames, durations and options are kept apart so they can be compared as values.
    std::vector<std::string> calls;
    std::vector<CGRect> frames;
    std::vector<double> durations;
    std::vector<unsigned long> options;
    void keyboardWillShow(CoreGraphics::CGFloat h, double d, UIKit::UIViewAnimationOptions o) override {
        calls.push_back("willShow " + std::to_string(static_cast<int>(h)));
        durations.push_back(d);
        options.push_back(o.rawValue);
    }
    // Shares the durations list with the show callback but leaves the options out, so the two
    // lists can differ in length.
    void keyboardWillHide(double d, UIKit::UIViewAnimationOptions) override {
        calls.push_back("willHide");
        durations.push_back(d);
    }
    void keyboardChanged(CoreGraphics::CGFloat h, double, UIKit::UIViewAnimationOptions) override {
        calls.push_back("changed " + std::to_string(static_cast<int>(h)));
    }
    void keyboardChangedFrame(const CGRect& f, double, UIKit::UIViewAnimationOptions) override {
        calls.push_back("changedFrame");
        frames.push_back(f);
    }
};

Foundation::Notification keyboardNote(const Foundation::Notification::Name& name,
                                      Foundation::AnyValue::Dictionary info) {
    return Foundation::Notification{name, nullptr, std::move(info)};
}

TEST(KeyboardHandling, ReportsEachShowNotificationInAFixedOrder) {
    Dispatch::MainQueueTestScope queue;
    KeyboardRecorder recorder;
    recorder.startObservingKeyboard();
    // A second set of observers would double every entry, giving twelve calls instead of the six
    // expected below.
    recorder.startObservingKeyboard();  // still one set of observers
    UIKit::UIKeyboardSimulator keyboard;
    keyboard.show({0, 516, 393, 336}, 0.25, 7);
    queue.scheduler().advance(std::chrono::milliseconds(250));  // did-show comes after the animation
    queue.queue().runUntilIdle();
    // One notification gives these three calls in this order. Showing the keyboard gives the round
    // twice, once before the animation and once after it.
    const std::vector<std::string> once = {"willShow 336", "changed 336", "changedFrame"};
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(recorder.calls, twice);  // will-show and did-show
    EXPECT_EQ(recorder.frames.front(), (CGRect{0, 516, 393, 336}));
    EXPECT_EQ(recorder.durations.front(), 0.25);
    // The curve sits 16 bits up in the animation options, so curve 7 becomes 7 << 16 = 0x70000.
    EXPECT_EQ(recorder.options.front(), 0x70000u);

    recorder.calls.clear();
    recorder.frames.clear();
    keyboard.hide();
    queue.queue().runUntilIdle();
    // Hiding reports a height of 0 and an empty frame through the same change callbacks, so an
    // adopter that listens only to those still learns that the keyboard has gone.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"willHide", "changed 0", "changedFrame"}));
    EXPECT_EQ(recorder.frames.back(), CGRect{});
}

TEST(KeyboardHandling, ReadsMissingOrMistypedValuesAsZero) {
    struct ParameterCase {
        const char* name;
        Foundation::AnyValue::Dictionary info;
        double duration;
        unsigned long options;
    };
    // A number counts whether stored as an integer or not, so an integer 1 is a duration of 1, but
    // text is not parsed and gives 0. A curve has to be a whole number that fits its four bits: 7
    // fits, while 16 << 16 = 0x100000 would spill into the neighbouring transition bits.
    const std::vector<ParameterCase> cases = {
        {"integer_duration",
         {{UIKit::UIKeyboardAnimationDurationUserInfoKey, Foundation::AnyValue(std::int64_t{1})}},
         1,
         0},
        {"text_duration",
         {{UIKit::UIKeyboardAnimationDurationUserInfoKey, Foundation::AnyValue(std::string("0.3"))}},
         0,
         0},
        {"curve_zero", {{UIKit::UIKeyboardAnimationCurveUserInfoKey, Foundation::AnyValue(std::int64_t{0})}}, 0, 0},
        {"curve_text", {{UIKit::UIKeyboardAnimationCurveUserInfoKey, Foundation::AnyValue(std::string("7"))}}, 0, 0},
        {"curve_seven",
         {{UIKit::UIKeyboardAnimationCurveUserInfoKey, Foundation::AnyValue(std::int64_t{7})}},
         0,
         0x70000},
        // A curve the options cannot hold is the default curve.
        {"curve_huge", {{UIKit::UIKeyboardAnimationCurveUserInfoKey, Foundation::AnyValue(1e30)}}, 0, 0},
        {"curve_sixteen", {{UIKit::UIKeyboardAnimationCurveUserInfoKey, Foundation::AnyValue(std::int64_t{16})}}, 0, 0},
        {"curve_fraction", {{UIKit::UIKeyboardAnimationCurveUserInfoKey, Foundation::AnyValue(2.5)}}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto [duration, options] = VurizUI::KeyboardHandlingProtocol::keyboardAnimationParameters(
            keyboardNote(UIKit::UIKeyboardWillShowNotification, c.info));
        EXPECT_EQ(duration, c.duration);
        EXPECT_EQ(options.rawValue, c.options);
    }
    // A notification can also carry no dictionary at all, which is a different state from an empty
    // one. Its duration reads as 0 too.
    auto none = VurizUI::KeyboardHandlingProtocol::keyboardAnimationParameters(
        Foundation::Notification{UIKit::UIKeyboardWillShowNotification, nullptr, std::nullopt});
    EXPECT_EQ(none.first, 0);
}

TEST(KeyboardHandling, PassesTheZeroRectangleForAShowWithoutFrame) {
    Dispatch::MainQueueTestScope queue;
    KeyboardRecorder recorder;
    recorder.startObservingKeyboard();
    // Posted by hand because the simulator supplies a frame. No did-show notification follows, so
    // a single round of calls is expected.
    Foundation::NotificationCenter::defaultCenter().post(UIKit::UIKeyboardWillShowNotification, nullptr,
                                                         Foundation::AnyValue::Dictionary{});
    queue.queue().runUntilIdle();
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"willShow 0", "changed 0", "changedFrame"}));
    EXPECT_EQ(recorder.frames.back(), CGRect{});
}

TEST(KeyboardHandling, StopsObservingWhenStoppedOrGone) {
    Dispatch::MainQueueTestScope queue;
    UIKit::UIKeyboardSimulator keyboard;
    KeyboardRecorder recorder;
    recorder.stopObservingKeyboard();  // not observing: nothing happens
    EXPECT_FALSE(recorder.isObservingKeyboard());
    recorder.startObservingKeyboard();
    recorder.stopObservingKeyboard();
    keyboard.show({0, 516, 393, 336});
    queue.queue().runUntilIdle();
    EXPECT_TRUE(recorder.calls.empty());
    {
        // Goes out of scope while still observing and without a call to stop, so its destruction
        // alone has to end the observing before the hide below is posted.
        KeyboardRecorder gone;
        gone.startObservingKeyboard();
    }
    keyboard.hide();  // reaches no destroyed adopter
    queue.queue().runUntilIdle();
}

}  // namespace
