// UIStoryboard: a named set of controller scenes in a bundle. On this platform a storyboard is a
// definition registered under its bundle and name: each scene has an identifier, a factory that
// makes the scene's controller from a coder, and a view builder that makes the controller's view and
// connects its outlets and actions when the view first loads.
//
// The registry is process-wide and main-thread only. Opening a storyboard that was never registered
// stops the program with the platform's message ("Could not find a storyboard named …"), and so does
// asking for an identifier the storyboard lacks.
//   UIKit::UIStoryboard::registerStoryboard("PagePicker", bundle, {.scenes = {{.identifier = "PagePickerVC", ...}},
//                                                                 .initialIdentifier = "PagePickerVC"});
//   auto vc = UIKit::UIStoryboard::storyboard("PagePicker", bundle)->instantiateInitialViewController();
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UIKit/NSCoder.h"
#include "UIKit/UIViewController.h"

namespace UIKit {

class UIStoryboard : public std::enable_shared_from_this<UIStoryboard> {
public:
    using Creator = std::function<std::shared_ptr<UIViewController>(const NSCoder&)>;

    // One controller of the storyboard.
    struct Scene {
        // The storyboard identifier ("" for a scene reachable only as the initial one).
        std::string identifier;
        // Makes the scene's controller (its class in the storyboard).
        Creator make;
        // Makes the controller's view and connects its outlets and actions (null: a plain view).
        std::function<std::shared_ptr<UIView>(UIViewController&)> loadView;
    };
    struct Definition {
        std::vector<Scene> scenes;
        // The identifier of the initial scene, if the storyboard has one.
        std::optional<std::string> initialIdentifier;
    };

    // Registers `definition` as the storyboard `name` of `bundle` (null: the main bundle).
    static void registerStoryboard(const std::string& name, const std::shared_ptr<Foundation::Bundle>& bundle,
                                   Definition definition);
    static void unregisterStoryboard(const std::string& name, const std::shared_ptr<Foundation::Bundle>& bundle);
    static bool exists(const std::string& name, const std::shared_ptr<Foundation::Bundle>& bundle);

    // Opens the storyboard `name` of `bundle`; stops the program when there is none.
    static std::shared_ptr<UIStoryboard> storyboard(const std::string& name,
                                                    const std::shared_ptr<Foundation::Bundle>& bundle);

    const std::string& name() const { return name_; }
    // Makes the initial scene's controller, or returns null when the storyboard has none.
    std::shared_ptr<UIViewController> instantiateInitialViewController() const;
    // Makes the controller of the scene `identifier`; stops the program when there is none.
    std::shared_ptr<UIViewController> instantiateViewController(const std::string& identifier) const;
    // As above, with `creator` making the controller from the coder (a null answer falls back to
    // the scene's own class).
    std::shared_ptr<UIViewController> instantiateViewController(const std::string& identifier,
                                                                const Creator& creator) const;

    UIStoryboard(std::string name, std::shared_ptr<const Definition> definition);

private:
    std::shared_ptr<UIViewController> make(const Scene& scene, const Creator& creator) const;
    std::string name_;
    std::shared_ptr<const Definition> definition_;
};

}  // namespace UIKit
