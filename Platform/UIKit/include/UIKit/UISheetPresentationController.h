// UISheetPresentationController: the presentation controller of page and form sheets — a card that
// rises from the bottom to one of its detents (heights), with an optional grabber.
//
// Detents: `medium()` (half the maximum), `large()` (the maximum) and `custom(identifier, resolver)`,
// whose resolver gets the maximum detent value and answers a height (none: the detent is left out).
// The maximum detent value is the container's height less its top safe-area inset and a 10-point gap.
// Detents resolve when the sheet lays out and again on `invalidateDetents()`; the presented view's
// frame sits at the bottom of the container with the selected detent's height (the smallest detent
// when none is selected or the selected one is gone). A reference object; main-thread only.
//   auto sheet = controller->sheetPresentationController();
//   sheet->setDetents({UISheetPresentationController::Detent::custom("fit", [](auto& c) { return c.maximumDetentValue / 3; })});
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "UIKit/UIPresentationController.h"

namespace UIKit {

// What a custom detent's resolver is told.
struct UISheetPresentationControllerDetentResolutionContext {
    CGFloat maximumDetentValue = 0;
    UITraitCollection containerTraitCollection;
};

class UISheetPresentationController : public UIPresentationController {
public:
    // One height the sheet can rest at.
    class Detent {
    public:
        using Resolver =
            std::function<std::optional<CGFloat>(const UISheetPresentationControllerDetentResolutionContext&)>;
        // The system's half-height detent ("com.apple.UIKit.medium").
        static Detent medium();
        // The system's full-height detent ("com.apple.UIKit.large").
        static Detent large();
        // A detent whose height `resolver` decides.
        static Detent custom(std::string identifier, Resolver resolver);
        const std::string& identifier() const { return identifier_; }
        // Returns the height for `context`, or none.
        std::optional<CGFloat> resolvedValue(const UISheetPresentationControllerDetentResolutionContext& context) const;

    private:
        Detent(std::string identifier, Resolver resolver)
            : identifier_(std::move(identifier)), resolver_(std::move(resolver)) {}
        std::string identifier_;
        Resolver resolver_;
    };

    using UIPresentationController::UIPresentationController;

    const std::vector<Detent>& detents() const { return detents_; }
    // Sets the detents (an empty list means `large()` only).
    void setDetents(std::vector<Detent> detents);
    const std::optional<std::string>& selectedDetentIdentifier() const { return selectedDetent_; }
    void setSelectedDetentIdentifier(std::optional<std::string> identifier);
    bool prefersGrabberVisible() const { return prefersGrabberVisible_; }
    void setPrefersGrabberVisible(bool visible) { prefersGrabberVisible_ = visible; }
    // The corner radius asked for; none is the system's.
    const std::optional<CGFloat>& preferredCornerRadius() const { return preferredCornerRadius_; }
    void setPreferredCornerRadius(std::optional<CGFloat> radius) { preferredCornerRadius_ = radius; }
    bool prefersPageSizing() const { return prefersPageSizing_; }
    void setPrefersPageSizing(bool prefers) { prefersPageSizing_ = prefers; }
    bool prefersScrollingExpandsWhenScrolledToEdge() const { return prefersScrollingExpands_; }
    void setPrefersScrollingExpandsWhenScrolledToEdge(bool expands) { prefersScrollingExpands_ = expands; }

    // Resolves every detent again and lays the sheet out.
    void invalidateDetents();
    // Runs `changes` as one animated change of the sheet (recorded; applied at once).
    void animateChanges(const std::function<void()>& changes);
    // Returns how many times `animateChanges` ran.
    int animatedChangeCount() const { return animatedChanges_; }
    // Returns how many times the detents were resolved.
    int detentResolutionCount() const { return resolutions_; }

    // Returns the largest height a detent may have (0 without a container view).
    CGFloat maximumDetentValue() const;
    // Returns each detent's height as last resolved, by identifier, in detent order.
    const std::vector<std::pair<std::string, CGFloat>>& resolvedDetents() const { return resolved_; }

    CGRect frameOfPresentedViewInContainerView() const override;
    void containerViewWillLayoutSubviews() override;

private:
    void resolveDetents();

    std::vector<Detent> detents_;
    std::optional<std::string> selectedDetent_;
    bool prefersGrabberVisible_ = false;
    std::optional<CGFloat> preferredCornerRadius_;
    bool prefersPageSizing_ = true;
    bool prefersScrollingExpands_ = true;
    std::vector<std::pair<std::string, CGFloat>> resolved_;
    bool resolvedOnce_ = false;
    int animatedChanges_ = 0;
    int resolutions_ = 0;
};

}  // namespace UIKit
