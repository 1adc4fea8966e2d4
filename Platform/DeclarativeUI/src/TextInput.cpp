/*
 * Builds text and secure fields as one-line labels over a string binding, attaches keyboard
 * settings as modifiers, and lets a driver focus and edit the fields of a host's view tree from
 * code. Focus has two sources: the focus states attached to a field and the identity the driver
 * keeps in focused_. focusedField() settles between them afresh on each call, and the editing
 * methods start from it and return false when it finds no field. Edits go straight through the
 * field's binding, while the log records how many characters were entered, not which.
 */
#include "DeclarativeUI/TextInput.h"

#include <cmath>

#include "DeclarativeUI/Modifiers.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/ViewHost.h"
#include "core/Evaluator.h"
#include "core/Nodes.h"

namespace DeclarativeUI {

namespace detail {

// A text or secure field. It keeps only the binding, so no description can show its text.
class TextFieldNode final : public WrapperNode {
public:
    TextFieldNode(std::string placeholder, Binding<std::string> text, bool secure)
        : WrapperNode(secure ? "SecureField" : "TextField", {}),
          placeholder(std::move(placeholder)),
          text(std::move(text)),
          secure(secure) {
        transparent = false;
    }
    void evaluate(Evaluator& evaluator, const std::shared_ptr<const ViewNode>& self) const override {
        Element* e = evaluator.addElement(ElementKind::wrapper, self);
        // Read once, so that the emptiness test, the shown text and the colour all go by the same
        // value.
        const std::string value = text.get();
        std::string shown;
        if (value.empty()) {
            shown = placeholder;
        } else if (secure) {
            for (unsigned char c : value) {
                // UTF-8 continuation bytes have the form 10xxxxxx and are skipped: "é" is C3 A9,
                // where C3 adds a bullet and A9 does not.
                if ((c & 0xC0) != 0x80) shown += "\u2022";  // one bullet per code point
            }
        } else {
            shown = value;
        }
        FlexibleFrame f;
        f.maxWidth = INFINITY;
        f.alignment = Alignment::leading();
        View display = Text(shown).lineLimit(1).frame(f);
        // Goes by the value rather than by what is shown, so typed text that happens to equal the
        // placeholder keeps its normal colour.
        if (value.empty()) display = display.foregroundColor(Color(UIKit::UIColor::placeholderText()));
        evaluator.evaluateChild(e, display, "t");
    }
    std::string placeholder;
    Binding<std::string> text;
    bool secure;
};

}  // namespace detail

View TextField(std::string placeholder, Binding<std::string> text) {
    return View(std::make_shared<detail::TextFieldNode>(std::move(placeholder), std::move(text), false));
}

View SecureField(std::string placeholder, Binding<std::string> text) {
    return View(std::make_shared<detail::TextFieldNode>(std::move(placeholder), std::move(text), true));
}

// The closures hold the state itself, so the driver can ask for focus and move it without knowing
// which state a field is tied to.
View View::focused(FocusState<bool> state) const {
    auto m = std::make_shared<FocusedModifier>();
    m->matches = [state] { return state.isFocused(); };
    m->focus = [state] { state.set(true); };
    m->unfocus = [state] { state.set(false); };
    return modified(std::move(m));
}

View View::onSubmit(std::function<void()> action) const {
    return modified(std::make_shared<OnSubmitModifier>(std::move(action)));
}
View View::submitLabel(SubmitLabel label) const { return modified(std::make_shared<SubmitLabelModifier>(label)); }
View View::keyboardType(KeyboardType type) const { return modified(std::make_shared<KeyboardTypeModifier>(type)); }
View View::textContentType(std::optional<std::string> contentType) const {
    return modified(std::make_shared<TextContentTypeModifier>(std::move(contentType)));
}
View View::textInputAutocapitalization(std::optional<TextInputAutocapitalization> capitalization) const {
    return modified(std::make_shared<AutocapitalizationModifier>(capitalization));
}
View View::autocorrectionDisabled(bool disabled) const {
    return modified(std::make_shared<AutocorrectionDisabledModifier>(disabled));
}

namespace {

// Null for an element that is not a field, which is why callers also use it as the test for one.
const detail::TextFieldNode* fieldNode(const ViewRef& ref) { return ref.element().nodeAs<detail::TextFieldNode>(); }

// Returns the innermost setting of type M on the field or around it.
template <class M>
const M* around(const Element& field) {
    for (const Element* e = &field; e; e = e->parent()) {
        if (auto* m = e->modifier<M>()) return m;
    }
    return nullptr;
}

// One hiding or hit-test-disabling modifier anywhere from the field up to the root is enough; an
// inner modifier that allows hit testing does not undo an outer one that forbids it.
bool hidden(const Element& field) {
    for (const Element* e = &field; e; e = e->parent()) {
        if (e->modifier<HiddenModifier>()) return true;
        for (const auto* h : e->modifiersOf<AllowsHitTestingModifier>()) {
            if (!h->enabled) return true;
        }
    }
    return false;
}

std::size_t codePoints(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

}  // namespace

// Searches the host's tree on every call, so a remembered identity yields nothing once no live
// field carries it.
std::optional<ViewRef> TextInputDriver::field(const std::string& identity) const {
    return host_->root().find(
        [&](const ViewRef& r) { return r.isLive() && fieldNode(r) && r.element().identity() == identity; });
}

std::optional<ViewRef> TextInputDriver::focusedField() const {
    // A focus state that names a field wins; a field focused by a tap keeps focus while no state
    // it is tied to says otherwise.
    const auto fields = host_->root().findAll([](const ViewRef& r) { return r.isLive() && fieldNode(r); });
    for (const ViewRef& f : fields) {
        for (const auto* m : f.modifiersOf<FocusedModifier>()) {
            if (m->matches && m->matches()) return f;
        }
    }
    if (!focused_) return std::nullopt;
    // focused_ is left untouched when the field is missing or disabled, so the field has focus
    // again once it is back or enabled.
    auto f = field(*focused_);
    if (!f || !f->environment().isEnabled) return std::nullopt;
    // The loop above found no matching state, so a field that has focus modifiers was let go by
    // its states, and the remembered identity must not hold it.
    if (!f->modifiersOf<FocusedModifier>().empty()) return std::nullopt;
    return f;
}

bool TextInputDriver::focus(std::string_view identifier) {
    auto ref = host_->root().findIdentifier(identifier);
    if (!ref || !fieldNode(*ref)) return false;
    return focus(*ref);
}

bool TextInputDriver::focus(const ViewRef& target) {
    if (!fieldNode(target) || !target.isLive() || !target.environment().isEnabled || hidden(target.element())) {
        return false;
    }
    // The old field's states are released first, since setting the target's state does not clear
    // them and focusedField() could still pick the old field. Focusing the same field again skips
    // this, so its state does not flip to false and back.
    if (auto current = focusedField(); current && current->element().identity() != target.element().identity()) {
        for (const auto* m : current->modifiersOf<FocusedModifier>()) {
            if (m->unfocus) m->unfocus();
        }
    }
    for (const auto* m : target.modifiersOf<FocusedModifier>()) {
        if (m->focus) m->focus();
    }
    // This is what keeps focus on a field without any focus modifier.
    focused_ = target.element().identity();
    log_.push_back("focus " + *focused_);
    return true;
}

std::optional<TextInputDriver::Keyboard> TextInputDriver::keyboard() const {
    auto f = focusedField();
    if (!f) return std::nullopt;
    const Element& e = f->element();
    Keyboard k;
    k.fieldIdentity = e.identity();
    k.isSecure = fieldNode(*f)->secure;
    // Each setting is looked up separately from the field outwards; one found nowhere keeps the
    // default in Keyboard.
    if (auto* m = around<KeyboardTypeModifier>(e)) k.type = m->type;
    if (auto* m = around<SubmitLabelModifier>(e)) k.submitLabel = m->label;
    // The nearest modifier wins even when it holds no value, so an empty content type on the field
    // overrides one set around it.
    if (auto* m = around<TextContentTypeModifier>(e)) k.contentType = m->contentType;
    if (auto* m = around<AutocapitalizationModifier>(e)) k.capitalization = m->capitalization;
    if (auto* m = around<AutocorrectionDisabledModifier>(e)) k.autocorrectionDisabled = m->disabled;
    return k;
}

bool TextInputDriver::type(std::string_view text) {
    auto f = focusedField();
    if (!f) return false;
    const auto* node = fieldNode(*f);
    // Text goes in at the end of the value; there is no insertion point.
    node->text.set(node->text.get() + std::string(text));
    log_.push_back("type " + std::to_string(codePoints(text)) + " characters");
    return true;
}

bool TextInputDriver::replaceText(std::string text) {
    auto f = focusedField();
    if (!f) return false;
    // Counted before the text is moved into the binding.
    log_.push_back("replace with " + std::to_string(codePoints(text)) + " characters");
    fieldNode(*f)->text.set(std::move(text));
    return true;
}

bool TextInputDriver::deleteBackward() {
    auto f = focusedField();
    if (!f) return false;
    const auto* node = fieldNode(*f);
    std::string value = node->text.get();
    // An empty field still counts as handled, but nothing is written or logged.
    if (value.empty()) return true;
    // Steps back from the last byte to the start of its code point. For "aé" (61 C3 A9) end goes
    // from 2 to 1, and erasing from there leaves "a". A combining mark is a code point of its own,
    // so it goes without its base letter.
    std::size_t end = value.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(value[end]) & 0xC0) == 0x80) --end;
    value.erase(end);
    node->text.set(std::move(value));
    log_.push_back("delete backward");
    return true;
}

bool TextInputDriver::pressReturn() {
    auto f = focusedField();
    if (!f) return false;
    // Copied out before anything changes, because dismissing the keyboard and the actions
    // themselves can change state. Every submit action from the field outwards is collected, not
    // just the nearest.
    std::vector<std::function<void()>> actions;
    for (const Element* e = &f->element(); e; e = e->parent()) {
        const auto& mods = e->modifiers();
        for (auto it = mods.begin(); it != mods.end(); ++it) {
            if (auto* s = dynamic_cast<const OnSubmitModifier*>(it->modifier.get())) actions.push_back(s->action);
        }
    }
    log_.push_back("return");
    // Must come before the actions: one that moves focus to the next field would otherwise have
    // its focus taken away again.
    dismissKeyboard();
    for (auto& a : actions) {
        if (a) a();
    }
    return true;
}

void TextInputDriver::dismissKeyboard() {
    if (auto f = focusedField()) {
        for (const auto* m : f->modifiersOf<FocusedModifier>()) {
            if (m->unfocus) m->unfocus();
        }
    }
    // Cleared even when no field has focus now, or a disabled field named here would regain focus
    // once enabled.
    focused_.reset();
}

}  // namespace DeclarativeUI
