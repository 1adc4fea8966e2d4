// Catalogue pictures of UIKit screens: measure their texts with the fonts the pictures are drawn
// with (the layout's own measure is a fixed metric), so that texts fit where they are drawn.
#pragma once

#include <memory>

#include "DeclarativeUI/TextMeasurer.h"
#include "DeclarativeUI/UIKitTextSizing.h"
#include "UIKit/UIButton.h"
#include "UIKit/UILabel.h"
#include "UIKit/UITextView.h"
#include "UIKit/UIView.h"

namespace VurizUI::detail {

// Kept for the life of the process and never destroyed (the font machinery may be gone at exit).
inline const std::shared_ptr<const UIKit::UITextSizing>& previewDrawingTextSizing() {
    static const auto* sizing =
        new std::shared_ptr<const UIKit::UITextSizing>(DeclarativeUI::uiTextSizing(DeclarativeUI::makePangoTextMeasurer()));
    return *sizing;
}

// Gives every label, text view and button title in `view`'s tree the drawing fonts' measure.
inline void measureWithDrawingFonts(UIKit::UIView& view) {
    if (auto* label = dynamic_cast<UIKit::UILabel*>(&view)) label->setTextSizing(previewDrawingTextSizing());
    if (auto* text = dynamic_cast<UIKit::UITextView*>(&view)) text->setTextSizing(previewDrawingTextSizing());
    if (auto* button = dynamic_cast<UIKit::UIButton*>(&view)) button->titleLabel()->setTextSizing(previewDrawingTextSizing());
    for (const auto& subview : view.subviews()) measureWithDrawingFonts(*subview);
}

}  // namespace VurizUI::detail
