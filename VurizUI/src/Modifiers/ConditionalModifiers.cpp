#include "VurizUI/Modifiers/ConditionalModifiers.h"

#include <mutex>

#include "DeclarativeUI/Animation.h"
#include "DeclarativeUI/State.h"
#include "DeclarativeUI/UIViewControllerRepresentable.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/ObservationToken.h"
#include "UIKit/UIKeyboard.h"
#include "VurizUI/Modifiers/NavigationBarShadowHider.h"

namespace VurizUI {

using namespace DeclarativeUI;

Color learningPathDampingColor() { return Color(0.04, 0.05, 0.09); }

View LearningPathDarkModeDampedViewModifier::body(const View& content, Context& context) const {
    if (!apply) return content;
    const bool dark = context.environment().colorScheme == ColorScheme::dark;
    return content.overlay(View(learningPathDampingColor().opacity(dark ? 0.3 : 0)));
}

namespace {

// Follows the keyboard's will-show and will-hide notifications for as long as the padded view lives
// and reports each to the view's latest handler.
class KeyboardVisibilitySubscription final : public ObservableObject {
public:
    KeyboardVisibilitySubscription()
        : willShow_(observe(UIKit::UIKeyboardWillShowNotification, true)),
          willHide_(observe(UIKit::UIKeyboardWillHideNotification, false)) {}
    void setHandler(std::function<void(bool)> handler) {
        std::lock_guard lock(mutex_);
        handler_ = std::move(handler);
    }

private:
    Foundation::ObservationToken observe(const Foundation::Notification::Name& name, bool visible) {
        return Foundation::NotificationCenter::defaultCenter().addObserver(
            name, [this, visible](const Foundation::Notification&) {
                std::function<void(bool)> handler;
                {
                    std::lock_guard lock(mutex_);
                    handler = handler_;
                }
                if (handler) handler(visible);
            });
    }

    std::mutex mutex_;
    std::function<void(bool)> handler_;
    Foundation::ObservationToken willShow_;
    Foundation::ObservationToken willHide_;
};

struct KeyboardPaddingModifier {
    EdgeInsets padding;

    View body(const View& content, Context& context) const {
        State<bool> isKeyboardVisible = context.state(false);
        auto subscription = context.stateObject<KeyboardVisibilitySubscription>(
            [] { return std::make_shared<KeyboardVisibilitySubscription>(); });
        subscription->setHandler([isKeyboardVisible](bool visible) {
            withAnimation(Animation::easeInOut(0.25), [&] { isKeyboardVisible.set(visible); });
        });
        return content.padding(isKeyboardVisible.get() ? padding : EdgeInsets{});
    }
};

// Hosts the UIKit view that takes the shadow line away when it reaches a window.
struct NavigationBarShadowHider : UIViewRepresentable<NavigationBarShadowHider, NavigationBarShadowHiderView> {
    std::shared_ptr<NavigationBarShadowHiderView> makeUIView(const Context&) const {
        return std::make_shared<NavigationBarShadowHiderView>();
    }
    void updateUIView(NavigationBarShadowHiderView&, const Context&) const {}
};

}  // namespace

namespace ViewExt {

View applyIf(const View& view, bool condition, const ViewTransform& transform) {
    return ifElse(condition, condition ? transform(view) : View(), view);
}

View applyIf(const View& view, bool condition, const ViewTransform& whenTrue, const ViewTransform& whenFalse) {
    return condition ? ifElse(true, whenTrue(view), View()) : ifElse(false, View(), whenFalse(view));
}

View learningPathDarkModeDamped(const View& view, bool apply) {
    return view.modifier(LearningPathDarkModeDampedViewModifier{apply});
}

View keyboardPadding(const View& view, const EdgeInsets& padding) {
    return view.modifier(KeyboardPaddingModifier{padding});
}

View hideNavigationBarShadow(const View& view) {
    return view.background(NavigationBarShadowHider{}, Alignment::center());
}

}  // namespace ViewExt
}  // namespace VurizUI
