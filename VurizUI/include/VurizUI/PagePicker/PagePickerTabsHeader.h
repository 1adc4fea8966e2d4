// PagePickerTabsHeader: installs a page picker's header into its screen: the title row (a hosted tab
// root header), the tab row with its 4-point selection underline, and, when the pages run under the
// header, a translucent backdrop with a hairline along its bottom.
//
// The title row's bottom sits at max(safe-area top, 20) + 68; the tab row, 54 high, follows it,
// `horizontalInset` in from the leading edge. Without a backdrop the page containers are pinned below
// the tab row and clip their pages. A plain reference object (not a view) that holds its host
// weakly; it installs at most once and does nothing while the host or its view is missing.
// Main-thread only.
//   header = std::make_shared<PagePickerTabsHeader>(picker, tabRow, containers, titleKey, true, background, 16);
//   header->install();
//   header->moveUnderline(selectedButton, UIKit::Animated::yes);
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "DeclarativeUI/UIHostingController.h"
#include "UIKit/NSLayoutConstraint.h"
#include "UIKit/UIButton.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIView.h"
#include "UIKit/UIViewController.h"
#include "VurizLocalization/VurizLocalizationKey.h"

namespace VurizUI {

class PagePickerTabsHeader {
public:
    // Height of the title row below the safe-area top.
    static constexpr double titleRowHeight = 68;
    static constexpr double tabRowHeight = 54;
    static constexpr double underlineHeight = 4;
    static constexpr double underlineCornerRadius = 2;
    static constexpr double hairlineHeight = 0.67;
    static constexpr double hairlineAlphaComponent = 0.05;
    static constexpr double backdropTintAlpha = 0.6;
    static constexpr double underlineAnimationDuration = 0.25;

    PagePickerTabsHeader(const std::shared_ptr<UIKit::UIViewController>& host,
                         std::shared_ptr<UIKit::UIView> switcherView,
                         std::vector<std::shared_ptr<UIKit::UIView>> containers,
                         VurizLocalization::VurizLocalizationKey title, bool scrollsContentUnderHeader,
                         UIKit::UIColor backdropTint, double horizontalInset);

    // Returns the height of the whole header under a safe-area top inset: max(20 − top, 0) + 68 + 54.
    static double headerHeight(double safeAreaTop);

    // Puts the header into the host's view (once; not before the view is loaded).
    void install();
    // Brings the backdrop, the title row and the tab row (topmost) to the front of the host's view.
    void bringToFront();
    // Rebuilds the title row from the title (after a language change).
    void updateTitle();
    // Puts the underline under `button`, sliding over 0.25 s when animated.
    void moveUnderline(const std::shared_ptr<UIKit::UIButton>& button, UIKit::Animated animated);

    // The hairline's alpha; none without a hairline (setting is then ignored).
    std::optional<double> hairlineAlpha() const;
    void setHairlineAlpha(std::optional<double> alpha);

    bool isInstalled() const { return isInstalled_; }
    const std::shared_ptr<UIKit::UIView>& switcherView() const { return switcherView_; }
    const std::shared_ptr<UIKit::UIView>& underlineView();
    const std::vector<std::shared_ptr<UIKit::NSLayoutConstraint>>& underlineConstraints() const {
        return underlineConstraints_;
    }
    const std::shared_ptr<DeclarativeUI::UIHostingController>& headerHostingController() const {
        return headerHostingController_;
    }
    const std::shared_ptr<UIKit::UIView>& backdropView() const { return backdropView_; }
    const std::shared_ptr<UIKit::UIView>& hairlineView() const { return hairlineView_; }
    const VurizLocalization::VurizLocalizationKey& title() const { return title_; }
    void setTitle(VurizLocalization::VurizLocalizationKey title) { title_ = std::move(title); }

private:
    DeclarativeUI::View makeTitleRow() const;
    void installBackdrop(UIKit::UIView& root);
    void pinContainers(UIKit::UIView& root);

    std::weak_ptr<UIKit::UIViewController> host_;
    std::shared_ptr<UIKit::UIView> switcherView_;
    std::vector<std::shared_ptr<UIKit::UIView>> containers_;
    VurizLocalization::VurizLocalizationKey title_;
    bool scrollsContentUnderHeader_;
    UIKit::UIColor backdropTint_;
    double horizontalInset_;
    std::shared_ptr<UIKit::UIView> underlineView_;
    std::vector<std::shared_ptr<UIKit::NSLayoutConstraint>> underlineConstraints_;
    std::shared_ptr<DeclarativeUI::UIHostingController> headerHostingController_;
    std::shared_ptr<UIKit::UIView> backdropView_;
    std::shared_ptr<UIKit::UIView> hairlineView_;
    bool isInstalled_ = false;
};

}  // namespace VurizUI
