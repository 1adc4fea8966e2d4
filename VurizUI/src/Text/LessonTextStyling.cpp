/*
 * Turns lesson text with custom tags into styled attributed strings, colours given ranges, applies
 * tag styles and strips tags. On the HTML path the custom tags become anchors whose link carries a
 * known prefix, libxml2 parses the result, and a tree walk writes out text runs that keep their
 * links. Those links then tell which runs to colour. Input that cannot be converted is logged and
 * returned as plain text, while a bad range is skipped and the others still apply.
 */
#include "VurizUI/Text/LessonTextStyling.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include "Foundation/NSError.h"
#include "Foundation/URL.h"
#include "Foundation/Unicode.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizLogging/ErrorFamilies.hpp"
#include "VurizLogging/Logger.hpp"
#include "VurizUI/Text/TextAttributeKeys.h"
#include "VurizUI/UIColorExt.h"

namespace VurizUI::LessonTextStyling {
namespace {

namespace Key = Foundation::NSAttributedStringKey;
using VurizLogging::LessonTextStylingError;
using VurizLogging::Logger;

// This adds no visible text, because the tree walk skips style elements, but it does count towards
// the HTML size limit.
constexpr std::string_view lessonStyleBlock = "<style>\n    a { text-decoration: none; }\n</style>";

UIKit::UIColor lessonHighlightColor() { return UIColorExt::paletteLight1C49FFDark1C49FFAlias4(); }
UIKit::UIColor lessonWildcardColor() { return UIColorExt::paletteLightD5DADFDark5E646F(); }

// Returns `text` with every occurrence of `from` replaced by `to`, left to right.
std::string lessonReplacing(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    std::size_t copied = 0;
    std::size_t at = 0;
    // `from` must not be empty, or the search would never advance. Each search starts after the
    // previous match, so inserted text is not searched again.
    while ((at = text.find(from, copied)) != std::string_view::npos) {
        out.append(text.substr(copied, at - copied));
        out.append(to);
        copied = at + from.size();
    }
    out.append(text.substr(copied));
    return out;
}

// Returns the HTML of a lesson text: its custom tags rewritten as anchors (exact, case-sensitive),
// everything else as written, after a style block that keeps links from being underlined.
std::string lessonHTML(std::string_view text) {
    std::string rewritten(text);
    for (const auto& entry : customHtmlTagRawValues) {
        // Entries are applied one after another, each on the output of the one before. The raw
        // value goes into the link after the prefix, which is how lessonTagOfLink gets it back;
        // closing tags all become the same anchor end.
        const std::string raw(entry.rawValue);
        rewritten =
            lessonReplacing(rewritten, "<" + raw + ">", "<a href=\"" + std::string(customTagLinkPrefix) + raw + "\">");
        rewritten = lessonReplacing(rewritten, "</" + raw + ">", "</a>");
    }
    return std::string(lessonStyleBlock) + rewritten;
}

// These are all ASCII, so testing single bytes cannot hit part of a multi-byte UTF-8 character. A
// no-break space is not among them and stays as written.
bool lessonIsHTMLSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Returns whether an element starts a block of its own: the text before and after it is on other lines.
bool lessonIsBlock(std::string_view name) {
    static constexpr std::string_view blocks[] = {
        "address", "article", "aside", "blockquote", "dd", "div", "dl",      "dt",    "fieldset", "figure",
        "footer",  "form",    "h1",    "h2",         "h3", "h4",  "h5",      "h6",    "header",   "hr",
        "li",      "main",    "nav",   "ol",         "p",  "pre", "section", "table", "tr",       "ul"};
    // The match is exact, which works because libxml2's HTML parser delivers element names in
    // lower case.
    return std::find(std::begin(blocks), std::end(blocks), name) != std::end(blocks);
}

// Collects the text of an HTML document as runs, with the link of the anchor each lies in: white
// space collapses (kept as written inside "pre"), "br" breaks the line and blocks end theirs. The
// walk keeps its own stack, so any depth of nesting is safe.
struct LessonHTMLImport {
    Foundation::NSMutableAttributedString result;
    bool lastWasSpace = true;  // drops white space at the start and after a line break
    // A block ended or started: the next text goes on a new line (none at the very start or end).
    bool pendingBlockBreak = false;

    bool endsWithLineBreak() const {
        const std::size_t length = result.length();
        // Empty output counts as ending in a break, so a block at the very start adds no blank
        // line.
        return length == 0 || result.utf16()[length - 1] == u'\n';
    }

    // Block breaks are only noted when a block starts or ends, and written once content follows.
    // Between two paragraphs "a" and "b" the flag is set twice, yet one line feed is written:
    // "a\nb". A flag left over at the end writes nothing.
    void breakBeforeContent() {
        if (pendingBlockBreak && !endsWithLineBreak()) appendLineBreak();
        pendingBlockBreak = false;
    }

