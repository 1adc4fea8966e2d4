/*
 * Turns text into runs of characters that each carry their emphasis flags. The text is split into
 * lines, line starts that would open a block are escaped, and each group of consecutive non-blank
 * lines goes to cmark-gfm as one paragraph, whose tree is then walked in order. The white space at
 * the ends of lines is held in the line records and put back during the walk, so the walk keeps
 * its own line index in step with the breaks it meets. Blank lines bypass the parser and are
 * copied as they stand.
 */
#include "Text/MarkdownInline.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>

#include <cstring>
#include <memory>

#include "Foundation/Unicode.h"

namespace VurizUI::detail {
namespace {

// One line of the content: its text without the white space at either end, that white space, and
// the line ending that follows it ("" for the last line).
struct MarkdownLine {
    std::string leading;
    std::string content;
    std::string trailing;
    std::string ending;
};

bool markdownIsSpace(char c) { return c == ' ' || c == '\t'; }

// Gives at least one line: empty text yields a single empty line, and text that ends in a line
// ending yields an empty last line. Joining the four parts of each line in order gives the input
// back exactly.
std::vector<MarkdownLine> markdownLines(std::string_view text) {
    std::vector<MarkdownLine> lines;
    std::size_t start = 0;
    while (true) {
        std::size_t end = start;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
        std::string_view body = text.substr(start, end - start);
        MarkdownLine line;
        std::size_t a = 0;
        while (a < body.size() && markdownIsSpace(body[a])) ++a;
        // In a line of white space only, `a` has reached the end, so `b` stops there at once:
        // `leading` takes it all and `content` and `trailing` stay empty.
        std::size_t b = body.size();
        while (b > a && markdownIsSpace(body[b - 1])) --b;
        line.leading = std::string(body.substr(0, a));
        line.content = std::string(body.substr(a, b - a));
        line.trailing = std::string(body.substr(b));
        if (end >= text.size()) {
            lines.push_back(std::move(line));
            break;
        }
        // "\r\n" is one ending of length 2; a lone "\r" or "\n" has length 1. Without the pair
        // check, "\r\n" would add an extra blank line and split the paragraph.
        const std::size_t endingLength = (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1;
        line.ending = std::string(text.substr(end, endingLength));
        lines.push_back(std::move(line));
        start = end + endingLength;
    }
    return lines;
}

// White space between the characters is allowed, so "* * *" matches as "***" does. An empty line
// matches too, but the caller has already returned for that.
bool markdownOnly(std::string_view line, char c) {
    for (char x : line) {
        if (x != c && !markdownIsSpace(x)) return false;
    }
    return true;
}

// Returns the line with the character that would open a block escaped, so it stays paragraph text.
std::string markdownProtectedLine(const std::string& line) {
    // Expects a line whose leading white space is already removed, so the first character is the
    // one that could open a block. The parser consumes the added backslash, so it does not show up
    // in the runs.
    if (line.empty()) return line;
    const char first = line[0];
    const bool spaceAfterFirst = line.size() == 1 || markdownIsSpace(line[1]);
    auto escapeAt = [&](std::size_t at) { return line.substr(0, at) + "\\" + line.substr(at); };
    switch (first) {
        case '#':
        // A row of "=" under a paragraph line would turn that line into a heading, so it is
        // escaped like "#" and ">".
        case '>':
        case '=':
            return escapeAt(0);
        case '-':
        case '+':
        case '*':
        case '_':
            // "- item" is escaped as a list marker and "---" as a rule or heading underline, while
            // "**bold**" and "-5" pass unchanged because no space follows the first character and
            // the line holds other characters. "_" is no list marker, so for it only a line made
            // entirely of underscores counts.
            if ((first != '_' && spaceAfterFirst) || markdownOnly(line, first)) return escapeAt(0);
            return line;
        case '`':
        case '~': {
            std::size_t run = 0;
            while (run < line.size() && line[run] == first) ++run;
            // A fence needs three characters, so "~~gone~~", with a run of 2, is left alone and
            // can still become a strikethrough.
            if (run < 3) return line;
            if (first == '`' && line.find('`', run) != std::string::npos) return line;  // an inline code span
            return escapeAt(0);
        }
        case '<':
            // These second characters can start an HTML block, which would take in the line
            // without reading its inline syntax. "< 5" matches none of them and stays as it is.
            if (line.size() > 1 && (std::isalpha(static_cast<unsigned char>(line[1])) || line[1] == '/' ||
                                    line[1] == '!' || line[1] == '?')) {
                return escapeAt(0);
            }
            return line;
        case '[': {
            const std::size_t close = line.find(']');
            // "[a]: x" would be read as a reference definition and vanish from the output;
            // "[a](x)" has no colon after the bracket and stays a link.
            if (close != std::string::npos && close + 1 < line.size() && line[close + 1] == ':') return escapeAt(0);
            return line;
        }
        default:
            break;
    }
    // An ordered-list marker: up to nine digits, then "." or ")", then a space or the end.
    std::size_t digits = 0;
    while (digits < line.size() && digits < 10 && std::isdigit(static_cast<unsigned char>(line[digits]))) ++digits;
    // The count above stops at 10, so a longer run of digits fails the limit of 9. "1. x" becomes
    // "1\. x", with the backslash before the delimiter because a digit can't be escaped; "2024.5"
    // is unchanged, as no space follows the dot.
    if (digits >= 1 && digits <= 9 && digits < line.size() && (line[digits] == '.' || line[digits] == ')') &&
        (digits + 1 == line.size() || markdownIsSpace(line[digits + 1]))) {
        return escapeAt(digits);
    }
    return line;
}

struct MarkdownParserFree {
    void operator()(cmark_parser* parser) const { cmark_parser_free(parser); }
};
struct MarkdownNodeFree {
    void operator()(cmark_node* node) const { cmark_node_free(node); }
};
struct MarkdownIterFree {
    void operator()(cmark_iter* iter) const { cmark_iter_free(iter); }
};

// Text with the same intent as the last run joins it, and empty text is dropped, so neighbouring
// runs always differ in intent.
void markdownAppend(std::vector<MarkdownRun>& runs, std::string_view text, InlinePresentationIntent intent) {
    if (text.empty()) return;
    if (!runs.empty() && runs.back().intent == intent) {
        runs.back().text += text;
    } else {
        runs.push_back({std::string(text), intent});
    }
}

// Parses one paragraph of consecutive non-blank lines and appends its runs, white space put back.
bool markdownParseParagraph(const std::vector<MarkdownLine>& lines, std::size_t first, std::size_t last,
                            std::vector<MarkdownRun>& runs) {
    // The static initialiser registers the extensions once, on the first call; the lookup by name
    // below depends on it.
    static const bool registered = [] {
        cmark_gfm_core_extensions_ensure_registered();
        return true;
    }();
    (void)registered;
    std::string source;
    for (std::size_t i = first; i <= last; ++i) {
        source += markdownProtectedLine(lines[i].content);
        // A backslash at the end of a line would make a hard break; keep it a character.
        if (!lines[i].content.empty() && lines[i].content.back() == '\\' && i < last) source += "\\";
        if (i < last) source += "\n";
    }
    std::unique_ptr<cmark_parser, MarkdownParserFree> parser(
        cmark_parser_new(CMARK_OPT_DEFAULT | CMARK_OPT_STRIKETHROUGH_DOUBLE_TILDE));
    if (!parser) return false;
    // If the lookup finds nothing, parsing goes on and the tildes stay ordinary text.
    if (cmark_syntax_extension* strike = cmark_find_syntax_extension("strikethrough")) {
        cmark_parser_attach_syntax_extension(parser.get(), strike);
    }
    cmark_parser_feed(parser.get(), source.data(), source.size());
    std::unique_ptr<cmark_node, MarkdownNodeFree> document(cmark_parser_finish(parser.get()));
    if (!document) return false;

    // Index of the source line the walk is in. It moves on at each reported break and selects the
    // white space to put back.
    std::size_t line = first;
    markdownAppend(runs, lines[line].leading, {});
    InlinePresentationIntent intent;
    // Holds the flags as they were before each open span. In "**a *b* c**", leaving the inner span
    // restores strong alone. Restoring the saved value, rather than clearing a bit, keeps an outer
    // span of the same kind in force.
    std::vector<std::uint8_t> stack;
    std::unique_ptr<cmark_iter, MarkdownIterFree> iter(cmark_iter_new(document.get()));
    cmark_event_type event;
    while ((event = cmark_iter_next(iter.get())) != CMARK_EVENT_DONE) {
        cmark_node* node = cmark_iter_get_node(iter.get());
        const cmark_node_type type = cmark_node_get_type(node);
        const char* typeName = cmark_node_get_type_string(node);
        std::uint8_t flag = 0;
        if (type == CMARK_NODE_EMPH) flag = InlinePresentationIntent::emphasized;
        if (type == CMARK_NODE_STRONG) flag = InlinePresentationIntent::stronglyEmphasized;
        // The strikethrough node comes from the extension, so it is recognised by its type name
        // instead of a core node constant.
        if (typeName && std::strcmp(typeName, "strikethrough") == 0) flag = InlinePresentationIntent::strikethrough;
        if (flag) {
            if (event == CMARK_EVENT_ENTER) {
                stack.push_back(intent.flags);
                intent.flags |= flag;
            } else if (!stack.empty()) {
                intent.flags = stack.back();
                stack.pop_back();
            }
            continue;
        }
        // Leaving any other node changes nothing. Links and images have no case below, so their
        // targets are dropped while the text nodes inside them are still visited.
        if (event != CMARK_EVENT_ENTER) continue;
        switch (type) {
            case CMARK_NODE_TEXT:
            case CMARK_NODE_HTML_INLINE:
            case CMARK_NODE_HTML_BLOCK:
            case CMARK_NODE_CODE_BLOCK: {
                const char* literal = cmark_node_get_literal(node);
                if (literal) markdownAppend(runs, literal, intent);
                break;
            }
            case CMARK_NODE_CODE: {
                const char* literal = cmark_node_get_literal(node);
                // The code flag goes on a copy, so the span keeps the emphasis around it and the
                // text after it is unaffected.
                InlinePresentationIntent code = intent;
                code.flags |= InlinePresentationIntent::code;
                if (literal) markdownAppend(runs, literal, code);
                break;
            }
            case CMARK_NODE_SOFTBREAK:
            case CMARK_NODE_LINEBREAK:
                // The break keeps the emphasis it lies in.
                if (line < last) {
                    // The parser strips the white space around a break, so the old line's trailing
                    // part, its original ending and the next line's leading part are added here
                    // instead of a plain newline.
                    markdownAppend(runs, lines[line].trailing + lines[line].ending, intent);
                    ++line;
                    markdownAppend(runs, lines[line].leading, intent);
                } else {
                    markdownAppend(runs, "\n", intent);
                }
                break;
            default:
                break;
        }
    }
    // Lines whose break the parser did not report (none expected) still end as written.
    for (; line < last; ++line) {
        markdownAppend(runs, lines[line].trailing + lines[line].ending, {});
        markdownAppend(runs, lines[line + 1].leading, {});
    }
    // The ending of the last line is left to the caller, which adds it without any emphasis.
    markdownAppend(runs, lines[last].trailing, {});
    return true;
}

}  // namespace

std::optional<std::vector<MarkdownRun>> parseInlineMarkdown(std::string_view content) {
    // NUL is refused because the parser's literals are read as C strings, which stop at the first
    // NUL.
    if (!Foundation::Unicode::isValidUTF8(content) || content.find('\0') != std::string_view::npos) return std::nullopt;
    const std::vector<MarkdownLine> lines = markdownLines(content);
    std::vector<MarkdownRun> runs;
    std::size_t i = 0;
    while (i < lines.size()) {
        if (lines[i].content.empty()) {
            markdownAppend(runs, lines[i].leading + lines[i].trailing + lines[i].ending, {});
            ++i;
            continue;
        }
        std::size_t last = i;
        while (last + 1 < lines.size() && !lines[last + 1].content.empty()) ++last;
        if (!markdownParseParagraph(lines, i, last, runs)) return std::nullopt;
        markdownAppend(runs, lines[last].ending, {});
        i = last + 1;
    }
    return runs;
}

}  // namespace VurizUI::detail
