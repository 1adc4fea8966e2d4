/*
 * Wraps an NSAttributedString held in text_ and hands its contents back as UTF-8 runs with their
 * attributes.
 */
#include "Foundation/AttributedString.h"

#include "Foundation/Unicode.h"

namespace Foundation {

AttributedString::AttributedString(std::string_view text, NSAttributes attributes)
    : text_(text, std::move(attributes)) {}

AttributedString::AttributedString(const NSAttributedString& text) : text_(text) {}

std::vector<AttributedString::Run> AttributedString::runs() const {
    std::vector<Run> result;
    const std::u16string_view units = text_.utf16();
    for (auto& run : text_.runs()) {
        // Run ranges count UTF-16 units, so the piece is cut before it is converted; UTF-8 offsets
        // would not match them.
        result.push_back(
            {Unicode::utf8(units.substr(run.range.location, run.range.length)), std::move(run.attributes)});
    }
    return result;
}

void AttributedString::append(const AttributedString& other) {
    text_.replaceCharacters(NSRange{text_.length(), 0}, other.text_);
}

}  // namespace Foundation
