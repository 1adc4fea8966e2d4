/*
 * Maps each blur style to a number and a color, and gives the effect view a content view that
 * fills it. The content view is made on first request and follows the bounds at each layout pass.
 */
#include "UIKit/UIVisualEffectView.h"

namespace UIKit {

namespace {

UIColor adaptive(double lightWhite, double lightAlpha, double darkWhite, double darkAlpha) {
    const UIColor light = UIColor::withWhite(lightWhite, lightAlpha), dark = UIColor::withWhite(darkWhite, darkAlpha);
    // Both colors are captured by value and the choice is made when the color is resolved; an
    // unspecified style counts as light.
    return UIColor::dynamic([light, dark](const UITraitCollection& t) {
        return t.userInterfaceStyle == UIUserInterfaceStyle::dark ? dark : light;
    });
}

}  // namespace

// The extraLight, light and dark styles have fixed colors, while the others follow the traits
// through adaptive().
UIBlurEffect::Material UIBlurEffect::material(Style style) {
    switch (style) {
        case Style::extraLight:
            return {20, UIColor::withWhite(0.97, 0.8)};
        case Style::light:
            return {20, UIColor::withWhite(0.97, 0.6)};
        case Style::dark:
            return {20, UIColor::withWhite(0.11, 0.73)};
        case Style::regular:
            return {20, adaptive(0.97, 0.6, 0.11, 0.73)};
        case Style::prominent:
            return {20, adaptive(0.97, 0.8, 0.11, 0.85)};
        case Style::systemUltraThinMaterial:
            return {16, adaptive(0.96, 0.3, 0.15, 0.3)};
        case Style::systemThinMaterial:
            return {18, adaptive(0.96, 0.55, 0.15, 0.55)};
        case Style::systemMaterial:
            return {20, adaptive(0.96, 0.75, 0.15, 0.75)};
        case Style::systemThickMaterial:
            return {22, adaptive(0.96, 0.88, 0.15, 0.88)};
        case Style::systemChromeMaterial:
            return {20, adaptive(0.97, 0.8, 0.13, 0.8)};
    }
    // Reached by a value outside the cases above; it gives the same result as light.
    return {20, UIColor::withWhite(0.97, 0.6)};
}

UIVisualEffectView::UIVisualEffectView(std::optional<UIBlurEffect> effect) : effect_(effect) {}

const std::shared_ptr<UIView>& UIVisualEffectView::contentView() {
    if (!contentView_) {
        // Starts at the current bounds, since no layout pass may come before the caller uses it.
        contentView_ = std::make_shared<UIView>(bounds());
        addSubview(contentView_);
    }
    return contentView_;
}

void UIVisualEffectView::layoutSubviews() {
    UIView::layoutSubviews();
    // Does not create the content view, so an effect view nobody fills stays without one.
    if (contentView_) contentView_->setFrame(bounds());
}

void UIVisualEffectView::describeState(std::string& out) const {
    UIView::describeState(out);
    if (effect_) out += "; effect = blur(" + std::to_string(static_cast<int>(effect_->style())) + ")";
}

}  // namespace UIKit
