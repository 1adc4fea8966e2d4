#include "VurizUI/UIKitControls/LoginButton.h"

namespace VurizUI {

LoginButton::LoginButton(UIKit::CGRect frame) : ResponsiveButton(frame) {}

LoginButton::LoginButton(const UIKit::NSCoder& coder) : ResponsiveButton(coder) {}

void LoginButton::setImageLeadingOffset(double offset) {
    imageLeadingOffset_ = offset;
    setNeedsLayout();
    layoutIfNeeded();
}

void LoginButton::layoutSubviews() {
    ResponsiveButton::layoutSubviews();
    double imageWidth = 0;
    if (const auto& view = imageView()) {
        view->sizeToFit();
        imageWidth = view->frame().size.width;
    }
    const double width = bounds().size.width;
    const double imageLeft = imageLeadingOffset_ - imageWidth / 2;
    // The image's area is exactly its width, centred on the offset; the title's reaches back over
    // the image, so the title is centred over the whole button.
    setImageEdgeInsets({0, imageLeft, 0, width - imageWidth - imageLeft});
    setTitleEdgeInsets({0, -imageWidth, 0, 0});
    if (accessibilityIdentifier().empty()) setAccessibilityIdentifier(defaultAccessibilityIdentifier);
    const auto& l = layer();
    if (showsShadow) {
        l->setCornerRadius(4);
        l->setShadowOffset({0, 2});
        l->setShadowRadius(2);
        l->setShadowOpacity(0.2);
        l->setShadowColor(UIKit::UIColor::black());
    } else {
        l->setShadowOpacity(0);
    }
}

}  // namespace VurizUI
