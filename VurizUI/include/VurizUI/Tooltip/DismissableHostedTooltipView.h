// DismissableHostedTooltipView: the tooltip bubble for UIKit screens — a view hosting a primary
// bubble (placement above) with a text and a close button. The owner sets the tap and dismiss
// callbacks, presents it above an anchor view inside a container (placed with Auto Layout by the
// same horizontal rule as the tooltip modifier, 8 points from the container's sides) and later
// dismisses it. Neither tap removes it. Presenting again moves it: the constraints of the earlier
// presentation are removed first. The tail is fixed when presented. Main thread only.
//   auto tip = DismissableHostedTooltipView::make(key, std::nullopt);
//   tip->onDismiss = [weak = std::weak_ptr(tip)] { if (auto t = weak.lock()) t->dismiss(true, nullptr); };
//   tip->present(container, anchorView, 4);
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DeclarativeUI/UIHostingController.h"
#include "DeclarativeUI/View.h"
#include "UIKit/NSCoder.h"
#include "UIKit/NSLayoutConstraint.h"
#include "UIKit/UIView.h"
#include "VurizLocalization/VurizLocalizationKey.h"

namespace VurizUI {

// Identifiers for UI automation: the bubble's and the close button's.
struct TooltipAccessibilityIdentifiers {
    std::string tooltip;
    std::string dismiss;
};

class DismissableHostedTooltipView final : public UIKit::UIView {
public:
    // Makes the view (zero frame) and installs its hosting controller.
    static std::shared_ptr<DismissableHostedTooltipView> make(
        VurizLocalization::VurizLocalizationKey text, std::optional<TooltipAccessibilityIdentifiers> identifiers);
    std::string className() const override { return "DismissableHostedTooltipView"; }

    // Called when the text is tapped / when the close button is tapped.
    std::function<void()> onTap;
    std::function<void()> onDismiss;

    const VurizLocalization::VurizLocalizationKey& text() const { return text_; }
    const std::optional<TooltipAccessibilityIdentifiers>& accessibilityIdentifiers() const { return identifiers_; }
    const std::shared_ptr<DeclarativeUI::UIHostingController>& hostingController() const { return hostingController_; }
    // The tail's centre in the view's own coordinates (0: its left edge).
    double arrowCenterX() const { return arrowCenterX_; }

    // Adds the view to `container` with its bottom `spacing` points above `anchorView`'s top edge,
    // centred on the anchor as far as the container's sides allow, and animates it in.
    void present(const std::shared_ptr<UIKit::UIView>& container, const std::shared_ptr<UIKit::UIView>& anchorView,
                 double spacing);
    // Removes the view (after a 0.15-s fade and shrink when animated), then calls `completion`.
    void dismiss(bool animated, std::function<void()> completion);

    // Builds the hosted bubble for the current tail position.
    DeclarativeUI::View makeRootView() const;

    // Use `make`: the hosting controller can only be installed once the view is shared.
    DismissableHostedTooltipView(VurizLocalization::VurizLocalizationKey text,
                                 std::optional<TooltipAccessibilityIdentifiers> identifiers);
    // Made in code only: decoding one from an archive stops the program.
    explicit DismissableHostedTooltipView(const UIKit::NSCoder& coder);

private:
    void installHostingController();

    VurizLocalization::VurizLocalizationKey text_;
    std::optional<TooltipAccessibilityIdentifiers> identifiers_;
    std::shared_ptr<DeclarativeUI::UIHostingController> hostingController_;
    double arrowCenterX_ = 0;
    std::vector<std::shared_ptr<UIKit::NSLayoutConstraint>> presentationConstraints_;
};

}  // namespace VurizUI
