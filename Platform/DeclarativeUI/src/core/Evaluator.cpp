/*
 * Turns a tree of view nodes into a tree of elements with an identity, an environment and a list
 * of applied modifiers. A cursor carries the current parent, depth and environment: evaluateChild
 * moves it down one level and puts it back, and nodes add elements under it. The arena owns the
 * elements, the links between them are raw pointers, and emptied elements can be reused through
 * SpareElements. Component state lives in the evaluator's memory under the identity string, so it
 * outlasts the elements, and Context gives a component's body access to it.
 */
#include "core/Evaluator.h"

#include <cxxabi.h>

#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Modifiers.h"
#include "DeclarativeUI/TextMeasurer.h"
#include "core/Nodes.h"

namespace DeclarativeUI::detail {

namespace {

// The node of holder elements: the root and each attached view.
class HolderNode final : public ViewNode {
public:
    explicit HolderNode(std::string_view name) : name_(name) {}
    std::string_view typeName() const override { return name_; }
    void evaluate(Evaluator&, const std::shared_ptr<const ViewNode>&) const override {}

private:
    // Does not own its text, so the name must outlive the node; the two uses below pass string
    // literals.
    std::string_view name_;
};

// A single shared node, which lets applyModifier recognise the root by comparing pointers.
const std::shared_ptr<const ViewNode>& rootNode() {
    static const std::shared_ptr<const ViewNode> node = std::make_shared<HolderNode>("Root");
    return node;
}

const std::shared_ptr<const ViewNode>& attachmentNode() {
    static const std::shared_ptr<const ViewNode> node = std::make_shared<HolderNode>("Attachment");
    return node;
}

}  // namespace

// Prefers the element that had this index before, so a tree of unchanged shape gets back elements
// whose buffers already fit. A taken slot is left null, after which any extra will do; nullptr
// tells the caller to allocate.
std::unique_ptr<Element> SpareElements::take(std::size_t index) {
    if (index < byIndex_.size() && byIndex_[index]) return std::move(byIndex_[index]);
    if (extra_.empty()) return nullptr;
    std::unique_ptr<Element> element = std::move(extra_.back());
    extra_.pop_back();
    return element;
}

// The element must not be null and must still have its old index. When elements from two trees
// share an index, the second goes to the extras.
void SpareElements::keep(std::unique_ptr<Element> element) {
    const std::size_t index = element->index();
    if (index >= byIndex_.size()) byIndex_.resize(index + 1);
    if (byIndex_[index]) {
        extra_.push_back(std::move(element));
    } else {
        byIndex_[index] = std::move(element);
    }
}

std::vector<Element*> SpareElements::takeAttachmentList() {
    if (attachmentLists_.empty()) return {};
    std::vector<Element*> list = std::move(attachmentLists_.back());
    attachmentLists_.pop_back();
    return list;
}

// Clearing drops the pointers but keeps the vector's capacity, which is what makes the list worth
// keeping.
void SpareElements::keepAttachmentList(std::vector<Element*> list) {
    list.clear();
    attachmentLists_.push_back(std::move(list));
}

// The new element is owned by the arena but linked to nothing: the caller has to add it to a
// parent's children or to a modifier's attachments. Its index is its position in the arena at
// creation, so it must be read before the push.
Element* Evaluator::newElement(ElementKind kind, std::shared_ptr<const ViewNode> node, Element* parent,
                               std::string_view identity, std::shared_ptr<const EnvironmentValues> environment) {
    std::unique_ptr<Element> element = spare_ ? spare_->take(arena_.size()) : nullptr;
    if (!element) element = std::make_unique<Element>();
    element->kind_ = kind;
    element->node_ = std::move(node);
    element->parent_ = parent;
    element->identity_.assign(identity);
    element->environment_ = std::move(environment);
    element->index_ = arena_.size();
    // emptied leaves these two fields alone, so a reused element would otherwise carry them over
    // from its previous use.
    element->candidates_ = 0;
    element->isAttachment_ = false;
    Element* raw = element.get();
    arena_.push_back(std::move(element));
    return raw;
}

// Releases what the element shares and empties its containers in place, so that they can keep
// their memory. index_ is deliberately left, as keep files the element by it.
std::unique_ptr<Element> Evaluator::emptied(std::unique_ptr<Element> element, SpareElements& spare) {
    element->node_.reset();
    for (AppliedModifier& m : element->modifiers_) {
        // Clearing modifiers_ destroys the attachment lists, so those that have allocated memory
        // are rescued first.
        if (m.attachments.capacity() > 0) spare.keepAttachmentList(std::move(m.attachments));
    }
    element->modifiers_.clear();
    element->children_.clear();
    element->parent_ = nullptr;
    element->environment_.reset();
    element->identity_.clear();
    return element;
}

void Evaluator::recycle(std::vector<std::unique_ptr<Element>>& elements, SpareElements& spare) {
    for (auto& element : elements) spare.keep(emptied(std::move(element), spare));
    elements.clear();
}

void Evaluator::recycleUnshown(std::vector<std::unique_ptr<Element>>& elements, const std::vector<bool>& shown,
                               SpareElements& spare) {
    for (auto& element : elements) {
        // An index past the end of shown counts as not shown. Moving the element out leaves a null
        // entry, which the erase below removes; the survivors keep their order and index, though
        // their positions may shift.
        const std::size_t index = element->index();
        if (index >= shown.size() || !shown[index]) spare.keep(emptied(std::move(element), spare));
    }
    std::erase(elements, nullptr);
}

Element* Evaluator::evaluateRoot(const View& view, std::shared_ptr<const EnvironmentValues> environment) {
    // The root's identity is empty, so the view below it gets "/0".
    Element* root = newElement(ElementKind::wrapper, rootNode(), nullptr, "", environment);
    evaluateChild(root, view, "0");
    return root;
}

// Adds a view under an element that already exists. The parent's stored environment and identity
// are used, whatever the cursor holds at the time.
void Evaluator::evaluateInto(Element* parent, const View& view, std::string_view segment) {
    evaluateChild(parent, view, segment);
}

// Evaluates one more candidate per call and returns false once none is left or when the element's
// node is of another kind. The counter moves on before evaluation, and the candidate's index is
// its identity segment.
bool Evaluator::evaluateNextCandidate(Element* fits) {
    const auto* node = fits->nodeAs<ViewThatFitsNode>();
    if (!node || fits->candidates_ >= node->children.size()) return false;
    const std::size_t i = fits->candidates_++;
    evaluateChild(fits, node->children[i], std::to_string(i));
    return true;
}

Element* Evaluator::addElement(ElementKind kind, const std::shared_ptr<const ViewNode>& node) {
    Element* e = newElement(kind, node, cursor_.parent, identity(), cursor_.environment);
    cursor_.parent->children_.push_back(e);
    return e;
}

void Evaluator::evaluateChild(Element* parent, const View& child, std::string_view segment) {
    // Everything that depends on the level is saved here and restored at the end, so a node can
    // evaluate several children in turn without one affecting the next.
    Cursor saved = std::move(cursor_);
    cursor_.parent = parent;
    cursor_.depth = saved.depth + 1;
    // One string per depth is reused, which saves an allocation for each child. Deeper levels can
    // enlarge the list, so the reference below is not used after evaluate.
    if (identities_.size() <= cursor_.depth) identities_.resize(cursor_.depth + 1);
    std::string& identity = identities_[cursor_.depth];
    identity.assign(parent->identity_);
    identity += '/';
    identity += segment;
    cursor_.environment = parent->environment_;
    // The environment belongs to the parent element too, so a modifier inside has to copy it
    // before writing.
    cursor_.ownsEnvironment = false;
    child.node().evaluate(*this, child.nodePointer());
    cursor_ = std::move(saved);
}

void Evaluator::evaluateModified(const View& content, const std::shared_ptr<const Modifier>& modifier) {
    const bool identifies = memory_.modifierKinds.note<IDModifier>(*modifier);
    Element* parent = cursor_.parent;
    // Children from this position on come from the content; earlier siblings under the same parent
    // must not receive the modifier.
    const std::size_t mark = parent->children_.size();
    const std::shared_ptr<const EnvironmentValues> outer = cursor_.environment;
    const bool owned = cursor_.ownsEnvironment;
    // The content's identity only extends this one: cutting it back restores it without a copy.
    const std::size_t identityLength = identity().size();
    if (modifier->updatesEnvironment()) {
        // Directly inside a modifier that made its own copy, which only the cursor and `outer` hold
        // (no element, no other modifier's attachments), the copy is updated in place: a chain of
        // environment modifiers (a text's font and colour, say) makes one copy instead of one each.
        // Attachments are evaluated in the environment from outside the modifier, so a modifier with
        // attachments always makes its own.
        if (owned && outer.use_count() == 2 && modifier->attachments().empty()) {
            modifier->updateEnvironment(const_cast<EnvironmentValues&>(*outer));
        } else {
            auto updated = std::make_shared<EnvironmentValues>(*outer);
            modifier->updateEnvironment(*updated);
            cursor_.environment = std::move(updated);
            cursor_.ownsEnvironment = true;
        }
    }
    // The cast is unchecked and relies on the note above being true for an IDModifier alone. The
    // suffix has to be in place before the content is evaluated: "/0" becomes "/0#x" for an id
    // with text x.
    if (identifies) {
        const auto* id = static_cast<const IDModifier*>(modifier.get());
        identity() += '#';
        identity() += id->id.text();
    }
    content.node().evaluate(*this, content.nodePointer());
    cursor_.environment = outer;
    cursor_.ownsEnvironment = owned;
    identity().resize(identityLength);
    // Runs after the content is done, so inner modifiers have been added already and each element
    // lists its modifiers from the innermost outwards.
    for (std::size_t i = mark; i < parent->children_.size(); ++i) {
        applyModifier(parent->children_[i], modifier, outer);
    }
}

void Evaluator::applyModifier(Element* element, const std::shared_ptr<const Modifier>& modifier,
                              const std::shared_ptr<const EnvironmentValues>& outer) {
    // A modifier on a group of several views applies to each of them.
    if (element->kind_ == ElementKind::wrapper && element->children_.size() != 1 && element->node_ != rootNode()) {
        // A wrapper without children takes no modifier at all, and one with a single child keeps
        // it on itself.
        for (Element* child : element->children_) applyModifier(child, modifier, outer);
        return;
    }
    AppliedModifier applied{modifier, {}};
    const auto views = modifier->attachments();
    if (!views.empty() && spare_) applied.attachments = spare_->takeAttachmentList();
    for (std::size_t k = 0; k < views.size(); ++k) {
        std::string& identity = attachmentIdentity_;
        identity.assign(element->identity_);
        identity += '@';
        identity += std::to_string(element->modifiers_.size());
        identity += '.';
        identity += std::to_string(k);
        // The holder points to the element as its parent but is not among its children; it is
        // reached through the modifier's attachments.
        Element* holder = newElement(ElementKind::wrapper, attachmentNode(), element, identity, outer);
        holder->isAttachment_ = true;
        evaluateChild(holder, views[k], "0");
        applied.attachments.push_back(holder);
    }
    // Added after the loop because the identities above use the list's size as this modifier's
    // position.
    element->modifiers_.push_back(std::move(applied));
}

// Creates the slots on first use. Old subscriptions are dropped because the body subscribes again
// on each evaluation and they would otherwise pile up.
ComponentSlots& Evaluator::slotsFor(const std::string& identity) {
    ComponentSlots& slots = memory_.slots[identity];
    slots.visited = true;
    slots.subscriptions.clear();
    return slots;
}

// The element comes first because the context borrows its environment and identity. What the body
// returns is evaluated below it under the segment "b".
void evaluateComponent(Evaluator& evaluator, const std::shared_ptr<const ViewNode>& self, BodyFunction body) {
    Element* e = evaluator.addElement(ElementKind::wrapper, self);
    Context context(evaluator, e->environment(), e->identity());
    View content = body(*self, context);
    evaluator.evaluateChild(e, content, "b");
}

// The returned view points into the static map. Entries are never erased and rehashing does not
// move them, so it stays valid after the lock is released.
std::string_view typeName(const std::type_info& type) {
    static std::mutex mutex;
    static std::unordered_map<std::type_index, std::string> names;
    std::lock_guard lock(mutex);
    auto [it, inserted] = names.try_emplace(std::type_index(type));
    if (inserted) {
        int status = 0;
        char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
        std::string full = status == 0 && demangled ? demangled : type.name();
        std::free(demangled);
        // Unqualified: drop namespaces outside template arguments.
        std::size_t depth = 0;
        std::size_t start = 0;
        for (std::size_t i = 0; i < full.size(); ++i) {
            // Only a "::" outside angle brackets moves the start: "app::Row<lib::Item>" becomes
            // "Row<lib::Item>".
            if (full[i] == '<') ++depth;
            if (full[i] == '>' && depth > 0) --depth;
            if (depth == 0 && full[i] == ':' && i + 1 < full.size() && full[i + 1] == ':') start = i + 2;
        }
        it->second = full.substr(start);
    }
    return it->second;
}

}  // namespace DeclarativeUI::detail

