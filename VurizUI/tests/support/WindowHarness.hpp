// A key window on a connected scene with the manual main queue, for tests of the kit's UIKit screens
// and presentations: show a root controller, then settle the queued transitions.
#pragma once

#include <chrono>
#include <memory>

#include "Dispatch/MainQueue.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIScene.h"
#include "UIKit/UIViewController.h"
#include "UIKit/UIWindow.h"

namespace VurizUI::Testing {

struct WindowHarness {
    Dispatch::MainQueueTestScope queue;
    UIKit::UIApplicationTestScope app;
    std::shared_ptr<UIKit::UIWindowScene> scene = std::make_shared<UIKit::UIWindowScene>();
    std::shared_ptr<UIKit::UIWindow> window;

    WindowHarness() {
        UIKit::UIApplication::shared().connectScene(scene);
        window = std::make_shared<UIKit::UIWindow>(scene);
    }
    // Dismisses what the root still presents, so that no presentation outlives the test.
    ~WindowHarness() {
        settle();
        if (auto root = window->rootViewController(); root && root->presentedViewController()) {
            root->dismiss(UIKit::Animated::no);
        }
        settle();
    }
    WindowHarness(const WindowHarness&) = delete;
    WindowHarness& operator=(const WindowHarness&) = delete;

    // Makes `root` the window's root and shows the window.
    void show(const std::shared_ptr<UIKit::UIViewController>& root) {
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }
    // Runs the transitions and queued work that fall due within a second.
    void settle() {
        queue.scheduler().advance(std::chrono::milliseconds(1000));
        queue.queue().runUntilIdle();
    }
};

}  // namespace VurizUI::Testing
