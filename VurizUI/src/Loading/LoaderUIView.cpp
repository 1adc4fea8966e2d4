/*
 * Shows a tinted icon centred in a UIKit view and spins it while animating. make() builds the
 * view, then setUp() adds the icon. Starting, stopping and moving to a window all end in
 * restartAnimation(), which clears the rotation and adds it again only if the current state calls
 * for it.
 */
#include "VurizUI/Loading/LoaderUIView.h"

#include <cmath>
#include <limits>

#include "UIKit/CAAnimation.h"
#include "UIKit/CALayer.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizLocalization/VurizLocalizationKey.h"
#include "VurizUI/AssetCatalog.h"
#include "VurizUI/Modifiers/SnapshotPlaceholder.h"

namespace VurizUI {

std::shared_ptr<LoaderUIView> LoaderUIView::make(Loader::Size size, UIKit::UIColor color) {
    auto loader = std::make_shared<LoaderUIView>(Passkey{}, size, std::move(color));
    loader->setUp();
    return loader;
}

std::shared_ptr<LoaderUIView> LoaderUIView::make(const UIKit::NSCoder&) {
    return make(Loader::Size::small, VurizDesignTokens::VurizColor::light1C49FFDark5E7BFF().uiColor());
}

LoaderUIView::LoaderUIView(Passkey, Loader::Size size, UIKit::UIColor color)
    : UIView(UIKit::CGRect(0, 0, Loader::side(size), Loader::side(size))),
      size_(size),
      color_(std::move(color)),
      // The kit's catalogue always holds the icon; a missing one stops the process.
      imageView_(std::make_shared<UIKit::UIImageView>(
          ImageResource::tutorChatDictionaryLoadingIcon().uiImage().withRenderingMode(
              UIKit::UIImageRenderingMode::alwaysTemplate))) {}

void LoaderUIView::setUp() {
    setAccessibilityElement(true);
    setAccessibilityLabel(VurizLocalization::VurizLocalizationKey::loadingOverlayAccessibilityLabel.localized());
    imageView_->setTintColor(color_);
    addSubview(imageView_);
    setHidden(hidesWhenStopped_ && !animating_);
}

// The icon's frame stays as it is until the next layout pass runs layoutSubviews() with the new
// side.
void LoaderUIView::setSize(Loader::Size size) {
    size_ = size;
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

void LoaderUIView::setColor(UIKit::UIColor color) {
    color_ = std::move(color);
    imageView_->setTintColor(color_);
}

void LoaderUIView::setHidesWhenStopped(bool hides) {
    hidesWhenStopped_ = hides;
    setHidden(hidesWhenStopped_ && !animating_);
}

void LoaderUIView::startAnimating() {
    // A repeated start stops here, because restartAnimation() would throw the turning icon back to
    // angle zero.
    if (animating_) return;
    animating_ = true;
    setHidden(false);
    restartAnimation();
}

void LoaderUIView::stopAnimating() {
    if (!animating_) return;
    animating_ = false;
    setHidden(hidesWhenStopped_);
    restartAnimation();
}

UIKit::CGSize LoaderUIView::intrinsicContentSize() const {
    const double side = Loader::side(size_);
    return {side, side};
}

void LoaderUIView::layoutSubviews() {
    UIView::layoutSubviews();
    const double side = Loader::side(size_);
    const UIKit::CGRect b = bounds();
    // With a 48 pt side in 100 by 60 bounds at the origin, the icon lands at x = 50 - 24 = 26 and
    // y = 30 - 24 = 6.
    imageView_->setFrame(UIKit::CGRect(b.midX() - side / 2, b.midY() - side / 2, side, side));
}

// Core Animation drops a layer's animations when it leaves the window, and a start made without a
// window adds none, so the rotation is set up again here.
void LoaderUIView::didMoveToWindow() {
    UIView::didMoveToWindow();
    restartAnimation();
}

void LoaderUIView::restartAnimation() {
    const auto& layer = imageView_->layer();
    layer->removeAnimation(rotationAnimationKey);
    if (!animating_ || !window() || isSnapshotTesting()) return;
    UIKit::CABasicAnimation rotation("transform.rotation.z");
    rotation.setFromValue(0.0);
    // One full turn ends at the angle it began with, so the endless repeat shows no jump.
    rotation.setToValue(2 * M_PI);
    rotation.setDuration(1);
    rotation.setRepeatCount(std::numeric_limits<double>::infinity());
    rotation.setRemovedOnCompletion(false);
    layer->add(rotation, rotationAnimationKey);
}

}  // namespace VurizUI
