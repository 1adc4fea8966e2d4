/*
 * Holds the bar background presets and the shared appearance proxies that new bars start from.
 * Each proxy is a function-local static, built on first use and handed out by reference, so a
 * write through appearance() is seen by bars constructed afterwards.
 */
#include "UIKit/UIBarAppearance.h"

namespace UIKit {

void UIBarAppearance::configureWithDefaultBackground() {
    background_ = UIBarBackground::defaultBackground;
    // Each preset also overwrites both colours, so custom colours must be set after the configure
    // call or they are lost.
    backgroundColor.reset();
    shadowColor.reset();
}

void UIBarAppearance::configureWithOpaqueBackground() {
    background_ = UIBarBackground::opaque;
    backgroundColor.reset();
    shadowColor.reset();
}

void UIBarAppearance::configureWithTransparentBackground() {
    background_ = UIBarBackground::transparent;
    backgroundColor = UIColor::clear();
    shadowColor = UIColor::clear();
}

void UINavigationBarAppearance::setBackIndicatorImage(UIBarImage image, UIBarImage transitionMaskImage) {
    backIndicatorImage_ = std::move(image);
    backIndicatorTransitionMaskImage_ = std::move(transitionMaskImage);
}

UINavigationBar::UINavigationBar() : values(appearance()) {}

UINavigationBarProxyValues& UINavigationBar::appearance() {
    static UINavigationBarProxyValues proxy;
    return proxy;
}

UITabBar::UITabBar() : values(appearance()) {}

UITabBarProxyValues& UITabBar::appearance() {
    static UITabBarProxyValues proxy;
    return proxy;
}

UIBarButtonItemProxyValues& barButtonItemAppearanceInNavigationBars() {
    static UIBarButtonItemProxyValues proxy;
    return proxy;
}

void resetAppearanceProxiesForTesting() {
    // Assigns defaults into the existing objects, so references obtained earlier from appearance()
    // stay valid.
    UINavigationBar::appearance() = {};
    UITabBar::appearance() = {};
    barButtonItemAppearanceInNavigationBars() = {};
}

}  // namespace UIKit
