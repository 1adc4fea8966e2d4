// UINib: a named archive of views in a bundle. On this platform a nib is a builder registered under
// its bundle and name: it makes the nib's top-level views, connects the owner's outlets and actions,
// and hands the views back; `instantiate` then calls `awakeFromNib` on every view it made.
//
// The registry is process-wide and main-thread only. A nib that was never registered stops the
// program with the platform's message when it is instantiated ("Could not load NIB in bundle: …").
// A builder may leave outlets unconnected (a nib without that view).
//   UIKit::UINib::registerNib("FilterSelectionView", bundle, [](const UIKit::NibOwner& owner) {
//       auto view = std::make_shared<FilterSelectionView>();
//       if (auto o = owner.as<Screen>()) o->filterView = view;   // an outlet
//       return std::vector<std::shared_ptr<UIKit::UIView>>{view};
//   });
#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UIKit/UIView.h"

namespace Foundation {
class Bundle;
}

namespace UIKit {

class UIViewController;

// The object a nib connects its outlets and actions to: a view, a controller, or nothing.
class NibOwner {
public:
    NibOwner() = default;
    NibOwner(std::shared_ptr<UIView> view) : view_(std::move(view)) {}  // NOLINT: implicit on purpose
    NibOwner(std::shared_ptr<UIViewController> controller) : controller_(std::move(controller)) {}  // NOLINT
    template <class T>
        requires std::derived_from<T, UIView> || std::derived_from<T, UIViewController>
    NibOwner(std::shared_ptr<T> owner) {  // NOLINT
        if constexpr (std::derived_from<T, UIView>) {
            view_ = std::move(owner);
        } else {
            controller_ = std::move(owner);
        }
    }

    // Returns the owner as a `T`, or null when there is no owner or it is not a `T`.
    template <class T>
    std::shared_ptr<T> as() const {
        if constexpr (std::derived_from<T, UIView>) {
            return std::dynamic_pointer_cast<T>(view_);
        } else if constexpr (std::derived_from<T, UIViewController>) {
            return std::dynamic_pointer_cast<T>(controller_);
        } else {
            if (auto v = std::dynamic_pointer_cast<T>(view_)) return v;
            return std::dynamic_pointer_cast<T>(controller_);
        }
    }
    bool isEmpty() const { return !view_ && !controller_; }

private:
    std::shared_ptr<UIView> view_;
    std::shared_ptr<UIViewController> controller_;
};

class UINib {
public:
    using Builder = std::function<std::vector<std::shared_ptr<UIView>>(const NibOwner& owner)>;

    // Registers `builder` as the nib `name` of `bundle` (null: the main bundle), replacing one
    // registered before under the same bundle and name.
    static void registerNib(const std::string& name, const std::shared_ptr<Foundation::Bundle>& bundle,
                            Builder builder);
    // Removes the nib `name` of `bundle` (tests).
    static void unregisterNib(const std::string& name, const std::shared_ptr<Foundation::Bundle>& bundle);
    // Returns whether `bundle` has a nib named `name`.
    static bool exists(const std::string& name, const std::shared_ptr<Foundation::Bundle>& bundle);

    // Returns a handle to the nib `name` of `bundle` (null: the main bundle); loading happens later.
    static std::shared_ptr<UINib> nibWithName(std::string name, std::shared_ptr<Foundation::Bundle> bundle);

    const std::string& name() const { return name_; }
    // Builds the nib's top-level views with `owner`'s outlets connected, then wakes every view
    // made. Stops the program when the nib is not registered.
    std::vector<std::shared_ptr<UIView>> instantiate(const NibOwner& owner = {}) const;

    UINib(std::string name, std::shared_ptr<Foundation::Bundle> bundle);

private:
    std::string name_;
    std::shared_ptr<Foundation::Bundle> bundle_;
};

namespace detail {
// Returns the registry key of `bundle` (its path; the main bundle's for null).
std::string bundleKey(const std::shared_ptr<Foundation::Bundle>& bundle);
// Returns how the platform names `bundle` in messages ("NSBundle </path> (loaded)").
std::string bundleDescription(const std::shared_ptr<Foundation::Bundle>& bundle);
}  // namespace detail

}  // namespace UIKit
