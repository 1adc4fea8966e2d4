// HostingView (private): the view of a UIHostingController, which owns the host of the hosted
// declarative view and lays it out at its own size, in the colour scheme of its interface style and
// inside its safe area (content that ignores the safe area reaches the view's edges). The
// UIKit renderer draws its host's content. After every update of the host, the UIKit views that
// representables in the hosted tree show are its subviews (at the frames the layout gave them), and
// their controllers children of the hosting controller; the ones whose representable left the tree
// are taken out again.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "DeclarativeUI/View.h"
#include "DeclarativeUI/ViewHost.h"
#include "UIKit/UITraitCollection.h"
#include "UIKit/UIView.h"
#include "UIKit/UIViewController.h"

namespace DeclarativeUI::detail {

// A representable's view shown in a container view, the controller it belongs to (null for a view
// representable) and the controller that controller was made a child of (none without a parent).
struct Represented {
    std::shared_ptr<UIKit::UIView> view;
    std::shared_ptr<UIKit::UIViewController> controller;
    std::weak_ptr<UIKit::UIViewController> adoptedBy = {};
};

// Brings `container`'s subviews and `parent`'s children (when a parent is given) in line with the
// representables `host` shows, in the platform's containment order; `adopted` holds what the last
// call adopted and becomes what this one did. A controller still shown whose parent changed (the
// container got, lost or changed its controller) leaves the former parent and joins the new one.
void adoptRepresented(const ViewHost& host, UIKit::UIView& container,
                      const std::shared_ptr<UIKit::UIViewController>& parent, std::vector<Represented>& adopted);

// The hosting controller's view: lays the hosted view out at its own size.
class HostingView final : public UIKit::UIView {
public:
    std::string className() const override { return "_UIHostingView"; }
    HostingView(View root, ViewHost::Options options) : root_(std::move(root)), options_(std::move(options)) {}

    void setRoot(View root) {
        root_ = std::move(root);
        rootChanged_ = true;
        if (reportsIdealSize_) invalidateIntrinsicContentSize();
        setNeedsLayout();
    }
    void setReportsIdealSize(bool reports) {
        reportsIdealSize_ = reports;
        invalidateIntrinsicContentSize();
    }
    // The hosted view's ideal size (laid out with no proposal), when asked to report it.
    UIKit::CGSize intrinsicContentSize() const override {
        if (!reportsIdealSize_) return UIKit::UIView::intrinsicContentSize();
        ViewHost::Options measuring = options_;
        measuring.proposal = {};
        return ViewHost(root_, measuring).size();
    }
    ViewHost* host() { return host_ ? &*host_ : nullptr; }
    // Shows the hosted view in the colour scheme of `style` (light unless dark), updating it now when
    // that changes the scheme.
    void followInterfaceStyle(UIKit::UIUserInterfaceStyle style) {
        const auto scheme = style == UIKit::UIUserInterfaceStyle::dark ? ColorScheme::dark : ColorScheme::light;
        if (options_.environment.colorScheme == scheme) return;
        options_.environment.colorScheme = scheme;
        if (host_) {
            host_->setEnvironment(options_.environment);
            host_->update();
        }
    }
    // Lays the hosted view out in `direction` when the traits specify one (the view's traits are the
    // hosted environment's layout direction, as its colour scheme follows its interface style).
    void followLayoutDirection(UIKit::UITraitEnvironmentLayoutDirection direction) {
        if (direction == UIKit::UITraitEnvironmentLayoutDirection::unspecified) return;
        const auto wanted = direction == UIKit::UITraitEnvironmentLayoutDirection::rightToLeft
                                ? LayoutDirection::rightToLeft
                                : LayoutDirection::leftToRight;
        if (options_.environment.layoutDirection == wanted) return;
        options_.environment.layoutDirection = wanted;
        if (host_) host_->setEnvironment(options_.environment);
    }
    // Lays the hosted view out again when the view's safe area moved since the host last took it.
    void safeAreaInsetsMayHaveChanged() {
        if (!host_ || hostSafeAreaInsets() != options_.safeAreaInsets) setNeedsLayout();
    }
    void traitCollectionDidChange(const std::optional<UIKit::UITraitCollection>& previous) override {
        UIKit::UIView::traitCollectionDidChange(previous);
        setNeedsLayout();
    }
    // The view's safe-area insets on the hosted view's leading and trailing sides.
    EdgeInsets hostSafeAreaInsets() const {
        const UIKit::UIEdgeInsets insets = safeAreaInsets();
        const bool rightToLeft = options_.environment.layoutDirection == LayoutDirection::rightToLeft;
        return {insets.top, rightToLeft ? insets.right : insets.left, insets.bottom,
                rightToLeft ? insets.left : insets.right};
    }
    // Returns whether `view` is a representable's view this view shows (the renderer draws those
    // where the hosted tree places them, not as plain subviews).
    bool showsRepresented(const UIKit::UIView& view) const;

protected:
    void layoutSubviews() override {
        UIKit::UIView::layoutSubviews();
        // The hosted view takes the light or dark style of the views around it.
        followInterfaceStyle(traitCollection().userInterfaceStyle);
        followLayoutDirection(traitCollection().layoutDirection);
        const auto proposal = ProposedViewSize::from(bounds().size);
        // Content keeps out of the bars and rounded corners that cover this view.
        const EdgeInsets safeArea = hostSafeAreaInsets();
        if (!host_) {
            options_.proposal = proposal;
            options_.safeAreaInsets = safeArea;
            host_.emplace(root_, options_);
            rootChanged_ = false;
            host_->setUpdateHandler([this] { adoptRepresented(); });
            adoptRepresented();
            return;
        }
        if (rootChanged_) host_->setRootView(root_);
        rootChanged_ = false;
        host_->setProposal(proposal);
        if (safeArea != options_.safeAreaInsets) {
            options_.safeAreaInsets = safeArea;
            host_->setSafeAreaInsets(safeArea);
        }
        host_->update();
        // A controller that took this view since the last update adopts the represented controllers.
        if (owningViewController() != parent_.lock()) adoptRepresented();
    }

private:
    // Brings the subviews and child controllers in line with the representables the host shows.
    void adoptRepresented() {
        auto parent = owningViewController();
        parent_ = parent;
        detail::adoptRepresented(*host_, *this, parent, represented_);
    }

    View root_;
    ViewHost::Options options_;
    bool rootChanged_ = false;
    bool reportsIdealSize_ = false;
    std::vector<Represented> represented_;
    std::weak_ptr<UIKit::UIViewController> parent_;  // the controller of the last adoption
    std::optional<ViewHost> host_;
};

}  // namespace DeclarativeUI::detail
