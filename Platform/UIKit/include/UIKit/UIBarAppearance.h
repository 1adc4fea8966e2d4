// Bar appearances and the appearance proxies of navigation bars, tab bars and bar button items.
//
// An appearance is a value describing how a bar looks: its background (default, opaque or
// transparent), title attributes, back indicator and button appearances for navigation bars, and
// item appearances per layout for tab bars. The proxies hold what the app set for every bar made
// afterwards: a `UINavigationBar` or `UITabBar` takes the proxy's values when it is created (bars
// already made keep theirs). Main-thread only; tests call `resetAppearanceProxiesForTesting()`.
//   UINavigationBarAppearance look;
//   look.configureWithTransparentBackground();
//   UINavigationBar::appearance().scrollEdgeAppearance = look;
#pragma once

#include <optional>

#include "UIKit/UIColor.h"
#include "UIKit/UIEdgeInsets.h"
#include "UIKit/UIFont.h"
#include "UIKit/UIImage.h"
#include "UIKit/UINavigationItem.h"
#include "UIKit/UIView.h"

namespace UIKit {

// The text attributes bars use: a foreground colour and a font, each optional.
struct UITextAttributes {
    std::optional<UIColor> foregroundColor;
    std::optional<UIFont> font;
};

// What a bar button shows in one state.
struct UIBarButtonItemStateAppearance {
    UITextAttributes titleTextAttributes;
};

// The appearance of bar buttons of one style, per state.
struct UIBarButtonItemAppearance {
    explicit UIBarButtonItemAppearance(UIBarButtonItemStyle style = UIBarButtonItemStyle::plain) : style(style) {}
    UIBarButtonItemStyle style;
    UIBarButtonItemStateAppearance normal;
    UIBarButtonItemStateAppearance highlighted;
    UIBarButtonItemStateAppearance disabled;
    UIBarButtonItemStateAppearance focused;
};

// What a tab bar item shows in one state.
struct UITabBarItemStateAppearance {
    std::optional<UIColor> iconColor;
    UITextAttributes titleTextAttributes;
    // None: the system's red badge.
    std::optional<UIColor> badgeBackgroundColor;
    UITextAttributes badgeTextAttributes;
};

// The appearance of tab bar items in one layout, per state.
struct UITabBarItemAppearance {
    UITabBarItemStateAppearance normal;
    UITabBarItemStateAppearance selected;
    UITabBarItemStateAppearance disabled;
    UITabBarItemStateAppearance focused;
};

// How a bar's background is drawn.
enum class UIBarBackground {
    defaultBackground,  // the system's translucent material with a shadow line
    opaque,             // the system background colour
    transparent,        // nothing: no material, no shadow line
};

// A bar image with the insets that place its content for alignment (the back chevron is moved by
// them relative to the bar's margin).
struct UIBarImage {
    UIImage image;
    UIEdgeInsets alignmentRectInsets;
};

// What every bar appearance has: its background.
class UIBarAppearance {
public:
    void configureWithDefaultBackground();
    void configureWithOpaqueBackground();
    void configureWithTransparentBackground();

    UIBarBackground background() const { return background_; }
    // The colour over the material (none by default; clear when transparent).
    std::optional<UIColor> backgroundColor;
    // The shadow line's colour (none: the system's; clear when transparent).
    std::optional<UIColor> shadowColor;

private:
    UIBarBackground background_ = UIBarBackground::defaultBackground;
};

class UINavigationBarAppearance : public UIBarAppearance {
public:
    UITextAttributes titleTextAttributes;
    UITextAttributes largeTitleTextAttributes;
    UIBarButtonItemAppearance buttonAppearance{UIBarButtonItemStyle::plain};
    UIBarButtonItemAppearance doneButtonAppearance{UIBarButtonItemStyle::done};
    UIBarButtonItemAppearance backButtonAppearance{UIBarButtonItemStyle::plain};

    // The back chevron and the mask of its transition (none: the system's).
    const std::optional<UIBarImage>& backIndicatorImage() const { return backIndicatorImage_; }
    const std::optional<UIBarImage>& backIndicatorTransitionMaskImage() const {
        return backIndicatorTransitionMaskImage_;
    }
    void setBackIndicatorImage(UIBarImage image, UIBarImage transitionMaskImage);

private:
    std::optional<UIBarImage> backIndicatorImage_;
    std::optional<UIBarImage> backIndicatorTransitionMaskImage_;
};

class UITabBarAppearance : public UIBarAppearance {
public:
    UITabBarItemAppearance stackedLayoutAppearance;
    UITabBarItemAppearance inlineLayoutAppearance;
    UITabBarItemAppearance compactInlineLayoutAppearance;
};

// What the app set for every navigation bar made afterwards.
struct UINavigationBarProxyValues {
    std::optional<UIColor> tintColor;
    UIEdgeInsets layoutMargins{0, 8, 0, 8};
    bool prefersLargeTitles = false;
    std::optional<UINavigationBarAppearance> standardAppearance;
    std::optional<UINavigationBarAppearance> compactAppearance;
    std::optional<UINavigationBarAppearance> scrollEdgeAppearance;
    std::optional<UINavigationBarAppearance> compactScrollEdgeAppearance;
};

// What the app set for every tab bar made afterwards.
struct UITabBarProxyValues {
    std::optional<UIColor> tintColor;
    std::optional<UITabBarAppearance> standardAppearance;
    std::optional<UITabBarAppearance> scrollEdgeAppearance;
};

// What the app set for bar button items made afterwards inside navigation bars.
struct UIBarButtonItemProxyValues {
    std::optional<UIColor> tintColor;
};

// A navigation bar: made with the values of `appearance()`.
class UINavigationBar : public UIView {
public:
    UINavigationBar();
    // Returns the proxy every new navigation bar copies.
    static UINavigationBarProxyValues& appearance();
    UINavigationBarProxyValues values;
};

// A tab bar: made with the values of `appearance()`.
class UITabBar : public UIView {
public:
    UITabBar();
    // Returns the proxy every new tab bar copies.
    static UITabBarProxyValues& appearance();
    UITabBarProxyValues values;
};

// Returns the proxy of bar button items contained in navigation bars.
UIBarButtonItemProxyValues& barButtonItemAppearanceInNavigationBars();

// Puts every proxy back to the system's values.
void resetAppearanceProxiesForTesting();

}  // namespace UIKit
