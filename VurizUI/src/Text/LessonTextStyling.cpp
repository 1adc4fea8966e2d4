#include "VurizUI/Text/LessonTextStyling.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <memory>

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

constexpr std::string_view lessonStyleBlock = "<style>\n    a { text-decoration: none; }\n</style>";

UIKit::UIColor lessonHighlightColor() { return UIColorExt::paletteLight1C49FFDark1C49FFAlias4(); }
UIKit::UIColor lessonWildcardColor() { return UIColorExt::paletteLightD5DADFDark5E646F(); }

// Appends `text` with "<" and ">" escaped: the learner's and the server's text never becomes markup.
void lessonAppendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else {
            out += c;
        }
    }
}

// Returns the HTML of a lesson text: its custom tags as anchors, everything else as text.
std::string lessonHTML(std::string_view text) {
    std::string html(lessonStyleBlock);
    std::size_t copied = 0;
    std::size_t at = 0;
    while ((at = text.find('<', at)) != std::string_view::npos) {
        std::string replacement;
        std::size_t tagLength = 0;
        for (const auto& entry : customHtmlTagRawValues) {
            const std::string open = "<" + std::string(entry.rawValue) + ">";
            const std::string close = "</" + std::string(entry.rawValue) + ">";
            if (text.substr(at).starts_with(open)) {
                replacement = "<a href=\"" + std::string(customTagLinkPrefix) + std::string(entry.rawValue) + "\">";
                tagLength = open.size();
            } else if (text.substr(at).starts_with(close)) {
                replacement = "</a>";
                tagLength = close.size();
            }
            if (tagLength) break;
        }
        if (!tagLength) {
            ++at;
            continue;
        }
        lessonAppendEscaped(html, text.substr(copied, at - copied));
        html += replacement;
        at += tagLength;
        copied = at;
    }
    lessonAppendEscaped(html, text.substr(copied));
    return html;
}

bool lessonIsHTMLSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Collects the text of an HTML document as runs, with the link of the anchor each lies in.
struct LessonHTMLImport {
    Foundation::NSMutableAttributedString result;
    bool lastWasSpace = true;  // drops white space at the start

    void appendText(std::string_view text, const std::string* href) {
        std::string piece;
        for (char c : text) {
            if (lessonIsHTMLSpace(c)) {
                if (!lastWasSpace) piece += ' ';
                lastWasSpace = true;
            } else {
                piece += c;
                lastWasSpace = false;
            }
        }
        if (piece.empty()) return;
        Foundation::NSAttributes attributes;
        if (href) {
            if (auto url = Foundation::URL::fromString(*href)) {
                attributes.emplace(std::string(Key::link), *url);
            } else {
                attributes.emplace(std::string(Key::link), *href);
            }
        }
        result.replaceCharacters({result.length(), 0}, Foundation::NSAttributedString(piece, std::move(attributes)));
    }

    void walk(xmlNode* node, const std::string* href) {
        for (; node; node = node->next) {
            if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
                if (node->content) appendText(reinterpret_cast<const char*>(node->content), href);
                continue;
            }
            if (node->type != XML_ELEMENT_NODE) continue;
            const std::string name = node->name ? reinterpret_cast<const char*>(node->name) : "";
            if (name == "style" || name == "script" || name == "title") continue;
            if (name == "br") {
                result.replaceCharacters({result.length(), 0}, Foundation::NSAttributedString("\n"));
                lastWasSpace = true;
                continue;
            }
            if (name == "a") {
                xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>("href"));
                if (value) {
                    const std::string link(reinterpret_cast<const char*>(value));
                    xmlFree(value);
                    walk(node->children, &link);
                    continue;
                }
            }
            walk(node->children, href);
        }
    }

    void finish() {
        // Trailing white space collapses away as well.
        const std::size_t length = result.length();
        if (length && result.utf16()[length - 1] == u' ') result.replaceCharacters({length - 1, 1}, {});
    }
};

struct LessonDocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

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

