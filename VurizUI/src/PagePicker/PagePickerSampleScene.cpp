/*
 * Builds in code the page picker's storyboard scene: a row of three buttons over three full-size
 * page containers. registerStoryboard files the scene under a name, bundle and identifier, and
 * instantiate looks it up by the same three, so registration has to come first. The controller is
 * made from a coder, while its views come from a separate function that fills in the controller's
 * view properties.
 */
#include "VurizUI/PagePicker/PagePickerSampleScene.h"

#include "UIKit/NSLayoutConstraint.h"
#include "UIKit/UIStackView.h"
#include "UIKit/UIStoryboard.h"
#include "VurizUI/UIKitExtensions/UIStoryboardExt.h"

namespace VurizUI::PagePickerSampleScene {

namespace {

// Builds the whole view tree first and connects it to the controller at the end. For a controller
// of another type the tree is still returned, but nothing is connected and the buttons do nothing.
std::shared_ptr<UIKit::UIView> pagePickerSceneView(UIKit::UIViewController& controller) {
    auto root = std::make_shared<UIKit::UIView>(UIKit::CGRect(0, 0, 390, 844));
    auto picker = dynamic_cast<PagePickerVC*>(&controller);
    // The controller holds the buttons through its properties and the buttons hold their actions,
    // so a strong pointer in an action would form a cycle.
    std::weak_ptr<UIKit::UIViewController> weakPicker = controller.weak_from_this();

    auto row = std::make_shared<UIKit::UIView>();
    auto stack = std::make_shared<UIKit::UIStackView>();
    stack->setAxis(UIKit::UILayoutConstraintAxis::horizontal);
    stack->setSpacing(24);
    // Turned off so that the constraints below alone decide the frame.
    stack->setTranslatesAutoresizingMaskIntoConstraints(false);
    row->addSubview(stack);
    // Pinned on all four sides, the row takes its size from the buttons in the stack. The stack
    // has to be a subview of the row by now, as constraints need a common ancestor.
    UIKit::NSLayoutConstraint::activate({
        stack->topAnchor().constraint(row->topAnchor()),
        stack->bottomAnchor().constraint(row->bottomAnchor()),
        stack->leadingAnchor().constraint(row->leadingAnchor()),
        stack->trailingAnchor().constraint(row->trailingAnchor()),
    });
    std::shared_ptr<UIKit::UIButton> buttons[3];
    for (int i = 0; i < 3; ++i) {
        auto button = std::make_shared<UIKit::UIButton>(UIKit::UIButton::Type::system);
        // The index is captured by value, so each button keeps its own number after the loop: 0
        // calls the first page's method, 1 the second's and 2 the third's.
        button->addAction(UIKit::UIAction{.title = "",
                                          .handler =
                                              [weakPicker, i](const UIKit::UIAction&) {
                                                  auto self =
                                                      std::dynamic_pointer_cast<PagePickerVC>(weakPicker.lock());
                                                  // A tap does nothing once the controller is gone.
                                                  if (!self) return;
                                                  if (i == 0) self->firstPageButtonTapped();
                                                  if (i == 1) self->secondPageButtonTapped();
                                                  if (i == 2) self->thirdPageButtonTapped();
                                              }},
                          UIKit::UIControlEvents::touchUpInside());
        stack->addArrangedSubview(button);
        buttons[i] = button;
    }

    std::shared_ptr<ContentContainerView> containers[3];
    // The containers all fill the root and lie on top of each other, the third in front, so which
    // page is seen depends on what the controller does with them.
    for (auto& container : containers) {
        container = std::make_shared<ContentContainerView>();
        container->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(container);
        UIKit::NSLayoutConstraint::activate({
            container->topAnchor().constraint(root->topAnchor()),
            container->bottomAnchor().constraint(root->bottomAnchor()),
            container->leadingAnchor().constraint(root->leadingAnchor()),
            container->trailingAnchor().constraint(root->trailingAnchor()),
        });
    }
    row->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Added after the containers, so the row lies in front of them and its buttons can be tapped.
    root->addSubview(row);

    // Array order is page order: index 0 of both arrays belongs to the first page, so a change in
    // one has to be matched in the other.
    if (picker) {
        picker->pageSwitcherView = row;
        picker->firstButton = buttons[0];
        picker->secondButton = buttons[1];
        picker->thirdButton = buttons[2];
        picker->firstContainerView = containers[0];
        picker->secondContainerView = containers[1];
        picker->thirdContainerView = containers[2];
    }
    return root;
}

}  // namespace

void registerStoryboard(const std::shared_ptr<Foundation::Bundle>& bundle) {
    UIKit::UIStoryboard::Definition definition;
    definition.scenes.push_back({.identifier = identifier,
                                 .make = [](const UIKit::NSCoder& coder) -> std::shared_ptr<UIKit::UIViewController> {
                                     // Makes a controller from the coder alone; instantiate passes
                                     // its own creator to supply analytics, pages and title as
                                     // well.
                                     return std::make_shared<PagePickerVC>(coder);
                                 },
                                 .loadView = pagePickerSceneView});
    UIKit::UIStoryboard::registerStoryboard(std::string(rawValue(StoryboardName::pagePicker)), bundle,
                                            std::move(definition));
}

// Returns null if the storyboard hands back a controller that is not a PagePickerVC.
std::shared_ptr<PagePickerVC> instantiate(std::shared_ptr<VurizAnalytics::AnalyticsProtocol> analytics,
                                          PagePickerVC::MakePage makePage,
                                          VurizLocalization::VurizLocalizationKey navigationTitleKey,
                                          const std::shared_ptr<Foundation::Bundle>& bundle) {
    auto storyboard = UIKit::UIStoryboard::storyboard(std::string(rawValue(StoryboardName::pagePicker)), bundle);
    auto controller = storyboard->instantiateViewController(
        identifier, [&](const UIKit::NSCoder& coder) -> std::shared_ptr<UIKit::UIViewController> {
            return std::make_shared<PagePickerVC>(coder, analytics, makePage, navigationTitleKey);
        });
    return std::dynamic_pointer_cast<PagePickerVC>(controller);
}

}  // namespace VurizUI::PagePickerSampleScene
