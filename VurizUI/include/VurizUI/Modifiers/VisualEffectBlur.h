// VisualEffectBlur: a UIKit blur view inside declarative content. Every update gives the UIKit view a
// new blur effect of the current style, so a changed style shows at the next update. Main thread only.
//   ZStack({VisualEffectBlur(UIKit::UIBlurEffect::Style::systemMaterial), content})
#pragma once

#include <memory>

#include "DeclarativeUI/UIViewControllerRepresentable.h"
#include "UIKit/UIVisualEffectView.h"

namespace VurizUI {

struct VisualEffectBlur : DeclarativeUI::UIViewRepresentable<VisualEffectBlur, UIKit::UIVisualEffectView> {
    explicit VisualEffectBlur(UIKit::UIBlurEffect::Style blurStyle) : blurStyle(blurStyle) {}

    UIKit::UIBlurEffect::Style blurStyle;

    std::shared_ptr<UIKit::UIVisualEffectView> makeUIView(const Context& context) const;
    void updateUIView(UIKit::UIVisualEffectView& view, const Context& context) const;
};

}  // namespace VurizUI
