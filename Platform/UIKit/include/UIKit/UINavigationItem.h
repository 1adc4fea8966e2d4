// UINavigationItem and UIBarButtonItem: what a navigation bar shows for one controller — its title,
// its back button and the buttons on either side.
//
// Reference objects held by `std::shared_ptr`; main-thread only. Values are recorded for the bar and
// for tests; a bar button's action runs through `simulateTap()`.
//   controller->navigationItem()->setBackBarButtonItem(std::make_shared<UIKit::UIBarButtonItem>());
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UIKit/UIColor.h"
#include "UIKit/UIImage.h"

namespace UIKit {

class UINavigationBarAppearance;

// How a bar button item draws.
enum class UIBarButtonItemStyle {
    plain = 0,     // the default look
    bordered = 1,  // an older bordered look, drawn as plain
    done = 2,      // the emphasised look of a confirming button
};

// What the back button shows.
enum class UINavigationItemBackButtonDisplayMode {
    defaultMode = 0,  // the previous item's title, shortened as needed
    generic = 1,      // a generic title ("Back")
    minimal = 2,      // the chevron only
};

class UIBarButtonItem {
public:
    UIBarButtonItem() = default;
    UIBarButtonItem(std::optional<std::string> title, UIBarButtonItemStyle style,
                    std::function<void()> action = nullptr)
        : title_(std::move(title)), style_(style), action_(std::move(action)) {}
    // An item that shows `image` instead of a title.
    UIBarButtonItem(UIImage image, UIBarButtonItemStyle style, std::function<void()> action = nullptr)
        : image_(std::move(image)), style_(style), action_(std::move(action)) {}

    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> title) { title_ = std::move(title); }
    // The image shown in place of a title, or none.
    const std::optional<UIImage>& image() const { return image_; }
    void setImage(std::optional<UIImage> image) { image_ = std::move(image); }
    // The colour a template image and the title are drawn in; none follows the bar's tint.
    const std::optional<UIColor>& tintColor() const { return tintColor_; }
    void setTintColor(std::optional<UIColor> color) { tintColor_ = std::move(color); }
    UIBarButtonItemStyle style() const { return style_; }
    void setStyle(UIBarButtonItemStyle style) { style_ = style; }
    // Returns whether the item has an action (the stand-in for a target with a selector).
    bool hasAction() const { return static_cast<bool>(action_); }
    void setAction(std::function<void()> action) { action_ = std::move(action); }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    const std::optional<std::string>& accessibilityIdentifier() const { return accessibilityIdentifier_; }
    void setAccessibilityIdentifier(std::optional<std::string> identifier) {
        accessibilityIdentifier_ = std::move(identifier);
    }
    // Runs the action as a tap does, when the item is enabled.
    void simulateTap() const {
        if (enabled_ && action_) action_();
    }

private:
    std::optional<std::string> title_;
    std::optional<UIImage> image_;
    std::optional<UIColor> tintColor_;
    UIBarButtonItemStyle style_ = UIBarButtonItemStyle::plain;
    std::function<void()> action_;
    bool enabled_ = true;
    std::optional<std::string> accessibilityIdentifier_;
};

class UINavigationItem {
public:
    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> title) { title_ = std::move(title); }
    // The item the next controller's back button shows (none: a default one).
    const std::shared_ptr<UIBarButtonItem>& backBarButtonItem() const { return backItem_; }
    void setBackBarButtonItem(std::shared_ptr<UIBarButtonItem> item) { backItem_ = std::move(item); }
    UINavigationItemBackButtonDisplayMode backButtonDisplayMode() const { return backMode_; }
    void setBackButtonDisplayMode(UINavigationItemBackButtonDisplayMode mode) { backMode_ = mode; }
    bool hidesBackButton() const { return hidesBack_; }
    void setHidesBackButton(bool hides) { hidesBack_ = hides; }
    const std::vector<std::shared_ptr<UIBarButtonItem>>& leftBarButtonItems() const { return left_; }
    void setLeftBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items) { left_ = std::move(items); }
    const std::vector<std::shared_ptr<UIBarButtonItem>>& rightBarButtonItems() const { return right_; }
    void setRightBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items) { right_ = std::move(items); }
    // The first left / right item, or null; setting one replaces the list.
    std::shared_ptr<UIBarButtonItem> leftBarButtonItem() const { return left_.empty() ? nullptr : left_.front(); }
    void setLeftBarButtonItem(std::shared_ptr<UIBarButtonItem> item) {
        left_ = item ? std::vector{item} : std::vector<std::shared_ptr<UIBarButtonItem>>{};
    }
    std::shared_ptr<UIBarButtonItem> rightBarButtonItem() const { return right_.empty() ? nullptr : right_.front(); }
    void setRightBarButtonItem(std::shared_ptr<UIBarButtonItem> item) {
        right_ = item ? std::vector{item} : std::vector<std::shared_ptr<UIBarButtonItem>>{};
    }

    // The bar's look while this item is on top, in place of the bar's own (none: the bar's).
    const std::shared_ptr<const UINavigationBarAppearance>& standardAppearance() const { return standardAppearance_; }
    void setStandardAppearance(std::shared_ptr<const UINavigationBarAppearance> a) {
        standardAppearance_ = std::move(a);
    }
    const std::shared_ptr<const UINavigationBarAppearance>& compactAppearance() const { return compactAppearance_; }
    void setCompactAppearance(std::shared_ptr<const UINavigationBarAppearance> a) { compactAppearance_ = std::move(a); }
    const std::shared_ptr<const UINavigationBarAppearance>& scrollEdgeAppearance() const {
        return scrollEdgeAppearance_;
    }
    void setScrollEdgeAppearance(std::shared_ptr<const UINavigationBarAppearance> a) {
        scrollEdgeAppearance_ = std::move(a);
    }

private:
    std::shared_ptr<const UINavigationBarAppearance> standardAppearance_;
    std::shared_ptr<const UINavigationBarAppearance> compactAppearance_;
    std::shared_ptr<const UINavigationBarAppearance> scrollEdgeAppearance_;
    std::optional<std::string> title_;
    std::shared_ptr<UIBarButtonItem> backItem_;
    UINavigationItemBackButtonDisplayMode backMode_ = UINavigationItemBackButtonDisplayMode::defaultMode;
    bool hidesBack_ = false;
    std::vector<std::shared_ptr<UIBarButtonItem>> left_;
    std::vector<std::shared_ptr<UIBarButtonItem>> right_;
};

}  // namespace UIKit
