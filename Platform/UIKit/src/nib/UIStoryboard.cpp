/*
 * Keeps a table of storyboard definitions, keyed like the nib table by bundle path and name, and
 * creates controllers from their scenes. storyboard() wraps a registered definition in an object,
 * and the instantiate methods search its scenes in order and hand the match to make(). make()
 * builds the controller and ties it to its storyboard and scene.
 */
#include "UIKit/UIStoryboard.h"

#include <cstdio>
#include <map>

#include "Foundation/FatalError.h"
#include "UIKit/UINib.h"

namespace UIKit {

namespace {

std::map<std::pair<std::string, std::string>, std::shared_ptr<const UIStoryboard::Definition>>& registry() {
    static std::map<std::pair<std::string, std::string>, std::shared_ptr<const UIStoryboard::Definition>> boards;
    return boards;
}

}  // namespace

void UIStoryboard::registerStoryboard(const std::string& name, const std::shared_ptr<Foundation::Bundle>& bundle,
                                      Definition definition) {
    // The definition is shared and const, so a storyboard object already handed out keeps working
    // with its own one after the name is unregistered or registered again.
    registry()[{detail::bundleKey(bundle), name}] = std::make_shared<const Definition>(std::move(definition));
}

void UIStoryboard::unregisterStoryboard(const std::string& name, const std::shared_ptr<Foundation::Bundle>& bundle) {
    registry().erase({detail::bundleKey(bundle), name});
}

bool UIStoryboard::exists(const std::string& name, const std::shared_ptr<Foundation::Bundle>& bundle) {
    return registry().contains({detail::bundleKey(bundle), name});
}

std::shared_ptr<UIStoryboard> UIStoryboard::storyboard(const std::string& name,
                                                       const std::shared_ptr<Foundation::Bundle>& bundle) {
    auto it = registry().find({detail::bundleKey(bundle), name});
    if (it == registry().end()) {
        Foundation::fatalError("Could not find a storyboard named '" + name + "' in bundle " +
                               detail::bundleDescription(bundle));
    }
    return std::make_shared<UIStoryboard>(name, it->second);
}

UIStoryboard::UIStoryboard(std::string name, std::shared_ptr<const Definition> definition)
    : name_(std::move(name)), definition_(std::move(definition)) {}

std::shared_ptr<UIViewController> UIStoryboard::make(const Scene& scene, const Creator& creator) const {
    const NSCoder coder{name_, scene.identifier};
    std::shared_ptr<UIViewController> controller;
    // The caller's creator goes first, then the scene's factory, then a plain UIViewController. A
    // creator that returns null therefore falls through to the scene's factory.
    if (creator) controller = creator(coder);
    if (!controller && scene.make) controller = scene.make(coder);
    if (!controller) controller = std::make_shared<UIViewController>();
    // This is set after construction, so the controller's constructor cannot see its storyboard
    // yet. The cast is needed because make() is const while storyboard_ points to a non-const
    // object.
    controller->storyboard_ = std::const_pointer_cast<UIStoryboard>(shared_from_this());
    if (scene.loadView) controller->sceneViewLoader_ = scene.loadView;
    return controller;
}

std::shared_ptr<UIViewController> UIStoryboard::instantiateInitialViewController() const {
    // A storyboard without an initial scene, or one naming an identifier that no scene has, gives
    // null here, whereas a failed lookup by identifier stops the program.
    if (!definition_->initialIdentifier) return nullptr;
    for (const auto& scene : definition_->scenes) {
        if (scene.identifier == *definition_->initialIdentifier) return make(scene, nullptr);
    }
    return nullptr;
}

std::shared_ptr<UIViewController> UIStoryboard::instantiateViewController(const std::string& identifier) const {
    return instantiateViewController(identifier, nullptr);
}

std::shared_ptr<UIViewController> UIStoryboard::instantiateViewController(const std::string& identifier,
                                                                          const Creator& creator) const {
    for (const auto& scene : definition_->scenes) {
        // An empty identifier matches nothing, so scenes without one cannot be reached this way.
        // When two scenes share an identifier, the first wins.
        if (!identifier.empty() && scene.identifier == identifier) return make(scene, creator);
    }
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    Foundation::fatalError("Storyboard (<UIStoryboard: " + std::string(address) +
                           ">) doesn't contain a view controller with identifier '" + identifier + "'");
}

}  // namespace UIKit
