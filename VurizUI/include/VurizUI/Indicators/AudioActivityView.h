// AudioActivityView: an audio level shown as a row of rounded bars, tallest in the middle, that jitter
// at random on every layout pass around the last level given.
//
// A reference object made with `make` (its bars are subviews, which needs the view to be shared);
// main-thread only. Bars and gaps are equally wide, so the row spans the view's width; a silent bar
// is a round dot as tall as it is wide; no bar is taller than the view. Changing the count or the
// colour replaces the bars by new ones, which get their frames at the next layout pass.
//   auto bars = VurizUI::AudioActivityView::make(UIKit::CGRect(0, 0, 370, 40));
//   bars->update(0.6);
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "UIKit/NSCoder.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIView.h"
#include "VurizFoundation/RandomNumber.h"

namespace VurizUI {

class AudioActivityView : public UIKit::UIView {
    struct Passkey {};

public:
    // Makes the view with 19 black bars at level 0. `random` jitters the bars (null: the system's).
    static std::shared_ptr<AudioActivityView> make(
        UIKit::CGRect frame, std::shared_ptr<VurizFoundation::RandomNumberProvider> random = nullptr);
    // Makes the view from a nib or storyboard.
    static std::shared_ptr<AudioActivityView> make(const UIKit::NSCoder& coder);
    AudioActivityView(Passkey, UIKit::CGRect frame, std::shared_ptr<VurizFoundation::RandomNumberProvider> random);
    std::string className() const override { return "AudioActivityView"; }

    int numberOfDots() const { return numberOfDots_; }
    // Replaces the bars (a negative count gives none).
    void setNumberOfDots(int count);
    const UIKit::UIColor& dotColor() const { return dotColor_; }
    // Replaces the bars by new ones of `color`.
    void setDotColor(UIKit::UIColor color);
    // The bars, left to right.
    const std::vector<std::shared_ptr<UIKit::UIView>>& dots() const { return dots_; }
    // The last level shown (0 at first); every layout pass draws new heights around it.
    double latestLevelValue() const { return latestLevelValue_; }

    // Shows `level` (0 silent, 1 loud): keeps it and lays the bars out at once.
    void update(double level);

protected:
    void layoutSubviews() override;

private:
    void rebuildDots();
    void layoutDots(double level);

    int numberOfDots_ = 19;
    UIKit::UIColor dotColor_ = UIKit::UIColor::black();
    std::vector<std::shared_ptr<UIKit::UIView>> dots_;
    double latestLevelValue_ = 0;
    std::shared_ptr<VurizFoundation::RandomNumberProvider> random_;
};

}  // namespace VurizUI