    void appendLineBreak() {
        // White space before a line break collapses away.
        const std::size_t length = result.length();
        if (length && result.utf16()[length - 1] == u' ') result.replaceCharacters({length - 1, 1}, {});
        result.replaceCharacters({result.length(), 0}, Foundation::NSAttributedString("\n"));
        lastWasSpace = true;
    }

    void appendText(std::string_view text, const std::string* href, bool preformatted) {
        std::string piece;
        for (char c : text) {
            if (preformatted) {
                piece += c;
                lastWasSpace = c == '\n';
            } else if (lessonIsHTMLSpace(c)) {
                if (!lastWasSpace) piece += ' ';
                // This is a member, not a local, so white space split over two nodes still yields
                // one space: "a " followed by " b" gives "a b".
                lastWasSpace = true;
            } else {
                piece += c;
                lastWasSpace = false;
            }
        }
        // White space between blocks ends here, before the pending break is used up, so
        // indentation in the source creates no lines.
        if (piece.empty()) return;
        breakBeforeContent();
        Foundation::NSAttributes attributes;
        if (href) {
            // The type stored matters: lessonTagOfLink accepts only a URL, so a link kept as a
            // plain string is never taken for a custom tag.
            if (auto url = Foundation::URL::fromString(*href)) {
                attributes.emplace(std::string(Key::link), *url);
            } else {
                attributes.emplace(std::string(Key::link), *href);
            }
        }
        result.replaceCharacters({result.length(), 0}, Foundation::NSAttributedString(piece, std::move(attributes)));
    }

    void walk(xmlNode* root) {
        struct Frame {
            xmlNode* node;
            std::shared_ptr<const std::string> href;
            bool preformatted;
            bool leaving;  // the element's children are done: end its block
        };
        std::vector<Frame> stack;
        // The siblings after the root are walked too, and a null root leaves the result empty. The
        // list is reversed because the stack hands out its last entry first.
        for (xmlNode* n = root; n; n = n->next) stack.push_back({n, nullptr, false, false});
        std::reverse(stack.begin(), stack.end());
        while (!stack.empty()) {
            // A copy, since pop_back destroys the entry. It also keeps the shared link string
            // alive while the children are pushed.
            const Frame frame = stack.back();
            stack.pop_back();
            xmlNode* node = frame.node;
            if (frame.leaving) {
                pendingBlockBreak = true;
                lastWasSpace = true;
                continue;
            }
            if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
                if (node->content)
                    appendText(reinterpret_cast<const char*>(node->content), frame.href.get(), frame.preformatted);
                continue;
            }
            // Comments and other node kinds add no text, and their children are not visited.
            if (node->type != XML_ELEMENT_NODE) continue;
            const std::string_view name = node->name ? reinterpret_cast<const char*>(node->name) : "";
            // Skipping here drops the whole subtree, because children are pushed only further
            // down.
            if (name == "style" || name == "script" || name == "title" || name == "head") continue;
            if (name == "br") {
                // A line break element counts as content, so a pending block break is written
                // first. After a paragraph "a" this gives two line feeds, that is, an empty line.
                breakBeforeContent();
                appendLineBreak();
                continue;
            }
            // The link is inherited from the enclosing element, so text nested deeper inside an
            // anchor keeps it. An anchor without a link of its own leaves it unchanged.
            std::shared_ptr<const std::string> href = frame.href;
            if (name == "a") {
                // xmlGetProp returns an allocated copy that the caller must release, so the value
                // is copied into the shared string before xmlFree.
                if (xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>("href"))) {
                    href = std::make_shared<const std::string>(reinterpret_cast<const char*>(value));
                    xmlFree(value);
                }
            }
            const bool block = lessonIsBlock(name);
            if (block) {
                pendingBlockBreak = true;
                lastWasSpace = true;
                // Pushed before the children, so it comes off the stack after all of them and ends
                // the block at the right point.
                stack.push_back({node, nullptr, false, true});
            }
            const bool preformatted = frame.preformatted || name == "pre";
            // Marks where this element's children begin. Only they are reversed, into document
            // order; including the leaving entry would end the block before its content.
            const std::size_t first = stack.size();
            for (xmlNode* child = node->children; child; child = child->next) {
                stack.push_back({child, href, preformatted, false});
            }
            std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(first), stack.end());
        }
    }

    void finish() {
        // Trailing white space collapses away as well.
        const std::size_t length = result.length();
        // Only a space is removed: a line feed written for a final line break element stays.
        if (length && result.utf16()[length - 1] == u' ') result.replaceCharacters({length - 1, 1}, {});
    }
};

