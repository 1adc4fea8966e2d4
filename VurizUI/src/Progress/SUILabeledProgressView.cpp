/*
 * Draws a capsule progress bar with an optional label that turns white where the fill lies under
 * it. The Model holds the values, and ViewState subscribes to it and passes its changes on as its
 * own, which body observes. An evaluation of body reads the model's values first; the geometry
 * reader then gives the measured size to layout, whose widths and offset place both the fill and
 * the label's mask.
 */
#include "VurizUI/Progress/SUILabeledProgressView.h"

#include <cmath>

#include "DeclarativeUI/Animation.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Views.h"
#include "VurizLocalization/TextExt.h"
#include "VurizLocalization/VurizLocalizationKey.h"

namespace VurizUI {

using namespace DeclarativeUI;
using Model = SUILabeledProgressView::Model;

double Model::clamp(double value) {
    // NaN passes through as stored; the layout shows it as no progress.
    if (value <= 0) return 0;
    return value > 1 ? 1 : value;
}

// The progress is clamped here as in setProgress, so on either way in the stored value is within
// 0...1 or NaN.
Model::Model(Fields f)
    : id(std::move(f.id)),
      borderColor(*this, f.borderColor),
      progressColor(*this, f.progressColor),
      backgroundColor(*this, f.backgroundColor),
      textColor(*this, f.textColor),
      showMinimumProgressIndication(*this, f.showMinimumProgressIndication),
      animateProgressChanges(*this, f.animateProgressChanges),
      animationDuration(*this, f.animationDuration),
      borderWidth(*this, f.borderWidth),
      borderPadding(*this, f.borderPadding),
      labelText(*this, std::nullopt),
      storedProgress(*this, clamp(f.progress)) {
    labelText.set(std::move(f.labelText));
}

void Model::setProgress(double value) { storedProgress.set(clamp(value)); }

// Copies the values into this object instead of replacing it, so subscriptions made on this model
// stay in place. The id is assigned directly, while the other values go through their setters.
void Model::update(const Model& other) {
    id = other.id;
    borderColor.set(other.borderColor.get());
    progressColor.set(other.progressColor.get());
    backgroundColor.set(other.backgroundColor.get());
    textColor.set(other.textColor.get());
    setProgress(other.progress());
    showMinimumProgressIndication.set(other.showMinimumProgressIndication.get());
    animateProgressChanges.set(other.animateProgressChanges.get());
    animationDuration.set(other.animationDuration.get());
    borderWidth.set(other.borderWidth.get());
    borderPadding.set(other.borderPadding.get());
    labelText.set(other.labelText.get());
}

SUILabeledProgressView::ViewState::ViewState(std::shared_ptr<Model> model) : model_(std::move(model)) {
    observeModel();
}

void SUILabeledProgressView::ViewState::setModel(std::shared_ptr<Model> model) {
    // Observers are told before the swap, while the old model is still in place; the subscription
    // then moves to the new one.
    objectWillChange();
    model_ = std::move(model);
    observeModel();
}

void SUILabeledProgressView::ViewState::observeModel() {
    // Dropped ahead of the null check, so a view state left without a model keeps no subscription
    // to the former one.
    modelObservation_.reset();
    if (!model_) return;
    // The callback must not keep the view state alive; the view state owns the subscription.
    modelObservation_ = model_->subscribe([this] { objectWillChange(); });
}

// Computes the fill and mask measures for one bar size. A 200 × 20 bar at 0.05 with the minimum
// indication has raw = 10, which is less than the height, so the fill is widened to 20; the offset
// still uses 10 and is 5 - 100 = -95.
SUILabeledProgressView::Layout SUILabeledProgressView::layout(CGSize size, double progress, bool minimum) {
    // A negative, NaN or infinite side becomes 0, so the results below stay finite.
    const double w = std::isfinite(size.width) && size.width > 0 ? size.width : 0;
    const double h = std::isfinite(size.height) && size.height > 0 ? size.height : 0;
    // A NaN progress gives no defined width: it shows as no progress.
    const double p = std::isnan(progress) ? 0 : Model::clamp(progress);
    const double raw = w * p;
    Layout l;
    // The minimum indication keeps the fill at least as wide as the bar is high, at zero progress
    // too, so a little progress still shows as a full round end.
    l.progressWidth = minimum && raw < h ? h : raw;
    // The fill may not pass the bar: one that is 10 wide and 20 high would get 20 from the minimum
    // indication and is cut to 10.
    l.progressViewWidth = l.progressWidth < w ? l.progressWidth : w;
    // The mask is centred on the label, itself centred on the bar: this offset puts the mask's
    // leading edge on the bar's whenever the fill is w × p wide. It follows w × p, not the widened
    // fill of the minimum indication.
    l.overlayLabelViewOffset = raw * 0.5 - w * 0.5;
    return l;
}

View SUILabeledProgressView::body(Context& context) const {
    context.observe(viewState);
    const std::shared_ptr<Model> model = viewState->model();
    const double progress = model->progress();
    const bool minimum = model->showMinimumProgressIndication.get();
    const double padding = model->borderPadding.get();
    const Color progressColor = model->progressColor.get();
    const Color trackColor = model->backgroundColor.get();
    const Color borderColor = model->borderColor.get();
    const Color textColor = model->textColor.get();
    const double borderWidth = model->borderWidth.get();
    const std::optional<std::string> label = model->labelText.get();
    // The animation is tied to the pair of progress and minimum flag at the end of the chain, so a
    // new colour or label alone does not start it. An empty value means those changes apply at
    // once.
    const std::optional<Animation> animation =
        model->animateProgressChanges.get()
            ? std::optional<Animation>(Animation::easeInOut(model->animationDuration.get()))
            : std::nullopt;

    // Everything is captured by value, so the closure works on the values read above and does not
    // go back to the model.
    return GeometryReader([=](const GeometryProxy& geometry) {
               const Layout l = layout(geometry.size(), progress, minimum);
               const StrokeStyle outline{.lineWidth = borderWidth};
               std::vector<View> layers;
               // The padding comes before the frame and so counts towards its width: a
               // progressViewWidth of 50 with a padding of 2 leaves a capsule 46 wide. The label's
               // mask below uses the same order and must keep matching it.
               layers.push_back(
                   ZStack(Alignment::leading(),
                          {Capsule().fill(trackColor),
                           Capsule().fill(progressColor).padding(padding).frame(l.progressViewWidth, std::nullopt)})
                       .overlay(Capsule().stroke(borderColor, outline)));
               if (label) {
                   const VurizLocalization::VurizLocalizationKey text =
                       VurizLocalization::VurizLocalizationKey::alreadyLocalized(*label);
                   // The same text is drawn twice in the same place, in textColor underneath and
                   // in white on top. The white copy is masked to a capsule shaped like the fill,
                   // so the colour changes exactly at the fill's edge, even within a letter.
                   layers.push_back(
                       ZStack(Alignment::center(), {VurizLocalization::TextExt::text(text).foregroundColor(textColor),
                                                    VurizLocalization::TextExt::text(text)
                                                        .foregroundColor(Color::white())
                                                        .mask(Capsule()
                                                                  .fill()
                                                                  .padding(padding)
                                                                  .frame(l.progressViewWidth, std::nullopt)
                                                                  .offset(l.overlayLabelViewOffset, 0))}));
               }
               return ZStack(Alignment::center(), std::move(layers));
           })
        .animation(animation, std::pair{progress, minimum});
}

}  // namespace VurizUI
