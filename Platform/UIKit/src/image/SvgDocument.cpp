#include "image/SvgDocument.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <memory>
#include <utility>

namespace UIKit::image {
namespace {

constexpr std::string_view kXIncludeNamespace = "http://www.w3.org/2001/XInclude";
constexpr std::string_view kXLinkNamespace = "http://www.w3.org/1999/xlink";
// Blocks nested deeper than this in a style sheet are left out whole (no sheet a tool writes nests
// more than a few: a rule inside @media inside @supports).
constexpr int kDeepestCssBlock = 32;

std::string_view text(const xmlChar* value) {
    return value ? std::string_view(reinterpret_cast<const char*>(value)) : std::string_view();
}

bool named(const xmlNode* node, std::string_view name) { return text(node->name) == name; }

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string_view trimmed(std::string_view value) {
    while (!value.empty() && isSpace(value.front())) value.remove_prefix(1);
    while (!value.empty() && isSpace(value.back())) value.remove_suffix(1);
    return value;
}

// CSS split into tokens as a style sheet's reader splits it (CSS Syntax 3), as far as finding
// references needs. Every reading here walks the same tokens, so a rule or declaration is cut where
// the reader cuts it: a url( that is no token (after # or @, or a number's unit) calls nothing, and
// the quotes and comment marks inside an unquoted url(…) open nothing.
class CssText {
public:
    // `cdo` and `cdc` are the marks "<!--" and "-->", which a sheet's reader skips between rules;
    // `other` is any other one character (a bracket, a colon, a semicolon) or a number.
    enum class Kind { comment, string, url, function, atKeyword, hash, name, cdo, cdc, other };
    struct Token {
        Kind kind = Kind::other;
        std::size_t end = 0;  // the position after it
        std::string value;    // a string's, a url's or a name's text, escapes resolved
    };

    explicit CssText(std::string_view css) : css_(css) {}

    std::size_t size() const { return css_.size(); }
    char at(std::size_t i) const { return i < css_.size() ? css_[i] : '\0'; }

    // The token that starts at `i` (before the end of the text).
    Token token(std::size_t i) const {
        Token t;
        const char c = css_[i];
        if (c == '/' && at(i + 1) == '*') {
            const std::size_t close = css_.find("*/", i + 2);
            t.kind = Kind::comment;
            t.end = close == std::string_view::npos ? css_.size() : close + 2;
        } else if (c == '"' || c == '\'') {
            t.kind = Kind::string;
            t.end = afterString(i, &t.value);
        } else if (c == '#' && (isNameChar(at(i + 1)) || startsEscape(i + 1))) {
            t.kind = Kind::hash;  // what follows is no call
            t.end = readName(i + 1, &t.value);
        } else if (c == '@' && startsName(i + 1)) {
            t.kind = Kind::atKeyword;
            t.end = readName(i + 1, &t.value);
        } else if (css_.substr(i, 4) == "<!--") {
            t.kind = Kind::cdo;
            t.end = i + 4;
        } else if (startsNumber(i)) {
            t.end = afterNumber(i);
        } else if (css_.substr(i, 3) == "-->") {  // before names: "--" would start one
            t.kind = Kind::cdc;
            t.end = i + 3;
        } else if (startsName(i)) {
            t.kind = Kind::name;
            t.end = readName(i, &t.value);
            if (at(t.end) == '(') {
                ++t.end;
                std::size_t j = t.end;
                while (isSpace(at(j))) ++j;
                if (equalsIgnoringCase(t.value, "url") && at(j) != '"' && at(j) != '\'') {
                    t.kind = Kind::url;
                    t.value.clear();
                    t.end = afterUrl(j, &t.value);
                } else {
                    t.kind = Kind::function;
                }
            }
        } else {
            t.end = i + 1;
        }
        return t;
    }

