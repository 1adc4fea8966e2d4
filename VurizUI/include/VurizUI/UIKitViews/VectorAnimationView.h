// VectorAnimationView: the kit's UIKit view for vector animations. It hosts a player view that fills
// it, loads an animation by name from the main bundle or from a file, and plays it once from the
// start, then, when asked to loop, repeats the stretch between the markers "LoopStart" and "LoopEnd"
// (the end marker's frames included) without end.
//
// A reference object made with `make`; main-thread only. Names holding "/" or ".." and files outside
// the app's bundle and caches are refused like missing ones (see VectorAnimation.h): the view then
// shows no animation. The completion of `play` runs once: after the one-shot play when not looping,
// when the looping play ends (stopped or replaced) otherwise. Closures kept by the player hold the
// view weakly.
//   auto view = VectorAnimationView::make({0, 0, 120, 120});
//   view->setAnimationName("celebration");
//   view->play(true, [] { /* the loop was stopped */ });
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Foundation/URL.h"
#include "UIKit/NSCoder.h"
#include "UIKit/UIView.h"
#include "VurizUI/UIKitViews/VectorAnimationPlayerView.h"

namespace VurizUI {

class VectorAnimationView : public UIKit::UIView {
    struct Passkey {};

public:
    // The markers of the looping stretch.
    static constexpr const char* loopStartMarker = "LoopStart";
    static constexpr const char* loopEndMarker = "LoopEnd";

    static std::shared_ptr<VectorAnimationView> make(UIKit::CGRect frame = {});
    // Makes the view from a nib: no animation until `setAnimationName` is called.
    static std::shared_ptr<VectorAnimationView> make(const UIKit::NSCoder& coder);
    VectorAnimationView(Passkey, UIKit::CGRect frame);
    std::string className() const override { return "VectorAnimationView"; }

    const std::optional<std::string>& animationName() const { return animationName_; }
    // Stores the name; a name loads "<name>.json" from the main bundle through the shared cache and
    // shows it (no animation when it cannot be loaded or is refused). None keeps what is shown.
    void setAnimationName(std::optional<std::string> name);

    // Returns the player view, creating it (with the view's bounds, as a subview) on first use.
    const std::shared_ptr<VectorAnimationPlayerView>& animationView();
    // Returns whether the player view holds an animation.
    bool hasAnimation();

    // Loads the animation file at `url` through the shared cache and shows it (none when it cannot
    // be loaded or lies outside the app's bundle and caches). `animationName` stays as it is.
    void loadAnimation(const Foundation::URL& fromFileURL);

    // Plays the animation once from the start; then loops between the loop markers when `looping`.
    void play(bool looping, std::function<void()> completion = {});

protected:
    void layoutSubviews() override;

private:
    std::optional<std::string> animationName_;
    std::shared_ptr<VectorAnimationPlayerView> animationView_;
};

}  // namespace VurizUI
