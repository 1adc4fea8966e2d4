/*
 * Draws a progress bar from stacked subviews, and a separate button view with a template icon.
 * From back to front the bar has a track, a maximum bar, a progress bar, an optional indicator
 * image and a round dot at the start. Each subview is made on first use, and its accessor first
 * makes the one it must lie above. Setters for values that affect geometry store them as given and
 * lay out at once; layoutSubviews then clamps them and computes the frames.
 */
#include "VurizUI/UIKitViews/ProgressBarView.h"

#include <algorithm>

#include "UIKit/CALayer.h"
#include "UIKit/NSLayoutConstraint.h"
#include "VurizUI/AssetCatalog.h"
#include "VurizUI/UIColorExt.h"
#include "VurizUI/UIKitExtensions/UIButtonExt.h"

namespace VurizUI {

namespace {

template <class T>
T progressBarClamped(T value) {
    return std::clamp(value, T(0), T(1));
}

// The system's gray 2: AEAEB2 in light appearance, 636366 in dark.
const UIKit::UIColor& profileButtonSystemGray2() {
    static const UIKit::UIColor color = UIColorExt::lightDark(UIColorExt::hex("AEAEB2"), UIColorExt::hex("636366"));
    return color;
}

}  // namespace

std::shared_ptr<ProgressBarView> ProgressBarView::make(UIKit::CGRect frame) {
    auto bar = std::make_shared<ProgressBarView>(Passkey{}, frame);
    // Making the dot makes the track and the maximum bar below it.
    bar->minimumProgressView()->setHidden(!bar->showMinimumProgressView_);
    return bar;
}

std::shared_ptr<ProgressBarView> ProgressBarView::make(const UIKit::NSCoder&) { return make(); }

ProgressBarView::ProgressBarView(Passkey, UIKit::CGRect frame)
    : UIView(frame),
      progressTintColor_(UIColorExt::paletteLight1C49FFDark1C49FFAlias3()),
      maxProgressTintColor_(UIColorExt::kitColorNamed("lesson-max-progress")) {}

const std::shared_ptr<UIKit::UIView>& ProgressBarView::backgroundView() {
    if (!backgroundView_) {
        backgroundView_ = std::make_shared<UIKit::UIView>();
        backgroundView_->setBackgroundColor(UIColorExt::paletteLightF2F4F6Dark2E303B());
        // Index 0 puts the track behind any subview that is already there.
        insertSubview(backgroundView_, 0);
    }
    return backgroundView_;
}

const std::shared_ptr<UIKit::UIView>& ProgressBarView::maxProgressView() {
    if (!maxProgressView_) {
        auto view = std::make_shared<UIKit::UIView>();
        view->setBackgroundColor(maxProgressTintColor_);
        // Calling backgroundView() here makes the track first if needed, so there is always a
        // sibling to insert above. The accessors below rely on the same chain.
        insertSubviewAbove(view, *backgroundView());
        maxProgressView_ = std::move(view);
    }
    return maxProgressView_;
}

const std::shared_ptr<UIKit::UIView>& ProgressBarView::progressView() {
    if (!progressView_) {
        auto view = std::make_shared<UIKit::UIView>();
        view->setBackgroundColor(progressTintColor_);
        insertSubviewAbove(view, *maxProgressView());
        progressView_ = std::move(view);
    }
    return progressView_;
}

const std::shared_ptr<UIKit::UIView>& ProgressBarView::minimumProgressView() {
    if (!minimumProgressView_) {
        auto view = std::make_shared<UIKit::UIView>();
        view->setBackgroundColor(progressTintColor_);
        // The dot goes directly above the maximum bar. Since make() creates it before the progress
        // bar exists, the progress bar is later inserted between the two and the dot ends up in
        // front. Creating the progress bar first would turn that order round.
        insertSubviewAbove(view, *maxProgressView());
        minimumProgressView_ = std::move(view);
    }
    return minimumProgressView_;
}

const std::shared_ptr<UIKit::UIImageView>& ProgressBarView::progressIndicatorImageView() {
    if (!progressIndicatorImageView_) {
        auto view = std::make_shared<UIKit::UIImageView>(progressIndicatorImage_);
        // Inserted directly above the progress bar, which places the image below the dot.
        insertSubviewAbove(view, *progressView());
        progressIndicatorImageView_ = std::move(view);
    }
    return progressIndicatorImageView_;
}

void ProgressBarView::setProgressTintColor(UIKit::UIColor color) {
    progressTintColor_ = std::move(color);
    // The progress bar and the dot share one tint, so both change together. The accessors make
    // whichever view does not exist yet.
    progressView()->setBackgroundColor(progressTintColor_);
    minimumProgressView()->setBackgroundColor(progressTintColor_);
}

void ProgressBarView::setMaxProgressTintColor(UIKit::UIColor color) {
    maxProgressTintColor_ = std::move(color);
    maxProgressView()->setBackgroundColor(maxProgressTintColor_);
}

void ProgressBarView::setProgress(float progress) {
    // Kept unclamped: a value of 1.4 is stored as it is and drawn as a full bar.
    progress_ = progress;
    layoutNow();
}

void ProgressBarView::setMaxProgress(float maxProgress) {
    maxProgress_ = maxProgress;
    layoutNow();
}

void ProgressBarView::setHasRoundedCorners(bool rounded) {
    hasRoundedCorners_ = rounded;
    layoutNow();
}

void ProgressBarView::setProgressHasRoundedCorners(bool rounded) {
    progressHasRoundedCorners_ = rounded;
    layoutNow();
}

void ProgressBarView::setBackgroundProportionalHeight(UIKit::CGFloat proportion) {
    backgroundProportionalHeight_ = proportion;
    layoutNow();
}

void ProgressBarView::setShowMinimumProgressView(bool show) {
    showMinimumProgressView_ = show;
    minimumProgressView()->setHidden(!show);
}

void ProgressBarView::setProgressIndicatorImage(std::optional<UIKit::UIImage> image) {
    // Without an image the image view stays in place but shows nothing, and layoutSubviews stops
    // positioning it.
    progressIndicatorImage_ = std::move(image);
    progressIndicatorImageView()->setImage(progressIndicatorImage_);
}

// The background colour of the bar is that of its track, for reading and for writing; the view
// itself is kept clear by layoutSubviews.
std::optional<UIKit::UIColor> ProgressBarView::backgroundColor() { return backgroundView()->backgroundColor(); }

void ProgressBarView::setBackgroundColor(std::optional<UIKit::UIColor> color) {
    backgroundView()->setBackgroundColor(std::move(color));
}

// Sets both values together, with or without animation. Leaving out maxProgress sets it to 0 and
// so collapses the maximum bar, rather than keeping the earlier value. Without animation the
// completion runs before this returns; with it, the completion runs whether or not the animation
// finished, since the flag is ignored.
void ProgressBarView::setProgress(float progress, std::optional<float> maxProgress, bool animated, double duration,
                                  std::optional<UIKit::UIViewAnimationOptions> options,
                                  std::function<void()> completion) {
    // The weak pointer keeps the update from prolonging the bar's life; if the bar is gone, the
    // update does nothing. shared_from_this needs the bar to be owned by a shared_ptr, as make()
    // arranges.
    std::weak_ptr<ProgressBarView> weakSelf = std::static_pointer_cast<ProgressBarView>(shared_from_this());
    const auto update = [weakSelf, progress, maxProgress] {
        if (auto self = weakSelf.lock()) {
            self->setProgress(progress);
            self->setMaxProgress(maxProgress.value_or(0));
        }
    };
    if (!animated) {
        update();
        if (completion) completion();
        return;
    }
    UIKit::UIView::animate(duration, 0,
                           options.value_or(UIKit::UIViewAnimationOptions::beginFromCurrentState() |
                                            UIKit::UIViewAnimationOptions::curveLinear()),
                           update, [completion = std::move(completion)](bool) {
                               if (completion) completion();
                           });
}

// Forces the layout pass to run now instead of at the next cycle. Frames changed by a setter
// inside an animation block are therefore set within that block, which is what makes them animate.
void ProgressBarView::layoutNow() {
    setNeedsLayout();
    layoutIfNeeded();
}

void ProgressBarView::layoutSubviews() {
    UIView::layoutSubviews();
    // Calls the base class on purpose: this class's own setBackgroundColor would paint the track
    // clear instead.
    UIView::setBackgroundColor(UIKit::UIColor::clear());
    const UIKit::CGRect box = bounds();

    // The track may be thinner than the bars and is centred vertically. A height of 10 with a
    // proportion of 0.4 gives a track 4 high at y 3, with a corner radius of 2 when rounded.
    const UIKit::CGFloat trackHeight = box.size.height * progressBarClamped(backgroundProportionalHeight_);
    backgroundView()->setFrame({box.origin.x, (box.size.height - trackHeight) * 0.5, box.size.width, trackHeight});
    backgroundView()->layer()->setCornerRadius(hasRoundedCorners_ ? trackHeight / 2 : 0);

    // Half the full height gives the bars round ends. Their widths are fractions of the box:
    // progress 0.25 in a width of 200 gives 50.
    const UIKit::CGFloat barRadius = progressHasRoundedCorners_ ? box.size.height / 2 : 0;
    maxProgressView()->setFrame(
        {box.origin, {box.size.width * progressBarClamped(static_cast<double>(maxProgress_)), box.size.height}});
    maxProgressView()->layer()->setCornerRadius(barRadius);
    progressView()->setFrame(
        {box.origin, {box.size.width * progressBarClamped(static_cast<double>(progress_)), box.size.height}});
    progressView()->layer()->setCornerRadius(barRadius);

    if (progressIndicatorImage_) {
        const auto& indicator = progressIndicatorImageView();
        const UIKit::CGRect bar = progressView()->frame();
        const UIKit::CGSize size = progressIndicatorImageSize_;
        // The image is centred on the right end of the progress bar, but never further left than
        // the corner radius before the offset is added. With rounded bars 10 high and progress 0,
        // the centre is at x 5 rather than 0.
        const UIKit::CGPoint center{
            std::max(bar.maxX(), progressView()->layer()->cornerRadius()) + progressIndicatorOffset_.x,
            bar.size.height / 2 + progressIndicatorOffset_.y};
        indicator->setFrame({center.x - size.width / 2, center.y - size.height / 2, size.width, size.height});
    }

    if (showMinimumProgressView_) {
        // The dot is a circle as wide as the shorter side, so a 200 by 10 bar gets a 10 by 10 dot
        // that marks the start even at progress 0.
        const UIKit::CGFloat side = std::min(box.size.width, box.size.height);
        minimumProgressView()->setFrame({0, 0, side, side});
        minimumProgressView()->layer()->setCornerRadius(side * 0.5);
    }
}

const std::shared_ptr<UIKit::UIButton>& ProfileButtonView::button() {
    if (!button_) {
        auto button = std::make_shared<UIKit::UIButton>();
        // Template rendering drops the icon's own colours, so the tint set below decides how it
        // looks.
        const auto icon = ImageResource::courseDaysProfileIcon().uiImage().withRenderingMode(
            UIKit::UIImageRenderingMode::alwaysTemplate);
        UIButtonExt::setImage(*button, icon, UIKit::Animated::no);
        button->setBackgroundColor(UIKit::UIColor::clear());
        button->setTintColor(profileButtonSystemGray2());
        // The button must be in the view before the constraints are activated, because they tie it
        // to the view's anchors and need a common ancestor.
        addSubview(button);
        button->setTranslatesAutoresizingMaskIntoConstraints(false);
        // Pinning all four edges makes the view take the button's fixed width of 30, while the
        // height is left to the surroundings.
        UIKit::NSLayoutConstraint::activate({
            button->widthAnchor().constraintEqualToConstant(30),
            button->leftAnchor().constraint(leftAnchor()),
            button->rightAnchor().constraint(rightAnchor()),
            button->topAnchor().constraint(topAnchor()),
            button->bottomAnchor().constraint(bottomAnchor()),
        });
        button_ = std::move(button);
    }
    return button_;
}

}  // namespace VurizUI
