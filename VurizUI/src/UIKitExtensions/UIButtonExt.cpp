/*
 * Sets a button's title or image, with or without animation. Buttons that have a configuration are
 * changed by editing it and putting it back; the others use the per-state setters for the normal
 * state. On the configuration path the animation choice is not consulted.
 */
#include "VurizUI/UIKitExtensions/UIButtonExt.h"

#include "UIKit/UIFont.h"

namespace VurizUI::UIButtonExt {

namespace {

// Runs `change` at once and lays the button out, with no animation of either.
template <class Change>
void buttonChangeWithoutAnimation(UIKit::UIButton& button, const Change& change) {
    // Layout is forced inside the block because a later layout pass would fall outside it and
    // could animate the change.
    UIKit::UIView::performWithoutAnimation([&] {
        change();
        button.layoutIfNeeded();
    });
}

}  // namespace

void setTitle(UIKit::UIButton& button, const std::string& title, UIKit::Animated animated) {
    if (auto configuration = button.configuration()) {
        const auto& label = button.titleLabel();
        // The title is rebuilt as an attributed string, so the label's current font is carried
        // over explicitly; the body font stands in when there is no label.
        const UIKit::UIFont font = label ? label->font() : UIKit::UIFont::preferredFont(UIKit::UIFont::TextStyle::body);
        configuration->attributedTitle = Foundation::NSAttributedString(
            title, Foundation::NSAttributes{{std::string(Foundation::NSAttributedStringKey::font), font}});
        button.setConfiguration(std::move(configuration));
        return;
    }
    if (animated == UIKit::Animated::yes) {
        button.setTitle(title, UIKit::UIControlState::normal());
        return;
    }
    buttonChangeWithoutAnimation(button, [&] { button.setTitle(title, UIKit::UIControlState::normal()); });
}

void setAttributedTitleWithoutAnimation(UIKit::UIButton& button, std::optional<Foundation::NSAttributedString> title) {
    // The title is moved out of the captured reference, which works because the change runs
    // exactly once, before this function returns.
    buttonChangeWithoutAnimation(button,
                                 [&] { button.setAttributedTitle(std::move(title), UIKit::UIControlState::normal()); });
}

void setImage(UIKit::UIButton& button, std::optional<UIKit::UIImage> image, UIKit::Animated animated) {
    // Only the image is replaced, so the configuration's other settings survive. It must be handed
    // back through setConfiguration for the button to take the edit.
    if (auto configuration = button.configuration()) {
        configuration->image = std::move(image);
        button.setConfiguration(std::move(configuration));
        return;
    }
    if (animated == UIKit::Animated::yes) {
        button.setImage(std::move(image), UIKit::UIControlState::normal());
        return;
    }
    buttonChangeWithoutAnimation(button, [&] { button.setImage(std::move(image), UIKit::UIControlState::normal()); });
}

}  // namespace VurizUI::UIButtonExt
