/*
 * Shows a vector animation through a player subview that is created on first use and resized to
 * this view's bounds at layout. Methods that need the player get it from animationView(), so
 * loading, playing and layout may come in any order. The animation is chosen by name from the main
 * bundle or by file URL, and play() runs it once and can then hand over to a loop between two
 * markers.
 */
#include "VurizUI/UIKitViews/VectorAnimationView.h"

#include "Foundation/Bundle.h"

namespace VurizUI {

std::shared_ptr<VectorAnimationView> VectorAnimationView::make(UIKit::CGRect frame) {
    return std::make_shared<VectorAnimationView>(Passkey{}, frame);
}

std::shared_ptr<VectorAnimationView> VectorAnimationView::make(const UIKit::NSCoder&) { return make(); }

VectorAnimationView::VectorAnimationView(Passkey, UIKit::CGRect frame) : UIView(frame) {
    setBackgroundColor(UIKit::UIColor::clear());
}

void VectorAnimationView::setAnimationName(std::optional<std::string> name) {
    animationName_ = std::move(name);
    // A null name is stored, but the player keeps the animation it already has.
    if (!animationName_) return;
    animationView()->setAnimation(VectorAnimation::named(*animationName_, *Foundation::Bundle::main()));
}

const std::shared_ptr<VectorAnimationPlayerView>& VectorAnimationView::animationView() {
    if (!animationView_) {
        animationView_ = VectorAnimationPlayerView::make(bounds());
        addSubview(animationView_);
    }
    return animationView_;
}

bool VectorAnimationView::hasAnimation() { return animationView()->animation().has_value(); }

void VectorAnimationView::loadAnimation(const Foundation::URL& fromFileURL) {
    std::optional<VectorAnimation> animation;
    // For a URL that is no file URL the optional stays empty, and the player's previous animation
    // is replaced by none.
    if (fromFileURL.isFileURL()) animation = VectorAnimation::filepath(fromFileURL.path());
    animationView()->setAnimation(std::move(animation));
}

// With `looping`, the completion waits for the end of the marker loop, not of the first pass. The
// view must be owned by a shared_ptr, or shared_from_this() throws.
void VectorAnimationView::play(bool looping, std::function<void()> completion) {
    std::weak_ptr<VectorAnimationView> weakSelf = std::static_pointer_cast<VectorAnimationView>(shared_from_this());
    animationView()->play([weakSelf, looping, completion = std::move(completion)](bool) {
        if (!looping) {
            if (completion) completion();
            return;
        }
        auto self = weakSelf.lock();
        if (!self) return;
        // Interrupted or not, the one-shot play hands over to the loop.
        self->animationView()->play(loopStartMarker, loopEndMarker, true, VectorAnimationLoopMode::loop,
                                    [completion](bool) {
                                        if (completion) completion();
                                    });
    });
}

void VectorAnimationView::layoutSubviews() {
    UIView::layoutSubviews();
    animationView()->setFrame(bounds());
}

}  // namespace VurizUI
