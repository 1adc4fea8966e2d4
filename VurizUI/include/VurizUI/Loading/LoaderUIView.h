// LoaderUIView: the loader for UIKit screens: the kit's loading icon at one of the loader's two sizes,
// tinted with a colour, turned by a Core Animation rotation while it animates, hidden when stopped
// (unless told otherwise), like an activity indicator.
//
// A reference object made with `make` (it adds its image view as a subview, which needs the view to
// be shared); main-thread only. The icon is always the loader's side squared and centred in the
// view, whatever size the view is given. The rotation ("transform.rotation.z" from 0 to 2π in 1 s,
// repeated forever, under "loader-rotation" on the image view's layer) runs only while the loader
// animates, is in a window and snapshot testing is off; it restarts from angle 0 on start, stop and
// every move into or out of a window, and on nothing else. One accessibility element with the
// loading label (read once, when made).
//   auto loader = VurizUI::LoaderUIView::make(VurizUI::Loader::Size::large, brand);
//   view->addSubview(loader);
//   loader->startAnimating();
#pragma once

#include <memory>
#include <string>

#include "UIKit/NSCoder.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UIView.h"
#include "VurizUI/Loading/Loader.h"

namespace VurizUI {

class LoaderUIView : public UIKit::UIView {
    struct Passkey {};

public:
    // The key of the rotation on the image view's layer.
    static constexpr const char* rotationAnimationKey = "loader-rotation";

    // Makes a loader of `size` in `color`: hidden, not animating.
    static std::shared_ptr<LoaderUIView> make(Loader::Size size, UIKit::UIColor color);
    // Makes a loader from a nib or storyboard: small, in the brand colour.
    static std::shared_ptr<LoaderUIView> make(const UIKit::NSCoder& coder);
    LoaderUIView(Passkey, Loader::Size size, UIKit::UIColor color);
    std::string className() const override { return "LoaderUIView"; }

    Loader::Size size() const { return size_; }
    // Changes the size: the intrinsic size follows and the icon at the next layout; the rotation
    // goes on untouched.
    void setSize(Loader::Size size);
    const UIKit::UIColor& color() const { return color_; }
    void setColor(UIKit::UIColor color);
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool hides);
    bool isAnimating() const { return animating_; }
    const std::shared_ptr<UIKit::UIImageView>& imageView() const { return imageView_; }

    // Starts turning (nothing when already animating) and shows the loader.
    void startAnimating();
    // Stops turning (nothing when stopped) and hides the loader when it hides when stopped.
    void stopAnimating();

    UIKit::CGSize intrinsicContentSize() const override;
    void didMoveToWindow() override;

protected:
    void layoutSubviews() override;

private:
    void setUp();
    // Removes the rotation, and adds it anew from angle 0 when it should run.
    void restartAnimation();

    Loader::Size size_;
    UIKit::UIColor color_;
    bool hidesWhenStopped_ = true;
    bool animating_ = false;
    std::shared_ptr<UIKit::UIImageView> imageView_;
};

}  // namespace VurizUI
