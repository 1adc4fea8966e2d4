// Helpers for the presentation and routing tests: a window on a connected scene with a manual main
// queue, a presenter that records its lifecycle, and a `CustomPresentable` screen whose content is a
// fixed height (what the custom presentations size it to), with an optional scroll view.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Dispatch/MainQueue.h"
#include "UIKit/NSLayoutConstraint.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIPresentationController.h"
#include "UIKit/UIScene.h"
#include "UIKit/UIScrollView.h"
#include "UIKit/UIViewController.h"
#include "UIKit/UIWindow.h"
#include "VurizUI/Presentation/CustomPresentation.h"

namespace VurizUITest {

using CallLog = std::shared_ptr<std::vector<std::string>>;

inline CallLog makeCallLog() { return std::make_shared<std::vector<std::string>>(); }

// Appends "<name>.<call>" for each appearance call.
class RecordingScreen : public UIKit::UIViewController {
public:
    RecordingScreen(std::string name, CallLog log) : name_(std::move(name)), log_(std::move(log)) {}
    void record(const std::string& call) const {
        if (log_) log_->push_back(name_ + "." + call);
    }
    void viewWillAppear(UIKit::Animated a) override {
        UIViewController::viewWillAppear(a);
        record("viewWillAppear");
    }
    void viewDidAppear(UIKit::Animated a) override {
        UIViewController::viewDidAppear(a);
        record("viewDidAppear");
    }
    void viewWillDisappear(UIKit::Animated a) override {
        UIViewController::viewWillDisappear(a);
        record("viewWillDisappear");
    }
    void viewDidDisappear(UIKit::Animated a) override {
        UIViewController::viewDidDisappear(a);
        record("viewDidDisappear");
    }

private:
    std::string name_;
    CallLog log_;
};

// A custom-presentable screen whose content view is pinned to its edges and `contentHeight` tall.
class PresentableScreen : public RecordingScreen, public VurizUI::CustomPresentable {
public:
    PresentableScreen(CoreGraphics::CGFloat contentHeight, CallLog log = nullptr, std::string name = "panel")
        : RecordingScreen(std::move(name), std::move(log)), contentHeight_(contentHeight) {}

    std::shared_ptr<UIKit::UIViewControllerTransitioningDelegate> transitionHandlingDelegate() const override {
        return delegate_;
    }
    void setTransitionHandlingDelegate(std::shared_ptr<UIKit::UIViewControllerTransitioningDelegate> d) override {
        delegate_ = std::move(d);
    }
    std::shared_ptr<UIKit::UIScrollView> dismissalScrollView() const override { return scrollView; }
    bool disablesBottomPanelStretch() const override { return disablesStretch; }

    bool disablesStretch = false;
    std::shared_ptr<UIKit::UIScrollView> scrollView;
    std::shared_ptr<UIKit::UIView> content;

protected:
    std::shared_ptr<UIKit::UIView> loadView() override {
        auto root = std::make_shared<UIKit::UIView>(CoreGraphics::CGRect{0, 0, 390, 300});
        root->setBackgroundColor(UIKit::UIColor::white());
        content = std::make_shared<UIKit::UIView>();
        content->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(content);
        // The bottom gives way when the presentation stretches the view beyond its content.
        auto bottom = content->bottomAnchor().constraint(root->bottomAnchor());
        bottom->setPriority(UIKit::UILayoutPriority(999));
        UIKit::NSLayoutConstraint::activate({
            content->leadingAnchor().constraint(root->leadingAnchor()),
            content->trailingAnchor().constraint(root->trailingAnchor()),
            content->topAnchor().constraint(root->topAnchor()),
            bottom,
            content->heightAnchor().constraintEqualToConstant(contentHeight_),
        });
        return root;
    }

private:
    CoreGraphics::CGFloat contentHeight_;
    std::shared_ptr<UIKit::UIViewControllerTransitioningDelegate> delegate_;
};

// A presentation delegate that records what it hears and answers `shouldDismiss`.
class RecordingPresentationDelegate : public UIKit::UIAdaptivePresentationControllerDelegate {
public:
    explicit RecordingPresentationDelegate(CallLog log) : log_(std::move(log)) {}
    bool shouldDismiss = true;
    bool presentationControllerShouldDismiss(UIKit::UIPresentationController&) override { return shouldDismiss; }
    void presentationControllerWillDismiss(UIKit::UIPresentationController&) override {
        log_->push_back("willDismiss");
    }
    void presentationControllerDidDismiss(UIKit::UIPresentationController&) override { log_->push_back("didDismiss"); }
    void presentationControllerDidAttemptToDismiss(UIKit::UIPresentationController&) override {
        log_->push_back("didAttemptToDismiss");
    }

private:
    CallLog log_;
};

// A shown window whose root is a recording presenter.
struct PresentationWindow {
    Dispatch::MainQueueTestScope queue;
    UIKit::UIApplicationTestScope app;
    std::shared_ptr<UIKit::UIWindowScene> scene = std::make_shared<UIKit::UIWindowScene>();
    std::shared_ptr<UIKit::UIWindow> window;
    CallLog log = makeCallLog();
    std::shared_ptr<RecordingScreen> root;

    explicit PresentationWindow(UIKit::UIEdgeInsets safeArea = {}) {
        UIKit::UIApplication::shared().connectScene(scene);
        window = std::make_shared<UIKit::UIWindow>(scene);
        window->setContainerSafeAreaInsets(safeArea);
        root = std::make_shared<RecordingScreen>("root", log);
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        queue.queue().runUntilIdle();
        log->clear();
    }
    // Moves the main queue's clock on by `ms` milliseconds, running what falls due.
    void advance(int ms) {
        queue.scheduler().advance(std::chrono::milliseconds(ms));
        queue.queue().runUntilIdle();
    }
    void settle() { advance(2000); }
};

}  // namespace VurizUITest
