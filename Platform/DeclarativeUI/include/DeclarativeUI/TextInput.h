// Text input: text fields, secure fields, focus state, submit actions and keyboard settings, and a
// driver through which tests type.
//
// A field shows its binding's text (a secure field shows one bullet per character), or its
// placeholder while empty. `FocusState` is view state that says which field has focus; fields tie
// to it with `.focused(...)`. The keyboard settings (`keyboardType`, `submitLabel`, content type,
// capitalisation, autocorrection) apply to the fields inside the view they are set on and are
// recorded for the keyboard the driver reports. Secure text never appears in a description, a
// keyboard record or the driver's log.
//   auto focus = FocusState<Field>::in(ctx);
//   TextField("Email", email.binding()).focused(focus, Field::email).keyboardType(KeyboardType::emailAddress)
//       .submitLabel(SubmitLabel::next).onSubmit([focus] { focus.set(Field::password); })
//   TextInputDriver input(host);  input.focus("email");  input.type("a@b.c");  input.pressReturn();
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Modifier.h"
#include "DeclarativeUI/State.h"
#include "DeclarativeUI/View.h"
#include "DeclarativeUI/ViewRef.h"

namespace DeclarativeUI {

class ViewHost;

enum class KeyboardType {
    standard,  // the platform's default keyboard
    asciiCapable,
    numbersAndPunctuation,
    url,
    numberPad,
    phonePad,
    emailAddress,
    decimalPad,
    webSearch,
};

// The title of the keyboard's Return key.
enum class SubmitLabel {
    done,
    go,
    join,
    next,
    route,
    search,
    send,
    continueKey,  // "Continue"
    returnKey,    // "Return" (the default)
};

enum class TextInputAutocapitalization {
    never,
    words,
    sentences,
    characters,
};

// Returns a one-line field editing `text`, showing `placeholder` while empty.
View TextField(std::string placeholder, Binding<std::string> text);
// Returns a field that hides what it holds: one bullet per character.
View SecureField(std::string placeholder, Binding<std::string> text);

// View state telling which field has focus: a value of T naming a field, or none. For a single
// field use FocusState<bool> (true while focused).
template <class T>
class FocusState {
public:
    // Returns the n-th state of the component being evaluated (no field focused at first).
    static FocusState in(Context& context) { return FocusState(context.state(std::optional<T>{})); }
    std::optional<T> get() const { return state_.get(); }
    void set(std::optional<T> value) const { state_.set(std::move(value)); }
    Binding<std::optional<T>> binding() const { return state_.binding(); }
    // For FocusState<bool>: whether the field has focus.
    bool isFocused() const
        requires std::is_same_v<T, bool>
    {
        return state_.get().value_or(false);
    }

private:
    explicit FocusState(State<std::optional<T>> state) : state_(std::move(state)) {}
    State<std::optional<T>> state_;
};

// ---- Modifiers ----------------------------------------------------------------------------------

// Ties a field to a focus state: `matches` says whether the state names this field, `focus` and
// `unfocus` write it.
struct FocusedModifier final : Modifier {
    std::function<bool()> matches;
    std::function<void()> focus;
    std::function<void()> unfocus;
    std::string_view name() const override { return "focused"; }
};

struct OnSubmitModifier final : Modifier {
    std::function<void()> action;
    explicit OnSubmitModifier(std::function<void()> a) : action(std::move(a)) {}
    std::string_view name() const override { return "onSubmit"; }
};

struct SubmitLabelModifier final : Modifier {
    SubmitLabel label;
    explicit SubmitLabelModifier(SubmitLabel l) : label(l) {}
    std::string_view name() const override { return "submitLabel"; }
};

struct KeyboardTypeModifier final : Modifier {
    KeyboardType type;
    explicit KeyboardTypeModifier(KeyboardType t) : type(t) {}
    std::string_view name() const override { return "keyboardType"; }
};

struct TextContentTypeModifier final : Modifier {
    std::optional<std::string> contentType;
    explicit TextContentTypeModifier(std::optional<std::string> c) : contentType(std::move(c)) {}
    std::string_view name() const override { return "textContentType"; }
};

struct AutocapitalizationModifier final : Modifier {
    std::optional<TextInputAutocapitalization> capitalization;
    explicit AutocapitalizationModifier(std::optional<TextInputAutocapitalization> c) : capitalization(c) {}
    std::string_view name() const override { return "textInputAutocapitalization"; }
};

struct AutocorrectionDisabledModifier final : Modifier {
    bool disabled = true;
    explicit AutocorrectionDisabledModifier(bool d) : disabled(d) {}
    std::string_view name() const override { return "autocorrectionDisabled"; }
};

template <class T>
View View::focused(FocusState<T> state, T value) const {
    auto m = std::make_shared<FocusedModifier>();
    m->matches = [state, value] { return state.get() == value; };
    m->focus = [state, value] { state.set(value); };
    m->unfocus = [state, value] {
        if (state.get() == value) state.set(std::nullopt);
    };
    return modified(std::move(m));
}

// ---- Driving fields from tests ------------------------------------------------------------------

// Types into the fields of one host as a user would. Focus follows the focus states the fields are
// tied to; a field without one keeps focus from being tapped until another takes it.
class TextInputDriver {
public:
    explicit TextInputDriver(ViewHost& host) : host_(&host) {}

    // What the keyboard shows for the focused field.
    struct Keyboard {
        std::string fieldIdentity;
        bool isSecure = false;
        KeyboardType type = KeyboardType::standard;
        SubmitLabel submitLabel = SubmitLabel::returnKey;
        std::optional<std::string> contentType;
        std::optional<TextInputAutocapitalization> capitalization;
        bool autocorrectionDisabled = false;
    };

    // Focuses a field (found by accessibility identifier, or given), as a tap on it does. Returns
    // false for a missing, hidden or disabled field.
    bool focus(std::string_view identifier);
    bool focus(const ViewRef& field);
    // Returns the focused field, if any.
    std::optional<ViewRef> focusedField() const;
    // Returns the keyboard of the focused field (none without focus).
    std::optional<Keyboard> keyboard() const;
    // Appends `text` to the focused field's binding.
    bool type(std::string_view text);
    // Replaces the focused field's whole text (a paste over a selection, or clearing).
    bool replaceText(std::string text);
    // Deletes the last character of the focused field.
    bool deleteBackward();
    // Presses Return: the field loses focus, then its submit actions run (innermost first).
    bool pressReturn();
    // Hides the keyboard: the focused field loses focus.
    void dismissKeyboard();
    // What the driver did, without any field's text ("focus /0/b/1", "type 5 characters", ...).
    const std::vector<std::string>& log() const { return log_; }

private:
    std::optional<ViewRef> field(const std::string& identity) const;
    ViewHost* host_;
    std::optional<std::string> focused_;
    std::vector<std::string> log_;
};

}  // namespace DeclarativeUI
