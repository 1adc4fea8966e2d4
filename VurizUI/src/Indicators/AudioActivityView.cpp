/*
 * Draws a row of rounded bars whose heights follow a sound level, tall in the middle and low at
 * both ends. The make functions build the view together with its bars; update stores a level and
 * lays the bars out, and layoutSubviews repeats that layout with the stored level. Changing the
 * count or the colour replaces the bars.
 */
#include "VurizUI/Indicators/AudioActivityView.h"

#include <algorithm>
#include <cmath>

namespace VurizUI {

std::shared_ptr<AudioActivityView> AudioActivityView::make(
    UIKit::CGRect frame, std::shared_ptr<VurizFoundation::RandomNumberProvider> random) {
    auto view = std::make_shared<AudioActivityView>(Passkey{}, frame, std::move(random));
    // The bars are added only after construction, when a shared_ptr already owns the view.
    view->rebuildDots();
    view->layoutDots(0);
    return view;
}

std::shared_ptr<AudioActivityView> AudioActivityView::make(const UIKit::NSCoder&) { return make(UIKit::CGRect()); }

AudioActivityView::AudioActivityView(Passkey, UIKit::CGRect frame,
                                     std::shared_ptr<VurizFoundation::RandomNumberProvider> random)
    : UIView(frame),
      random_(random ? std::move(random) : std::make_shared<VurizFoundation::SystemRandomNumberProvider>()) {
    setBackgroundColor(UIKit::UIColor::clear());
}

void AudioActivityView::setNumberOfDots(int count) {
    numberOfDots_ = std::max(count, 0);
    // New bars have no frame until the next layoutDots call.
    rebuildDots();
}

void AudioActivityView::setDotColor(UIKit::UIColor color) {
    dotColor_ = std::move(color);
    rebuildDots();
}

void AudioActivityView::update(double level) {
    latestLevelValue_ = level;
    layoutDots(level);
}

void AudioActivityView::layoutSubviews() {
    UIView::layoutSubviews();
    layoutDots(latestLevelValue_);
}

void AudioActivityView::rebuildDots() {
    for (const auto& dot : dots_) dot->removeFromSuperview();
    dots_.clear();
    for (int i = 0; i < numberOfDots_; ++i) {
        auto dot = std::make_shared<UIKit::UIView>();
        dot->setBackgroundColor(dotColor_);
        dot->setUserInteractionEnabled(false);
        dots_.push_back(dot);
        addSubview(dot);
    }
}

void AudioActivityView::layoutDots(double level) {
    if (numberOfDots_ <= 0 || dots_.empty()) return;
    const UIKit::CGFloat width = bounds().width();
    const UIKit::CGFloat height = bounds().height();
    // Gaps are as wide as bars: five bars in a width of 90 are 10 wide and start at 0, 20, 40, 60
    // and 80.
    const UIKit::CGFloat barWidth = width / (2.0 * numberOfDots_ - 1);
    const double count = static_cast<double>(dots_.size());
    for (std::size_t i = 0; i < dots_.size(); ++i) {
        // Peaks at 0.5 in the middle. Five bars get the amplitudes 0.04, 0.36, 1, 0.36 and 0.04.
        const double envelope = 0.5 - std::abs(0.5 - (static_cast<double>(i) + 0.5) / count);
        const double amplitude = (2 * envelope) * (2 * envelope);
        const double jitter = 0.5 + static_cast<double>(random_->nextFloat());
        UIKit::CGFloat barHeight = std::min(height, jitter * amplitude * level * height);
        // Comes after the cap at height, so a level of 0 still leaves round dots.
        barHeight = std::max(barHeight, barWidth);
        dots_[i]->setFrame({2 * barWidth * static_cast<double>(i), (height - barHeight) / 2, barWidth, barHeight});
        dots_[i]->layer()->setCornerRadius(barWidth / 2);
    }
}

}  // namespace VurizUI
