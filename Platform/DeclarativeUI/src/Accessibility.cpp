/*
 * Turns the element tree of a view host into a flat list of accessibility elements, and builds the
 * view modifiers that feed it. The modifiers only record facts; nothing is worked out until
 * accessibilityElements walks the tree from the root. For each live, visible element the walk asks
 * ownOf what the view says by itself, then either emits an item, with or without its descendants
 * folded in, or passes straight on to the children. Items come out in drawing order and carry
 * copies of the action closures, which perform later runs by name.
 */
#include "DeclarativeUI/Accessibility.h"

#include "DeclarativeUI/Modifiers.h"
#include "DeclarativeUI/ViewHost.h"
#include "core/Leaves.h"

namespace DeclarativeUI {

View View::accessibilityHint(std::string hint) const {
    return modified(std::make_shared<const AccessibilityHintModifier>(std::move(hint)));
}
View View::accessibilityAddTraits(AccessibilityTraits traits) const {
    return modified(std::make_shared<const AccessibilityTraitsModifier>(traits, AccessibilityTraits::none()));
}
View View::accessibilityRemoveTraits(AccessibilityTraits traits) const {
    return modified(std::make_shared<const AccessibilityTraitsModifier>(AccessibilityTraits::none(), traits));
}
View View::accessibilityAction(AccessibilityActionKind kind, std::function<void()> action) const {
    return modified(std::make_shared<const AccessibilityActionModifier>(kind, std::string(), std::move(action)));
}
// No kind is stored here, so ownOf takes the name as it stands. An action named "activate"
// therefore cannot be told from a default action in the finished list.
View View::accessibilityAction(std::string name, std::function<void()> action) const {
    return modified(
        std::make_shared<const AccessibilityActionModifier>(std::nullopt, std::move(name), std::move(action)));
}
View View::flipsForRightToLeftLayoutDirection(bool enabled) const {
    return modified(std::make_shared<const FlipsForRightToLeftModifier>(enabled));
}

std::vector<std::string> AccessibilityElement::actionNames() const {
    std::vector<std::string> out;
    for (const auto& [name, action] : actions) out.push_back(name);
    return out;
}

// Runs the first action with this name; a later duplicate is not reached. An entry whose function
// is empty still counts as found, so true means that the name exists, not that something ran.
bool AccessibilityElement::perform(std::string_view name) const {
    for (const auto& [n, action] : actions) {
        if (n == name) {
            if (action) action();
            return true;
        }
    }
    return false;
}

namespace {

std::string kindName(AccessibilityActionKind kind) {
    switch (kind) {
        case AccessibilityActionKind::defaultAction:
            return "activate";
        case AccessibilityActionKind::escape:
            return "escape";
        case AccessibilityActionKind::magicTap:
            return "magicTap";
    }
    // A value that matches no case falls back to the name of the default action.
    return "activate";
}

// One hiding modifier is enough: an AccessibilityHiddenModifier with hidden false does not cancel
// another one with hidden true.
bool isHidden(const Element& e) {
    if (e.modifier<HiddenModifier>()) return true;
    for (const auto* m : e.modifiersOf<AccessibilityHiddenModifier>()) {
        if (m->hidden) return true;
    }
    return false;
}

// What one view contributes by itself (its own node and modifiers).
struct Own {
    std::optional<std::string> label;
    bool speaks = false;  // a leaf or control that is an element on its own
    AccessibilityTraits traits;
    std::vector<std::pair<std::string, std::function<void()>>> actions;
};

// The node's own facts are set first and the modifiers are applied after them, so a label modifier
// replaces the string of a text, while extra actions line up behind the button's own.
Own ownOf(const Element& e) {
    Own own;
    if (auto* t = e.nodeAs<detail::TextNode>()) {
        own.label = t->text;
        own.speaks = true;
        own.traits = AccessibilityTraits::isStaticText();
    } else if (auto* i = e.nodeAs<detail::ImageNode>()) {
        own.label = i->data.name;
        own.speaks = true;
        own.traits = AccessibilityTraits::isImage();
    } else if (auto* b = e.nodeAs<detail::ButtonNode>()) {
        own.speaks = true;
        own.traits = AccessibilityTraits::isButton();
        // A disabled button stays in the list as a button, but this adds no "activate" action for
        // it.
        if (e.environment().isEnabled && b->action) own.actions.emplace_back("activate", b->action);
    } else if (e.nodeAs<detail::LinkNode>()) {
        // A link, like a button, gets no label here; visit takes it from the texts inside.
        own.speaks = true;
        own.traits = AccessibilityTraits::isLink();
    }
    for (const AppliedModifier& m : e.modifiers()) {
        const Modifier* mod = m.modifier.get();
        if (auto* l = dynamic_cast<const AccessibilityLabelModifier*>(mod)) {
            own.label = l->label;
            own.speaks = true;
        } else if (auto* t = dynamic_cast<const AccessibilityTraitsModifier*>(mod)) {
            // Works on the traits gathered so far, so the order of the modifiers counts: a trait
            // added and then removed is gone, one removed and then added stays.
            own.traits = (own.traits | t->added).removing(t->removed);
        } else if (auto* a = dynamic_cast<const AccessibilityActionModifier*>(mod)) {
            own.actions.emplace_back(a->kind ? kindName(*a->kind) : a->actionName, a->action);
        }
    }
    return own;
}

// Each match overwrites the one before, so for value, hint and identifier the last modifier in the
// list wins.
void addModifierFacts(const Element& e, AccessibilityElement& out) {
    for (const AppliedModifier& m : e.modifiers()) {
        const Modifier* mod = m.modifier.get();
        if (auto* v = dynamic_cast<const AccessibilityValueModifier*>(mod)) out.value = v->value;
        if (auto* h = dynamic_cast<const AccessibilityHintModifier*>(mod)) out.hint = h->hint;
        if (auto* i = dynamic_cast<const AccessibilityIdentifierModifier*>(mod)) out.identifier = i->identifier;
    }
}

struct Walker {
    const ViewHost& host;
    std::vector<AccessibilityElement>& out;