namespace DeclarativeUI {

// State is matched by the order of calls: the first call in a body gets slot 0, the next slot 1. A
// body that skips or reorders calls gets another call's value, or a new box if the type differs.
std::shared_ptr<detail::StateBoxBase> Context::slotImpl(
    const std::type_info& type, const std::function<std::shared_ptr<detail::StateBoxBase>()>& make) {
    const std::size_t i = next_++;
    auto& slots = this->slots();
    if (i < slots.values.size() && *slots.types[i] == type) return slots.values[i];
    auto box = make();
    // Connects the box to the host's change signal, so it must be set before the body can use the
    // box.
    box->sink = evaluator_->memory().signal;
    if (i < slots.values.size()) {
        slots.values[i] = box;
        slots.types[i] = &type;
    } else {
        slots.values.push_back(box);
        slots.types.push_back(&type);
    }
    return box;
}

// Looked up on first use, so a body without state or subscriptions creates no entry. The pointer
// is kept because a second slotsFor would clear subscriptions made earlier in the same body.
detail::ComponentSlots& Context::slots() {
    if (!slots_) slots_ = &evaluator_->slotsFor(*identity_);
    return *slots_;
}

// Reads the date held in the evaluator's memory, not the clock, so bodies evaluated with the same
// stored date agree on the time.
Foundation::Date Context::now() const { return evaluator_->memory().now; }

namespace {

// Measures the texts of requests that state no language in `language`, as the texts of views in that
// language are drawn; a request's own language stays.
class StatedLanguageTextMeasurer final : public TextMeasurer {
public:
    StatedLanguageTextMeasurer(std::shared_ptr<const TextMeasurer> measurer, std::string language)
        : measurer_(std::move(measurer)), language_(std::move(language)) {}

