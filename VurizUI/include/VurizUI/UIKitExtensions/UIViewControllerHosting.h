// Small services for every UIKit screen: a full-screen loading overlay whose close button appears
// after a delay, the standard close button of the navigation bar, presentation presets by device,
// the sheet grabber, the window scene, and web links in the in-app browser (http and https only).
//
// The overlay's close button only calls `onClose`; the caller removes the overlay with the value it
// got. The delayed reveal runs on the main queue's clock and holds the button weakly. Main-thread only.
//   auto overlay = UIViewControllerExt::showCloseableLoadingOverlay(*screen, 2, [] { cancel(); });
//   UIViewControllerExt::removeCloseableLoadingOverlay(*screen, overlay);
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "DeclarativeUI/Geometry.h"
#include "DeclarativeUI/UIViewControllerRepresentable.h"
#include "DeclarativeUI/View.h"
#include "Foundation/URL.h"
#include "UIKit/NSLayoutAnchor.h"
#include "UIKit/SFSafariViewController.h"
#include "UIKit/UIButton.h"
#include "UIKit/UIScene.h"
#include "UIKit/UISheetPresentationController.h"
#include "UIKit/UIViewController.h"

namespace VurizUI {

// One shown overlay: the child controller with the loader, and the close button laid over it.
struct CloseableLoadingOverlay {
    std::shared_ptr<UIKit::UIViewController> hostingController;
    std::shared_ptr<UIKit::UIButton> closeButton;
};

// A declarative view that shows the UIKit controller `build` returns; `build` runs once, when the
// view first appears at its place. Without `build`, or when it returns none, the view shows an empty
// plain controller (as the kit's other representables do nothing without their closures).
struct UIViewControllerRepresentationView
    : DeclarativeUI::UIViewControllerRepresentable<UIViewControllerRepresentationView, UIKit::UIViewController> {
    std::function<std::shared_ptr<UIKit::UIViewController>()> build;

    std::shared_ptr<UIKit::UIViewController> makeUIViewController(const Context&) const;
    void updateUIViewController(UIKit::UIViewController&, const Context&) const {}
};

namespace NSLayoutYAxisAnchorExt {
// Returns, inactive: anchor ≥ safe-area top + spacing; anchor ≥ top + minimumTopSpacing; anchor =
// safe-area top + spacing at priority 999.
std::vector<std::shared_ptr<UIKit::NSLayoutConstraint>> constraintsBelowSafeAreaTop(
    const UIKit::NSLayoutYAxisAnchor& anchor, UIKit::UIView& view, double spacing, double minimumTopSpacing);
}  // namespace NSLayoutYAxisAnchorExt

namespace UIViewControllerExt {

// Covers the screen with a large brand-coloured loader and a 44-point close button at its top left,
// invisible until `closeButtonDelay` seconds have passed (visible at once when not positive).
CloseableLoadingOverlay showCloseableLoadingOverlay(UIKit::UIViewController& screen, double closeButtonDelay,
                                                    std::function<void()> onClose);
// Takes the overlay away (nothing for none).
void removeCloseableLoadingOverlay(UIKit::UIViewController& screen,
                                   const std::optional<CloseableLoadingOverlay>& overlay);
// Puts the close item (which dismisses the screen, animated) at the left of the navigation bar.
void addCloseButton(UIKit::UIViewController& screen);
// The close item's action: dismisses the screen, animated.
void viz_closeButtonTapped(UIKit::UIViewController& screen);

// Returns the screen as a declarative view that ignores the safe area in `regions` on `edges`,
// titled `title` (the empty text when none) in the large or inline title style.
DeclarativeUI::View asView(const std::shared_ptr<UIKit::UIViewController>& screen,
                           DeclarativeUI::SafeAreaRegions regions, DeclarativeUI::EdgeSet edges,
                           const std::optional<std::string>& title, bool prefersLargeTitle);
// Returns a preview of the screen as the root of a navigation controller.
DeclarativeUI::View previewInNavigationController(const std::shared_ptr<UIKit::UIViewController>& screen);
// Returns a preview of the screen pushed (not animated) onto a navigation controller whose root is a
// plain controller, so it shows a back button.
DeclarativeUI::View previewPushedInNavigationController(const std::shared_ptr<UIKit::UIViewController>& screen);

void useFullScreenPresentation(UIKit::UIViewController& screen);
// Full screen on a phone; other devices keep their style.
void useFullScreenPresentationOnPhone(UIKit::UIViewController& screen);
// A form sheet of `preferredContentSize` on a tablet; other devices keep their style and size.
void useFormSheetPresentationOnPad(UIKit::UIViewController& screen, CoreGraphics::CGSize preferredContentSize);
// The sheet's grabber flag (false, and writes ignored, when the screen is not shown as a sheet).
bool prefersGrabberVisible(UIKit::UIViewController& screen);
void setPrefersGrabberVisible(UIKit::UIViewController& screen, bool visible);
// The window scene of the screen's window (loads the view), or null.
std::shared_ptr<UIKit::UIWindowScene> windowScene(UIKit::UIViewController& screen);
// Presents the in-app browser for `url`, animated, over the current context or full screen; does
// nothing unless the scheme is exactly "http" or "https".
void openInSafari(UIKit::UIViewController& screen, const Foundation::URL& url, bool overCurrentContext,
                  const std::shared_ptr<UIKit::SFSafariViewControllerDelegate>& delegate = nullptr);

}  // namespace UIViewControllerExt

namespace UISheetPresentationControllerExt {
// Sets the sheet's corner radius: the system's own from system 26 on, else `radius`.
void applyPreferredCornerRadius(UIKit::UISheetPresentationController& sheet, std::optional<double> radius);
}  // namespace UISheetPresentationControllerExt

}  // namespace VurizUI