struct LessonDocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

// Recovers the custom tag from a run's link, undoing the rewriting done in lessonHTML. Runs
// without a link, or with one kept as a string, have no tag.
std::optional<CustomHtmlTag> lessonTagOfLink(const Foundation::NSAttributes& attributes) {
    const auto it = attributes.find(Key::link);
    if (it == attributes.end()) return std::nullopt;
    const auto* url = std::any_cast<Foundation::URL>(&it->second);
    if (!url) return std::nullopt;
    const std::string component = url->lastPathComponent();
    // Only our own anchors count: the component must start with the prefix, which is removed once.
    if (!component.starts_with(customTagLinkPrefix)) return std::nullopt;
    return Foundation::fromRawValue<CustomHtmlTag>(std::string_view(component).substr(customTagLinkPrefix.size()));
}

}  // namespace

// Shortens text for the log without splitting a UTF-8 character. html[cut] is the first byte
// dropped; while it is a continuation byte (10xxxxxx) the cut moves back. If the limit falls on
// the third byte of a three-byte character, it moves back two and the whole character is left out.
// The ellipsis comes on top of the limit.
std::string reportedHTML(std::string_view html) {
    if (html.size() <= reportedHTMLLimit) return std::string(html);
    std::size_t cut = reportedHTMLLimit;
    while (cut > 0 && (static_cast<unsigned char>(html[cut]) & 0xC0) == 0x80) --cut;
    return std::string(html.substr(0, cut)) + "…";
}

// Each failure path returns the text as given, custom tags included, without the colour and font
// passed in.
Foundation::AttributedString highlightedAttributedString(std::string_view text, const UIKit::UIColor& color,
                                                         const UIKit::UIFont& font) {
    if (!Foundation::Unicode::isValidUTF8(text)) {
        Logger::error(LessonTextStylingError::failedHTMLConversion, nullptr, {{"html", reportedHTML(text)}});
        return Foundation::AttributedString(text);
    }
    const std::string html = lessonHTML(text);
    // The limit applies to the rewritten HTML with its style block, so it is reached by somewhat
    // shorter lesson texts.
    if (html.size() > lessonHTMLLimit) {
        // Lesson texts are a few sentences; a text this long is not parsed at all.
        Logger::error(LessonTextStylingError::failedHTMLConversion, nullptr, {{"html", reportedHTML(text)}});
        return Foundation::AttributedString(text);
    }
    // Without network access: nothing the text names (images, DTDs, entities) is fetched.
    std::unique_ptr<xmlDoc, LessonDocFree> doc(
        htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, "UTF-8",
                       HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING));
    if (!doc) {
        // libxml2 may have no error recorded, hence the fallback to code 0 and a general message.
        // This report holds the rewritten HTML, whereas the two above hold the original text.
        const xmlError* last = xmlGetLastError();
        auto underlying = std::make_shared<Foundation::NSError>(
            "VurizUI.HTMLImport", last ? last->code : 0,
            Foundation::ErrorUserInfo{
                {"NSLocalizedDescription", last && last->message ? last->message : "HTML import failed"}});
        Logger::error(LessonTextStylingError::failedHTMLConversion, underlying, {{"html", reportedHTML(html)}});
        return Foundation::AttributedString(text);
    }
    LessonHTMLImport import;
    import.walk(xmlDocGetRootElement(doc.get()));
    import.finish();
    Foundation::NSMutableAttributedString& result = import.result;

    std::vector<std::pair<CustomHtmlTag, Foundation::NSRange>> tagged;
    // Tagged ranges are collected before any attribute changes, so the loop reads the runs exactly
    // as the import left them. Adding attributes does not change the text length, so the ranges
    // stay valid.
    for (const auto& run : result.runs()) {
        if (auto tag = lessonTagOfLink(run.attributes)) tagged.emplace_back(*tag, run.range);
    }
    const Foundation::NSRange whole{0, result.length()};
    // The base colour covers the whole text and must come before the tag colours, which replace it
    // in their ranges. In the other order every tag colour would be lost.
    result.addAttribute(std::string(Key::foregroundColor), color, whole);
    result.addAttribute(std::string(Key::font), font, whole);
    for (const auto& [tag, range] : tagged) {
        // There are only two colours: each tag other than highlight gets the wildcard one.
        result.addAttribute(std::string(Key::foregroundColor),
                            tag == CustomHtmlTag::highlight ? lessonHighlightColor() : lessonWildcardColor(), range);
    }
    return Foundation::AttributedString(result);
}

