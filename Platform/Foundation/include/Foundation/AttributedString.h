// AttributedString: attributed text as a value — characters with attribute runs — in the form that
// newer text interfaces take; the same text and runs as NSAttributedString, to and from which it
// converts without loss.
//
// Runs are reported with their text (UTF-8) rather than UTF-16 ranges; attribute values are
// type-erased as in NSAttributedString (NSAttributedString.h). Plain value; not synchronised.
//
//   Foundation::AttributedString text("Hello ", {{std::string(NSAttributedStringKey::font), bold}});
//   text.append(Foundation::AttributedString("world"));
//   text.characters() == "Hello world";
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Foundation/NSAttributedString.h"

namespace Foundation {

class AttributedString {
public:
    // One stretch of characters that share the same attributes.
    struct Run {
        std::string text;
        NSAttributes attributes;
    };

    AttributedString() = default;
    // Makes `text` with `attributes` over all of it.
    explicit AttributedString(std::string_view text, NSAttributes attributes = {});
    // Takes the text and runs of `text`.
    explicit AttributedString(const NSAttributedString& text);

    // Returns the characters as UTF-8, attributes dropped.
    std::string characters() const { return text_.string(); }
    // Returns the runs in order; together they hold every character.
    std::vector<Run> runs() const;
    // Appends `other` with its attributes.
    void append(const AttributedString& other);
    // Returns the same text and runs as an NSAttributedString.
    const NSAttributedString& nsAttributedString() const { return text_; }

private:
    NSMutableAttributedString text_;
};

}  // namespace Foundation