    // Returns whether the text in [from, to) names something outside the document: a url(…), or a
    // string given to url(), src(), image() or image-set().
    bool callsOutside(std::size_t from, std::size_t to) const {
        std::vector<bool> naming;  // for each bracket open: whether the strings in it are references
        for (std::size_t i = from; i < to;) {
            const Token t = token(i);
            switch (t.kind) {
                case Kind::url:
                    if (namesOutside(t.value)) return true;
                    break;
                case Kind::string:
                    if (!naming.empty() && naming.back() && namesOutside(t.value)) return true;
                    break;
                case Kind::function:
                    naming.push_back(equalsIgnoringCase(t.value, "url") || equalsIgnoringCase(t.value, "src") ||
                                     equalsIgnoringCase(t.value, "image") || equalsIgnoringCase(t.value, "image-set") ||
                                     equalsIgnoringCase(t.value, "-webkit-image-set"));
                    break;
                case Kind::other:
                    if (css_[i] == '(' || css_[i] == '[' || css_[i] == '{') naming.push_back(false);
                    if ((css_[i] == ')' || css_[i] == ']' || css_[i] == '}') && !naming.empty()) naming.pop_back();
                    break;
                default:
                    break;
            }
            i = t.end;
        }
        return false;
    }

    // Appends the items (rules, at-rules or declarations) of [from, to) to `out`, each one that
    // refers outside the document left out. An item ends at a semicolon or a block outside brackets.
    void keepItems(std::size_t from, std::size_t to, int depth, std::string& out) const {
        std::size_t start = from;
        int brackets = 0;  // ( [ and functions open in the item
        const auto endItem = [&](std::size_t end, std::size_t open, std::size_t close) {
            // [start, end) is the item; with a block, its braces are at `open` and `close`.
            const std::size_t prelude = open == std::string_view::npos ? end : open;
            const bool imports = isAtRule(start, prelude, "import");
            const bool outside = !isAtRule(start, prelude, "namespace") && callsOutside(start, prelude);
            if (outside && open == std::string_view::npos) {
                if (const auto paint = paintWithoutReference(start, end, true)) out.append(*paint);
            } else if (!imports && !outside && (open == std::string_view::npos || depth < kDeepestCssBlock)) {
                if (open == std::string_view::npos) {
                    out.append(css_.substr(start, end - start));
                } else {
                    out.append(css_.substr(start, open + 1 - start));
                    keepItems(open + 1, close, depth + 1, out);
                    out.append(css_.substr(close, end - close));
                }
            }
            start = end;
            brackets = 0;
        };
        for (std::size_t i = from; i < to;) {
            const Token t = token(i);
            const char c = css_[i];
            if (t.kind == Kind::function || (t.kind == Kind::other && (c == '(' || c == '['))) {
                ++brackets;
            } else if (t.kind == Kind::other && (c == ')' || c == ']')) {
                brackets = std::max(brackets - 1, 0);
            } else if (t.kind == Kind::other && c == '{' && brackets == 0) {
                const std::size_t close = std::min(blockEnd(i), to);
                const std::size_t end = std::min(close + 1, to);
                endItem(end, i, close);
                i = end;
                continue;
            } else if (t.kind == Kind::other && c == ';' && brackets == 0) {
                endItem(i + 1, std::string_view::npos, std::string_view::npos);
            }
            i = std::min(t.end, to);
        }
        if (start < to) endItem(to, std::string_view::npos, std::string_view::npos);
    }