Foundation::AttributedString drawHighlightRanges(std::string_view text,
                                                 const std::vector<Foundation::NSRange>& highlightRanges,
                                                 const UIKit::UIColor& color, const UIKit::UIFont& font) {
    Foundation::NSMutableAttributedString result(text);
    const std::size_t length = result.length();
    result.addAttribute(std::string(Key::foregroundColor), color, {0, length});
    result.addAttribute(std::string(Key::font), font, {0, length});
    for (const auto& range : highlightRanges) {
        // The subtraction comes after the location check, so it cannot wrap below zero, as adding
        // location and length could wrap above the maximum. With a full length of 10, {8, 2}
        // passes, {8, 3} fails because 3 exceeds 2, and {10, 0} fails for being empty.
        const bool valid = range.length > 0 && range.location <= length && range.length <= length - range.location;
        if (!valid) {
            // A not-found location is logged as -1 in place of its raw number.
            const std::string location = range.isNotFound() ? "-1" : std::to_string(range.location);
            Logger::error(LessonTextStylingError::invalidHighlightRange, nullptr,
                          {{"range", "{" + location + ", " + std::to_string(range.length) + "}"},
                           {"fullLength", std::to_string(length)}});
            continue;
        }
        result.addAttribute(std::string(Key::foregroundColor), lessonHighlightColor(), range);
    }
    return Foundation::AttributedString(result);
}

Foundation::AttributedString applyingTagStyles(const std::vector<std::pair<TagStyle, Foundation::NSRange>>& tagStyles,
                                               const Foundation::AttributedString& text) {
    if (tagStyles.empty()) return text;
    Foundation::NSMutableAttributedString result(text.nsAttributedString());
    const std::size_t length = result.length();
    for (const auto& [style, range] : tagStyles) {
        // Same bounds test as in drawHighlightRanges, but a bad range is skipped without a log
        // entry.
        if (range.length == 0 || range.location > length || range.length > length - range.location) continue;
        const UIKit::UIColor mark = color(style);
        // Strikethrough sets text and line colour, the other styles only the background, so both
        // kinds can overlap and remain visible. Where two ranges set the same attribute, the later
        // entry wins.
        if (style == TagStyle::strikethrough) {
            result.addAttribute(std::string(Key::foregroundColor), mark, range);
            result.addAttribute(std::string(Key::strikethroughStyle), std::int64_t{2}, range);
            result.addAttribute(std::string(Key::strikethroughColor), mark, range);
        } else {
            result.addAttribute(std::string(Key::backgroundColor), mark, range);
        }
    }
    // Declarative text views draw their own strikethrough attribute: mirror the UIKit one.
    for (const auto& run : result.runs()) {
        // This looks at the finished text, so strikethrough that was already in the input is
        // mirrored as well.
        if (!run.attributes.contains(Key::strikethroughStyle)) continue;
        TextLineStyle line;
        if (const auto it = run.attributes.find(Key::strikethroughColor); it != run.attributes.end()) {
            // Attribute values are untyped: if the stored colour is not a UIColor, the line keeps
            // its default colour.
            if (const auto* c = std::any_cast<UIKit::UIColor>(&it->second)) line.color = *c;
        }
        result.addAttribute(std::string(TextAttributeKey::strikethrough), line, run.range);
    }
    return Foundation::AttributedString(result);
}

std::string removingCustomTags(std::string_view text) {
    // A tag is removed as soon as its last character is copied, so one that only forms once another
    // is gone ("<<pr>pr>") goes too: the result holds no custom tag, in one pass.
    std::vector<std::string> tags;
    // Both forms are matched exactly, so a tag in other letter case, or with spaces or attributes,
    // stays in the text.
    for (const auto& entry : customHtmlTagRawValues) {
        tags.push_back("<" + std::string(entry.rawValue) + ">");
        tags.push_back("</" + std::string(entry.rawValue) + ">");
    }
    std::string result;
    // The result is never longer than the input, so this one allocation is enough.
    result.reserve(text.size());
    for (char c : text) {
        result += c;
        // Every tag ends in this character, so the comparison is needed only here.
        if (c != '>') continue;
        for (const std::string& tag : tags) {
            if (result.ends_with(tag)) {
                // Cutting the end brings back the text from before the tag, so characters copied
                // later can join it to form another tag, which is then caught in the same way.
                result.resize(result.size() - tag.size());
                break;
            }
        }
    }
    return result;
}

// Anything but strikethrough shares one colour, which applyingTagStyles uses as a background; the
// strikethrough colour is used for both text and line.
UIKit::UIColor color(TagStyle style) {
    return style == TagStyle::strikethrough ? VurizDesignTokens::VurizColor::light626E82DarkB5C0D1Alt2().uiColor()
                                            : UIColorExt::paletteLightDDE4FFDark12235D();
}

}  // namespace VurizUI::LessonTextStyling
