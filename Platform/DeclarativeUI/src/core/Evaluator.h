// Evaluator: expands a view value into the element tree of a host (private).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "DeclarativeUI/Element.h"
#include "core/HostCore.h"

namespace DeclarativeUI::detail {

class Evaluator {
public:
    // `spare` (optional) holds emptied elements of an earlier tree, reused before new ones are made.
    Evaluator(HostMemory& memory, std::vector<std::unique_ptr<Element>>& arena, SpareElements* spare = nullptr)
        : memory_(memory), arena_(arena), spare_(spare), identities_(1) {}

    // Empties the elements of a tree no longer shown and keeps them in `spare` for the next tree, so
    // a host that evaluates again reuses their storage (and their identities' and lists' capacity)
    // instead of freeing it and allocating it anew.
    static void recycle(std::vector<std::unique_ptr<Element>>& elements, SpareElements& spare);
    // Recycles only the elements `shown` (by element index) does not mark, keeping the others in
    // `elements` in their order.
    static void recycleUnshown(std::vector<std::unique_ptr<Element>>& elements, const std::vector<bool>& shown,
                               SpareElements& spare);

    // Makes the root element and evaluates `view` as its child.
    Element* evaluateRoot(const View& view, std::shared_ptr<const EnvironmentValues> environment);
    // Evaluates `view` as a new child of `parent` (used for geometry-reader content during layout).
    void evaluateInto(Element* parent, const View& view, std::string_view segment);
    // Evaluates the first candidate of a ViewThatFits element not evaluated yet as its next child;
    // returns false when every candidate is (layout evaluates them as it tries them).
    bool evaluateNextCandidate(Element* fits);
    // Forgets the children of `parent` (they stay in the arena until the next evaluation).
    void clearChildren(Element* parent) { parent->children_.clear(); }

    // For nodes: adds an element for the node being evaluated, under the current parent.
    Element* addElement(ElementKind kind, const std::shared_ptr<const ViewNode>& node);
    // For nodes: evaluates a child of `parent` with the identity segment `segment`.
    void evaluateChild(Element* parent, const View& child, std::string_view segment);
    // For modified nodes.
    void evaluateModified(const View& content, const std::shared_ptr<const Modifier>& modifier);
    // For components.
    ComponentSlots& slotsFor(const std::string& identity);

    const EnvironmentValues& environment() const { return *cursor_.environment; }
    HostMemory& memory() { return memory_; }

private:
    // Lets go of what an element refers to, as when it was destroyed; only its storage stays.
    // Lists of attachments go to `spare` for the next tree's modifiers.
    static std::unique_ptr<Element> emptied(std::unique_ptr<Element> element, SpareElements& spare);

    struct Cursor {
        Element* parent = nullptr;
        std::size_t depth = 0;  // the identity being built is identities_[depth]
        std::shared_ptr<const EnvironmentValues> environment;
        // Whether `environment` was made (as a mutable copy) by the modifier being evaluated, so that
        // a modifier directly inside it may update it in place while nothing else holds it.
        bool ownsEnvironment = false;
    };
    std::string& identity() { return identities_[cursor_.depth]; }
    Element* newElement(ElementKind kind, std::shared_ptr<const ViewNode> node, Element* parent,
                        std::string_view identity, std::shared_ptr<const EnvironmentValues> environment);
    void applyModifier(Element* element, const std::shared_ptr<const Modifier>& modifier,
                       const std::shared_ptr<const EnvironmentValues>& outer);

    HostMemory& memory_;
    std::vector<std::unique_ptr<Element>>& arena_;
    SpareElements* spare_;
    Cursor cursor_;
    // The identity being built at each depth of the evaluation: a child's is built in its depth's
    // string, whose storage serves every later child at that depth instead of a new string each.
    std::vector<std::string> identities_;
    std::string attachmentIdentity_;  // built here for each attached view, to spare an allocation
};

}  // namespace DeclarativeUI::detail
