// MarkdownText: a short text with light inline markdown, in one of the kit's text styles and one
// colour.
//
// "**bold**", "*italic*", "***both***" and "~~struck~~" are read (CommonMark rules, through
// cmark-gfm); bold uses the bold weight of the style's own size and design, italic the style's font
// slanted. Links keep only their text; headings, lists and other block syntax stay as written, as do
// line breaks and runs of spaces. Text the reader rejects is shown as written, with no font of its
// own. Lines break where the language allows. Main thread only.
//   MarkdownText("Use **rester**, not ~~être~~.", VurizTextStyle::regular17(), TextExt::ForegroundColor::primary())
#pragma once

#include <string>
#include <string_view>

#include "DeclarativeUI/Color.h"
#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/View.h"
#include "Foundation/AttributedString.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizUI/Text/TextStyle.h"

namespace VurizUI {

struct MarkdownText {
    std::string content;
    VurizDesignTokens::VurizTextStyle style;
    TextExt::ForegroundColor color;

    MarkdownText(std::string content, VurizDesignTokens::VurizTextStyle style, TextExt::ForegroundColor color)
        : content(std::move(content)), style(style), color(std::move(color)) {}

    // Returns the styled text: every run has a DeclarativeUI::Font under NSAttributedStringKey::font
    // (regular, bold, italic or bold italic of the style), struck runs a TextLineStyle under
    // TextAttributeKey::strikethrough, and no run a link. Unreadable content comes back as written,
    // without attributes.
    Foundation::AttributedString styledText() const;

    DeclarativeUI::View body(DeclarativeUI::Context& context) const;
};

namespace StringExt {

// Returns the text's characters without markdown markers (link texts kept, targets dropped); text
// the reader rejects comes back unchanged.
std::string strippingMarkdown(std::string_view text);

}  // namespace StringExt

}  // namespace VurizUI
