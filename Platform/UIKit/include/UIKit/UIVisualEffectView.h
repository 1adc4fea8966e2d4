// UIVisualEffectView and UIBlurEffect: a view that blurs what lies behind it. Linux has no live
// backdrop for a UIKit view to blur, so the view only records its effect (its style) for tests.
//   auto blur = std::make_shared<UIKit::UIVisualEffectView>(UIKit::UIBlurEffect(UIKit::UIBlurEffect::Style::systemMaterial));
#pragma once

#include <optional>

#include "UIKit/UIView.h"

namespace UIKit {

class UIBlurEffect {
public:
    // The look of the blur.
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
    friend bool operator==(const UIBlurEffect&, const UIBlurEffect&) = default;

private:
    Style style_;
};

class UIVisualEffectView final : public UIView {
public:
    explicit UIVisualEffectView(std::optional<UIBlurEffect> effect) : effect_(effect) {}
    const std::optional<UIBlurEffect>& effect() const { return effect_; }
    void setEffect(std::optional<UIBlurEffect> effect) { effect_ = effect; }

private:
    std::optional<UIBlurEffect> effect_;
};

}  // namespace UIKit
