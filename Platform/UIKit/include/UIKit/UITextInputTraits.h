// Text input traits: what a text field asks of the keyboard (its kind, its Return key, the content it
// expects) and which automatic corrections it allows. Recorded values: the Linux stand-in has no
// on-screen keyboard, so nothing acts on them beyond what tests read back. Raw values as the
// platform numbers them; `defaultType` is the platform's "default" case.
#pragma once

#include <optional>
#include <string>

namespace UIKit {

enum class UIKeyboardType {
    defaultType = 0,
    asciiCapable = 1,
    numbersAndPunctuation = 2,
    URL = 3,
    numberPad = 4,
    phonePad = 5,
    namePhonePad = 6,
    emailAddress = 7,
    decimalPad = 8,
    twitter = 9,
    webSearch = 10,
    asciiCapableNumberPad = 11,
};

// The title of the keyboard's Return key.
enum class UIReturnKeyType {
    defaultType = 0,
    go = 1,
    google = 2,
    join = 3,
    next = 4,
    route = 5,
    search = 6,
    send = 7,
    yahoo = 8,
    done = 9,
    emergencyCall = 10,
    continueKey = 11,
};

enum class UITextAutocapitalizationType {
    none = 0,
    words = 1,
    sentences = 2,
    allCharacters = 3,
};

// The three-state switches of the automatic corrections: the platform's default, off or on.
enum class UITextAutocorrectionType { defaultType = 0, no = 1, yes = 2 };
enum class UITextSpellCheckingType { defaultType = 0, no = 1, yes = 2 };
enum class UITextSmartQuotesType { defaultType = 0, no = 1, yes = 2 };
enum class UITextSmartDashesType { defaultType = 0, no = 1, yes = 2 };
enum class UITextSmartInsertDeleteType { defaultType = 0, no = 1, yes = 2 };

// A content-type tag ("username", "password", "emailAddress", ...).
using UITextContentType = std::string;

// Modifier keys held with a key command's key.
struct UIKeyModifierFlags {
    unsigned rawValue = 0;

    static constexpr UIKeyModifierFlags none() { return {0}; }
    static constexpr UIKeyModifierFlags shift() { return {1u << 17}; }
    static constexpr UIKeyModifierFlags control() { return {1u << 18}; }
    static constexpr UIKeyModifierFlags alternate() { return {1u << 19}; }
    static constexpr UIKeyModifierFlags command() { return {1u << 20}; }

    friend constexpr bool operator==(const UIKeyModifierFlags&, const UIKeyModifierFlags&) = default;
};

}  // namespace UIKit
