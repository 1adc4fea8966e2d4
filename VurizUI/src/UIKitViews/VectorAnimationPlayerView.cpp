/*
 * Shows a vector animation by rendering one frame at a time into the picture of a single image
 * view that fills the view. A play is held in `play_` together with its display link; each tick
 * turns the time since the play began into a frame number. That number goes through
 * `setCurrentFrame`, which clamps it, to `redraw`, which renders only when the whole frame differs
 * from the one in `drawnFrame_`. Code that changes the animation or the size must therefore reset
 * `drawnFrame_` first. Outside the destructor, plays are ended through `endPlay`, which runs the
 * completion.
 */
#include "VurizUI/UIKitViews/VectorAnimationPlayerView.h"

#include <algorithm>
#include <cmath>

namespace VurizUI {

namespace {

// The display scale frames are drawn at when the traits leave it open.
constexpr double vectorAnimationDefaultScale = 2;

}  // namespace

// The view has to be owned by a shared_ptr, since `startPlay` calls `shared_from_this`.
std::shared_ptr<VectorAnimationPlayerView> VectorAnimationPlayerView::make(UIKit::CGRect frame) {
    auto player = std::make_shared<VectorAnimationPlayerView>(Passkey{}, frame);
    player->imageView_->setFrame(player->bounds());
    player->addSubview(player->imageView_);
    return player;
}

VectorAnimationPlayerView::VectorAnimationPlayerView(Passkey, UIKit::CGRect frame)
    : UIView(frame), imageView_(std::make_shared<UIKit::UIImageView>()) {
    // The rendered picture is rounded up to whole pixels, so it can be slightly larger than the
    // view; scaling makes it fit the bounds exactly.
    imageView_->setContentMode(UIKit::UIViewContentMode::scaleToFill);
}

VectorAnimationPlayerView::~VectorAnimationPlayerView() {
    // The owner is gone: the link stops, and no completion runs for a view nobody holds.
    if (play_ && play_->link) play_->link->invalidate();
}

void VectorAnimationPlayerView::setAnimation(std::optional<VectorAnimation> animation) {
    // Ends the running play before the swap, so its completion still sees the old animation.
    endPlay(false);
    animation_ = std::move(animation);
    currentFrame_ = animation_ ? animation_->startFrame() : 0;
    // The new animation may start at the same frame index as the one on screen, and `redraw` would
    // then keep the old picture.
    drawnFrame_.reset();
    redraw();
}

void VectorAnimationPlayerView::setCurrentFrame(double frame) {
    // A NaN would pass through `std::clamp` unchanged, so it has to be stopped here.
    if (!animation_ || !std::isfinite(frame)) return;
    currentFrame_ = std::clamp(frame, animation_->startFrame(), animation_->endFrame());
    redraw();
}

VectorAnimationLoopMode VectorAnimationPlayerView::loopMode() const {
    return play_ ? play_->loopMode : VectorAnimationLoopMode::playOnce;
}

void VectorAnimationPlayerView::play(Completion completion) {
    if (!animation_) {
        if (completion) completion(false);
        return;
    }
    startPlay(animation_->startFrame(), animation_->endFrame(), VectorAnimationLoopMode::playOnce,
              std::move(completion));
}

void VectorAnimationPlayerView::play(const std::string& fromMarker, const std::string& toMarker,
                                     bool playEndMarkerFrame, VectorAnimationLoopMode loopMode, Completion completion) {
    if (!animation_) {
        if (completion) completion(false);
        return;
    }
    const auto from = animation_->marker(fromMarker);
    const auto to = animation_->marker(toMarker);
    const double fromFrame = from ? from->startFrame : animation_->startFrame();
    // For a marker spanning frames 30 to 45, the play ends at 45 with `playEndMarkerFrame` and at
    // 30 without it. A marker that is not found leaves the animation's own start or end in force.
    const double toFrame = to ? (playEndMarkerFrame ? to->endFrame : to->startFrame) : animation_->endFrame();
    startPlay(fromFrame, toFrame, loopMode, std::move(completion));
}

void VectorAnimationPlayerView::stop() {
    endPlay(false);
    // The ended play's completion may have started another one, which keeps its frame.
    if (animation_ && !play_) setCurrentFrame(animation_->startFrame());
}

void VectorAnimationPlayerView::startPlay(double fromFrame, double toFrame, VectorAnimationLoopMode loopMode,
                                          Completion completion) {
    // A completion may start a play of its own; that one is replaced too, and ends unfinished.
    for (int guard = 0; play_ && guard < 16; ++guard) endPlay(false);
    // A completion run by the loop above may have removed the animation.
    if (!animation_) {
        if (completion) completion(false);
        return;
    }
    // The range is put in ascending order, so a request from 50 to 20 plays forwards from 20 to
    // 50.
    const double low = std::clamp(std::min(fromFrame, toFrame), animation_->startFrame(), animation_->endFrame());
    const double high = std::clamp(std::max(fromFrame, toFrame), animation_->startFrame(), animation_->endFrame());
    // The view holds the link through `play_`, so a strong reference in the callback would keep
    // the view alive for as long as the link exists.
    std::weak_ptr<VectorAnimationPlayerView> weakSelf =
        std::static_pointer_cast<VectorAnimationPlayerView>(shared_from_this());
    auto link = UIKit::CADisplayLink::create([weakSelf](UIKit::CADisplayLink& l) {
        if (auto self = weakSelf.lock()) {
            self->tick(l.timestamp());
        } else {
            l.invalidate();
        }
    });
    play_ = Play{.fromFrame = low,
                 .toFrame = high,
                 .loopMode = loopMode,
                 .startTime = UIKit::CACurrentMediaTime(),
                 .completion = std::move(completion),
                 .link = link};
    // Shows the first frame at once instead of waiting for the first tick.
    setCurrentFrame(low);
    link->addToMainRunLoop();
}

void VectorAnimationPlayerView::endPlay(bool finished) {
    if (!play_) return;
    // The play is moved out and `play_` cleared before the completion runs. The completion can
    // then start a new play that is not wiped out afterwards, and a nested `endPlay` cannot run
    // the same completion twice.
    Play ended = std::move(*play_);
    play_.reset();
    if (ended.link) ended.link->invalidate();
    if (ended.completion) ended.completion(finished);
}

void VectorAnimationPlayerView::tick(double timestamp) {
    if (!play_ || !animation_) return;
    // A link's timestamp can lie slightly before the start time, which would give a negative frame
    // count.
    const double elapsedFrames = std::max(0.0, timestamp - play_->startTime) * animation_->frameRate();
    const double span = play_->toFrame - play_->fromFrame;
    if (play_->loopMode == VectorAnimationLoopMode::loop) {
        // Looping frames 10 to 40 with 65 frames elapsed gives 10 + 65 mod 30 = 15. An empty span
        // holds its one frame, because `fmod` by zero yields NaN.
        setCurrentFrame(span > 0 ? play_->fromFrame + std::fmod(elapsedFrames, span) : play_->fromFrame);
        return;
    }
    if (elapsedFrames >= span) {
        // Ticks can skip past the end, so the last frame is set explicitly. This comes before
        // `endPlay`, whose completion may start a play with a frame of its own.
        setCurrentFrame(play_->toFrame);
        endPlay(true);
        return;
    }
    setCurrentFrame(play_->fromFrame + elapsedFrames);
}

void VectorAnimationPlayerView::layoutSubviews() {
    UIView::layoutSubviews();
    imageView_->setFrame(bounds());
    // `redraw` compares frame indexes and not sizes, so a new size must clear `drawnFrame_`; a
    // layout pass at the same size costs no rendering.
    if (bounds().size != drawnSize_) {
        drawnFrame_.reset();
        redraw();
    }
}

void VectorAnimationPlayerView::redraw() {
    // Recorded even when nothing can be drawn, so layout passes at an unchanged empty size do not
    // redraw again.
    drawnSize_ = bounds().size;
    if (!animation_ || bounds().size.width <= 0 || bounds().size.height <= 0) {
        imageView_->setImage(std::nullopt);
        drawnFrame_.reset();
        return;
    }
    // Frames between two whole frames draw the same picture.
    const std::size_t index = animation_->renderedFrameIndex(currentFrame_);
    // An empty `drawnFrame_` equals no index, which is how a reset forces a render.
    if (drawnFrame_ == index) return;
    drawnFrame_ = index;
    const double traitScale = traitCollection().displayScale;
    const double scale = traitScale > 0 ? traitScale : vectorAnimationDefaultScale;
    // Rounded up so a fraction of a pixel is still covered: a width of 33.5 at scale 3 gives
    // 100.5, hence 101 pixels.
    const int width = static_cast<int>(std::ceil(bounds().size.width * scale));
    const int height = static_cast<int>(std::ceil(bounds().size.height * scale));
    imageView_->setImage(UIKit::UIImage(animation_->render(currentFrame_, width, height), scale));
}

}  // namespace VurizUI
