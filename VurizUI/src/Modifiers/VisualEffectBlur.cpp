/*
 * Wraps a UIKit blur view for declarative use, setting the effect anew on update so that a changed
 * style reaches the existing view.
 */
#include "VurizUI/Modifiers/VisualEffectBlur.h"

namespace VurizUI {

std::shared_ptr<UIKit::UIVisualEffectView> VisualEffectBlur::makeUIView(const Context&) const {
    return std::make_shared<UIKit::UIVisualEffectView>(UIKit::UIBlurEffect(blurStyle));
}

void VisualEffectBlur::updateUIView(UIKit::UIVisualEffectView& view, const Context&) const {
    view.setEffect(UIKit::UIBlurEffect(blurStyle));
}

}  // namespace VurizUI
