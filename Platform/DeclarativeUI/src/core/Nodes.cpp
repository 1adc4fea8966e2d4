/*
 * Turns each kind of view node into elements through the Evaluator, which a node calls back to add
 * its own element and descend into its children. Wrappers and containers recurse at once, leaves
 * stop at one element, and the two nodes whose content depends on layout add only an empty
 * container.
 */
#include "core/Nodes.h"

#include "core/Evaluator.h"

namespace DeclarativeUI {

ViewNode::~ViewNode() = default;

namespace detail {

// Adds no element itself: the evaluator gets content and modifier together and decides what they
// become.
void ModifiedNode::evaluate(Evaluator& evaluator, const std::shared_ptr<const ViewNode>&) const {
    evaluator.evaluateModified(content, modifier);
}

void WrapperNode::evaluate(Evaluator& evaluator, const std::shared_ptr<const ViewNode>& self) const {
    // The element must exist before the loop, because each child is evaluated under it.
    Element* e = evaluator.addElement(ElementKind::wrapper, self);
    for (const auto& [segment, child] : children) evaluator.evaluateChild(e, child, segment);
}

void ContainerNode::evaluate(Evaluator& evaluator, const std::shared_ptr<const ViewNode>& self) const {
    Element* e = evaluator.addElement(ElementKind::container, self);
    // The segment is the child's index, so inserting a child at the front shifts the segments of
    // those after it.
    for (std::size_t i = 0; i < children.size(); ++i) evaluator.evaluateChild(e, children[i], std::to_string(i));
}

void LeafNode::evaluate(Evaluator& evaluator, const std::shared_ptr<const ViewNode>& self) const {
    evaluator.addElement(ElementKind::leaf, self);
}

std::optional<std::pair<CGFloat, CGFloat>> LeafNode::baselines(CGSize, const LeafContext&) const {
    return std::nullopt;
}

CGSize SpacerNode::sizeThatFits(const ProposedViewSize& p, const LeafContext& context) const {
    const CGFloat min = minLength.value_or(defaultSpacing);
    // The minimum wins over a smaller proposal, and stands in for a missing one: with a minLength
    // of 20, proposals of 50, 5 and none give 50, 20 and 20.
    auto along = [&](std::optional<CGFloat> proposed) { return std::max(min, proposed.value_or(min)); };
    // Zero across the stack's axis keeps a spacer from adding to the stack's thickness.
    if (context.stackAxis == Axis::horizontal) return {along(p.width), 0};
    if (context.stackAxis == Axis::vertical) return {0, along(p.height)};
    return {along(p.width), along(p.height)};
}

void GeometryReaderNode::evaluate(Evaluator& evaluator, const std::shared_ptr<const ViewNode>& self) const {
    // The content is evaluated during layout, once the reader's size is known.
    evaluator.addElement(ElementKind::container, self);
}

// The list keeps a plain pointer that owns nothing, so an entry must not be used after its element
// is gone.
void ViewThatFitsNode::evaluate(Evaluator& evaluator, const std::shared_ptr<const ViewNode>& self) const {
    // The candidates are evaluated during layout as they are tried, in order: those after the one
    // that fits are never built.
    evaluator.memory().fittingContainers.push_back(evaluator.addElement(ElementKind::container, self));
}

}  // namespace detail
}  // namespace DeclarativeUI
