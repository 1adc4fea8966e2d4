// Attribute names and values of attributed texts that the kit's declarative text views read, beside
// the UIKit ones of NSAttributedStringKey.
//
// `strikethrough` holds a TextLineStyle (a solid line, in its own colour or the text's);
// `inlinePresentationIntent` holds an InlinePresentationIntent set (what markdown emphasis a run
// carries). Fonts of declarative texts are DeclarativeUI::Font values under NSAttributedStringKey::font.
//   run.attributes.at(std::string(TextAttributeKey::strikethrough))
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "DeclarativeUI/Text.h"

namespace VurizUI::TextAttributeKey {

// The declarative text's own strikethrough attribute.
inline constexpr std::string_view strikethrough = DeclarativeUI::TextAttributeKey::strikethrough;
inline constexpr std::string_view inlinePresentationIntent = "NSInlinePresentationIntent";

}  // namespace VurizUI::TextAttributeKey

namespace VurizUI {

// A line drawn through text: solid, in its colour or, without one, the text's colour.
using DeclarativeUI::TextLineStyle;

// The inline emphasis of a markdown run, as a set of flags.
struct InlinePresentationIntent {
    enum Flag : std::uint8_t {
        emphasized = 1,          // *text*
        stronglyEmphasized = 2,  // **text**
        code = 4,                // `text`
        strikethrough = 8,       // ~~text~~
    };
    std::uint8_t flags = 0;

    bool contains(Flag flag) const { return (flags & flag) != 0; }
    friend bool operator==(const InlinePresentationIntent&, const InlinePresentationIntent&) = default;
};

}  // namespace VurizUI
