// Element: one node of an evaluated view tree (what a `ViewHost` built from a view value).
//
// Components are expanded (their body is a child), environment values are resolved, and every
// modifier is listed in application order (innermost first). Elements are owned by their host and
// stay valid until the host evaluates again. Tests query them through `ViewRef` (ViewRef.h).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "DeclarativeUI/Environment.h"
#include "DeclarativeUI/Modifier.h"
#include "DeclarativeUI/View.h"

namespace DeclarativeUI {

namespace detail {
class Evaluator;

// Returns `p` as a T, or null when it is something else. For a final T the dynamic type can only be
// T itself, so one comparison of type identities answers what a full cast's walk of the hierarchy
// would: the host's passes ask this for every modifier of every element.
template <class T, class B>
const T* as(const B* p) {
    if constexpr (std::is_final_v<T>) {
        return p && typeid(*p) == typeid(T) ? static_cast<const T*>(p) : nullptr;
    } else {
        return dynamic_cast<const T*>(p);
    }
}
}  // namespace detail

enum class ElementKind {
    leaf,       // Text, Image, shapes, colours, spacers: sized by the node itself
    container,  // stacks, custom layouts, geometry readers: sized by a layout
    wrapper,    // components, groups, ForEach, AnyView, conditional content: pass their children through
};

class Element;

// A modifier as applied to an element, with the elements evaluated from its attached views.
struct AppliedModifier {
    std::shared_ptr<const Modifier> modifier;
    std::vector<Element*> attachments;
};

class Element {
public:
    ElementKind kind() const { return kind_; }
    // Returns the node's type name ("Text", "HStack", a component's unqualified type name).
    std::string_view typeName() const { return node_->typeName(); }
    const ViewNode& node() const { return *node_; }
    // Returns the node as N, or null when it is another kind of node.
    template <class N>
    const N* nodeAs() const {
        return detail::as<N>(node_.get());
    }
    // Returns whether the element is a component of type C.
    template <class C>
    bool isComponent() const {
        return node_->componentType() == typeid(C);
    }

    const std::vector<AppliedModifier>& modifiers() const { return modifiers_; }
    // Returns the outermost modifier of type M, or null.
    template <class M>
    const M* modifier() const {
        for (auto it = modifiers_.rbegin(); it != modifiers_.rend(); ++it) {
            if (auto* m = detail::as<M>(it->modifier.get())) return m;
        }
        return nullptr;
    }
    // Returns every modifier of type M, innermost first.
    template <class M>
    std::vector<const M*> modifiersOf() const {
        std::vector<const M*> out;
        for (const auto& a : modifiers_) {
            if (auto* m = detail::as<M>(a.modifier.get())) out.push_back(m);
        }
        return out;
    }

    const std::vector<Element*>& children() const { return children_; }
    const Element* parent() const { return parent_; }
    // Returns the environment the element's node saw (after all its modifiers).
    const EnvironmentValues& environment() const { return *environment_; }
    // Returns the structural identity path ("/0/1/i:3").
    const std::string& identity() const { return identity_; }
    // Returns the element's dense index in its host (used to look up layout results).
    std::size_t index() const { return index_; }
    // Returns whether the element is evaluated from an attached view (background, overlay, mask).
    bool isAttachment() const { return isAttachment_; }
    // Returns how many of its candidates a ViewThatFits has evaluated (the ones layout tried).
    std::size_t evaluatedCandidates() const { return candidates_; }

private:
    friend class detail::Evaluator;
    ElementKind kind_ = ElementKind::leaf;
    std::shared_ptr<const ViewNode> node_;
    std::vector<AppliedModifier> modifiers_;
    std::vector<Element*> children_;
    Element* parent_ = nullptr;
    std::shared_ptr<const EnvironmentValues> environment_;
    std::string identity_;
    std::size_t index_ = 0;
    // How many of its node's candidates a ViewThatFits has evaluated: they are evaluated as layout
    // tries them, in order.
    std::size_t candidates_ = 0;
    bool isAttachment_ = false;
};

}  // namespace DeclarativeUI
