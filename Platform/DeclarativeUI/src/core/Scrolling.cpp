// Scroll proxies and the host's side of scrolling: targets by identity, offsets by scroll view.
#include <algorithm>

#include "DeclarativeUI/Modifiers.h"
#include "DeclarativeUI/ScrollViewReader.h"
#include "core/Evaluator.h"
#include "core/HostImpl.h"
#include "core/Nodes.h"
#include "layout/StackLayout.h"

namespace DeclarativeUI {

namespace detail {

ScrollController::~ScrollController() = default;

namespace {

class ScrollViewReaderNode final : public ViewNode {
public:
    // The content closure is stored, not called; evaluate() calls it with a proxy made from the
    // evaluator's current scroll controller.
    explicit ScrollViewReaderNode(std::function<View(const ScrollViewProxy&)> content) : content(std::move(content)) {}
    std::string_view typeName() const override { return "ScrollViewReader"; }
    void evaluate(Evaluator& evaluator, const std::shared_ptr<const ViewNode>& self) const override {
        Element* e = evaluator.addElement(ElementKind::wrapper, self);
        evaluator.evaluateChild(e, content(ScrollViewProxy(evaluator.memory().scrollController)), "r");
    }
    std::function<View(const ScrollViewProxy&)> content;
};

// Returns whether `e` carries identity `id`: an `.id(...)` of its own, or its ForEach item id.
bool hasIdentity(const Element& e, const std::string& id) {
    // An explicit id wins over the ForEach item id, and the element's own IDModifiers are all
    // tried, so a view with several ids answers to each.
    for (const auto* m : e.modifiersOf<IDModifier>()) {
        if (m->id.text() == id) return true;
    }
    const Element* parent = e.parent();
    if (!parent || parent->typeName() != "ForEach") return false;
    const std::string& own = e.identity();
    // This guard keeps the substr below in range and the segment non-empty: an identity no longer
    // than the parent's plus one separator character has no item part.
    if (own.size() <= parent->identity().size() + 1) return false;
    const std::string segment = own.substr(parent->identity().size() + 1);
    // The item id is the part up to the first '#', so a segment "42#1" is compared as "42".
    return segment.substr(0, segment.find('#')) == id;
}

const ScrollLayout* scrollLayoutOf(const Element& e) {
    auto* c = e.nodeAs<ContainerNode>();
    return c ? detail::as<ScrollLayout>(c->layout.get()) : nullptr;
}

// Returns the offset along one axis that shows [start, start + length) of the content in a visible
// length `visible` currently scrolled to `current`.
CGFloat offsetFor(CGFloat start, CGFloat length, CGFloat visible, CGFloat current, std::optional<CGFloat> anchor) {
    // The point at fraction `anchor` of the target lands on the same fraction of the viewport.
    // With start 300, length 50, visible 200 and anchor 0.5 this gives 300 + 25 - 100 = 225.
    if (anchor) return start + *anchor * length - *anchor * visible;
    // Without an anchor the move is the smallest that shows the target. At offset 100 with 200
    // visible, a target at 280 of length 50 ends at 330, past 300, so the offset becomes 130. A
    // target longer than the viewport shows its start instead.
    if (start < current || length > visible) return start;
    if (start + length > current + visible) return start + length - visible;
    return current;
}

}  // namespace

// Works from the frames of the last layout: finds the first live element with the identity in
// arena order, walks up to its nearest scroll view and changes that view's stored offset. The
// request is recorded whether or not anything is found.
void HostImpl::scrollTo(const ViewID& id, std::optional<UnitPoint> anchor) {
    const Transaction& t = currentTransaction();
    ScrollRequest request{id, anchor, t.disablesAnimations ? std::nullopt : t.animation, false};
    const std::string text = id.text();
    const Element* target = nullptr;
    for (const auto& e : arena) {
        // The size check comes first because an element's index may lie past the end of `live`.
        if (e->index() < live.size() && live[e->index()] && hasIdentity(*e, text)) {
            target = e.get();
            break;
        }
    }
    const Element* scroll = target ? target->parent() : nullptr;
    while (scroll && !scrollLayoutOf(*scroll)) scroll = scroll->parent();
    // No target, or a target outside a scroll view, leaves the request recorded with `found`
    // false.
    if (!scroll) {
        scrollRequests.push_back(std::move(request));
        return;
    }
    request.found = true;
    scrollRequests.push_back(std::move(request));
    const ScrollLayout& layout = *scrollLayoutOf(*scroll);
    // Layer 0 is the scroll view's bare frame, inside its modifiers; the target uses its last
    // layer, so its padding and other modifiers scroll into view too.
    const CGRect* viewport = result.frame(*scroll, 0);
    const ElementFrames& tf = result.elements[target->index()];
    const CGRect* frame = result.frame(*target, tf.layers - 1);
    if (!viewport || !frame) return;
    ScrollState& state = memory.scrolls[scroll->identity()];
    CGPoint offset = state.offset;
    if (layout.axis == Axis::vertical) {
        // Frames already include the current scroll, so the content's origin is at minY - offset.
        // With a viewport at 100, offset 40 and a frame at 260, the target starts at 260 - 60 =
        // 200 in the content.
        const CGFloat start = frame->minY() - (viewport->minY() - offset.y);
        offset.y = offsetFor(start, frame->size.height, viewport->size.height, offset.y,
                             anchor ? std::optional<CGFloat>(anchor->y) : std::nullopt);
        // The inner max keeps the upper bound from going below 0, which std::clamp requires:
        // content of 500 in 200 allows 0 to 300, shorter content only 0.
        offset.y = std::clamp<CGFloat>(offset.y, 0, std::max<CGFloat>(0, state.content.height - viewport->size.height));
    } else {
        // Measured from the leading edge, which is the right one in right-to-left layouts.
        const bool rtl = scroll->environment().layoutDirection == LayoutDirection::rightToLeft;
        // In right-to-left the content's leading edge is at viewport maxX + offset: with 300, 20
        // and a frame ending at 220, the start is 100.
        const CGFloat start =
            rtl ? (viewport->maxX() + offset.x) - frame->maxX() : frame->minX() - (viewport->minX() - offset.x);
        offset.x = offsetFor(start, frame->size.width, viewport->size.width, offset.x,
                             anchor ? std::optional<CGFloat>(anchor->x) : std::nullopt);
        offset.x = std::clamp<CGFloat>(offset.x, 0, std::max<CGFloat>(0, state.content.width - viewport->size.width));
    }
    // An offset that did not really move signals nothing, which spares a needless state change.
    if (nearlyEqual(offset.x, state.offset.x) && nearlyEqual(offset.y, state.offset.y)) return;
    state.offset = offset;
    memory.signal->stateDidChange();
}

}  // namespace detail

void ScrollViewProxy::scrollTo(const ViewID& id, std::optional<UnitPoint> anchor) const {
    // The proxy does not keep the controller alive; once it is gone, the call does nothing.
    if (auto controller = controller_.lock()) controller->scrollTo(id, anchor);
}

View ScrollViewReader(std::function<View(const ScrollViewProxy&)> content) {
    return View(std::make_shared<detail::ScrollViewReaderNode>(std::move(content)));
}

const std::vector<ScrollRequest>& ViewHost::scrollRequests() const { return impl_->scrollRequests; }

CGPoint ViewHost::scrollOffset(const ViewRef& scrollView) const {
    // Uses find rather than operator[] so that a query for a view with no stored offset returns
    // zero without adding an entry.
    auto it = impl_->memory.scrolls.find(scrollView.element().identity());
    return it == impl_->memory.scrolls.end() ? CGPoint{} : it->second.offset;
}

// Stores the offset as given, with no clamping at this point, and then updates the host so that it
// takes effect.
void ViewHost::scroll(const ViewRef& scrollView, CGPoint offset) {
    impl_->memory.scrolls[scrollView.element().identity()].offset = offset;
    update();
}

}  // namespace DeclarativeUI
