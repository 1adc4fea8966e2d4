/*
 * Answers questions about the app's visible state by finding the key window among the connected
 * scenes and asking its window scene. Orientation, status bar style and status bar frame all take
 * that route, so each needs a fallback for when no key window exists. The portrait screen bounds
 * build on the same orientation lookup.
 */
#include "VurizUI/UIKitExtensions/UIApplicationExt.h"

#include "UIKit/UIApplication.h"
#include "UIKit/UIDevice.h"
#include "UIKit/UIScene.h"

namespace VurizUI::UIApplicationExt {

std::shared_ptr<UIKit::UIWindow> currentKeyWindow() {
    std::shared_ptr<UIKit::UIWindow> found;
    for (const auto& scene : UIKit::UIApplication::shared().connectedScenes()) {
        auto windowScene = std::dynamic_pointer_cast<UIKit::UIWindowScene>(scene);
        if (!windowScene) continue;
        // Keeps looping after a match, so if several scenes have a key window the last one visited
        // wins.
        if (auto key = windowScene->keyWindow()) found = key;
    }
    return found;
}

}  // namespace VurizUI::UIApplicationExt

namespace VurizUI::UIApplicationExt {

namespace {

std::shared_ptr<UIKit::UIWindowScene> keyWindowScene() {
    auto window = currentKeyWindow();
    return window ? window->windowScene() : nullptr;
}

}  // namespace

std::optional<UIKit::UIInterfaceOrientation> currentInterfaceOrientation() {
    auto scene = keyWindowScene();
    if (!scene) return std::nullopt;
    return scene->interfaceOrientation();
}

std::optional<UIKit::UIStatusBarStyle> currentStatusBarStyle() {
    auto scene = keyWindowScene();
    if (!scene) return std::nullopt;
    return scene->statusBarManager().statusBarStyle();
}

// Without a key window scene this gives an empty rectangle, where the two lookups above give
// nullopt.
CoreGraphics::CGRect currentStatusBarFrame() {
    auto scene = keyWindowScene();
    return scene ? scene->statusBarManager().statusBarFrame() : CoreGraphics::CGRect{};
}

std::string name(UIKit::UIApplicationState state) {
    switch (state) {
        case UIKit::UIApplicationState::active:
            return "active";
        case UIKit::UIApplicationState::inactive:
            return "inactive";
        case UIKit::UIApplicationState::background:
            return "background";
    }
    // Reached only by a value outside the listed states, as from a cast integer.
    return "unknown";
}

}  // namespace VurizUI::UIApplicationExt

namespace VurizUI::UIScreenExt {

CoreGraphics::CGRect portraitBounds(const UIKit::UIScreen& screen) {
    const auto bounds = screen.bounds();
    const auto orientation = UIApplicationExt::currentInterfaceOrientation();
    // Landscape swaps both axes: 844 by 390 becomes 390 by 844. An unknown orientation compares
    // unequal to both cases, so the bounds come back unchanged.
    if (orientation == UIKit::UIInterfaceOrientation::landscapeLeft ||
        orientation == UIKit::UIInterfaceOrientation::landscapeRight) {
        return {bounds.origin.y, bounds.origin.x, bounds.size.height, bounds.size.width};
    }
    return bounds;
}

}  // namespace VurizUI::UIScreenExt
