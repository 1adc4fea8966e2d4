#include "VurizUI/Text/MarkdownText.h"

#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/Views.h"
#include <functional>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "DeclarativeUI/Context.h"
#include "Foundation/NSAttributedString.h"
#include "Foundation/Unicode.h"
#include "Text/MarkdownInline.h"
#include "VurizUI/Layouts/HFlow.h"
#include "VurizUI/Text/TextAttributeKeys.h"

namespace VurizUI {

using namespace DeclarativeUI;

Foundation::AttributedString MarkdownText::styledText() const {
    const auto runs = detail::parseInlineMarkdown(content);
    if (!runs) return Foundation::AttributedString(content);
    const Font regular = Font::system(style.size(), style.weight(), style.design());
    const Font bold = Font::system(style.size(), Font::Weight::bold, style.design());
    Foundation::AttributedString result;
    for (const auto& run : *runs) {
        Font font = regular;
        if (run.intent.contains(InlinePresentationIntent::stronglyEmphasized)) {
            font = run.intent.contains(InlinePresentationIntent::emphasized) ? bold.italic() : bold;
        } else if (run.intent.contains(InlinePresentationIntent::emphasized)) {
            font = regular.italic();
        }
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
    return attributedTextView(styledText(), Font::system(style.size(), style.weight(), style.design()),
                              color.color());
}

namespace {

// One word (or run piece) of an attributed text with its look.
struct AttributedTextPiece {
    std::string text;
    Font font;
    bool struck = false;
};

View attributedTextPieceView(const AttributedTextPiece& piece, const Color& color) {
    View word = Text(piece.text).font(piece.font).foregroundColor(color).fixedSize();
    if (!piece.struck) return word;
    // A single line through the middle of the lower-case letters.
    const UIKit::UIFont metrics = piece.font.uiFont();
    const CGFloat fromTop = metrics.ascender() - metrics.xHeight() / 2;
    return word.overlay(Rectangle().fill(color).frame(std::nullopt, 1).padding(EdgeSet::top(), fromTop - 0.5),
                        Alignment::topLeading());
}

// Returns the direction of a paragraph by its first letter of strong direction (left to right when
// it has none).
LayoutDirection attributedTextDirection(std::string_view text) {
    int32_t i = 0;
    const auto length = static_cast<int32_t>(text.size());
    while (i < length) {
        UChar32 c = 0;
        U8_NEXT(text.data(), i, length, c);
        if (c < 0) continue;
        switch (u_charDirection(c)) {
            case U_LEFT_TO_RIGHT: return LayoutDirection::leftToRight;
            case U_RIGHT_TO_LEFT:
            case U_RIGHT_TO_LEFT_ARABIC: return LayoutDirection::rightToLeft;
            default: break;
        }
    }
    return LayoutDirection::leftToRight;
}

// The lines of an attributed text laid out in the text's own direction (words of a left-to-right text
// keep their order in a right-to-left layout); the lines still line up by the alignment as the
// surrounding layout direction reads it.
struct AttributedTextLines {
    LayoutDirection textDirection = LayoutDirection::leftToRight;
    std::function<View(HorizontalAlignment)> build;
    TextAlignment alignment = TextAlignment::leading;

    View body(Context& context) const {
        const bool flipped = context.environment().layoutDirection != textDirection;
        HorizontalAlignment lineAlignment = HorizontalAlignment::center;
        if (alignment == TextAlignment::leading) {
            lineAlignment = flipped ? HorizontalAlignment::trailing : HorizontalAlignment::leading;
        } else if (alignment == TextAlignment::trailing) {
            lineAlignment = flipped ? HorizontalAlignment::leading : HorizontalAlignment::trailing;
        }
        return build(lineAlignment).transformEnvironment(
            [direction = textDirection](EnvironmentValues& environment) { environment.layoutDirection = direction; });
    }
};

}  // namespace

View attributedTextView(const Foundation::AttributedString& text, const Font& baseFont, const Color& color,
                        TextAlignment alignment) {
    // Lines of pieces: text splits into words at spaces (each word keeps its trailing spaces) and into
    // lines at line breaks; an empty line keeps the height of one line.
    std::vector<std::vector<AttributedTextPiece>> lines(1);
    for (const auto& run : text.runs()) {
        const Font* font = nullptr;
        bool struck = false;
        if (const auto it = run.attributes.find(Foundation::NSAttributedStringKey::font); it != run.attributes.end()) {
            font = std::any_cast<Font>(&it->second);
        }
        struck = run.attributes.contains(TextAttributeKey::strikethrough);
        std::string word;
        auto flush = [&] {
            if (word.empty()) return;
            lines.back().push_back({word, font ? *font : baseFont, struck});
            word.clear();
        };
        for (std::string_view g : Foundation::Unicode::graphemes(run.text)) {
            if (g == "\n" || g == "\r\n" || g == "\r") {
                flush();
                lines.emplace_back();
                continue;
            }
            if (g != " " && !word.empty() && word.back() == ' ') flush();
            word += g;
        }
        flush();
    }
    auto build = [lines = std::move(lines), baseFont, color](HorizontalAlignment lineAlignment) {
        std::vector<View> rows;
        for (const auto& line : lines) {
            if (line.empty()) {
                rows.push_back(Text(" ").font(baseFont));
                continue;
            }
            rows.push_back(View(HFlow(lineAlignment, VerticalAlignment::firstTextBaseline, 0, 0, [&] {
                std::vector<View> words;
                for (const auto& piece : line) words.push_back(attributedTextPieceView(piece, color));
                return Group(std::move(words));
            })));
        }
        return VStack(VStackOptions{lineAlignment, 0}, std::move(rows));
    };
    return AttributedTextLines{attributedTextDirection(text.characters()), std::move(build), alignment};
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
