/*
 * Creates the nodes behind the basic views. Groups and conditionals become wrapper nodes whose
 * children carry names, while stacks, custom layouts and scroll views become container nodes that
 * pair a layout object with plain children. Geometry readers and fitting views have nodes of their
 * own because their content is settled later.
 */
#include "DeclarativeUI/Views.h"

#include "core/Nodes.h"
#include "layout/StackLayout.h"

namespace DeclarativeUI {

namespace {
// Names children by position, so the third is "2". Inserting a child at the front renames all that
// follow it.
std::vector<std::pair<std::string, View>> viewsIndexed(std::vector<View> children) {
    std::vector<std::pair<std::string, View>> out;
    out.reserve(children.size());
    for (std::size_t i = 0; i < children.size(); ++i) out.emplace_back(std::to_string(i), std::move(children[i]));
    return out;
}
View wrapper(std::string_view name, std::vector<std::pair<std::string, View>> children) {
    return View(std::make_shared<detail::WrapperNode>(name, std::move(children)));
}
}  // namespace

// All empty views share one node. It must be built without a default-constructed View, because
// that constructor calls this function and would re-enter the static's initialisation.
View EmptyView() {
    static const View empty = wrapper("EmptyView", {});
    return empty;
}

View AnyView(View view) { return wrapper("AnyView", {{"0", std::move(view)}}); }
View Group(std::vector<View> children) { return wrapper("Group", viewsIndexed(std::move(children))); }
// Both views are already built when this is called, but just the chosen one is kept. The different
// names tell the branches apart even when their views have the same type.
View ifElse(bool condition, View whenTrue, View whenFalse) {
    return condition ? wrapper("ConditionalContent", {{"T", std::move(whenTrue)}})
                     : wrapper("ConditionalContent", {{"F", std::move(whenFalse)}});
}
View ifThen(bool condition, View view) { return ifElse(condition, std::move(view), EmptyView()); }

// Children are named by id and not by position, so an item keeps its name when it moves in the
// list. Ids with equal text give equal names.
View ForEachErased(std::vector<std::pair<ViewID, View>> items) {
    std::vector<std::pair<std::string, View>> children;
    children.reserve(items.size());
    for (auto& [id, view] : items) children.emplace_back(id.text(), std::move(view));
    return wrapper("ForEach", std::move(children));
}

View HStack(std::vector<View> children) { return HStack(HStackOptions{}, std::move(children)); }
// The alignment option applies across the axis; the one along it is fixed at center.
View HStack(HStackOptions o, std::vector<View> children) {
    return View(std::make_shared<detail::ContainerNode>(
        std::make_shared<detail::StackLayout>(Axis::horizontal, HorizontalAlignment::center, o.alignment, o.spacing),
        std::move(children)));
}
View VStack(std::vector<View> children) { return VStack(VStackOptions{}, std::move(children)); }
View VStack(VStackOptions o, std::vector<View> children) {
    return View(std::make_shared<detail::ContainerNode>(
        std::make_shared<detail::StackLayout>(Axis::vertical, o.alignment, VerticalAlignment::center, o.spacing),
        std::move(children)));
}
View ZStack(std::vector<View> children) { return ZStack(Alignment::center(), std::move(children)); }
View ZStack(Alignment alignment, std::vector<View> children) {
    return View(std::make_shared<detail::ContainerNode>(std::make_shared<detail::ZStackLayout>(alignment),
                                                        std::move(children)));
}

View CustomLayout(std::shared_ptr<const Layout> layout, std::vector<View> children) {
    return View(std::make_shared<detail::ContainerNode>(std::move(layout), std::move(children)));
}

View ScrollView(View content, Axis axis, ScrollIndicators indicators) {
    return View(std::make_shared<detail::ContainerNode>(std::make_shared<detail::ScrollLayout>(axis, indicators),
                                                        std::vector<View>{std::move(content)}));
}

View Spacer(std::optional<CGFloat> minLength) { return View(std::make_shared<detail::SpacerNode>(minLength)); }

CGRect GeometryProxy::frame(const CoordinateSpace& space) const {
    switch (space.kind()) {
        case CoordinateSpace::Kind::global:
            return global_;
        case CoordinateSpace::Kind::local:
            return CGRect({0, 0}, size_);
        case CoordinateSpace::Kind::named:
            for (const auto& [name, rect] : named_) {
                if (name == space.name()) {
                    // With a global origin of (30, 50) and the named space at (10, 20), the result
                    // starts at (20, 30).
                    return CGRect({global_.origin.x - rect.origin.x, global_.origin.y - rect.origin.y}, size_);
                }
            }
            // An unknown name falls back to the global frame.
            return global_;
    }
    return global_;
}

View GeometryReader(std::function<View(const GeometryProxy&)> content) {
    return View(std::make_shared<detail::GeometryReaderNode>(std::move(content)));
}

// The candidates are stored unevaluated; Evaluator::evaluateNextCandidate works through them one
// at a time.
View ViewThatFits(std::vector<View> children, FitAxes axes) {
    return View(std::make_shared<detail::ViewThatFitsNode>(std::move(children), axes));
}

}  // namespace DeclarativeUI
