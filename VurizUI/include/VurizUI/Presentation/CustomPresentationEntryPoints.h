// The ways in to the kit's custom presentations: present a `CustomPresentable` controller as a
// bottom panel, as a rounded modal, or (automatic) as a bottom panel in compact width and a rounded
// modal in regular width (read from the key window; no key window means compact).
//
// Each entry point takes only a controller that adopts `CustomPresentable` (a compile-time
// constraint), makes a swipe-to-dismiss controller for it, the transitioning delegate of the kind
// with that swipe controller, sets the controller's style to custom, gives it the delegate (kept
// strongly by the controller, weakly by UIKit) and presents it. Main-thread only.
//   UIViewControllerExt::present(*self, message,
//       CustomPresentationType::automatic(BottomPanelPresentationController::Configuration::standard()),
//       UIKit::Animated::yes);
#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <variant>

#include "VurizUI/Presentation/BottomPanelPresentation.h"
#include "VurizUI/Presentation/RoundedModalPresentation.h"

namespace VurizUI {

// Which custom presentation to use.
class CustomPresentationType {
public:
    // A bottom panel in compact width (with `configuration`), a rounded modal in regular width.
    struct Automatic {
        BottomPanelPresentationController::Configuration configuration;
    };
    struct BottomPanel {
        BottomPanelPresentationController::Configuration configuration;
    };
    // A rounded modal with the standard configuration.
    struct RoundedModal {};

    static CustomPresentationType automatic(BottomPanelPresentationController::Configuration configuration) {
        return CustomPresentationType(Automatic{configuration});
    }
    static CustomPresentationType bottomPanel(BottomPanelPresentationController::Configuration configuration) {
        return CustomPresentationType(BottomPanel{configuration});
    }
    static CustomPresentationType roundedModal() { return CustomPresentationType(RoundedModal{}); }

    const Automatic* asAutomatic() const { return std::get_if<Automatic>(&value_); }
    const BottomPanel* asBottomPanel() const { return std::get_if<BottomPanel>(&value_); }
    bool isRoundedModal() const { return std::holds_alternative<RoundedModal>(value_); }

private:
    explicit CustomPresentationType(std::variant<Automatic, BottomPanel, RoundedModal> value) : value_(value) {}
    std::variant<Automatic, BottomPanel, RoundedModal> value_;
};

// A view controller that adopts `CustomPresentable`: the only kind the entry points below take (a
// plain controller would drop its weakly held transitioning delegate at once).
template <class Controller>
concept CustomPresentableController =
    std::derived_from<Controller, UIKit::UIViewController> && std::derived_from<Controller, CustomPresentable>;

namespace UIViewControllerExt {

namespace detail {
void present(UIKit::UIViewController& presenter, const std::shared_ptr<UIKit::UIViewController>& controller,
             const std::shared_ptr<CustomPresentable>& presentable, const CustomPresentationType& type,
             UIKit::Animated animated, std::function<void()> completion);
void presentBottomPanel(UIKit::UIViewController& presenter, const std::shared_ptr<UIKit::UIViewController>& controller,
                        const std::shared_ptr<CustomPresentable>& presentable,
                        BottomPanelPresentationController::Configuration configuration, UIKit::Animated animated,
                        std::function<void()> completion);
void presentRoundedModal(UIKit::UIViewController& presenter, const std::shared_ptr<UIKit::UIViewController>& controller,
                         const std::shared_ptr<CustomPresentable>& presentable,
                         RoundedModalPresentationController::Configuration configuration, UIKit::Animated animated,
                         std::function<void()> completion);
}  // namespace detail

// Presents `controller` from `presenter` the way `type` says.
template <CustomPresentableController Controller>
void present(UIKit::UIViewController& presenter, const std::shared_ptr<Controller>& controller,
             const CustomPresentationType& type, UIKit::Animated animated, std::function<void()> completion = nullptr) {
    detail::present(presenter, controller, controller, type, animated, std::move(completion));
}
// Presents `controller` as a bottom panel with `configuration`.
template <CustomPresentableController Controller>
void presentBottomPanel(UIKit::UIViewController& presenter, const std::shared_ptr<Controller>& controller,
                        BottomPanelPresentationController::Configuration configuration, UIKit::Animated animated,
                        std::function<void()> completion = nullptr) {
    detail::presentBottomPanel(presenter, controller, controller, configuration, animated, std::move(completion));
}
// Presents `controller` as a rounded modal with `configuration`.
template <CustomPresentableController Controller>
void presentRoundedModal(UIKit::UIViewController& presenter, const std::shared_ptr<Controller>& controller,
                         RoundedModalPresentationController::Configuration configuration, UIKit::Animated animated,
                         std::function<void()> completion = nullptr) {
    detail::presentRoundedModal(presenter, controller, controller, configuration, animated, std::move(completion));
}

}  // namespace UIViewControllerExt

}  // namespace VurizUI