    // Returns a paint (of fill or stroke) that names something outside the document as SVG draws it
    // when its reference cannot be used: the colour given after the reference (its fallback), or
    // none when there is none. [from, to) is a declaration ("fill: url(x.svg#p) red;") when
    // `declaration`, else the paint alone (a presentation attribute's value). None when the text is
    // no such paint: not a paint property, another reference before or after the outside one, more
    // than one colour, or a keyword a paint cannot give after a reference. The renderer takes such
    // text for no paint at all, as if it were not there, so it is left out whole.
    std::optional<std::string> paintWithoutReference(std::size_t from, std::size_t to, bool declaration) const {
        std::size_t i = from;
        if (declaration) {
            i = firstToken(i, to, false);
            if (i >= to) return std::nullopt;
            const Token property = token(i);
            if (property.kind != Kind::name ||
                !(equalsIgnoringCase(property.value, "fill") || equalsIgnoringCase(property.value, "stroke"))) {
                return std::nullopt;
            }
            i = firstToken(property.end, to, false);
            if (i >= to || css_[i] != ':') return std::nullopt;
            ++i;
        }
        const std::size_t reference = firstToken(i, to, false);
        const std::size_t afterReference = afterElementOutside(reference, to);
        if (afterReference == std::string_view::npos) return std::nullopt;
        // What follows: at most one colour, then in a declaration its priority and semicolon.
        const std::size_t rest = firstToken(afterReference, to, false);
        std::size_t j = rest;
        const std::size_t afterColour = j < to ? afterFallbackColour(j, to) : std::string_view::npos;
        if (afterColour != std::string_view::npos) j = firstToken(afterColour, to, false);
        if (declaration && j < to && css_[j] == '!') {
            // librsvg takes a priority after the reference alone for no paint.
            if (afterColour == std::string_view::npos) return std::nullopt;
            j = firstToken(j + 1, to, false);
            if (j >= to) return std::nullopt;
            const Token priority = token(j);
            if (priority.kind != Kind::name || !equalsIgnoringCase(priority.value, "important")) return std::nullopt;
            j = firstToken(priority.end, to, false);
        }
        if (declaration && j < to && css_[j] == ';') j = firstToken(j + 1, to, false);
        if (j < to) return std::nullopt;
        std::string paint(css_.substr(from, reference - from));
        if (afterColour == std::string_view::npos) paint += "none";
        paint += css_.substr(rest, to - rest);
        return paint;
    }

private:
    // The position after the reference to an element outside the document that starts at `i`
    // (url(…) unquoted, or a string in url( )), as a paint names one: a document, "#" and the
    // element's id; npos when none starts there (a reference that names no element is no paint).
    std::size_t afterElementOutside(std::size_t i, std::size_t to) const {
        const auto namesElementOutside = [](std::string_view reference) {
            reference = trimmed(reference);
            const std::size_t hash = reference.rfind('#');
            return namesOutside(reference) && hash != std::string_view::npos && hash + 1 < reference.size();
        };
        if (i >= to) return std::string_view::npos;
        const Token t = token(i);
        if (t.end > to) return std::string_view::npos;
        if (t.kind == Kind::url) return namesElementOutside(t.value) ? t.end : std::string_view::npos;
        if (t.kind != Kind::function || !equalsIgnoringCase(t.value, "url")) return std::string_view::npos;
        const std::size_t name = firstToken(t.end, to, false);
        if (name >= to) return std::string_view::npos;
        const Token string = token(name);
        if (string.kind != Kind::string || !namesElementOutside(string.value)) return std::string_view::npos;
        const std::size_t close = firstToken(string.end, to, false);
        return close < to && css_[close] == ')' ? close + 1 : std::string_view::npos;
    }

    // The position after the colour that starts at `i`, as it may follow a paint's reference: a
    // name (a colour's, none or currentColor), a hash or a colour function; npos when none starts
    // there. The keywords every property takes and the context paints may stand alone, not after a
    // reference; another function is no colour alone either.
    std::size_t afterFallbackColour(std::size_t i, std::size_t to) const {
        const Token t = token(i);
        if (t.end > to) return std::string_view::npos;
        if (t.kind == Kind::hash) return t.end;
        if (t.kind == Kind::name) {
            for (const std::string_view keyword :
                 {"inherit", "initial", "unset", "revert", "revert-layer", "context-fill", "context-stroke"}) {
                if (equalsIgnoringCase(t.value, keyword)) return std::string_view::npos;
            }
            return t.end;
        }
        if (t.kind != Kind::function) return std::string_view::npos;
        constexpr std::string_view kColourFunctions[] = {"rgb", "rgba", "hsl",   "hsla",  "hwb",
                                                         "lab", "lch",  "oklab", "oklch", "color"};
        if (std::none_of(std::begin(kColourFunctions), std::end(kColourFunctions),
                         [&](std::string_view name) { return equalsIgnoringCase(t.value, name); })) {
            return std::string_view::npos;
        }
        const std::size_t close = blockEnd(i);
        if (close >= to || callsOutside(i, close + 1)) return std::string_view::npos;
        return close + 1;
    }

