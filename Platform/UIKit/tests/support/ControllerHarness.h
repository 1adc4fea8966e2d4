// A window on a connected scene with a manual main queue, and a controller that records its
// lifecycle calls into a shared log, for the controller, presentation and navigation tests.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Dispatch/MainQueue.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIScene.h"
#include "UIKit/UIViewController.h"
#include "UIKit/UIWindow.h"

namespace UIKitTest {

using Log = std::shared_ptr<std::vector<std::string>>;

inline Log makeLog() { return std::make_shared<std::vector<std::string>>(); }

// Appends "<name>.<call>" to the log for every lifecycle and containment call.
template <class Base = UIKit::UIViewController>
class Recording : public Base {
public:
    Recording(std::string name, Log log) : name_(std::move(name)), log_(std::move(log)) {}
    void record(const std::string& call) const { log_->push_back(name_ + "." + call); }
    void viewDidLoad() override {
        Base::viewDidLoad();
        record("viewDidLoad");
    }
    void viewWillAppear(UIKit::Animated a) override {
        Base::viewWillAppear(a);
        record("viewWillAppear");
    }
    void viewDidAppear(UIKit::Animated a) override {
        Base::viewDidAppear(a);
        record("viewDidAppear");
    }
    void viewWillDisappear(UIKit::Animated a) override {
        Base::viewWillDisappear(a);
        record("viewWillDisappear");
    }
    void viewDidDisappear(UIKit::Animated a) override {
        Base::viewDidDisappear(a);
        record(this->isBeingDismissed() ? "viewDidDisappear(dismissed)" : "viewDidDisappear");
    }
    void willMoveToParentViewController(const std::shared_ptr<UIKit::UIViewController>& p) override {
        Base::willMoveToParentViewController(p);
        record(p ? "willMove(parent)" : "willMove(null)");
    }
    void didMoveToParentViewController(const std::shared_ptr<UIKit::UIViewController>& p) override {
        Base::didMoveToParentViewController(p);
        record(p ? "didMove(parent)" : "didMove(null)");
    }
    void traitCollectionDidChange(const std::optional<UIKit::UITraitCollection>& previous) override {
        Base::traitCollectionDidChange(previous);
        record("traitCollectionDidChange");
    }

private:
    std::string name_;
    Log log_;
};

using RecordingController = Recording<>;

// Returns a new recording controller named `name` that writes to `log`.
inline std::shared_ptr<RecordingController> recordingController(const std::string& name, const Log& log) {
    return std::make_shared<RecordingController>(name, log);
}

struct Harness {
    Dispatch::MainQueueTestScope queue;
    UIKit::UIApplicationTestScope app;
    std::shared_ptr<UIKit::UIWindowScene> scene = std::make_shared<UIKit::UIWindowScene>();
    std::shared_ptr<UIKit::UIWindow> window;

    Harness() {
        UIKit::UIApplication::shared().connectScene(scene);
        window = std::make_shared<UIKit::UIWindow>(scene);
    }
    // Makes `root` the window's root and shows the window.
    void show(const std::shared_ptr<UIKit::UIViewController>& root) {
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }
    // Moves the main queue's clock on by `ms` milliseconds, running what falls due.
    void advance(int ms) {
        queue.scheduler().advance(std::chrono::milliseconds(ms));
        queue.queue().runUntilIdle();
    }
    // Runs the transitions that are due (the default duration and a little more).
    void settle() { advance(1000); }
};

}  // namespace UIKitTest
