// Scrolling by identity: a ScrollViewReader hands its content a proxy whose `scrollTo` moves the
// enclosing scroll view so a view identified by `.id(...)` (or a ForEach item id) comes into view.
//
// Without an anchor the scroll view moves as little as brings the target fully into view (nothing
// when it already is); with one, the target's anchor point is put on the same point of the visible
// area. Offsets stay within the content. The move takes effect at the host's next update, in the
// transaction of the call (so `withAnimation` animates it); the host records every request. Offsets
// belong to the scroll view's identity and survive re-evaluation.
//   ScrollViewReader([=](const ScrollViewProxy& proxy) {
//       return ScrollView(HStack({ForEach(chips, ...)}), Axis::horizontal)
//           .onAppear([proxy, selected] { proxy.scrollTo(selected); });
//   })
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "DeclarativeUI/Animation.h"
#include "DeclarativeUI/Geometry.h"
#include "DeclarativeUI/View.h"
#include "DeclarativeUI/ViewID.h"

namespace DeclarativeUI {

namespace detail {
// What a proxy talks to (the host).
class ScrollController {
public:
    virtual ~ScrollController();
    virtual void scrollTo(const ViewID& id, std::optional<UnitPoint> anchor) = 0;
};
}  // namespace detail

class ScrollViewProxy {
public:
    explicit ScrollViewProxy(std::weak_ptr<detail::ScrollController> controller) : controller_(std::move(controller)) {}
    // Scrolls the scroll view around the view with identity `id`; does nothing when no live view has it.
    void scrollTo(const ViewID& id, std::optional<UnitPoint> anchor = std::nullopt) const;

private:
    std::weak_ptr<detail::ScrollController> controller_;
};

// Returns a view whose content gets a proxy that scrolls the scroll views inside it.
View ScrollViewReader(std::function<View(const ScrollViewProxy&)> content);

// One `scrollTo` call as the host received it.
struct ScrollRequest {
    ViewID id;
    std::optional<UnitPoint> anchor;
    // The animation of the transaction the call was made in.
    std::optional<Animation> animation;
    // Whether a live view had the id.
    bool found = false;
};

}  // namespace DeclarativeUI
