/*
 * Answers questions about an evaluated view tree by combining an element with the layout result of
 * its host. A ViewRef pairs the two, and may name a layer, so navigation and searches just build
 * new references over the same tree. Searches by type, text, identifier or link all run through
 * one recursive walk, with a predicate deciding what matches. Frames and liveness are read from
 * the host's layout at the time of the call, so answers can change after a new layout. describe
 * prints the tree by the same queries.
 */
#include "DeclarativeUI/ViewRef.h"

#include <sstream>

#include "DeclarativeUI/Modifiers.h"
#include "DeclarativeUI/ViewHost.h"
#include "core/Leaves.h"
#include "layout/LayoutEngine.h"

namespace DeclarativeUI {

// Without a chosen layer the outermost one is used, whose number equals the modifier count.
std::optional<CGRect> ViewRef::frame() const { return frame(layer_.value_or(element_->modifiers().size())); }

std::optional<CGRect> ViewRef::frame(std::size_t layer) const {
    const auto& result = host_->layoutResult();
    if (const CGRect* f = result.frame(*element_, layer)) return *f;
    // Wrappers laid out through their children: the union of the children's frames.
    if (element_->kind() != ElementKind::wrapper || !isLive()) return std::nullopt;
    std::optional<CGRect> u;
    for (const Element* c : element_->children()) {
        // Each child reports its own outermost frame, so nested wrappers resolve recursively.
        // Children without a frame are skipped, and the result stays empty when none has one.
        if (auto f = ViewRef(host_, c).frame()) u = u ? u->unionWith(*f) : *f;
    }
    return u;
}

// An element without a frame is still live when some descendant has one, as with wrappers.
// Attachments are not searched.
bool ViewRef::isLive() const {
    const auto& result = host_->layoutResult();
    if (result.frame(*element_, 0)) return true;
    for (const Element* c : element_->children()) {
        if (ViewRef(host_, c).isLive()) return true;
    }
    return false;
}

std::optional<std::string> ViewRef::text() const {
    if (auto* t = element_->nodeAs<detail::TextNode>()) return t->text;
    return std::nullopt;
}

std::optional<Color> ViewRef::runColor(std::size_t offset) const {
    const auto* t = element_->nodeAs<detail::TextNode>();
    if (t == nullptr) return std::nullopt;
    for (const auto& run : t->runs) {
        // The end is exclusive: a run starting at 3 with length 2 covers offsets 3 and 4. An
        // offset outside every run yields no colour.
        if (run.start <= offset && offset < run.start + run.length) return run.color;
    }
    return std::nullopt;
}

std::optional<ViewRef::DrawnText> ViewRef::drawnText() const {
    const auto* t = element_->nodeAs<detail::TextNode>();
    // Layer 0 is the text's own frame, before its modifiers add to it, and so the space the text
    // has to fit.
    const CGRect* frame = t ? host_->layoutResult().frame(*element_, 0) : nullptr;
    if (frame == nullptr) return std::nullopt;
    // As the renderer fits it: the text offered exactly its frame.
    const detail::LeafContext context{element_->environment(), host_->textMeasurer(), std::nullopt};
    const auto fitted = t->fit(ProposedViewSize::from(frame->size), context);
    return DrawnText{fitted.measurement, fitted.scale};
}

std::optional<std::string> ViewRef::linkDestination() const {
    if (auto* l = element_->nodeAs<detail::LinkNode>()) return l->destination;
    return std::nullopt;
}

// Points into the element's node, so it is valid only as long as that node; buttonIntent does the
// same.
const Image::Data* ViewRef::image() const {
    if (auto* i = element_->nodeAs<detail::ImageNode>()) return &i->data;
    return nullptr;
}

const std::any* ViewRef::buttonIntent() const {
    if (auto* b = element_->nodeAs<detail::ButtonNode>()) return &b->intent;
    return nullptr;
}

std::optional<ViewRef> ViewRef::parent() const {
    if (!element_->parent()) return std::nullopt;
    return ViewRef(host_, element_->parent());
}

std::vector<ViewRef> ViewRef::children() const {
    std::vector<ViewRef> out;
    for (const Element* c : element_->children()) out.emplace_back(host_, c);
    return out;
}

std::vector<ViewRef> ViewRef::attachments() const {
    std::vector<ViewRef> out;
    for (const auto& m : element_->modifiers()) {
        for (const Element* a : m.attachments) {
            // Returns the children of each attachment's root element, not the root itself, in
            // modifier order.
            for (const Element* c : a->children()) out.emplace_back(host_, c);
        }
    }
    return out;
}

namespace {
// Visits the element itself, then its backgrounds, then its children, then all other attachments,
// and `out` keeps that order. Changing it changes which match `find` returns. Unlike
// attachments(), it also tests the attachment's root element.
void walk(const ViewHost* host, const Element* e, const std::function<bool(const ViewRef&)>& pred,
          std::vector<ViewRef>& out, bool firstOnly) {
    // After the first match the calls still pending on the stack end here, so a single search does
    // not visit the rest of the tree.
    if (firstOnly && !out.empty()) return;
    const ViewRef ref(host, e);
    if (pred(ref)) {
        out.push_back(ref);
        if (firstOnly) return;
    }
    for (const auto& m : e->modifiers()) {
        if (!detail::as<BackgroundModifier>(m.modifier.get()) &&
            !detail::as<ContainerBackgroundModifier>(m.modifier.get())) {
            continue;
        }
        for (const Element* a : m.attachments) walk(host, a, pred, out, firstOnly);
    }
    for (const Element* c : e->children()) walk(host, c, pred, out, firstOnly);
    for (const auto& m : e->modifiers()) {
        if (detail::as<BackgroundModifier>(m.modifier.get()) ||
            detail::as<ContainerBackgroundModifier>(m.modifier.get())) {
            continue;
        }
        for (const Element* a : m.attachments) walk(host, a, pred, out, firstOnly);
    }
}
}  // namespace

std::vector<ViewRef> ViewRef::findAll(const std::function<bool(const ViewRef&)>& predicate) const {
    std::vector<ViewRef> out;
    walk(host_, element_, predicate, out, false);
    return out;
}

std::optional<ViewRef> ViewRef::find(const std::function<bool(const ViewRef&)>& predicate) const {
    std::vector<ViewRef> out;
    // Gives the same view as the first entry of findAll, but stops walking once it is found.
    walk(host_, element_, predicate, out, true);
    if (out.empty()) return std::nullopt;
    return out.front();
}

std::vector<ViewRef> ViewRef::findAll(std::string_view typeName) const {
    return findAll([typeName](const ViewRef& r) { return r.typeName() == typeName; });
}

std::optional<ViewRef> ViewRef::find(std::string_view typeName) const {
    return find([typeName](const ViewRef& r) { return r.typeName() == typeName; });
}

std::optional<ViewRef> ViewRef::findText(std::string_view text) const {
    // An absent text equals no string, so searching for an empty text does not match views that
    // have no text at all.
    return find([text](const ViewRef& r) { return r.text() == text; });
}

std::optional<ViewRef> ViewRef::findIdentifier(std::string_view identifier) const {
    auto layerOf = [identifier](const Element& e) -> std::optional<std::size_t> {
        const auto& mods = e.modifiers();
        // Searched from the outside in, so the outermost matching modifier wins. The identifier at
        // index 1 of four modifiers gives layer 2, and frame() on the result then leaves out what
        // the two outer modifiers add.
        for (std::size_t i = mods.size(); i-- > 0;) {
            auto* m = detail::as<AccessibilityIdentifierModifier>(mods[i].modifier.get());
            if (m && m->identifier == identifier) return i + 1;
        }
        return std::nullopt;
    };
    auto found = find([&](const ViewRef& r) { return layerOf(r.element()).has_value(); });
    if (!found) return std::nullopt;
    // The layer is worked out again because the walk only hands back plain references without one;
    // the predicate has already shown that it exists.
    return ViewRef(host_, &found->element(), *layerOf(found->element()));
}

std::optional<ViewRef> ViewRef::findLink(std::string_view destination) const {
    return find([destination](const ViewRef& r) { return r.linkDestination() == destination; });
}

std::vector<std::string> ViewRef::texts() const {
    std::vector<std::string> out;
    // Texts that layout did not place are left out, so the list holds what is laid out, in walk
    // order.
    for (const auto& r : findAll([](const ViewRef& r) { return r.text().has_value() && r.isLive(); })) {
        out.push_back(*r.text());
    }
    return out;
}

namespace {
// Writes one line per view, indented two spaces per depth. Attached views follow a line with "@",
// before the children: for a view at depth 1 the mark is indented by 4, the attached view by 6 and
// a child by 4.
void describeInto(const ViewRef& r, int depth, std::ostringstream& os) {
    os << std::string(static_cast<std::size_t>(depth) * 2, ' ') << r.typeName();
    if (auto t = r.text()) os << " \"" << *t << '"';
    for (const auto& m : r.element().modifiers()) os << " ." << m.modifier->name();
    // Views without a frame are still listed, just with no frame after their modifiers.
    if (auto f = r.frame()) os << ' ' << *f;
    os << '\n';
    for (const auto& a : r.attachments()) {
        os << std::string(static_cast<std::size_t>(depth + 1) * 2, ' ') << "@\n";
        describeInto(a, depth + 2, os);
    }
    for (const auto& c : r.children()) describeInto(c, depth + 1, os);
}
}  // namespace

std::string ViewRef::describe() const {
    std::ostringstream os;
    describeInto(*this, 0, os);
    return os.str();
}

}  // namespace DeclarativeUI
