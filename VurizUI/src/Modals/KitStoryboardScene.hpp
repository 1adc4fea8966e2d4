// The modals' storyboards: each lives in the kit's bundle with one scene whose controller is the
// modal's class. A modal registers its storyboard once, on first use, and makes its controller from
// the scene with the analytics it is given.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Foundation/Bundle.h"
#include "UIKit/UIStoryboard.h"
#include "UIKit/UIView.h"
#include "UIKit/UIViewController.h"
#include "VurizUI/ResourceBundle.h"
#include "VurizUI/UIKitExtensions/UIStoryboardExt.h"

namespace VurizAnalytics {
class AnalyticsProtocol;
}

namespace VurizUI::detail {

inline std::shared_ptr<Foundation::Bundle> kitStoryboardBundle() {
    return Foundation::Bundle::atPath(BundleExt::vurizUI().bundlePath());
}

// Registers the storyboard `name` of the kit's bundle with the one scene of `Controller`, made from a
// coder and laid out by `loadView`; only the first call for a controller type registers.
template <class Controller>
void registerKitScene(const std::string& name, const std::string& identifier,
                      std::function<std::shared_ptr<UIKit::UIView>(UIKit::UIViewController&)> loadView) {
    static const bool registered = [&] {
        UIKit::UIStoryboard::registerStoryboard(
            name, kitStoryboardBundle(),
            {.scenes = {{.identifier = identifier,
                         .make = [](const UIKit::NSCoder& coder) -> std::shared_ptr<UIKit::UIViewController> {
                             return std::make_shared<Controller>(coder);
                         },
                         .loadView = std::move(loadView)}},
             .initialIdentifier = std::nullopt});
        return true;
    }();
    (void)registered;
}

// Makes `Controller` from its scene with `analytics`; stops the program when the scene is of another type.
template <class Controller>
std::shared_ptr<Controller> instantiateKitScene(const std::string& name, const std::string& identifier,
                                                std::shared_ptr<VurizAnalytics::AnalyticsProtocol> analytics) {
    auto controller =
        UIKit::UIStoryboard::storyboard(name, kitStoryboardBundle())
            ->instantiateViewController(
                identifier, [analytics](const UIKit::NSCoder& coder) -> std::shared_ptr<UIKit::UIViewController> {
                    return std::make_shared<Controller>(coder, analytics);
                });
    auto typed = std::dynamic_pointer_cast<Controller>(controller);
    if (!typed) UIStoryboardExt::failedCast(identifier);
    return typed;
}

}  // namespace VurizUI::detail
