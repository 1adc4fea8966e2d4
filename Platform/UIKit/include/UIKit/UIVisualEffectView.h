// UIVisualEffectView and UIBlurEffect: a view that shows a blurred material behind its content view.
//
// The effect is a blur style, recorded for tests. A renderer draws the material as the content
// behind the view blurred by the style's radius under a tint of the style's colour (both for the
// appearance drawn), which `UIBlurEffect::material(style)` describes. Content goes into
// `contentView()`, a subview that always fills the bounds. Main-thread only.
//   auto blur = std::make_shared<UIKit::UIVisualEffectView>(UIKit::UIBlurEffect(UIKit::UIBlurEffect::Style::systemMaterial));
//   blur->contentView()->addSubview(label);
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "UIKit/UIView.h"

namespace UIKit {

class UIBlurEffect {
public:
    // The look of the blur: the classic styles and the adaptive system materials, thinnest to thickest.
    enum class Style {
        extraLight,
        light,
        dark,
        regular,
        prominent,
        systemUltraThinMaterial,
        systemThinMaterial,
        systemMaterial,
        systemThickMaterial,
        systemChromeMaterial,
    };
    explicit UIBlurEffect(Style style) : style_(style) {}
    Style style() const { return style_; }

    // How a style is drawn: blur radius (points) and the tint laid over the blurred backdrop.
    struct Material {
        double blurRadius = 0;
        UIColor tint;
    };
    // Returns how `style` is drawn (adaptive styles give a dynamic tint).
    static Material material(Style style);

    friend bool operator==(const UIBlurEffect&, const UIBlurEffect&) = default;

private:
    Style style_;
};

class UIVisualEffectView final : public UIView {
public:
    explicit UIVisualEffectView(std::optional<UIBlurEffect> effect = std::nullopt);
    std::string className() const override { return "UIVisualEffectView"; }

    const std::optional<UIBlurEffect>& effect() const { return effect_; }
    void setEffect(std::optional<UIBlurEffect> effect) { effect_ = effect; }
    // The view content is added to; made at first use and kept at the bounds.
    const std::shared_ptr<UIView>& contentView();

protected:
    void layoutSubviews() override;
    void describeState(std::string& out) const override;

private:
    std::optional<UIBlurEffect> effect_;
    std::shared_ptr<UIView> contentView_;
};

}  // namespace UIKit
