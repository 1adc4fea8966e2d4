// EmptyStatePresentable: lets a screen show an empty-state view over a container of its choice,
// configured from a model and faded in, and later fade it out and remove it.
//
// Generic over the empty-state view: `EmptyStateView` is a UIView with a nested `Model`, a
// `configure(const Model&)` and a static `make(UIKit::CGRect frame)`. Showing reuses the view the
// screen keeps (reconfigured), or makes one with the container's bounds, keeps it, adds it to the
// container and pins its four edges to the container's (constraints added to the container).
// Hiding forgets the view first, so a show during the fade-out makes a fresh one while the old one
// finishes fading and is removed. Fades take 0.3 s; without animation the change is immediate.
// Main-thread only.
//   class Screen : public UIKit::UIViewController, public EmptyStatePresentable<GeneralEmptyStateView> { … };
//   screen->showEmptyState(model, true);
#pragma once

#include <memory>

#include "UIKit/NSLayoutConstraint.h"
#include "UIKit/UIView.h"

namespace VurizUI {

template <class EmptyStateView>
class EmptyStatePresentable {
public:
    using Model = typename EmptyStateView::Model;

    virtual ~EmptyStatePresentable() = default;

    // Where the screen keeps the view while it is shown.
    virtual std::shared_ptr<EmptyStateView> emptyStateView() const = 0;
    virtual void setEmptyStateView(std::shared_ptr<EmptyStateView> view) = 0;
    // The view that receives the empty state.
    virtual std::shared_ptr<UIKit::UIView> emptyStateContainerView() const = 0;

    // Shows the empty state configured with `model`, fading it in when `animated`.
    void showEmptyState(const Model& model, bool animated) {
        if (!emptyStateView()) {
            const auto container = emptyStateContainerView();
            setEmptyStateView(EmptyStateView::make(container->bounds()));
            if (const auto kept = emptyStateView()) {
                container->addSubview(kept);
                kept->setTranslatesAutoresizingMaskIntoConstraints(false);
                container->addConstraints({
                    kept->leftAnchor().constraint(container->leftAnchor()),
                    kept->rightAnchor().constraint(container->rightAnchor()),
                    kept->topAnchor().constraint(container->topAnchor()),
                    kept->bottomAnchor().constraint(container->bottomAnchor()),
                });
            }
        }
        const auto view = emptyStateView();
        if (!view) return;
        view->configure(model);
        if (!animated) {
            view->setAlpha(1);
            return;
        }
        UIKit::UIView::animate(0.3, [view] { view->setAlpha(1); });
    }

    // Fades the shown empty state out (or hides it at once) and removes it.
    void hideEmptyState(bool animated) {
        const auto view = emptyStateView();
        setEmptyStateView(nullptr);
        if (!view) return;
        if (!animated) {
            view->setAlpha(0);
            view->removeFromSuperview();
            return;
        }
        UIKit::UIView::animate(0.3, [view] { view->setAlpha(0); }, [view](bool) { view->removeFromSuperview(); });
    }
};

}  // namespace VurizUI
