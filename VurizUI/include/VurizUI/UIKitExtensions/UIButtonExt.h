// What the kit adds to UIKit buttons: a title or image change without the cross-fade UIKit would
// play, written into the button's configuration when it has one, so that configured and classic
// buttons are updated through one call.
//
// Classic button: with the flag on, the normal-state value is set as usual; with it off, it is set
// with animations disabled and the button is laid out at once, so it has its new size when the call
// returns. Configured button: the configuration's title (as attributed text in the title label's
// font, or the body text style's preferred font without one) or image is replaced; the flag plays
// no part. Main-thread only.
//   UIButtonExt::setTitle(*button, "Next", UIKit::Animated::no);
#pragma once

#include <optional>
#include <string>

#include "Foundation/NSAttributedString.h"
#include "UIKit/UIButton.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIViewController.h"

namespace VurizUI::UIButtonExt {

void setTitle(UIKit::UIButton& button, const std::string& title, UIKit::Animated animated);
// Sets the normal state's attributed title with animations disabled and lays the button out; a
// configuration is not looked at.
void setAttributedTitleWithoutAnimation(UIKit::UIButton& button, std::optional<Foundation::NSAttributedString> title);
// None removes the image.
void setImage(UIKit::UIButton& button, std::optional<UIKit::UIImage> image, UIKit::Animated animated);

}  // namespace VurizUI::UIButtonExt