    static bool isNameStart(char c) {
        const auto u = static_cast<unsigned char>(c);
        return std::isalpha(u) || c == '_' || u >= 0x80;
    }
    static bool isNameChar(char c) { return isNameStart(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '-'; }
    static bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

    bool startsEscape(std::size_t i) const {
        return at(i) == '\\' && at(i + 1) != '\n' && at(i + 1) != '\r' && at(i + 1) != '\f';
    }
    bool startsName(std::size_t i) const {
        if (at(i) == '-') return isNameStart(at(i + 1)) || at(i + 1) == '-' || startsEscape(i + 1);
        return isNameStart(at(i)) || startsEscape(i);
    }
    bool startsNumber(std::size_t i) const {
        if (at(i) == '+' || at(i) == '-') ++i;
        return isDigit(at(i)) || (at(i) == '.' && isDigit(at(i + 1)));
    }

    // Reads the escape at `i`: appends what it stands for to `out` (an ASCII character as itself,
    // anything else as a character no name or reference we look for holds) and returns the position
    // after it.
    std::size_t readEscape(std::size_t i, std::string* out) const {
        ++i;  // the backslash
        if (i >= css_.size()) return i;
        if (!std::isxdigit(static_cast<unsigned char>(css_[i]))) {
            if (out) *out += css_[i];
            return i + 1;
        }
        unsigned long code = 0;
        const std::size_t start = i;
        while (i < css_.size() && i - start < 6 && std::isxdigit(static_cast<unsigned char>(css_[i]))) {
            const char digit = lower(css_[i++]);
            code = code * 16 + static_cast<unsigned long>(digit <= '9' ? digit - '0' : digit - 'a' + 10);
        }
        if (i < css_.size() && isSpace(css_[i])) ++i;
        if (out) *out += code > 0 && code < 0x80 ? static_cast<char>(code) : '\x7f';
        return i;
    }

    // The position after the string that starts at `i` (a quote), its value appended to `out`. A
    // newline ends a string that is not closed, as it ends it for the reader.
    std::size_t afterString(std::size_t i, std::string* out) const {
        const char quote = css_[i++];
        while (i < css_.size()) {
            const char c = css_[i];
            if (c == quote) return i + 1;
            if (c == '\n' || c == '\r' || c == '\f') return i;
            if (c == '\\') {
                if (at(i + 1) == '\n' || at(i + 1) == '\r' || at(i + 1) == '\f') {
                    i += 2;  // a continued line
                } else {
                    i = readEscape(i, out);
                }
                continue;
            }
            if (out) *out += c;
            ++i;
        }
        return i;
    }

    // Reads the name at `i`, its escapes resolved, into `out`; returns the position after it.
    std::size_t readName(std::size_t i, std::string* out) const {
        while (i < css_.size()) {
            if (isNameChar(css_[i])) {
                *out += css_[i++];
            } else if (startsEscape(i)) {
                i = readEscape(i, out);
            } else {
                break;
            }
        }
        return i;
    }

    // The position after the number at `i`, with its unit (a name) or percent sign.
    std::size_t afterNumber(std::size_t i) const {
        if (at(i) == '+' || at(i) == '-') ++i;
        while (isDigit(at(i))) ++i;
        if (at(i) == '.' && isDigit(at(i + 1))) {
            ++i;
            while (isDigit(at(i))) ++i;
        }
        if ((at(i) == 'e' || at(i) == 'E') &&
            (isDigit(at(i + 1)) || ((at(i + 1) == '+' || at(i + 1) == '-') && isDigit(at(i + 2))))) {
            i += 2;
            while (isDigit(at(i))) ++i;
        }
        if (startsName(i)) {
            std::string unit;
            return readName(i, &unit);
        }
        return at(i) == '%' ? i + 1 : i;
    }

    // Reads the unquoted argument of url( from `i` into `out`, escapes resolved: everything up to the
    // closing parenthesis, which a quote, a parenthesis or a comment mark inside does not change (the
    // reader then takes it as a bad url, to the same parenthesis); returns the position after it.
    std::size_t afterUrl(std::size_t i, std::string* out) const {
        while (i < css_.size() && css_[i] != ')') {
            if (css_[i] == '\\') {
                i = readEscape(i, out);
            } else {
                *out += css_[i++];
            }
        }
        return std::min(i + 1, css_.size());
    }

    // The position of the first token in [from, to) that is not space or a comment, or of the
    // marks "<!--" and "-->" too when `skippingMarks` (`to` when there is none).
    std::size_t firstToken(std::size_t from, std::size_t to, bool skippingMarks) const {
        for (std::size_t i = from; i < to;) {
            if (isSpace(css_[i])) {
                ++i;
                continue;
            }
            const Token t = token(i);
            if (t.kind != Kind::comment && !(skippingMarks && (t.kind == Kind::cdo || t.kind == Kind::cdc))) return i;
            i = t.end;
        }
        return to;
    }

    // Returns whether the text in [from, to) is an at-rule of the name. What comes before its
    // keyword is skipped as a sheet's reader skips it between rules: space, comments, and the marks
    // "<!--" and "-->" (inside a block the reader takes the marks for the start of another rule,
    // which is left out all the same).
    bool isAtRule(std::size_t from, std::size_t to, std::string_view rule) const {
        const std::size_t i = firstToken(from, to, true);
        if (i >= to) return false;
        const Token t = token(i);
        return t.kind == Kind::atKeyword && equalsIgnoringCase(t.value, rule);
    }

    // The position of the closing brace of the block whose opening brace is at `i` (the end of the
    // text when it is not closed). Blocks nest as the reader nests them: a brace inside brackets
    // or a function's parentheses opened in the block neither opens nor closes it.
    std::size_t blockEnd(std::size_t i) const {
        std::vector<char> closing;  // what closes each block open, the innermost last
        while (i < css_.size()) {
            const Token t = token(i);
            const char c = css_[i];
            if (t.kind == Kind::function || (t.kind == Kind::other && c == '(')) {
                closing.push_back(')');
            } else if (t.kind == Kind::other && (c == '[' || c == '{')) {
                closing.push_back(c == '[' ? ']' : '}');
            } else if (t.kind == Kind::other && !closing.empty() && c == closing.back()) {
                closing.pop_back();
                if (closing.empty()) return i;
            }
            i = t.end;
        }
        return css_.size();
    }

    std::string_view css_;
};

// libxml2's reading: entities are expanded only when the document holds them itself, and nothing
// outside the document is loaded (no document type, no entity).
void onEntityDeclaration(void* context, const xmlChar* name, int type, const xmlChar* publicId, const xmlChar* systemId,
                         xmlChar* content) {
    // One naming a file or a URL is never known, so never loaded (libxml2 loads an external entity
    // it knows of wherever it is named).
    if (type != XML_INTERNAL_GENERAL_ENTITY && type != XML_INTERNAL_PARAMETER_ENTITY) return;
    xmlSAX2EntityDecl(context, name, type, publicId, systemId, content);
}

void onUnparsedEntityDeclaration(void*, const xmlChar*, const xmlChar*, const xmlChar*, const xmlChar*) {}
void onExternalSubset(void*, const xmlChar*, const xmlChar*, const xmlChar*) {}
void onError(void*, xmlErrorPtr) {}

struct DocumentDeleter {
    void operator()(xmlDocPtr document) const { xmlFreeDoc(document); }
};
using Document = std::unique_ptr<xmlDoc, DocumentDeleter>;

Document readDocument(std::span<const std::uint8_t> data) {
    static const bool initialised = [] {
        xmlInitParser();
        return true;
    }();
    (void)initialised;
    xmlSAXHandler handler{};
    xmlSAXVersion(&handler, 2);
    handler.entityDecl = onEntityDeclaration;
    handler.unparsedEntityDecl = onUnparsedEntityDeclaration;
    handler.externalSubset = onExternalSubset;
    handler.warning = nullptr;
    handler.error = nullptr;
    handler.fatalError = nullptr;
    handler.serror = onError;
    struct ParserDeleter {
        void operator()(xmlParserCtxtPtr parser) const {
            if (parser->myDoc) xmlFreeDoc(parser->myDoc);
            parser->myDoc = nullptr;
            xmlFreeParserCtxt(parser);
        }
    };
    const std::unique_ptr<xmlParserCtxt, ParserDeleter> parser(
        xmlCreatePushParserCtxt(&handler, nullptr, nullptr, 0, nullptr));
    if (!parser) return nullptr;
    xmlCtxtUseOptions(parser.get(), XML_PARSE_NONET | XML_PARSE_NOENT | XML_PARSE_NOWARNING | XML_PARSE_NOERROR);
    xmlParseChunk(parser.get(), reinterpret_cast<const char*>(data.data()), static_cast<int>(data.size()), 1);
    if (!parser->wellFormed || !parser->myDoc) return nullptr;
    return Document(std::exchange(parser->myDoc, nullptr));
}

bool isHref(const xmlAttr* a) {
    return named(reinterpret_cast<const xmlNode*>(a), "href") && (!a->ns || text(a->ns->href) == kXLinkNamespace);
}

std::string valueOf(const xmlNode* element, const xmlAttr* a) {
    xmlChar* raw = xmlNodeListGetString(element->doc, a->children, 1);
    std::string value(text(raw));
    xmlFree(raw);
    return value;
}

void drop(xmlNodePtr node) {
    xmlUnlinkNode(node);
    xmlFreeNode(node);
}

// Takes out of the element what refers outside the document: its attributes, and a style sheet's
// rules.
void keepInside(xmlNodePtr element) {
    for (xmlAttrPtr a = element->properties; a;) {
        xmlAttrPtr next = a->next;
        const std::string value = valueOf(element, a);
        if (isHref(a)) {
            if (namesOutside(value)) xmlRemoveProp(a);
        } else if (!a->ns && named(reinterpret_cast<const xmlNode*>(a), "style")) {
            const std::string kept = cssWithoutOutsideReferences(value);
            if (kept != value) xmlSetProp(element, BAD_CAST "style", BAD_CAST kept.c_str());
        } else if (callsOutside(value)) {
            // A paint keeps the colour SVG draws in place of the reference.
            const bool paint = !a->ns && (named(reinterpret_cast<const xmlNode*>(a), "fill") ||
                                          named(reinterpret_cast<const xmlNode*>(a), "stroke"));
            const CssText css(value);
            if (const auto kept = paint ? css.paintWithoutReference(0, css.size(), false) : std::nullopt) {
                xmlSetProp(element, a->name, BAD_CAST kept->c_str());
            } else {
                xmlRemoveProp(a);
            }
        }
        a = next;
    }
    if (named(element, "style")) {
        xmlChar* content = xmlNodeGetContent(element);
        const std::string sheet(text(content));
        xmlFree(content);
        const std::string kept = cssWithoutOutsideReferences(sheet);
        if (kept != sheet) {
            xmlNodeSetContent(element, nullptr);
            xmlNodeAddContentLen(element, BAD_CAST kept.data(), static_cast<int>(kept.size()));
        }
    }
}

// Walks the element's subtree (libxml2 keeps its nesting to 256).
void keepSubtreeInside(xmlNodePtr element) {
    keepInside(element);
    for (xmlNodePtr child = element->children; child;) {
        xmlNodePtr next = child->next;
        if (child->type == XML_PI_NODE) {
            drop(child);
        } else if (child->type == XML_ELEMENT_NODE) {
            if (child->ns && text(child->ns->href) == kXIncludeNamespace) {
                drop(child);
            } else {
                keepSubtreeInside(child);
            }
        }
        child = next;
    }
}

}  // namespace

bool namesOutside(std::string_view reference) {
    reference = trimmed(reference);
    if (reference.starts_with('#')) return false;
    return !(reference.size() >= 5 && equalsIgnoringCase(reference.substr(0, 5), "data:"));
}

bool callsOutside(std::string_view value) {
    const CssText css(value);
    return css.callsOutside(0, css.size());
}

std::string cssWithoutOutsideReferences(std::string_view css) {
    std::string out;
    out.reserve(css.size());
    const CssText text(css);
    text.keepItems(0, css.size(), 0, out);
    return out;
}

std::optional<std::vector<std::uint8_t>> withoutOutsideReferences(std::span<const std::uint8_t> data) {
    if (data.empty() || data.size() > kMostSvgBytes) return std::nullopt;
    const Document document = readDocument(data);
    if (!document) return std::nullopt;
    xmlNodePtr root = xmlDocGetRootElement(document.get());
    if (!root || !named(root, "svg")) return std::nullopt;
    // The document type goes (its entities are expanded), and so does whatever lies beside the
    // root: a style sheet named by a processing instruction among it.
    for (xmlNodePtr node = document->children; node;) {
        xmlNodePtr next = node->next;
        if (node != root) {
            xmlUnlinkNode(node);
            if (node->type == XML_DTD_NODE) {
                xmlFreeDtd(reinterpret_cast<xmlDtdPtr>(node));
            } else {
                xmlFreeNode(node);
            }
        }
        node = next;
    }
    keepSubtreeInside(root);
    xmlChar* written = nullptr;
    int length = 0;
    xmlDocDumpMemoryEnc(document.get(), &written, &length, "UTF-8");
    if (!written || length <= 0) {
        if (written) xmlFree(written);
        return std::nullopt;
    }
    std::vector<std::uint8_t> out(written, written + length);
    xmlFree(written);
    return out;
}

}  // namespace UIKit::image
