/*
 * Provides a collection view with a filled, rounded background view. Colour and corner radius are
 * set once, in the constructor, and nothing here changes them on reuse.
 */
#include "VurizUI/UIKitViews/SectionBackgroundDecorationView.h"

#include "Foundation/FatalError.h"
#include "UIKit/CALayer.h"
#include "VurizDesignTokens/VurizColor.h"

namespace VurizUI {

std::shared_ptr<SectionBackgroundDecorationView> SectionBackgroundDecorationView::make(UIKit::CGRect frame) {
    return std::make_shared<SectionBackgroundDecorationView>(Passkey{}, frame);
}

// Creating the view from a coder stops the program, so it has to be made from a frame.
std::shared_ptr<SectionBackgroundDecorationView> SectionBackgroundDecorationView::make(const UIKit::NSCoder&) {
    Foundation::fatalError("Not implemented");
}

SectionBackgroundDecorationView::SectionBackgroundDecorationView(Passkey, UIKit::CGRect frame)
    : UICollectionReusableView(frame) {
    setBackgroundColor(VurizDesignTokens::VurizColor::lightFFFFFFDark21252C().uiColor());
    layer()->setCornerRadius(16);
}

}  // namespace VurizUI
