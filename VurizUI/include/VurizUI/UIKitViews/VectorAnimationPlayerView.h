// VectorAnimationPlayerView: the view that plays a `VectorAnimation`, one frame per display frame.
//
// A reference object made with `make`; main-thread only. The current frame is drawn into a bitmap of
// the view's bounds at the display scale (2 when the traits leave it unspecified), aspect kept and
// centred, and shown by an image view that fills the player. Playing is driven by a display link on
// the main queue's clock, so a test steps it with the manual scheduler: at t seconds into a play the
// frame is `from + t × frameRate` (looping plays wrap around their range). A play ends with its
// completion: `true` when it reached its end, `false` when it was stopped, replaced by another play
// or its animation was replaced. A completion runs exactly once, after the player's state is final,
// and may start another play. The player holds the link only while playing, and the link holds the
// player only weakly.
//   auto player = VectorAnimationPlayerView::make({0, 0, 120, 120});
//   player->setAnimation(VectorAnimation::named("confetti", *Foundation::Bundle::main()));
//   player->play([](bool finished) { /* ... */ });
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "UIKit/CAAnimation.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UIView.h"
#include "VurizUI/UIKitViews/VectorAnimation.h"

namespace VurizUI {

// How a play goes on when it reaches the end of its range.
enum class VectorAnimationLoopMode {
    playOnce,  // stop on the last frame and complete
    loop,      // start the range again, without end
};

class VectorAnimationPlayerView : public UIKit::UIView {
    struct Passkey {};

public:
    using Completion = std::function<void(bool finished)>;

    static std::shared_ptr<VectorAnimationPlayerView> make(UIKit::CGRect frame = {});
    VectorAnimationPlayerView(Passkey, UIKit::CGRect frame);
    ~VectorAnimationPlayerView() override;
    std::string className() const override { return "VectorAnimationPlayerView"; }

    const std::optional<VectorAnimation>& animation() const { return animation_; }
    // Shows `animation` from its first frame (none: an empty view); a running play ends unfinished.
    void setAnimation(std::optional<VectorAnimation> animation);

    // The frame shown now.
    double currentFrame() const { return currentFrame_; }
    // Shows `frame` (clamped to the animation's frames) without playing.
    void setCurrentFrame(double frame);
    bool isAnimationPlaying() const { return static_cast<bool>(play_); }
    VectorAnimationLoopMode loopMode() const;

    // Plays the whole animation once from its first frame.
    void play(Completion completion = {});
    // Plays from marker `fromMarker` to marker `toMarker`, to the end of the latter's range when
    // `playEndMarkerFrame` is set, else to its start. A missing "from" marker starts at the first
    // frame, a missing "to" marker ends at the last. Without an animation the completion runs at once
    // with `false`.
    void play(const std::string& fromMarker, const std::string& toMarker, bool playEndMarkerFrame,
              VectorAnimationLoopMode loopMode, Completion completion = {});
    // Ends the running play unfinished and shows the first frame.
    void stop();

    // The image view the frames are drawn into.
    const std::shared_ptr<UIKit::UIImageView>& frameImageView() const { return imageView_; }

protected:
    void layoutSubviews() override;

private:
    struct Play {
        double fromFrame = 0;
        double toFrame = 0;
        VectorAnimationLoopMode loopMode = VectorAnimationLoopMode::playOnce;
        double startTime = 0;
        Completion completion;
        std::shared_ptr<UIKit::CADisplayLink> link;
    };

    void startPlay(double fromFrame, double toFrame, VectorAnimationLoopMode loopMode, Completion completion);
    // Ends the running play, if any, and then runs its completion with `finished`.
    void endPlay(bool finished);
    void tick(double timestamp);
    void redraw();

    std::optional<VectorAnimation> animation_;
    double currentFrame_ = 0;
    std::optional<Play> play_;
    std::shared_ptr<UIKit::UIImageView> imageView_;
    UIKit::CGSize drawnSize_;
    std::optional<std::size_t> drawnFrame_;
};

}  // namespace VurizUI
