// SheetAccessibilityIdentifiersPreview: the catalogue page "Design System - Sheet and state
// accessibility identifiers". It shows the kit's search bars, alerts, tooltip, empty state, the
// mascot card and the confirmation and announcement sheets (inline, not presented), each carrying the
// identifiers a caller hands it, and the UIKit forms of the empty state, the tooltip and the alert
// through three small bridges: `UIKitEmptyStatePreview` hosts a configured `GeneralEmptyStateView`;
// `UIKitTooltipPreview` hosts a `TooltipHostView`, which presents the UIKit tooltip over its
// anchor once, at its first layout pass with a positive width; `UIKitAlertPreview` hosts an
// `AlertHostViewController`, whose button presents a UIKit alert from the controller while the
// controller exists (the button holds it weakly). The full identifier list lives in
// DebugScreenPreviews/AccessibilityIdentifierPreviews.h.
//
// The page keeps its view state from the members below, made anew each time the page is made: the
// two search bars' texts and active flags, the declarative alert (none until "Show alert") and the
// confirmation sheet's sample model (with its own analytics double). Texts are fixed samples shown as
// written. Main thread only.
//   ViewHost host(SheetAccessibilityIdentifiersPreview{}, {.proposal = {390, 844}});
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/UIViewControllerRepresentable.h"
#include "DeclarativeUI/View.h"
#include "Foundation/Bundle.h"
#include "UIKit/NSCoder.h"
#include "UIKit/UIView.h"
#include "UIKit/UIViewController.h"
#include "VurizUI/EmptyStates/GeneralEmptyStateView.h"
#include "VurizUI/Sheets/ConfirmationBottomSheet.h"
#include "VurizUI/Tooltip/DismissableHostedTooltipView.h"

namespace VurizUI {

// A view with a 44-point grey anchor at its bottom centre, over which it presents the UIKit tooltip
// the first time it is laid out with a positive width; later passes add nothing, and the host never
// dismisses it. It owns the anchor and the tooltip.
class TooltipHostView final : public UIKit::UIView {
public:
    // Makes the host with `frame` and pins the anchor inside it.
    static std::shared_ptr<TooltipHostView> make(UIKit::CGRect frame);
    // Use `make`: the anchor can only be added once the host is shared.
    explicit TooltipHostView(UIKit::CGRect frame);
    // A host cannot be made from an archive: stops with "init(coder:) has not been implemented".
    explicit TooltipHostView(const UIKit::NSCoder& coder);
    std::string className() const override { return "TooltipHostView"; }

    const std::shared_ptr<UIKit::UIView>& anchor() const { return anchor_; }
    // None until the first layout pass with a positive width.
    const std::shared_ptr<DismissableHostedTooltipView>& tooltip() const { return tooltip_; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<UIKit::UIView> anchor_;
    std::shared_ptr<DismissableHostedTooltipView> tooltip_;
};

// A controller whose view is one system button, "Show UIKit alert", that presents the UIKit alert
// "Delete recording?" (Delete, Cancel) from the controller, animated; a new alert on every tap.
class AlertHostViewController final : public UIKit::UIViewController {
public:
    AlertHostViewController() = default;
    AlertHostViewController(std::string nibName, std::shared_ptr<Foundation::Bundle> bundle)
        : UIKit::UIViewController(std::move(nibName), std::move(bundle)) {}

    // The button, once the view is loaded.
    const std::shared_ptr<UIKit::UIView>& showButton() const { return showButton_; }

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<UIKit::UIView> showButton_;
};

// Shows a new `GeneralEmptyStateView` configured once with the page's sample: no picture, "Nothing
// saved yet", a subtitle and a "Browse lessons" call to action that does nothing; updating does nothing.
struct UIKitEmptyStatePreview : DeclarativeUI::UIViewRepresentable<UIKitEmptyStatePreview, GeneralEmptyStateView> {
    std::shared_ptr<GeneralEmptyStateView> makeUIView(const Context& context) const;
    void updateUIView(GeneralEmptyStateView& view, const Context& context) const;
};

// Shows a new `TooltipHostView`; updating does nothing.
struct UIKitTooltipPreview : DeclarativeUI::UIViewRepresentable<UIKitTooltipPreview, TooltipHostView> {
    std::shared_ptr<TooltipHostView> makeUIView(const Context& context) const;
    void updateUIView(TooltipHostView& view, const Context& context) const;
};

// Shows a new `AlertHostViewController`; updating does nothing.
struct UIKitAlertPreview : DeclarativeUI::UIViewControllerRepresentable<UIKitAlertPreview, AlertHostViewController> {
    std::shared_ptr<AlertHostViewController> makeUIViewController(const Context& context) const;
    void updateUIViewController(AlertHostViewController& controller, const Context& context) const;
};

struct SheetAccessibilityIdentifiersPreview {
    // Returns the confirmation sheet's sample: "Delete this course?" with one destructive "Delete"
    // button, a close button, identifiers, and a new analytics double.
    static std::shared_ptr<ConfirmationBottomSheetViewModel> makeSampleConfirmationViewModel();

    // Initial values of the page's view state (the alert starts as none).
    std::string searchText = "hola";
    bool isSearchActive = true;
    std::string collapsedSearchText;
    bool isCollapsedSearchActive = false;
    std::shared_ptr<ConfirmationBottomSheetViewModel> confirmationViewModel = makeSampleConfirmationViewModel();

    DeclarativeUI::View body(DeclarativeUI::Context& context) const;
};

}  // namespace VurizUI
