/*
 * Turns a list of detents into the frame of a sheet that stands on the container's bottom edge.
 * Resolving and placing are separate steps: resolveDetents() stores a height for each usable
 * detent in resolved_, and frameOfPresentedViewInContainerView() only reads that store. The first
 * layout pass resolves by itself; after that, invalidateDetents() refreshes the heights and lays
 * out again.
 */
#include "UIKit/UISheetPresentationController.h"

#include <algorithm>

#include "UIKit/UIWindow.h"

namespace UIKit {

namespace {

constexpr CGFloat kTopGap = 10;  // between the safe area's top and a full-height sheet

}  // namespace

UISheetPresentationController::Detent UISheetPresentationController::Detent::medium() {
    return Detent("com.apple.UIKit.medium", [](const UISheetPresentationControllerDetentResolutionContext& c) {
        return std::optional<CGFloat>(c.maximumDetentValue / 2);
    });
}

UISheetPresentationController::Detent UISheetPresentationController::Detent::large() {
    return Detent("com.apple.UIKit.large", [](const UISheetPresentationControllerDetentResolutionContext& c) {
        return std::optional<CGFloat>(c.maximumDetentValue);
    });
}

UISheetPresentationController::Detent UISheetPresentationController::Detent::custom(std::string identifier,
                                                                                    Resolver resolver) {
    return Detent(std::move(identifier), std::move(resolver));
}

// Missing resolvers and resolvers that answer nothing both give nullopt, which makes
// resolveDetents() leave the detent out. Other answers are clamped: with a maximum of 740, 900
// becomes 740 and -20 becomes 0.
std::optional<CGFloat> UISheetPresentationController::Detent::resolvedValue(
    const UISheetPresentationControllerDetentResolutionContext& context) const {
    if (!resolver_) return std::nullopt;
    auto value = resolver_(context);
    if (value) value = std::clamp<CGFloat>(*value, 0, context.maximumDetentValue);
    return value;
}

void UISheetPresentationController::setDetents(std::vector<Detent> detents) {
    detents_ = std::move(detents);
    // Without a container there is no height to resolve against; the first layout pass does it
    // then.
    if (containerView()) invalidateDetents();
}

void UISheetPresentationController::setSelectedDetentIdentifier(std::optional<std::string> identifier) {
    selectedDetent_ = std::move(identifier);
    // The selection only decides which resolved height is used, so a layout is enough and nothing
    // is resolved again.
    if (containerView()) layoutContainerView();
}

CGFloat UISheetPresentationController::maximumDetentValue() const {
    auto container = containerView();
    if (!container) return 0;
    const CGFloat top = container->safeAreaInsets().top;
    // A container 800 high with a top inset of 50 gives 740. The floor of 0 also keeps the clamp
    // in resolvedValue() valid, as its upper bound must not fall below its lower one.
    return std::max<CGFloat>(0, container->bounds().height() - top - kTopGap);
}

void UISheetPresentationController::resolveDetents() {
    ++resolutions_;
    // Set even if no detent yields a height, so that the frame can tell "not resolved yet" (full
    // height) from "nothing resolved" (height 0).
    resolvedOnce_ = true;
    resolved_.clear();
    UISheetPresentationControllerDetentResolutionContext context{maximumDetentValue(), traitCollection()};
    const auto detents = detents_.empty() ? std::vector<Detent>{Detent::large()} : detents_;
    for (const auto& detent : detents) {
        if (auto value = detent.resolvedValue(context)) resolved_.emplace_back(detent.identifier(), *value);
    }
}

void UISheetPresentationController::invalidateDetents() {
    resolveDetents();
    layoutContainerView();
}

void UISheetPresentationController::animateChanges(const std::function<void()>& changes) {
    ++animatedChanges_;
    if (changes) changes();
}

CGRect UISheetPresentationController::frameOfPresentedViewInContainerView() const {
    auto container = containerView();
    if (!container) return CGRect();
    const CGRect bounds = container->bounds();
    CGFloat height = 0;
    if (!resolved_.empty()) {
        height = resolved_.front().second;
        for (const auto& [identifier, value] : resolved_) {
            if (selectedDetent_ && identifier == *selectedDetent_) height = value;
        }
        // With no selection, or one that did not resolve, the lowest height wins whatever the list
        // order: 370 and 740 give 370.
        if (!selectedDetent_ || std::none_of(resolved_.begin(), resolved_.end(),
                                             [&](const auto& entry) { return entry.first == *selectedDetent_; })) {
            height = std::min_element(resolved_.begin(), resolved_.end(), [](const auto& a, const auto& b) {
                         return a.second < b.second;
                     })->second;
        }
    } else if (!resolvedOnce_) {
        height = maximumDetentValue();
    }
    return CGRect(bounds.minX(), bounds.maxY() - height, bounds.width(), height);
}

void UISheetPresentationController::containerViewWillLayoutSubviews() {
    UIPresentationController::containerViewWillLayoutSubviews();
    // Has to come before the frame is read below, which would otherwise use the unresolved full
    // height.
    if (!resolvedOnce_) resolveDetents();
    if (auto view = presentedView(); view && view->superview() == containerView()) {
        view->setFrame(frameOfPresentedViewInContainerView());
    }
}

}  // namespace UIKit
