/*
 * Presents a list of actions as a bottom panel: a rounded card with an optional header and
 * scrolling rows, and a separate cancel capsule below it. viewDidLoad reads the stored header and
 * actions once and builds the views from them. Each layout pass then rounds the cancel row and
 * sets the scroll view's height from what the rows need and what the presentation allows. A tap
 * travels from the row's touch target through a weak reference to buttonAction, which runs the
 * action's handler and then dismisses the panel.
 */
#include "VurizUI/Alerts/VIZAlertController.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "UIKit/UIImageView.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizLogging/Logger.hpp"
#include "VurizUI/AssetCatalog.h"
#include "VurizUI/Presentation/BottomPanelPresentation.h"
#include "VurizUI/Presentation/PresentationFitting.h"
#include "VurizUI/Text/UIFontExt.h"
#include "VurizUI/UIColorExt.h"
#include "VurizUI/UIKitExtensions/UIViewExt.h"

namespace VurizUI {
namespace {

using UIKit::NSLayoutConstraint;
using UIKit::UILayoutConstraintAxis;
using UIKit::UILayoutPriority;
using VurizDesignTokens::VurizColor;

// A hairline between rows: the label colour at 0.3 alpha, 0.3 points high, never stretched or
// squeezed.
std::shared_ptr<UIKit::UIView> alertControllerSeparator() {
    auto view = std::make_shared<UIKit::UIView>();
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    view->setBackgroundColor(UIKit::UIColor::label().withAlphaComponent(0.3));
    view->heightAnchor().constraintEqualToConstant(0.3)->setActive(true);
    view->setContentCompressionResistancePriority(UILayoutPriority::required(), UILayoutConstraintAxis::vertical);
    view->setContentHuggingPriority(UILayoutPriority::required(), UILayoutConstraintAxis::vertical);
    return view;
}

}  // namespace

// MARK: - Rows

const std::shared_ptr<UIKit::UIStackView>& VIZAlertControllerActionButton::stackView() {
    // Created on first use, so repeated calls return the same stack.
    if (!stackView_) stackView_ = std::make_shared<UIKit::UIStackView>();
    return stackView_;
}

const std::shared_ptr<UIKit::UILabel>& VIZAlertControllerActionButton::label() {
    if (!label_) label_ = std::make_shared<UIKit::UILabel>();
    return label_;
}

// Adds subviews, constraints and touch targets without removing earlier ones, so a row is
// configured once, as makeRow does with a fresh button. A second call would add another image and
// register the colour targets again.
void VIZAlertControllerActionButton::configure(const std::string& title, std::optional<UIKit::UIColor> textColor,
                                               std::optional<UIKit::UIImage> image,
                                               std::optional<UIKit::UIEdgeInsets> insets, VIZAlertAction action) {
    // The identifier has to be read before the next line moves the action into the member.
    setAccessibilityIdentifier(action.accessibilityIdentifier.value_or(""));
    action_ = std::move(action);
    setBackgroundColor(VurizColor::lightFFFFFFDark21252C().uiColor());

    const auto& stack = stackView();
    stack->setBackgroundColor(UIKit::UIColor::clear());
    stack->setAxis(UILayoutConstraintAxis::horizontal);
    stack->setSpacing(12);
    // The stack lies over the button; with interaction off, touches on the title or image land on
    // the button itself and raise its control events.
    stack->setUserInteractionEnabled(false);
    stack->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(stack);
    const UIKit::UIEdgeInsets edges = insets.value_or(UIKit::UIEdgeInsets{14, 16, 14, 16});
    // Bottom and trailing run from the row to the stack, so positive insets point inwards. Top and
    // bottom are equalities and therefore set the row's height: with the default insets and a
    // 32-point image it is at least 14 + 32 + 14 = 60. The sides are only minimum margins, which
    // lets the centred stack stay as narrow as its content.
    NSLayoutConstraint::activate({
        stack->topAnchor().constraint(topAnchor(), edges.top),
        bottomAnchor().constraint(stack->bottomAnchor(), edges.bottom),
        stack->centerXAnchor().constraint(centerXAnchor()),
        stack->leadingAnchor().constraintGreaterThanOrEqualTo(leadingAnchor(), edges.left),
        trailingAnchor().constraintGreaterThanOrEqualTo(stack->trailingAnchor(), edges.right),
    });
    if (image) {
        auto imageView = std::make_shared<UIKit::UIImageView>(std::move(image));
        imageView->setTranslatesAutoresizingMaskIntoConstraints(false);
        NSLayoutConstraint::activate({imageView->widthAnchor().constraintEqualToConstant(32),
                                      imageView->heightAnchor().constraintEqualToConstant(32)});
        stack->addArrangedSubview(imageView);
    }
    const auto& text = label();
    text->setText(title);
    text->setFont(UIFontExt::textStyle(VurizDesignTokens::VurizTextStyle::semibold17()));
    text->setTextColor(textColor.value_or(UIKit::UIColor::label()));
    text->setTextAlignment(UIKit::NSTextAlignment::center);
    text->setNumberOfLines(2);
    text->setContentCompressionResistancePriority(UILayoutPriority::required(), UILayoutConstraintAxis::horizontal);
    stack->addArrangedSubview(text);

    // The targets are registered on this button, so the control handed in is a
    // VIZAlertControllerActionButton and the static_cast holds. The lambdas capture nothing and so
    // keep nothing alive.
    const auto highlight = [](UIKit::UIControl& c) {
        static_cast<VIZAlertControllerActionButton&>(c).highlightAction();
    };
    const auto restore = [](UIKit::UIControl& c) { static_cast<VIZAlertControllerActionButton&>(c).restoreAction(); };
    addTarget(this, highlight, UIKit::UIControlEvents::touchDown());
    // Covers each way a press can end, plus the finger leaving the row, so the highlight does not
    // stick after a cancelled touch.
    addTarget(this, restore,
              UIKit::UIControlEvents::touchUpInside() | UIKit::UIControlEvents::touchUpOutside() |
                  UIKit::UIControlEvents::touchCancel() | UIKit::UIControlEvents::touchDragExit());
}

void VIZAlertControllerActionButton::highlightAction() {
    setBackgroundColor(UIColorExt::kitColorNamed("alert-controller-item-selection"));
}

void VIZAlertControllerActionButton::restoreAction() {
    // Must stay the same colour that configure sets, or a row would look different after its first
    // touch.
    setBackgroundColor(VurizColor::lightFFFFFFDark21252C().uiColor());
}

// MARK: - Controller

VIZAlertController::VIZAlertController()
    : transitionHandlingDelegate_(std::make_shared<BottomPanelTransitioningDelegate>(
          BottomPanelPresentationController::Configuration{
              .floatingPanelViewConfiguration =
                  BottomPanelPresentationController::FloatingPanelViewConfiguration::standard(),
              .backgroundDimIntensity = 0.3,
              .showGrabberView = false},
          nullptr)) {}

VIZAlertController::~VIZAlertController() {
    // A 64-bit address written as 0x and 16 digits takes 19 bytes with its terminator, so 32
    // leaves room.
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    VurizLogging::Logger::debug("🗑 deinit: <VurizUI.VIZAlertController: " + std::string(address) + ">",
                                VurizLogging::Logger::Category::deinitialize);
}

// Only stores the view; viewDidLoad puts it into the card, so a later call does not change a panel
// that is already built. Null means no header.
std::shared_ptr<UIKit::UIView> VIZAlertController::setHeaderView(std::shared_ptr<UIKit::UIView> view) {
    headerView_ = std::move(view);
    return headerView_;
}

// The custom style makes UIKit ask transitioningDelegate() for the presentation, which is how the
// bottom panel configured in the constructor comes into play.
UIKit::UIModalPresentationStyle VIZAlertController::modalPresentationStyle() const {
    return UIKit::UIModalPresentationStyle::custom;
}

std::shared_ptr<UIKit::UIViewControllerTransitioningDelegate> VIZAlertController::transitioningDelegate() const {
    return transitionHandlingDelegate_;
}

// Built on first use, which is in viewDidLoad, when the root view already exists. Pinning all four
// edges ties the root view's height to the card, the cancel row and the spacing between them.
const std::shared_ptr<UIKit::UIStackView>& VIZAlertController::mainStackView() {
    if (mainStackView_) return mainStackView_;
    const auto root = view();
    mainStackView_ = std::make_shared<UIKit::UIStackView>(root->bounds());
    mainStackView_->setAxis(UILayoutConstraintAxis::vertical);
    mainStackView_->setSpacing(13);
    mainStackView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(mainStackView_);
    NSLayoutConstraint::activate({
        mainStackView_->leftAnchor().constraint(root->leftAnchor()),
        mainStackView_->rightAnchor().constraint(root->rightAnchor()),
        mainStackView_->topAnchor().constraint(root->topAnchor()),
        mainStackView_->bottomAnchor().constraint(root->bottomAnchor()),
    });
    return mainStackView_;
}

std::shared_ptr<VIZAlertControllerActionButton> VIZAlertController::makeRow(const VIZAlertAction& action,
                                                                            std::optional<UIKit::UIColor> textColor,
                                                                            std::optional<UIKit::UIEdgeInsets> insets) {
    auto row = std::make_shared<VIZAlertControllerActionButton>();
    row->configure(action.title, std::move(textColor), action.image, insets, action);
    // The controller's view tree owns the row and the row owns this closure, so a strong capture
    // would be a cycle that keeps the controller from ever being destroyed. shared_from_this also
    // requires that a shared_ptr already owns the controller.
    const std::weak_ptr<UIKit::UIViewController> weakSelf = shared_from_this();
    row->addTarget(
        this,
        [weakSelf](UIKit::UIControl& control) {
            // The locked pointer keeps the controller alive until buttonAction returns, even if
            // the handler drops the last outside reference. If the controller is already gone, the
            // tap does nothing.
            if (auto self = std::dynamic_pointer_cast<VIZAlertController>(weakSelf.lock())) {
                self->buttonAction(static_cast<VIZAlertControllerActionButton&>(control));
            }
        },
        UIKit::UIControlEvents::touchUpInside());
    return row;
}

void VIZAlertController::viewDidLoad() {
    UIViewController::viewDidLoad();
    // Turns off interactive dismissal, so the user is expected to leave by choosing a row.
    setModalInPresentation(true);
    view()->setAccessibilityIdentifier(screenAccessibilityIdentifier_.value_or(""));

    // These point into actions_, which must not change while this method runs. Order is kept
    // within each group: delete, cancel, share becomes rows delete and share, with cancel set
    // apart.
    std::vector<const VIZAlertAction*> rows;
    std::vector<const VIZAlertAction*> cancels;
    for (const auto& action : actions_) {
        (action.style == VIZAlertAction::Style::cancel ? cancels : rows).push_back(&action);
    }

    auto card = std::make_shared<UIKit::UIStackView>();
    card->setAxis(UILayoutConstraintAxis::vertical);
    // Without clipping, the rows' square backgrounds and highlight would cover the card's rounded
    // corners.
    card->setClipsToBounds(true);
    card->layer()->setCornerRadius(16);
    card->setBackgroundColor(VurizColor::lightFFFFFFDark21252C().uiColor());
    // The separator is added together with the header, so a card without one does not start with a
    // stray line.
    if (headerView_) {
        card->addArrangedSubview(headerView_);
        card->addArrangedSubview(alertControllerSeparator());
    }

    actionsScrollView_ = std::make_shared<UIKit::UIScrollView>();
    actionsScrollView_->setBackgroundColor(UIKit::UIColor::clear());
    actionsScrollView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    // A scroll view has no height of its own from its content, so this constraint supplies it. It
    // starts at 0 and updateActionsHeight fills it in during layout.
    scrollViewHeightConstraint_ = actionsScrollView_->heightAnchor().constraintEqualToConstant(0);
    scrollViewHeightConstraint_->setActive(true);

    actionsStackView_ = std::make_shared<UIKit::UIStackView>();
    actionsStackView_->setAxis(UILayoutConstraintAxis::vertical);
    actionsStackView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    actionsScrollView_->addSubview(actionsStackView_);
    // Pinning the rows to the scroll view's edges defines its content size, which is what makes
    // them scroll when the height is capped.
    actionsScrollView_->addConstraints({
        actionsStackView_->leftAnchor().constraint(actionsScrollView_->leftAnchor()),
        actionsStackView_->rightAnchor().constraint(actionsScrollView_->rightAnchor()),
        actionsStackView_->topAnchor().constraint(actionsScrollView_->topAnchor()),
        actionsStackView_->bottomAnchor().constraint(actionsScrollView_->bottomAnchor()),
    });
    // Equal widths rule out sideways scrolling and give the rows the width at which their height
    // is measured.
    actionsStackView_->widthAnchor().constraint(actionsScrollView_->widthAnchor())->setActive(true);

    card->addArrangedSubview(actionsScrollView_);
    mainStackView()->addArrangedSubview(card);

    for (std::size_t index = 0; index < rows.size(); ++index) {
        const auto& action = *rows[index];
        const auto colour = action.style == VIZAlertAction::Style::destructive
                                ? UIColorExt::paletteLightE3496CDarkE65B7B()
                                : VurizColor::light1C49FFDark1C49FF().uiColor();
        actionsStackView_->addArrangedSubview(makeRow(action, colour, UIKit::UIEdgeInsets{24, 16, 24, 16}));
        // Separators go only between rows: three rows get two, a single row none.
        if (index + 1 < rows.size()) actionsStackView_->addArrangedSubview(alertControllerSeparator());
    }
    // Only the first cancel action gets a button; further ones are not shown. It sits outside the
    // scroll view, so it stays in sight however long the list is.
    if (!cancels.empty()) {
        cancelButton_ = makeRow(*cancels.front(), UIKit::UIColor::secondaryLabel(), std::nullopt);
        mainStackView()->addArrangedSubview(cancelButton_);
    }
}

void VIZAlertController::viewWillLayoutSubviews() {
    UIViewController::viewWillLayoutSubviews();
    if (!cancelButton_) return;
    cancelButton_->layoutIfNeeded();
    UIViewExt::applyCapsuleCornerRadius(*cancelButton_);
}

void VIZAlertController::viewDidLayoutSubviews() {
    UIViewController::viewDidLayoutSubviews();
    // The cancel row's final size is known only now; keep its corners a capsule of that size too.
    if (cancelButton_) {
        mainStackView()->layoutIfNeeded();
        UIViewExt::applyCapsuleCornerRadius(*cancelButton_);
    }
    updateActionsHeight(UIKit::Animated::no);
}

// Gives the scroll view the rows' full height, or less if the presentation sets a limit, then has
// the presentation lay itself out again. The completion is passed on whichever branch is taken.
void VIZAlertController::updateActionsHeight(UIKit::Animated animated, std::function<void(bool)> completion) {
    if (scrollViewHeightConstraint_) {
        if (!actionsStackView_) {
            scrollViewHeightConstraint_->setConstant(0);
        } else {
            const CGFloat fitting =
                detail::presentationFittingHeight(*actionsStackView_, actionsStackView_->bounds().width());
            const CGFloat viewHeight = view()->frame().height();
            // Everything in the view except the scroll view. With a view of 400 and a current
            // constant of 150 this is 250; under a maximum of 600 the rows may take 350, so a
            // fitting height of 500 is cut to 350 and one of 200 stays 200. A maximum below 250
            // gives 0, not a negative height.
            const CGFloat other = viewHeight - scrollViewHeightConstraint_->constant();
            std::optional<CGFloat> maximum;
            if (auto limited = std::dynamic_pointer_cast<MaximumHeightPresentation>(presentationController())) {
                maximum = limited->maximumPresentedHeight();
            }
            // Without a presentation that limits the height the rows get what they need: measured
            // against the view's own height they could never grow from zero.
            const CGFloat height = maximum ? std::max<CGFloat>(0, std::min(*maximum - other, fitting)) : fitting;
            // This runs in each layout pass, and changing the constant asks for another pass;
            // writing only a different value lets layout settle.
            if (scrollViewHeightConstraint_->constant() != height) scrollViewHeightConstraint_->setConstant(height);
        }
    }
    updatePresentationLayout(animated, std::move(completion));
}

void VIZAlertController::buttonAction(VIZAlertControllerActionButton& button) {
    // The handler runs before the dismissal begins. A row without an action or handler still
    // closes the panel.
    if (const auto& action = button.action(); action && action->handler) action->handler(*action);
    dismiss(UIKit::Animated::yes, nullptr);
}

}  // namespace VurizUI
