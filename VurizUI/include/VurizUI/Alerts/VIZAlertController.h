// VIZAlertController: the kit's own action sheet for UIKit screens, shown as a floating bottom panel.
//
// A card with corner radius 16 holds an optional header view and the rows of the default and
// destructive actions (title and optional 32-point image, separated by hairlines), scrolling when
// they do not fit; the first cancel action, if any, is a capsule row 13 points below the card (later
// cancel actions are not shown). A tapped row runs its action's handler, then the panel dismisses
// itself. The panel cannot be swiped away or dismissed by a tap outside, and always presents itself
// through its own bottom-panel delegate. Actions, header and identifier are read once, when the view
// loads.
//
// Height of the rows: what they need at the card's width; under a presentation that limits the
// panel's height, no more than the height that leaves for them. Main-thread only.
//   auto alert = std::make_shared<VIZAlertController>();
//   alert->addAction(VIZAlertAction(std::nullopt, "Delete", VIZAlertAction::Style::destructive, "alert.delete", remove));
//   alert->addAction(VIZAlertAction(std::nullopt, cancelTitle, VIZAlertAction::Style::cancel));
//   presenter.present(alert, UIKit::Animated::yes);
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UIKit/NSLayoutConstraint.h"
#include "UIKit/UIControl.h"
#include "UIKit/UIEdgeInsets.h"
#include "UIKit/UIImage.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIScrollView.h"
#include "UIKit/UIStackView.h"
#include "UIKit/UIViewController.h"
#include "VurizUI/Presentation/CustomPresentation.h"

namespace VurizUI {

struct VIZAlertAction {
    enum class Style {
        cancel,
        defaultStyle,
        destructive,
    };
    using Handler = std::function<void(const VIZAlertAction&)>;

    VIZAlertAction(std::optional<UIKit::UIImage> image, std::string title, Style style,
                   std::optional<std::string> accessibilityIdentifier = std::nullopt, Handler handler = nullptr)
        : image(std::move(image)),
          title(std::move(title)),
          style(style),
          handler(std::move(handler)),
          accessibilityIdentifier(std::move(accessibilityIdentifier)) {}

    std::optional<UIKit::UIImage> image;  // shown 32 × 32 before the title
    std::string title;
    Style style;
    Handler handler;  // run when the row is tapped
    std::optional<std::string> accessibilityIdentifier;
};

// One row of the alert controller: a control with a centred row of the optional image and the
// title (at most two lines), highlighted while a finger is down on it.
class VIZAlertControllerActionButton : public UIKit::UIControl {
public:
    std::string className() const override { return "VIZAlertControllerActionButton"; }

    // Builds the row: keeps `action`, takes its identifier, lays the content out inside `insets`
    // (14, 16, 14, 16 when none) in `textColor` (the label colour when none).
    void configure(const std::string& title, std::optional<UIKit::UIColor> textColor,
                   std::optional<UIKit::UIImage> image, std::optional<UIKit::UIEdgeInsets> insets,
                   VIZAlertAction action);
    // Touch down: the selection colour at once.
    void highlightAction();
    // Touch up, cancel or drag exit: the row colour at once.
    void restoreAction();

    const std::optional<VIZAlertAction>& action() const { return action_; }
    const std::shared_ptr<UIKit::UIStackView>& stackView();
    const std::shared_ptr<UIKit::UILabel>& label();

private:
    std::optional<VIZAlertAction> action_;
    std::shared_ptr<UIKit::UIStackView> stackView_;
    std::shared_ptr<UIKit::UILabel> label_;
};

class VIZAlertController : public UIKit::UIViewController, public CustomPresentable {
public:
    VIZAlertController();
    ~VIZAlertController() override;

    const std::vector<VIZAlertAction>& actions() const { return actions_; }
    void setActions(std::vector<VIZAlertAction> actions) { actions_ = std::move(actions); }
    void addAction(VIZAlertAction action) { actions_.push_back(std::move(action)); }
    const std::shared_ptr<UIKit::UIView>& headerView() const { return headerView_; }
    // Keeps `view` as the header and returns it.
    std::shared_ptr<UIKit::UIView> setHeaderView(std::shared_ptr<UIKit::UIView> view);
    const std::optional<std::string>& screenAccessibilityIdentifier() const { return screenAccessibilityIdentifier_; }
    void setScreenAccessibilityIdentifier(std::optional<std::string> identifier) {
        screenAccessibilityIdentifier_ = std::move(identifier);
    }

    // Always the custom style and the controller's own transitioning delegate: assignments are ignored.
    UIKit::UIModalPresentationStyle modalPresentationStyle() const override;
    void setModalPresentationStyle(UIKit::UIModalPresentationStyle) override {}
    std::shared_ptr<UIKit::UIViewControllerTransitioningDelegate> transitioningDelegate() const override;
    void setTransitioningDelegate(const std::shared_ptr<UIKit::UIViewControllerTransitioningDelegate>&) override {}

    std::shared_ptr<UIKit::UIViewControllerTransitioningDelegate> transitionHandlingDelegate() const override {
        return transitionHandlingDelegate_;
    }
    void setTransitionHandlingDelegate(
        std::shared_ptr<UIKit::UIViewControllerTransitioningDelegate> delegate) override {
        transitionHandlingDelegate_ = std::move(delegate);
    }
    std::shared_ptr<UIKit::UIScrollView> dismissalScrollView() const override { return actionsScrollView_; }

    // Sets the rows' height (see the file comment), then lays the presentation out again.
    void updateActionsHeight(UIKit::Animated animated, std::function<void(bool)> completion = nullptr);
    // A row's target: runs its handler, then dismisses the panel, animated.
    void buttonAction(VIZAlertControllerActionButton& button);

    const std::shared_ptr<UIKit::UIStackView>& mainStackView();
    const std::shared_ptr<UIKit::UIScrollView>& actionsScrollView() const { return actionsScrollView_; }
    const std::shared_ptr<UIKit::UIStackView>& actionsStackView() const { return actionsStackView_; }
    const std::shared_ptr<UIKit::NSLayoutConstraint>& scrollViewHeightConstraint() const {
        return scrollViewHeightConstraint_;
    }
    const std::shared_ptr<VIZAlertControllerActionButton>& cancelButton() const { return cancelButton_; }

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void viewDidLayoutSubviews() override;

private:
    std::shared_ptr<VIZAlertControllerActionButton> makeRow(const VIZAlertAction& action,
                                                            std::optional<UIKit::UIColor> textColor,
                                                            std::optional<UIKit::UIEdgeInsets> insets);

    std::vector<VIZAlertAction> actions_;
    std::shared_ptr<UIKit::UIView> headerView_;
    std::optional<std::string> screenAccessibilityIdentifier_;
    std::shared_ptr<UIKit::UIViewControllerTransitioningDelegate> transitionHandlingDelegate_;
    std::shared_ptr<UIKit::UIStackView> mainStackView_;
    std::shared_ptr<UIKit::UIScrollView> actionsScrollView_;
    std::shared_ptr<UIKit::UIStackView> actionsStackView_;
    std::shared_ptr<UIKit::NSLayoutConstraint> scrollViewHeightConstraint_;
    std::shared_ptr<VIZAlertControllerActionButton> cancelButton_;
};

}  // namespace VurizUI
