/*
 * Lays a title row and a tab row with a moving underline over a host controller's view. The
 * constructor stores its inputs, and install() builds the views once the host's view is loaded.
 * Pages then either scroll beneath a backdrop or have their containers moved down below the tab
 * row. The host is held weakly, so methods that need it return early once it is gone. Code that
 * raises a sibling view in the root must call bringToFront() afterwards, and moveUnderline()
 * supplies the horizontal constraints that install() leaves open.
 */
#include "VurizUI/PagePicker/PagePickerTabsHeader.h"

#include <algorithm>

#include "DeclarativeUI/Availability.h"
#include "UIKit/UILayoutGuide.h"
#include "UIKit/UIViewAnimation.h"
#include "UIKit/UIVisualEffectView.h"
#include "VurizUI/Design/VurizDesign.h"
#include "VurizUI/Headers/TabRootHeader.h"
#include "VurizUI/UIKitExtensions/UIViewControllerHosting.h"

namespace VurizUI {

using UIKit::NSLayoutConstraint;

PagePickerTabsHeader::PagePickerTabsHeader(const std::shared_ptr<UIKit::UIViewController>& host,
                                           std::shared_ptr<UIKit::UIView> switcherView,
                                           std::vector<std::shared_ptr<UIKit::UIView>> containers,
                                           VurizLocalization::VurizLocalizationKey title,
                                           bool scrollsContentUnderHeader, UIKit::UIColor backdropTint,
                                           double horizontalInset)
    : host_(host),
      switcherView_(std::move(switcherView)),
      containers_(std::move(containers)),
      title_(std::move(title)),
      scrollsContentUnderHeader_(scrollsContentUnderHeader),
      backdropTint_(std::move(backdropTint)),
      horizontalInset_(horizontalInset) {}

// The result is measured from the safe-area top, so it can serve as a page's additional top inset.
// With the 68 and 88 noted in install(), the minimum padding is 20: a safe-area top of 0 gives 20
// + 68 + tabRowHeight, while 47 gives 0 + 68 + tabRowHeight. Clamping at zero keeps a tall safe
// area from shrinking the header.
double PagePickerTabsHeader::headerHeight(double safeAreaTop) {
    return std::max(VurizDesign::SafeArea::minimumTopPadding - safeAreaTop, 0.0) + titleRowHeight + tabRowHeight;
}

// Creates the view on first use and then returns the same one, so install() and moveUnderline()
// work on a single underline.
const std::shared_ptr<UIKit::UIView>& PagePickerTabsHeader::underlineView() {
    if (!underlineView_) {
        underlineView_ = std::make_shared<UIKit::UIView>();
        underlineView_->setBackgroundColor(UIKit::UIColor::label());
        underlineView_->layer()->setCornerRadius(underlineCornerRadius);
        underlineView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    }
    return underlineView_;
}

DeclarativeUI::View PagePickerTabsHeader::makeTitleRow() const {
    return DeclarativeUI::View(TabRootHeader(false, horizontalInset_, DeclarativeUI::View(TabRootHeaderTitle{title_})));
}

// Returns without setting isInstalled_ while the host's view isn't loaded, so a later call can
// still succeed. Once installed, further calls do nothing, which prevents a second set of views
// and constraints.
void PagePickerTabsHeader::install() {
    auto host = host_.lock();
    if (isInstalled_ || !host || !host->viewIfLoaded()) return;
    isInstalled_ = true;
    auto root = host->view();

    headerHostingController_ = std::make_shared<DeclarativeUI::UIHostingController>(makeTitleRow());
    // UIKit containment order: the child is added before its view enters the hierarchy, and
    // didMoveToParentViewController() follows.
    host->addChild(headerHostingController_);
    auto titleView = headerHostingController_->view();
    root->addSubview(titleView);
    headerHostingController_->didMoveToParentViewController(host);
    titleView->setTranslatesAutoresizingMaskIntoConstraints(false);
    titleView->setBackgroundColor(UIKit::UIColor::clear());

    switcherView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(switcherView_);
    // The underline must sit in the hierarchy before its constraints are activated, since both
    // ends of a constraint need a common ancestor. This call also creates underlineView_, which
    // the constraints below read directly.
    switcherView_->addSubview(underlineView());

    // The title row ends 68 below the safe-area top, and never less than 88 below the view's top.
    NSLayoutConstraint::activate(NSLayoutYAxisAnchorExt::constraintsBelowSafeAreaTop(
        titleView->bottomAnchor(), *root, titleRowHeight, VurizDesign::SafeArea::minimumTopPadding + titleRowHeight));
    NSLayoutConstraint::activate({
        titleView->topAnchor().constraint(root->topAnchor()),
        titleView->leadingAnchor().constraint(root->leadingAnchor()),
        titleView->trailingAnchor().constraint(root->trailingAnchor()),
        switcherView_->topAnchor().constraint(titleView->bottomAnchor()),
        switcherView_->leadingAnchor().constraint(root->leadingAnchor(), horizontalInset_),
        switcherView_->trailingAnchor().constraintLessThanOrEqualTo(root->trailingAnchor(), -horizontalInset_),
        switcherView_->heightAnchor().constraintEqualToConstant(tabRowHeight),
        underlineView_->bottomAnchor().constraint(switcherView_->bottomAnchor()),
        underlineView_->heightAnchor().constraintEqualToConstant(underlineHeight),
    });

    // Pages under the header keep their containers in place and rely on safe-area insets;
    // otherwise the containers themselves have to start lower.
    if (scrollsContentUnderHeader_) {
        installBackdrop(*root);
    } else {
        pinContainers(*root);
    }
    bringToFront();
}

// Stretches from the root's top to the tab row's bottom, so it needs switcherView_ to be in the
// root already.
void PagePickerTabsHeader::installBackdrop(UIKit::UIView& root) {
    auto backdrop = std::make_shared<UIKit::UIVisualEffectView>();
    backdrop->setTranslatesAutoresizingMaskIntoConstraints(false);
    if (DeclarativeUI::isAvailable(26)) {
        backdrop->setEffect(UIKit::UIBlurEffect(UIKit::UIBlurEffect::Style::systemMaterial));
        auto tint = std::make_shared<UIKit::UIView>();
        tint->setBackgroundColor(backdropTint_.withAlphaComponent(backdropTintAlpha));
        tint->setTranslatesAutoresizingMaskIntoConstraints(false);
        // Subviews of a visual effect view belong in its contentView, not in the effect view
        // itself.
        const auto& content = backdrop->contentView();
        content->addSubview(tint);
        NSLayoutConstraint::activate({
            tint->topAnchor().constraint(content->topAnchor()),
            tint->bottomAnchor().constraint(content->bottomAnchor()),
            tint->leadingAnchor().constraint(content->leadingAnchor()),
            tint->trailingAnchor().constraint(content->trailingAnchor()),
        });
    }
    auto hairline = std::make_shared<UIKit::UIView>();
    hairline->setBackgroundColor(UIKit::UIColor::label().withAlphaComponent(hairlineAlphaComponent));
    hairline->setTranslatesAutoresizingMaskIntoConstraints(false);
    const auto& content = backdrop->contentView();
    // Added after the tint, so the hairline draws on top of it.
    content->addSubview(hairline);
    root.addSubview(backdrop);
    hairlineView_ = hairline;
    backdropView_ = backdrop;
    auto rootShared = root.shared_from_this();
    NSLayoutConstraint::activate({
        backdrop->topAnchor().constraint(rootShared->topAnchor()),
        backdrop->leadingAnchor().constraint(rootShared->leadingAnchor()),
        backdrop->trailingAnchor().constraint(rootShared->trailingAnchor()),
        backdrop->bottomAnchor().constraint(switcherView_->bottomAnchor()),
        hairline->leadingAnchor().constraint(content->leadingAnchor()),
        hairline->trailingAnchor().constraint(content->trailingAnchor()),
        hairline->bottomAnchor().constraint(content->bottomAnchor()),
        hairline->heightAnchor().constraintEqualToConstant(hairlineHeight),
    });
}

void PagePickerTabsHeader::pinContainers(UIKit::UIView& root) {
    auto rootShared = root.shared_from_this();
    // Swaps the container's top constraint for one to the tab row's bottom. Leaving the old one
    // active would demand two different tops at once.
    for (const auto& container : containers_) {
        // The scene pins each container's top to the view's top: that constraint gives way.
        for (const auto& constraint : root.constraints()) {
            if (constraint->firstItem() == container && constraint->firstAttribute() == UIKit::NSLayoutAttribute::top &&
                constraint->secondItem() == rootShared) {
                constraint->setActive(false);
                // Leaves the loop right after the deactivation, which can change the root's
                // constraint list. One match per container is turned off.
                break;
            }
        }
        NSLayoutConstraint::activate({container->topAnchor().constraint(switcherView_->bottomAnchor())});
        // Keeps page content that extends above the container from drawing over the header.
        container->setClipsToBounds(true);
    }
}

// Raises from back to front: backdrop, title row, tab row. The last one raised ends on top, so
// reversing the order would put the backdrop over the titles and buttons.
void PagePickerTabsHeader::bringToFront() {
    auto host = host_.lock();
    if (!isInstalled_ || !host || !host->viewIfLoaded()) return;
    auto root = host->view();
    if (backdropView_) root->bringSubviewToFront(*backdropView_);
    if (headerHostingController_) root->bringSubviewToFront(*headerHostingController_->view());
    root->bringSubviewToFront(*switcherView_);
}

// Builds the row again from the stored title key; before install() there is no hosting controller
// and nothing happens.
void PagePickerTabsHeader::updateTitle() {
    if (headerHostingController_) headerHostingController_->setRootView(makeTitleRow());
}

void PagePickerTabsHeader::moveUnderline(const std::shared_ptr<UIKit::UIButton>& button, UIKit::Animated animated) {
    auto host = host_.lock();
    if (!isInstalled_ || !host || !button) return;
    auto root = host->view();
    // Settles pending layout first, so the animation below covers the underline's move and not
    // unrelated changes.
    if (animated == UIKit::Animated::yes) root->layoutIfNeeded();
    // The old pair has to go before the new one is activated, or the underline would be tied to
    // two buttons. On the first call the list is empty.
    NSLayoutConstraint::deactivate(underlineConstraints_);
    underlineConstraints_ = {
        underlineView()->leadingAnchor().constraint(button->leadingAnchor()),
        underlineView()->trailingAnchor().constraint(button->trailingAnchor()),
    };
    NSLayoutConstraint::activate(underlineConstraints_);
    if (animated == UIKit::Animated::yes) {
        UIKit::UIView::animate(underlineAnimationDuration, [root] { root->layoutIfNeeded(); });
    } else {
        root->layoutIfNeeded();
    }
}

// Empty when no backdrop was installed, which differs from a hairline with alpha 0.
std::optional<double> PagePickerTabsHeader::hairlineAlpha() const {
    if (!hairlineView_) return std::nullopt;
    return hairlineView_->alpha();
}

void PagePickerTabsHeader::setHairlineAlpha(std::optional<double> alpha) {
    if (hairlineView_ && alpha) hairlineView_->setAlpha(*alpha);
}

}  // namespace VurizUI
