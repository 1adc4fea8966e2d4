// LoginButton: the responsive button of a sign-in choice: its icon's centre sits
// `imageLeadingOffset()` from the leading edge, its title is centred over the whole button, it may
// cast a soft drop shadow, and it carries the identifier "onboarding_login_button" unless its owner
// gave it another.
//
// Everything is applied in the layout pass: changing the offset lays the button out at once;
// changing `showsShadow` shows at the next pass. Main-thread only; made in code or from a nib.
//   auto button = VurizUI::LoginButton::make(CGRect(0, 0, 300, 52));
//   button->setImage(appleIcon, UIKit::UIControlState::normal());
//   button->setTitle("Continue with email", UIKit::UIControlState::normal());
#pragma once

#include <memory>
#include <string>

#include "UIKit/NSCoder.h"
#include "VurizUI/UIKitControls/ResponsiveButton.h"

namespace VurizUI {

class LoginButton : public ResponsiveButton {
public:
    // The identifier a button without one gets.
    static constexpr const char* defaultAccessibilityIdentifier = "onboarding_login_button";

    explicit LoginButton(UIKit::CGRect frame = {});
    explicit LoginButton(const UIKit::NSCoder& coder);
    static std::shared_ptr<LoginButton> make(UIKit::CGRect frame = {}) { return std::make_shared<LoginButton>(frame); }
    std::string className() const override { return "LoginButton"; }

    // Where the icon's centre sits from the leading edge (28 by default).
    double imageLeadingOffset() const { return imageLeadingOffset_; }
    // Sets the offset and lays the button out now.
    void setImageLeadingOffset(double offset);

    // Whether the layer casts the drop shadow (true by default); read at the next layout pass.
    bool showsShadow = true;

protected:
    void layoutSubviews() override;

private:
    double imageLeadingOffset_ = 28;
};

}  // namespace VurizUI
