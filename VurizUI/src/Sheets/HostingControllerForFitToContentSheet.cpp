/*
 * Keeps a sheet as high as the content it hosts. Layout passes measure the content and store the
 * result as the preferred size; a change asks the sheet to resolve its detent again, and the
 * detent reads the stored height, measuring first if the width is new. Two flags keep measuring
 * and invalidating from running inside themselves. The controller must be owned by a shared
 * pointer, because presenting and invalidating both call shared_from_this.
 */
#include "VurizUI/Sheets/HostingControllerForFitToContentSheet.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "Dispatch/MainQueue.h"
#include "Foundation/ProcessInfo.h"
#include "UIKit/UILayoutGuide.h"
#include "UIKit/UISheetPresentationController.h"
#include "VurizUI/Design/VurizDesign.h"

namespace VurizUI {

using UIKit::CGFloat;

HostingControllerForFitToContentSheet::HostingControllerForFitToContentSheet(
    DeclarativeUI::View rootView, VurizDesignTokens::VurizColor sheetBackground, bool animateHeightChanges,
    bool sizesSheetToContentWidth, bool keepsHeightWithKeyboard, std::function<void()> onWillDismiss,
    std::function<void()> onDidDismiss)
    : UIHostingController(std::move(rootView)),
      sheetBackground_(std::move(sheetBackground)),
      animateHeightChanges_(animateHeightChanges),
      sizesSheetToContentWidth_(sizesSheetToContentWidth),
      keepsHeightWithKeyboard_(keepsHeightWithKeyboard),
      onWillDismiss_(std::move(onWillDismiss)),
      onDidDismiss_(std::move(onDidDismiss)) {}

// Measures the content at the given width and returns true if the stored size changed, which is
// the caller's cue to invalidate the detent.
bool HostingControllerForFitToContentSheet::updatePreferredContentSize(CGFloat width) {
    // Written as a negated test so that NaN is turned away along with zero and negative widths.
    if (!(width > 0)) return false;
    // Recorded before measuring, so a detent request made during the measurement sees this width
    // as already handled.
    measuredWidth_ = width;
    const UIKit::CGSize fitting = sizeThatFits({width, std::numeric_limits<CGFloat>::max()});
    // The sheet adds the bottom safe area to a custom detent's height, so it is taken off here:
    // content of 500 points with an inset of 34 gives 466. The result is held at 0 or above.
    CGFloat bottomInset = view()->safeAreaInsets().bottom;
    if (keepsHeightWithKeyboard_) {
        bottomInset = std::max(bottomInset, view()->keyboardLayoutGuide()->layoutFrame().size.height);
    }
    const CGFloat height = std::max<CGFloat>(0, fitting.height - bottomInset);
    const UIKit::CGSize current = preferredContentSize();
    // Differences of up to one point are ignored, so rounding does not set off another layout
    // round: 466 to 466.7 is no change, 466 to 468 is.
    const bool heightChanged = std::abs(height - current.height) > 1;
    if (fitting.width != current.width) {
        // A new width is stored even when the height is within tolerance; the old height is then
        // kept.
        setPreferredContentSize({fitting.width, heightChanged ? height : current.height});
        return true;
    }
    if (heightChanged) {
        setPreferredContentSize({fitting.width, height});
        return true;
    }
    return false;
}

// Both widths stay 0 while there is no sheet or container, and the stored height is then used as
// it is.
CGFloat HostingControllerForFitToContentSheet::resolveDetentHeight(CGFloat maximumDetentValue) {
    CGFloat frameWidth = 0;
    CGFloat containerWidth = 0;
    if (auto sheet = sheetPresentationController()) {
        if (auto container = sheet->containerView()) {
            frameWidth = sheet->frameOfPresentedViewInContainerView().size.width;
            containerWidth = container->bounds().size.width;
        }
    }
    return resolveDetentHeight(frameWidth, containerWidth, maximumDetentValue);
}

CGFloat HostingControllerForFitToContentSheet::resolveDetentHeight(CGFloat frameWidth, CGFloat containerWidth,
                                                                   CGFloat maximumDetentValue) {
    // The presented frame can still be empty early on, so the container's width stands in for it.
    const CGFloat width = frameWidth > 0 ? frameWidth : containerWidth;
    // Measuring can lay the view out, which may ask for the detent again: that inner ask only reads.
    if (width != measuredWidth_ && !isMeasuring_) {
        isMeasuring_ = true;
        // The result is ignored because the detent is being resolved right now and reads the new
        // height below.
        updatePreferredContentSize(width);
        isMeasuring_ = false;
    }
    // Content taller than the sheet may be is capped: 900 points with a maximum of 700 gives 700.
    return std::min(maximumDetentValue, preferredContentSize().height);
}

void HostingControllerForFitToContentSheet::requestDetentInvalidation() {
    // Requests made while a round is open are merged into a single follow-up round.
    if (isInvalidatingDetents_) {
        needsDetentInvalidation_ = true;
        return;
    }
    isInvalidatingDetents_ = true;
    if (auto sheet = sheetPresentationController()) {
        if (animateHeightChanges_) {
            std::weak_ptr<UIKit::UISheetPresentationController> weakSheet = sheet;
            sheet->animateChanges([weakSheet] {
                if (auto s = weakSheet.lock()) s->invalidateDetents();
            });
        } else {
            sheet->invalidateDetents();
        }
    }
    auto weak = std::weak_ptr<HostingControllerForFitToContentSheet>(
        std::static_pointer_cast<HostingControllerForFitToContentSheet>(shared_from_this()));
    // The round is closed on a later main-queue turn, so layout passes set off directly by the
    // invalidation are still merged.
    Dispatch::mainQueue()->async([weak] {
        auto self = weak.lock();
        if (!self) return;
        self->isInvalidatingDetents_ = false;
        if (self->needsDetentInvalidation_) {
            self->needsDetentInvalidation_ = false;
            self->requestDetentInvalidation();
        }
    });
}

void HostingControllerForFitToContentSheet::present(const std::shared_ptr<UIKit::UIViewController>& presenter,
                                                    bool animated, bool prefersGrabberVisible) {
    present(presenter, animated, prefersGrabberVisible, nullptr);
}

void HostingControllerForFitToContentSheet::present(const std::shared_ptr<UIKit::UIViewController>& presenter,
                                                    bool animated, bool prefersGrabberVisible,
                                                    std::function<void()> completion) {
    const auto& process = Foundation::ProcessInfo::processInfo();
    const bool system17 = process.isOperatingSystemAtLeast(17);
    // The style is set before the sheet controller is fetched, since UIKit bases that controller
    // on it. Content-width sheets use a form sheet before version 17 and a page sheet without page
    // sizing from then on.
    setModalPresentationStyle(!system17 && sizesSheetToContentWidth_ ? UIKit::UIModalPresentationStyle::formSheet
                                                                     : UIKit::UIModalPresentationStyle::pageSheet);
    auto self = std::static_pointer_cast<HostingControllerForFitToContentSheet>(shared_from_this());
    if (auto sheet = sheetPresentationController()) {
        if (system17 && sizesSheetToContentWidth_) sheet->setPrefersPageSizing(false);
        std::weak_ptr<HostingControllerForFitToContentSheet> weak = self;
        sheet->setDetents({UIKit::UISheetPresentationController::Detent::custom(
            std::string(detentIdentifier),
            [weak](
                const UIKit::UISheetPresentationControllerDetentResolutionContext& context) -> std::optional<CGFloat> {
                auto controller = weak.lock();
                // Without a controller there is no height to offer, and the detent counts as
                // inactive.
                if (!controller) return std::nullopt;
                return controller->resolveDetentHeight(context.maximumDetentValue);
            })});
        sheet->setSelectedDetentIdentifier(std::string(detentIdentifier));
        sheet->setPrefersGrabberVisible(prefersGrabberVisible);
        sheet->setPreferredCornerRadius(process.isOperatingSystemAtLeast(26)
                                            ? std::nullopt
                                            : std::optional<CGFloat>(VurizDesign::Sheet::cornerRadius));
        sheet->setDelegate(self);
    }
    presenter->present(self, animated ? UIKit::Animated::yes : UIKit::Animated::no, std::move(completion));
}

// UIKit sends this and the did-dismiss call for dismissals by the user, not for those started in
// code.
void HostingControllerForFitToContentSheet::presentationControllerWillDismiss(UIKit::UIPresentationController&) {
    if (onWillDismiss_) onWillDismiss_();
}

void HostingControllerForFitToContentSheet::presentationControllerDidDismiss(UIKit::UIPresentationController&) {
    if (onDidDismiss_) onDidDismiss_();
}

void HostingControllerForFitToContentSheet::viewDidLoad() {
    UIHostingController::viewDidLoad();
    view()->setBackgroundColor(sheetBackground_.uiColor());
}

void HostingControllerForFitToContentSheet::viewDidLayoutSubviews() {
    UIHostingController::viewDidLayoutSubviews();
    // Invalidating just on a real change lets the layout settle instead of looping.
    if (updatePreferredContentSize(view()->bounds().size.width)) requestDetentInvalidation();
}

}  // namespace VurizUI