std::string reportedHTML(std::string_view html) {
    if (html.size() <= reportedHTMLLimit) return std::string(html);
    std::size_t cut = reportedHTMLLimit;
    while (cut > 0 && (static_cast<unsigned char>(html[cut]) & 0xC0) == 0x80) --cut;
    return std::string(html.substr(0, cut)) + "…";
}

Foundation::AttributedString highlightedAttributedString(std::string_view text, const UIKit::UIColor& color,
                                                         const UIKit::UIFont& font) {
    if (!Foundation::Unicode::isValidUTF8(text)) {
        Logger::error(LessonTextStylingError::failedHTMLConversion, nullptr, {{"html", reportedHTML(text)}});
        return Foundation::AttributedString(text);
    }
    const std::string html = lessonHTML(text);
    std::unique_ptr<xmlDoc, LessonDocFree> doc(
        htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, "UTF-8",
                       HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING));
    if (!doc) {
        const xmlError* last = xmlGetLastError();
        auto underlying = std::make_shared<Foundation::NSError>(
            "VurizUI.HTMLImport", last ? last->code : 0,
            Foundation::ErrorUserInfo{{"NSLocalizedDescription", last && last->message ? last->message : "HTML import failed"}});
        Logger::error(LessonTextStylingError::failedHTMLConversion, underlying, {{"html", reportedHTML(html)}});
        return Foundation::AttributedString(text);
    }
    LessonHTMLImport import;
    import.walk(xmlDocGetRootElement(doc.get()), nullptr);
    import.finish();
    Foundation::NSMutableAttributedString& result = import.result;

    std::vector<std::pair<CustomHtmlTag, Foundation::NSRange>> tagged;
    for (const auto& run : result.runs()) {
        if (auto tag = lessonTagOfLink(run.attributes)) tagged.emplace_back(*tag, run.range);
    }
    const Foundation::NSRange whole{0, result.length()};
    result.addAttribute(std::string(Key::foregroundColor), color, whole);
    result.addAttribute(std::string(Key::font), font, whole);
    for (const auto& [tag, range] : tagged) {
        result.addAttribute(std::string(Key::foregroundColor),
                            tag == CustomHtmlTag::highlight ? lessonHighlightColor() : lessonWildcardColor(), range);
    }
    return Foundation::AttributedString(result);
}

Foundation::AttributedString drawHighlightRanges(std::string_view text, const std::vector<Foundation::NSRange>& highlightRanges,
                                                 const UIKit::UIColor& color, const UIKit::UIFont& font) {
    Foundation::NSMutableAttributedString result(text);
    const std::size_t length = result.length();
    result.addAttribute(std::string(Key::foregroundColor), color, {0, length});
    result.addAttribute(std::string(Key::font), font, {0, length});
    for (const auto& range : highlightRanges) {
        const bool valid = range.length > 0 && range.location <= length && range.length <= length - range.location;
        if (!valid) {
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
        if (range.length == 0 || range.location > length || range.length > length - range.location) continue;
        const UIKit::UIColor mark = color(style);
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
        if (!run.attributes.contains(Key::strikethroughStyle)) continue;
        TextLineStyle line;
        if (const auto it = run.attributes.find(Key::strikethroughColor); it != run.attributes.end()) {
            if (const auto* c = std::any_cast<UIKit::UIColor>(&it->second)) line.color = *c;
        }
        result.addAttribute(std::string(TextAttributeKey::strikethrough), line, run.range);
    }
    return Foundation::AttributedString(result);
}

std::string removingCustomTags(std::string_view text) {
    std::string result(text);
    for (const auto& entry : customHtmlTagRawValues) {
        for (const std::string& tag : {"<" + std::string(entry.rawValue) + ">", "</" + std::string(entry.rawValue) + ">"}) {
            std::size_t at = 0;
            while ((at = result.find(tag, at)) != std::string::npos) result.erase(at, tag.size());
        }
    }
    return result;
}

UIKit::UIColor color(TagStyle style) {
    return style == TagStyle::strikethrough ? VurizDesignTokens::VurizColor::light626E82DarkB5C0D1Alt2().uiColor()
                                            : UIColorExt::paletteLightDDE4FFDark12235D();
}

}  // namespace VurizUI::LessonTextStyling
