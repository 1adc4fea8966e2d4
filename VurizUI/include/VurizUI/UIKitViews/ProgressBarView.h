// ProgressBarView: a horizontal capsule progress bar for UIKit screens. Bottom to top: the track,
// the bar of the maximum reached, the progress bar, an optional indicator image riding on the tip of
// the progress, and an optional dot that marks a minimum of progress at the leading edge.
//
// A reference object made with `make`; main-thread only. The parts are laid out by frames on every
// layout pass, and every change of a value lays the bar out at once. Progress values are clamped to
// 0…1 only for drawing; the stored values stay as assigned. `setBackgroundColor` on a ProgressBarView
// colours the track (the bar's own background stays clear).
//   auto bar = ProgressBarView::make({0, 0, 280, 8});
//   bar->setProgress(0.4, 0.7, true, 0.3);
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "UIKit/NSCoder.h"
#include "UIKit/UIButton.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UIView.h"
#include "UIKit/UIViewAnimation.h"

namespace VurizUI {

class ProgressBarView : public UIKit::UIView {
    struct Passkey {};

public:
    static std::shared_ptr<ProgressBarView> make(UIKit::CGRect frame = {});
    static std::shared_ptr<ProgressBarView> make(const UIKit::NSCoder& coder);
    ProgressBarView(Passkey, UIKit::CGRect frame);
    std::string className() const override { return "ProgressBarView"; }

    const UIKit::UIColor& progressTintColor() const { return progressTintColor_; }
    // Colours the progress bar and the minimum dot.
    void setProgressTintColor(UIKit::UIColor color);
    const UIKit::UIColor& maxProgressTintColor() const { return maxProgressTintColor_; }
    void setMaxProgressTintColor(UIKit::UIColor color);
    float progress() const { return progress_; }
    void setProgress(float progress);
    float maxProgress() const { return maxProgress_; }
    void setMaxProgress(float maxProgress);
    bool hasRoundedCorners() const { return hasRoundedCorners_; }
    void setHasRoundedCorners(bool rounded);
    bool progressHasRoundedCorners() const { return progressHasRoundedCorners_; }
    void setProgressHasRoundedCorners(bool rounded);
    // The track's height as a share of the bar's (clamped to 0…1 when drawn); the bars keep the
    // full height.
    UIKit::CGFloat backgroundProportionalHeight() const { return backgroundProportionalHeight_; }
    void setBackgroundProportionalHeight(UIKit::CGFloat proportion);
    bool showMinimumProgressView() const { return showMinimumProgressView_; }
    void setShowMinimumProgressView(bool show);
    const std::optional<UIKit::UIImage>& progressIndicatorImage() const { return progressIndicatorImage_; }
    void setProgressIndicatorImage(std::optional<UIKit::UIImage> image);
    // Read at the next layout pass.
    UIKit::CGSize progressIndicatorImageSize() const { return progressIndicatorImageSize_; }
    void setProgressIndicatorImageSize(UIKit::CGSize size) { progressIndicatorImageSize_ = size; }
    UIKit::CGPoint progressIndicatorOffset() const { return progressIndicatorOffset_; }
    void setProgressIndicatorOffset(UIKit::CGPoint offset) { progressIndicatorOffset_ = offset; }

    // The track's colour (the bar's own background stays clear).
    std::optional<UIKit::UIColor> backgroundColor();
    void setBackgroundColor(std::optional<UIKit::UIColor> color);

    // Sets the progress, then the maximum (0 when none is given), laying out after each; animated: as
    // the animations of a view animation of `duration` (options: begin from the current state with a
    // linear curve unless given), whose end runs `completion`; otherwise at once, then `completion`.
    void setProgress(float progress, std::optional<float> maxProgress, bool animated, double duration = 0.3,
                     std::optional<UIKit::UIViewAnimationOptions> options = std::nullopt,
                     std::function<void()> completion = {});

    // The parts, each made on first use.
    const std::shared_ptr<UIKit::UIView>& backgroundView();
    const std::shared_ptr<UIKit::UIView>& maxProgressView();
    const std::shared_ptr<UIKit::UIView>& progressView();
    const std::shared_ptr<UIKit::UIView>& minimumProgressView();
    const std::shared_ptr<UIKit::UIImageView>& progressIndicatorImageView();

protected:
    void layoutSubviews() override;

private:
    void layoutNow();

    UIKit::UIColor progressTintColor_;
    UIKit::UIColor maxProgressTintColor_;
    float progress_ = 0;
    float maxProgress_ = 0;
    bool hasRoundedCorners_ = true;
    bool progressHasRoundedCorners_ = true;
    UIKit::CGFloat backgroundProportionalHeight_ = 1;
    bool showMinimumProgressView_ = false;
    std::optional<UIKit::UIImage> progressIndicatorImage_;
    UIKit::CGSize progressIndicatorImageSize_{32, 32};
    UIKit::CGPoint progressIndicatorOffset_{0, 0};
    std::shared_ptr<UIKit::UIView> backgroundView_;
    std::shared_ptr<UIKit::UIView> maxProgressView_;
    std::shared_ptr<UIKit::UIView> progressView_;
    std::shared_ptr<UIKit::UIView> minimumProgressView_;
    std::shared_ptr<UIKit::UIImageView> progressIndicatorImageView_;
};

// ProfileButtonView: a 30-point-wide container of the template-tinted profile icon button. Nothing is
// shown until something first reads `button()`. A reference object; main-thread only.
class ProfileButtonView : public UIKit::UIView {
public:
    using UIView::UIView;
    std::string className() const override { return "ProfileButtonView"; }

    // Returns the button, making it on first use: the kit's "course-days-profile-icon" as a template
    // tinted system gray 2 on clear, pinned to every edge of the container, 30 points wide.
    const std::shared_ptr<UIKit::UIButton>& button();

private:
    std::shared_ptr<UIKit::UIButton> button_;
};

}  // namespace VurizUI
