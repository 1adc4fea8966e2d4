/*
 * Bridges view controllers and declarative views, and gathers helpers for presenting screens. A
 * loading overlay hosts a declarative loader as a child controller with a separate close button
 * above it; showing it returns both pieces, which the caller keeps and passes back for removal. In
 * the other direction, a controller can be wrapped as a declarative view, which the navigation
 * previews use. The remaining helpers choose presentation styles by device, adjust sheets, add a
 * close button to the navigation bar and open web pages.
 */
#include "VurizUI/UIKitExtensions/UIViewControllerHosting.h"

#include <limits>

#include "DeclarativeUI/Navigation.h"
#include "DeclarativeUI/UIHostingController.h"
#include "DeclarativeUI/View.h"
#include "Dispatch/MainQueue.h"
#include "Dispatch/Scheduler.h"
#include "Foundation/ProcessInfo.h"
#include "UIKit/UIDevice.h"
#include "UIKit/UINavigationController.h"
#include "UIKit/UILayoutGuide.h"
#include "UIKit/UINavigationItem.h"
#include "UIKit/UIWindow.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizUI/AssetCatalog.h"
#include "VurizUI/Loading/Loader.h"

namespace VurizUI {

using UIKit::Animated;
using UIKit::UIViewController;

// A missing builder, or one that returns null, gives a blank controller, so the host always
// receives one.
std::shared_ptr<UIViewController> UIViewControllerRepresentationView::makeUIViewController(const Context&) const {
    auto controller = build ? build() : nullptr;
    return controller ? controller : std::make_shared<UIViewController>();
}

namespace NSLayoutYAxisAnchorExt {

// Returns inactive constraints that the caller must activate. Priority 999 is just below required,
// so the exact distance gives way when the minimum from the view's top is larger. With a spacing
// of 8 and a minimum of 20, a safe area starting at 0 puts the anchor at 20, while one starting at
// 59 puts it at 67.
std::vector<std::shared_ptr<UIKit::NSLayoutConstraint>> constraintsBelowSafeAreaTop(
    const UIKit::NSLayoutYAxisAnchor& anchor, UIKit::UIView& view, double spacing, double minimumTopSpacing) {
    auto exact = anchor.constraint(view.safeAreaLayoutGuide()->topAnchor(), spacing);
    exact->setPriority(UIKit::UILayoutPriority(999));
    return {anchor.constraintGreaterThanOrEqualTo(view.safeAreaLayoutGuide()->topAnchor(), spacing),
            anchor.constraintGreaterThanOrEqualTo(view.topAnchor(), minimumTopSpacing), exact};
}

}  // namespace NSLayoutYAxisAnchorExt

namespace UIViewControllerExt {

CloseableLoadingOverlay showCloseableLoadingOverlay(UIViewController& screen, double closeButtonDelay,
                                                    std::function<void()> onClose) {
    // Requires the screen to be owned by a shared pointer already.
    auto self = screen.shared_from_this();
    auto root = screen.view();
    // The unlimited maximum size lets the loader's frame grow to fill the overlay, which centres
    // the spinner.
    DeclarativeUI::View loader =
        DeclarativeUI::View(
            Loader{Loader::Size::large, VurizDesignTokens::VurizColor::light1C49FFDark5E7BFF().color(), true})
            .frame(DeclarativeUI::FlexibleFrame{.maxWidth = std::numeric_limits<double>::infinity(),
                                                .maxHeight = std::numeric_limits<double>::infinity()});
    auto hosting = std::make_shared<DeclarativeUI::UIHostingController>(loader);
    // Without a background the screen's own content stays visible behind the loader.
    hosting->view()->setBackgroundColor(std::nullopt);
    // Otherwise the constraints generated from the view's frame would conflict with the edge
    // constraints below.
    hosting->view()->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Containment has a fixed order: add the child, insert its view, then tell the child that the
    // move is done.
    screen.addChild(hosting);
    root->addSubview(hosting->view());
    UIKit::NSLayoutConstraint::activate({
        hosting->view()->topAnchor().constraint(root->topAnchor()),
        hosting->view()->bottomAnchor().constraint(root->bottomAnchor()),
        hosting->view()->leadingAnchor().constraint(root->leadingAnchor()),
        hosting->view()->trailingAnchor().constraint(root->trailingAnchor()),
    });
    hosting->didMoveToParentViewController(self);

    auto button = std::make_shared<UIKit::UIButton>(UIKit::UIButton::Type::system);
    button->setImage(ImageResource::closeIcon().uiImage(), UIKit::UIControlState::normal());
    button->setTintColor(UIKit::UIColor::secondaryLabel());
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The tap only runs the callback, if there is one. It neither removes the overlay nor
    // dismisses the screen, so the caller's callback has to do that.
    button->addAction(UIKit::UIAction{.title = "",
                                      .handler =
                                          [onClose = std::move(onClose)](const UIKit::UIAction&) {
                                              if (onClose) onClose();
                                          }},
                      UIKit::UIControlEvents::touchUpInside());
    // UIKit ignores touches on a fully transparent view, so during the delay the button can be
    // neither seen nor tapped. With a delay of zero or less it is usable at once.
    button->setAlpha(closeButtonDelay > 0 ? 0 : 1);
    // Added after the loader's view, so it lies on top and receives the taps.
    root->addSubview(button);
    auto constraints = NSLayoutYAxisAnchorExt::constraintsBelowSafeAreaTop(button->topAnchor(), *root, 8, 20);
    constraints.push_back(button->leadingAnchor().constraint(root->safeAreaLayoutGuide()->leadingAnchor(), 8));
    constraints.push_back(button->widthAnchor().constraintEqualToConstant(44));
    constraints.push_back(button->heightAnchor().constraintEqualToConstant(44));
    UIKit::NSLayoutConstraint::activate(constraints);

    if (closeButtonDelay > 0) {
        // The overlay may be removed before the delay ends, so the timer must not keep the button
        // alive; if the button is gone, the block does nothing.
        std::weak_ptr<UIKit::UIButton> weakButton = button;
        Dispatch::MainQueue::shared()->asyncAfter(Dispatch::fromSeconds(closeButtonDelay), [weakButton] {
            auto revealed = weakButton.lock();
            if (!revealed) return;
            UIKit::UIView::animate(0.3, [revealed] { revealed->setAlpha(1); });
        });
    }
    return {hosting, button};
}

// No overlay means nothing to do, and each piece is checked on its own, so a partly filled overlay
// is fine too.
void removeCloseableLoadingOverlay(UIViewController&, const std::optional<CloseableLoadingOverlay>& overlay) {
    if (!overlay) return;
    if (overlay->hostingController) {
        // Undoes the containment in reverse: announce the move to no parent, take the view out,
        // then drop the child.
        overlay->hostingController->willMoveToParentViewController(nullptr);
        overlay->hostingController->view()->removeFromSuperview();
        overlay->hostingController->removeFromParent();
    }
    // The button sits directly in the screen's view, not in the loader's, so it has to be removed
    // separately.
    if (overlay->closeButton) overlay->closeButton->removeFromSuperview();
}

void viz_closeButtonTapped(UIViewController& screen) { screen.dismiss(Animated::yes, nullptr); }

void addCloseButton(UIViewController& screen) {
    // The screen owns its navigation item, which holds this button, so a strong capture in the
    // handler would form a cycle and the screen would never be freed.
    std::weak_ptr<UIViewController> weak = screen.weak_from_this();
    auto item = std::make_shared<UIKit::UIBarButtonItem>(ImageResource::closeIcon().uiImage(),
                                                         UIKit::UIBarButtonItemStyle::plain, [weak] {
                                                             if (auto self = weak.lock()) viz_closeButtonTapped(*self);
                                                         });
    item->setTintColor(UIKit::UIColor::secondaryLabel());
    screen.navigationItem()->setLeftBarButtonItem(item);
}

// The builder hands back the same controller each time and keeps it alive as long as the view
// exists. A missing title becomes an empty one.
DeclarativeUI::View asView(const std::shared_ptr<UIViewController>& screen, DeclarativeUI::SafeAreaRegions regions,
                           DeclarativeUI::EdgeSet edges, const std::optional<std::string>& title,
                           bool prefersLargeTitle) {
    return DeclarativeUI::View(UIViewControllerRepresentationView{.build = [screen] { return screen; }})
        .ignoresSafeArea(regions, edges)
        .navigationTitle(title.value_or(""))
        .navigationBarTitleDisplayMode(prefersLargeTitle ? DeclarativeUI::TitleDisplayMode::large
                                                         : DeclarativeUI::TitleDisplayMode::inlineTitle);
}

namespace {

DeclarativeUI::View hostingNavigationPreview(const std::shared_ptr<UIKit::UINavigationController>& navigation) {
    return asView(navigation, DeclarativeUI::SafeAreaRegions::all(), DeclarativeUI::EdgeSet::all(), std::nullopt, true);
}

}  // namespace

DeclarativeUI::View previewInNavigationController(const std::shared_ptr<UIViewController>& screen) {
    return hostingNavigationPreview(std::make_shared<UIKit::UINavigationController>(screen));
}

DeclarativeUI::View previewPushedInNavigationController(const std::shared_ptr<UIViewController>& screen) {
    // A blank root goes underneath so that the screen is second in the stack and shows as it would
    // after a push, with a back button.
    auto navigation = std::make_shared<UIKit::UINavigationController>(std::make_shared<UIViewController>());
    navigation->pushViewController(screen, Animated::no);
    return hostingNavigationPreview(navigation);
}

void useFullScreenPresentation(UIViewController& screen) {
    screen.setModalPresentationStyle(UIKit::UIModalPresentationStyle::fullScreen);
}

// On other devices the current presentation style is left as it is.
void useFullScreenPresentationOnPhone(UIViewController& screen) {
    if (UIKit::UIDevice::current().userInterfaceIdiom() == UIKit::UIUserInterfaceIdiom::phone) {
        useFullScreenPresentation(screen);
    }
}

// The preferred size is set only together with the form sheet style, so on other devices neither
// changes.
void useFormSheetPresentationOnPad(UIViewController& screen, CoreGraphics::CGSize preferredContentSize) {
    if (UIKit::UIDevice::current().userInterfaceIdiom() != UIKit::UIUserInterfaceIdiom::pad) return;
    screen.setModalPresentationStyle(UIKit::UIModalPresentationStyle::formSheet);
    screen.setPreferredContentSize(preferredContentSize);
}

// Gives false when the screen has no sheet controller; the setter below then does nothing.
bool prefersGrabberVisible(UIViewController& screen) {
    auto sheet = screen.sheetPresentationController();
    return sheet && sheet->prefersGrabberVisible();
}

void setPrefersGrabberVisible(UIViewController& screen, bool visible) {
    if (auto sheet = screen.sheetPresentationController()) sheet->setPrefersGrabberVisible(visible);
}

// Asking for the view loads it if needed. Until that view is in a window the result is null, so
// call this once the screen is on display.
std::shared_ptr<UIKit::UIWindowScene> windowScene(UIViewController& screen) {
    auto window = screen.view()->window();
    return window ? window->windowScene() : nullptr;
}

void openInSafari(UIViewController& screen, const Foundation::URL& url, bool overCurrentContext,
                  const std::shared_ptr<UIKit::SFSafariViewControllerDelegate>& delegate) {
    const auto scheme = url.scheme();
    // The Safari controller accepts only http and https addresses and raises an exception for
    // others, so links such as mailto are dropped here without any notice to the caller.
    if (!scheme || (*scheme != "http" && *scheme != "https")) return;
    auto browser = std::make_shared<UIKit::SFSafariViewController>(url);
    browser->setDelegate(delegate);
    browser->setModalPresentationStyle(overCurrentContext ? UIKit::UIModalPresentationStyle::overCurrentContext
                                                          : UIKit::UIModalPresentationStyle::fullScreen);
    screen.present(browser, Animated::yes, nullptr);
}

}  // namespace UIViewControllerExt

namespace UISheetPresentationControllerExt {

// From system version 26 the requested radius is ignored and the system picks its own: a radius of
// 24 is applied on 18 and dropped on 26. On earlier versions an empty radius also means the system
// default.
void applyPreferredCornerRadius(UIKit::UISheetPresentationController& sheet, std::optional<double> radius) {
    if (Foundation::ProcessInfo::processInfo().isOperatingSystemAtLeast(26)) {
        sheet.setPreferredCornerRadius(std::nullopt);
        return;
    }
    sheet.setPreferredCornerRadius(radius);
}

}  // namespace UISheetPresentationControllerExt

}  // namespace VurizUI