    TextMeasurement measure(const TextMeasureRequest& request) const override {
        return measurer_->measure(inLanguage(request));
    }
    std::optional<TextMeasurement> estimateScaled(const TextMeasureRequest& request, double scale) const override {
        return measurer_->estimateScaled(inLanguage(request), scale);
    }

private:
    // Takes the request by value, so the caller's own is not changed.
    TextMeasureRequest inLanguage(TextMeasureRequest request) const {
        if (request.language.empty()) request.language = language_;
        return request;
    }

    std::shared_ptr<const TextMeasurer> measurer_;
    std::string language_;
};

}  // namespace

std::shared_ptr<const TextMeasurer> Context::textMeasurer() const {
    const auto& measurer = evaluator_->memory().measurer;
    // Falls back to a Pango measurer when the host supplied none.
    std::shared_ptr<const TextMeasurer> host = measurer ? measurer : makePangoTextMeasurer();
    // The widths a body places things by are those of its texts, which are drawn in the language the view
    // states.
    if (environment_->typesettingLanguage.empty()) return host;
    return std::make_shared<const StatedLanguageTextMeasurer>(std::move(host), environment_->typesettingLanguage);
}

// The subscription is stored in the component's slots and lasts until they are next cleared or
// destroyed. A null object is ignored.
void Context::observe(const std::shared_ptr<ObservableObject>& object) {
    if (!object) return;
    // Held weakly because the object may outlive the host; a change that arrives after that does
    // nothing.
    std::weak_ptr<detail::ChangeSink> sink = evaluator_->memory().signal;
    slots().subscriptions.push_back(object->subscribe([sink] {
        if (auto s = sink.lock()) s->stateDidChange();
    }));
}

}  // namespace DeclarativeUI
