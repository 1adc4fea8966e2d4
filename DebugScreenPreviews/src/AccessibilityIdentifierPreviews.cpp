// Identifier rules of the controls and sheets-and-states catalogue pages.
#include "DebugScreenPreviews/AccessibilityIdentifierPreviews.h"

#include <algorithm>

#include "DeclarativeUI/Modifiers.h"
#include "DeclarativeUI/UIHostingController.h"
#include "DeclarativeUI/ViewHost.h"
#include "DeclarativeUI/ViewRef.h"
#include "UIKit/UIAlertController.h"
#include "UIKit/UIView.h"
#include "UIKit/UIViewController.h"

namespace DebugScreenPreviews {

std::optional<std::string> controlChipIdentifier(std::string_view chipID) {
    if (chipID == "untagged") return std::nullopt;
    return "debug.controls.filter-chip." + std::string(chipID);
}

std::string controlPillIdentifier(std::string_view pill) { return "debug.controls.pill." + std::string(pill); }

std::string controlSegmentIdentifier(int segment) { return "debug.controls.segment." + std::to_string(segment); }

SheetSearchIdentifiers sheetSearchIdentifiers(std::string_view base) {
    const std::string b(base);
    return {b + ".button", b + ".field", b + ".clear", b + ".close"};
}

std::vector<std::string> renderedAccessibilityIdentifiers(const DeclarativeUI::ViewRef& root) {
    std::vector<std::string> identifiers;
    for (const auto& view : root.findAll([](const DeclarativeUI::ViewRef&) { return true; }))
        for (const auto* tag : view.modifiersOf<DeclarativeUI::AccessibilityIdentifierModifier>())
            identifiers.push_back(tag->identifier);
    return identifiers;
}

namespace {

// Walks a UIKit tree; a presentation reached from several controllers (a child's, seen from its parent
// too) is read once.
class UIKitIdentifierWalk {
public:
    std::vector<std::string> identifiers;

    // `hostTags` are the identifiers read from the hosted tree of the hosting view `view` is a
    // subview of: a representable tagged with the identifier its own UIKit view carries is one
    // element, read once.
    void view(const UIKit::UIView& view, std::vector<std::string>* hostTags = nullptr) {
        if (const auto& own = view.accessibilityIdentifier(); !own.empty()) {
            if (!hostTags || !takeHostTag(*hostTags, own)) identifiers.push_back(own);
        }
        const auto controller = view.owningViewController();
        const auto hosting = std::dynamic_pointer_cast<DeclarativeUI::UIHostingController>(controller);
        std::vector<std::string> hosted;
        if (hosting && hosting->host()) {
            hosted = renderedAccessibilityIdentifiers(hosting->host()->root());
            identifiers.insert(identifiers.end(), hosted.begin(), hosted.end());
        }
        // A hosting view's subviews are the UIKit views its representables show: the hosted tree's
        // own tags cannot reach what those views (and the controllers they belong to) set.
        for (const auto& subview : view.subviews()) this->view(*subview, hosting ? &hosted : nullptr);
        if (controller)
            if (const auto presented = controller->presentedViewController()) this->presented(presented);
    }

private:
    static bool takeHostTag(std::vector<std::string>& hostTags, const std::string& identifier) {
        const auto tagged = std::find(hostTags.begin(), hostTags.end(), identifier);
        if (tagged == hostTags.end()) return false;
        hostTags.erase(tagged);
        return true;
    }

    void presented(const std::shared_ptr<UIKit::UIViewController>& controller) {
        if (std::find(seen_.begin(), seen_.end(), controller.get()) != seen_.end()) return;
        seen_.push_back(controller.get());
        if (const auto* alert = dynamic_cast<const UIKit::UIAlertController*>(controller.get())) {
            if (const auto& alertView = alert->viewIfLoaded();
                alertView && !alertView->accessibilityIdentifier().empty())
                identifiers.push_back(alertView->accessibilityIdentifier());
            for (const auto& action : alert->actions())
                if (action->accessibilityIdentifier() && !action->accessibilityIdentifier()->empty())
                    identifiers.push_back(*action->accessibilityIdentifier());
            return;
        }
        if (const auto& presentedView = controller->viewIfLoaded()) view(*presentedView);
    }

    std::vector<const UIKit::UIViewController*> seen_;
};

}  // namespace

std::vector<std::string> renderedAccessibilityIdentifiers(const UIKit::UIView& root) {
    UIKitIdentifierWalk walk;
    walk.view(root);
    return std::move(walk.identifiers);
}

std::vector<std::string> identifiersMissingFrom(const DeclarativeUI::ViewRef& root,
                                                std::span<const std::string_view> list) {
    const auto rendered = renderedAccessibilityIdentifiers(root);
    std::vector<std::string> missing;
    for (const auto identifier : list)
        if (std::find(rendered.begin(), rendered.end(), identifier) == rendered.end()) missing.emplace_back(identifier);
    return missing;
}

}  // namespace DebugScreenPreviews
