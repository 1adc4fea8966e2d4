/*
 * Shows inline markdown as styled text and also offers the same text with its markup removed. Both
 * paths use the same parser and fall back to the content as written when it returns none. The view
 * tells the fallback from parsed text by looking for a font attribute, so styledText must set a
 * font on every parsed run and none on the fallback.
 */
#include "VurizUI/Text/MarkdownText.h"

#include "DeclarativeUI/Text.h"
#include "Foundation/NSAttributedString.h"
#include "Text/MarkdownInline.h"
#include "VurizUI/Text/TextAttributeKeys.h"

namespace VurizUI {

using namespace DeclarativeUI;

Foundation::AttributedString MarkdownText::styledText() const {
    const auto runs = detail::parseInlineMarkdown(content);
    if (!runs) return Foundation::AttributedString(content);
    const Font regular = Font::system(style.size(), style.weight(), style.design());
    // Strong text takes the bold weight in place of the style's own, keeping its size and design.
    const Font bold = Font::system(style.size(), Font::Weight::bold, style.design());
    Foundation::AttributedString result;
    for (const auto& run : *runs) {
        Font font = regular;
        if (run.intent.contains(InlinePresentationIntent::stronglyEmphasized)) {
            font = run.intent.contains(InlinePresentationIntent::emphasized) ? bold.italic() : bold;
        } else if (run.intent.contains(InlinePresentationIntent::emphasized)) {
            font = regular.italic();
        }
        // The intent is attached next to the font because the font shows only strong and
        // emphasized; a code run, for one, gets the regular font and is marked by this attribute
        // alone.
        Foundation::NSAttributes attributes{{std::string(Foundation::NSAttributedStringKey::font), font},
                                            {std::string(TextAttributeKey::inlinePresentationIntent), run.intent}};
        if (run.intent.contains(InlinePresentationIntent::strikethrough)) {
            attributes.emplace(std::string(TextAttributeKey::strikethrough), TextLineStyle{});
        }
        result.append(Foundation::AttributedString(run.text, std::move(attributes)));
    }
    return result;
}

View MarkdownText::body(Context&) const {
    const Foundation::AttributedString styled = styledText();
    // Unreadable content is shown as written, with no font of its own.
    View text = Text(styled);
    // Checking the first run is enough, since parsed runs either all carry a font or the text has
    // none. Empty content has no runs and so gets no font either.
    const auto runs = styled.runs();
    if (!runs.empty() && runs.front().attributes.contains(Foundation::NSAttributedStringKey::font)) {
        text = text.font(Font::system(style.size(), style.weight(), style.design()));
    }
    return text.foregroundColor(color.color());
}

namespace StringExt {

std::string strippingMarkdown(std::string_view text) {
    const auto runs = detail::parseInlineMarkdown(text);
    if (!runs) return std::string(text);
    std::string plain;
    for (const auto& run : *runs) plain += run.text;
    return plain;
}

}  // namespace StringExt

}  // namespace VurizUI
