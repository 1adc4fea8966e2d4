// The two small views both home-screen widgets share: the invitation to sign in shown instead of a
// widget's content while nobody is signed in, and the product logo.
//
// Neither reads the entry, the app group or the environment; they look the same in every family
// and rendering mode. The signed-out view has no link of its own (each widget attaches the bare
// scheme link). The logo is 24 by 24 points and takes the foreground colour around it.
//
//   WidgetSignedOutView{}.body().widgetURL(bareSchemeLink())
#pragma once

#include "DeclarativeUI/View.h"

namespace VurizWidgetExtension {

struct WidgetSignedOutView {
    DeclarativeUI::View body() const;
};

struct VurizLogoView {
    DeclarativeUI::View body() const;
};

}  // namespace VurizWidgetExtension