    // Visits the children and attachments of `e` in drawing order: backgrounds, content, overlays.
    template <class F>
    void eachInside(const Element& e, F&& f) {
        // The modifiers are scanned twice because background attachments must come before the
        // children and overlay attachments after them. Attachments of other kinds of modifier are
        // not visited.
        for (const AppliedModifier& m : e.modifiers()) {
            if (dynamic_cast<const BackgroundModifier*>(m.modifier.get())) {
                for (const Element* a : m.attachments) f(*a);
            }
        }
        for (const Element* c : e.children()) f(*c);
        for (const AppliedModifier& m : e.modifiers()) {
            if (dynamic_cast<const OverlayModifier*>(m.modifier.get())) {
                for (const Element* a : m.attachments) f(*a);
            }
        }
    }

    // Folds everything inside `e` into `into` (labels joined, traits and actions taken).
    void combine(const Element& e, AccessibilityElement& into, std::vector<std::string>& labels) {
        // Stopping here drops the whole subtree, so a visible text inside a hidden stack adds
        // nothing to the combined label.
        if (!ViewRef(&host, &e).isLive() || isHidden(e)) return;
        const Own own = ownOf(e);
        if (own.label && !own.label->empty()) labels.push_back(*own.label);
        for (const auto& a : own.actions) into.actions.push_back(a);
        // The first value and the first hint found win, the item's own before those of its
        // descendants. A descendant's identifier is not passed up.
        if (into.value.empty() || into.hint.empty()) {
            AccessibilityElement facts{into.view};
            addModifierFacts(e, facts);
            if (into.value.empty()) into.value = facts.value;
            if (into.hint.empty()) into.hint = facts.hint;
        }
        // The label itself and this view's own actions were already taken above; the actions of
        // the views inside are left out along with their labels.
        if (own.label && own.speaks && e.modifier<AccessibilityLabelModifier>())
            return;  // a label replaces what is inside
        eachInside(e, [&](const Element& c) { combine(c, into, labels); });
    }

    // Decides whether one element becomes an item or is passed through. A text or a button emits
    // an item and ends the descent, while a plain stack emits nothing and hands over to its
    // children.
    void visit(const Element& e) {
        if (!ViewRef(&host, &e).isLive() || isHidden(e)) return;
        const auto* grouping = e.modifier<AccessibilityElementModifier>();
        const Own own = ownOf(e);
        if (grouping || own.speaks) {
            AccessibilityElement item{ViewRef(&host, &e)};
            item.traits = own.traits;
            item.actions = own.actions;
            addModifierFacts(e, item);
            item.frame = item.view.frame();
            const bool labelled = e.modifier<AccessibilityLabelModifier>() != nullptr;
            // A speaking view without a grouping modifier combines its contents. That is how a
            // button with the text "Save" gets its label, since ownOf leaves a button's label
            // unset.
            const auto behavior = grouping ? grouping->children : AccessibilityChildBehavior::combine;
            if (labelled || behavior == AccessibilityChildBehavior::ignore) {
                item.label = own.label.value_or("");
            } else if (behavior == AccessibilityChildBehavior::combine) {
                std::vector<std::string> labels;
                if (own.label && !own.label->empty()) labels.push_back(*own.label);
                eachInside(e, [&](const Element& c) { combine(c, item, labels); });
                // Labels "Mail" and "3 new" become "Mail, 3 new"; with no labels the item's label
                // stays empty.
                for (std::size_t i = 0; i < labels.size(); ++i) item.label += (i ? ", " : "") + labels[i];
            }
            // Tested apart from the label branches, so a labelled container keeps its label and
            // still lists its children. It is pushed before the descent and so comes ahead of
            // them.
            if (behavior == AccessibilityChildBehavior::contain) {
                out.push_back(std::move(item));
                eachInside(e, [&](const Element& c) { visit(c); });
                return;
            }
            out.push_back(std::move(item));
            return;
        }
        eachInside(e, [&](const Element& c) { visit(c); });
    }
};

}  // namespace

// The root element itself is visited like any other, so it yields an item only if it is grouped or
// speaks.
std::vector<AccessibilityElement> accessibilityElements(const ViewHost& host) {
    std::vector<AccessibilityElement> out;
    Walker walker{host, out};
    walker.visit(host.root().element());
    return out;
}

}  // namespace DeclarativeUI
