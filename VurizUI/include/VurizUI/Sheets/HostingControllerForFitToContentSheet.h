// HostingControllerForFitToContentSheet: a hosting controller that presents declarative content as a
// sheet whose one detent ("fitContent") is the content's measured height.
//
// Every layout pass measures the content at the view's width; a height that moves by more than 1
// point (or a new width) becomes the preferred content size and asks the sheet to resolve its detent
// again. Requests within one turn of the main queue collapse into the one running now and at most one
// more on the next turn. The user's swipe-to-dismiss is reported through `onWillDismiss` and
// `onDidDismiss`; a dismissal by code reports nothing. Main-thread only; hold it by `std::shared_ptr`.
//   auto sheet = std::make_shared<HostingControllerForFitToContentSheet>(Text("Saved"), VurizColor::sheet(),
//                                                                        true, false, false, nullptr, nullptr);
//   sheet->present(presenter, true, true);
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "DeclarativeUI/UIHostingController.h"
#include "UIKit/UIPresentationController.h"
#include "VurizDesignTokens/VurizColor.h"

namespace VurizUI {

// Presents a view controller as a fit-to-content sheet without knowing its content type.
class FitToContentSheetPresentable {
public:
    virtual ~FitToContentSheetPresentable() = default;
    virtual void present(const std::shared_ptr<UIKit::UIViewController>& presenter, bool animated,
                         bool prefersGrabberVisible) = 0;
};

class HostingControllerForFitToContentSheet : public DeclarativeUI::UIHostingController,
                                              public FitToContentSheetPresentable,
                                              public UIKit::UIAdaptivePresentationControllerDelegate {
public:
    // The identifier of the sheet's only detent.
    static constexpr std::string_view detentIdentifier = "fitContent";

    HostingControllerForFitToContentSheet(DeclarativeUI::View rootView, VurizDesignTokens::VurizColor sheetBackground,
                                          bool animateHeightChanges, bool sizesSheetToContentWidth,
                                          bool keepsHeightWithKeyboard, std::function<void()> onWillDismiss,
                                          std::function<void()> onDidDismiss);

    const VurizDesignTokens::VurizColor& sheetBackground() const { return sheetBackground_; }
    bool animateHeightChanges() const { return animateHeightChanges_; }
    bool sizesSheetToContentWidth() const { return sizesSheetToContentWidth_; }
    bool keepsHeightWithKeyboard() const { return keepsHeightWithKeyboard_; }
    // The width of the last measurement, in points (0 before the first).
    UIKit::CGFloat measuredWidth() const { return measuredWidth_; }
    bool isMeasuring() const { return isMeasuring_; }
    bool isInvalidatingDetents() const { return isInvalidatingDetents_; }
    bool needsDetentInvalidation() const { return needsDetentInvalidation_; }

    // Asks the sheet to resolve its detent again (coalesced per main-queue turn).
    virtual void requestDetentInvalidation();
    // Returns the detent's height for the sheet's current width, measuring first when it changed.
    virtual UIKit::CGFloat resolveDetentHeight(UIKit::CGFloat maximumDetentValue);
    virtual UIKit::CGFloat resolveDetentHeight(UIKit::CGFloat frameWidth, UIKit::CGFloat containerWidth,
                                               UIKit::CGFloat maximumDetentValue);
    // Measures the content at `width` and returns whether the preferred content size changed.
    virtual bool updatePreferredContentSize(UIKit::CGFloat width);

    void present(const std::shared_ptr<UIKit::UIViewController>& presenter, bool animated,
                 bool prefersGrabberVisible) override;
    // Sets the sheet up (style, detent, grabber, corner radius, delegate) and asks `presenter` to present it.
    virtual void present(const std::shared_ptr<UIKit::UIViewController>& presenter, bool animated,
                         bool prefersGrabberVisible, std::function<void()> completion);

    void presentationControllerWillDismiss(UIKit::UIPresentationController& controller) override;
    void presentationControllerDidDismiss(UIKit::UIPresentationController& controller) override;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    VurizDesignTokens::VurizColor sheetBackground_;
    const bool animateHeightChanges_;
    const bool sizesSheetToContentWidth_;
    const bool keepsHeightWithKeyboard_;
    const std::function<void()> onWillDismiss_;
    const std::function<void()> onDidDismiss_;
    UIKit::CGFloat measuredWidth_ = 0;
    bool isMeasuring_ = false;
    bool isInvalidatingDetents_ = false;
    bool needsDetentInvalidation_ = false;
};

}  // namespace VurizUI
