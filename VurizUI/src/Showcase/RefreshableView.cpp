#include "VurizUI/Showcase/RefreshableView.h"

#include <string>

#include "DeclarativeUI/Animation.h"
#include "Foundation/UUID.h"

namespace VurizUI {

using namespace DeclarativeUI;

View RefreshableView::body(Context& context) const {
    // A fresh identity at first install (the initial value is only used then).
    State<std::string> id = context.state(Foundation::UUID().uuidString());
    auto refresh = [id, animate = animateRefresh] {
        if (animate) {
            withAnimation(Animation::defaultAnimation(), [&] { id.set(Foundation::UUID().uuidString()); });
        } else {
            id.set(Foundation::UUID().uuidString());
        }
    };
    return content(refresh).id(ViewID(id.get()));
}

}  // namespace VurizUI
