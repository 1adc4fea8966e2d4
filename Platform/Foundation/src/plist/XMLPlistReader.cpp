// The XML property-list reader: libxml2 tokenises the document (its own limits on: no huge
// documents, no network, no document type loaded, no entity expanded) and this file builds
// `PlistValue`'s tree from its events, counting depth, values and bytes as it builds.
//
// Where a list is well-formed XML, the tree is the one libplist's reader builds from it: integers
// read as `strtoull` reads them (any base, a sign in front), reals as `strtod` in the C locale,
// dates as `strptime` reads "%Y-%m-%dT%H:%M:%SZ" from at most 31 characters (an empty `<date/>`
// is the reference date, an empty `<date></date>` 1970), data as its base64 decoder reads it
// (characters outside the alphabet skipped, each group of four giving the bytes its known
// characters give), a `<key>` outside a dictionary or after a key as a string, a dictionary's key
// given twice holding the later value, a key left without a value dropped, and `<plist>` elements
// transparent wherever they stand. Reading stops where the top value ends, as libplist's does.
//
// Control characters and carriage returns in text read as libplist writes and reads them, as they
// are, though XML refuses the first and reads line ends as "\n" (see `escapeControlCharacters`).
// Where libplist reads what is not XML otherwise, or reads XML wrongly, this reader follows XML:
// references in a number's, date's or data's text are decoded, text split by comments
// is read whole, and an entity other than the five predefined ones is refused (libplist reads
// "&ltfoo;" as "<"). A declaration in a document type is refused (no list holds one): no entity
// is ever declared or expanded, and a reference to one is refused. A start tag holds at most
// `kMostAttributesPerTag` attributes, as libxml2 compares each with every other. Depth counts
// values only, the top one at 0; plist elements add none, and at most `kMostOpenPlistElements`
// stand open at once.
#include "plist/PlistReader.h"

#include "Foundation/Unicode.h"

#include <libxml/encoding.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <locale.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Foundation::detail {
namespace {

// libxml2 (before its attribute hash) checks a start tag's attributes pairwise; no list needs more
// than a few.
constexpr std::size_t kMostAttributesPerTag = 256;
// plist elements are transparent, so they add no depth to the list; a few may stand open at once.
constexpr std::size_t kMostOpenPlistElements = 16;
constexpr double kSecondsFrom1970To2001 = 978'307'200;

[[noreturn]] void refuseXMLList(const std::string& message) {
    throw PropertyListException({PropertyListError::Kind::malformedData, message});
}

bool isXMLSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The C locale, for reading reals whatever the process's locale is.
locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// Refuses what libxml2 cannot be trusted to read in time linear in the bytes, before it reads:
// an encoding other than UTF-8 (the checks below read bytes as characters), and a start tag with
// more attributes than `kMostAttributesPerTag`. A tag's attributes lie between its '<' and the next
// '<' (an attribute value cannot hold one), each with an '=' outside quotes before the tag's '>'.
void refuseCostlyInput(std::string_view bytes) {
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        refuseXMLList("XML property list too large");
    if (bytes.size() >= 4) {
        const auto encoding = xmlDetectCharEncoding(reinterpret_cast<const unsigned char*>(bytes.data()), 4);
        if (encoding != XML_CHAR_ENCODING_NONE && encoding != XML_CHAR_ENCODING_UTF8) {
            refuseXMLList("XML property list not in UTF-8");
        }
    }
    // Comments, character data and processing instructions hold no attributes; their '=' are skipped.
    const auto skipPast = [bytes](std::size_t from, std::string_view end) {
        const std::size_t found = bytes.find(end, from);
        return found == std::string_view::npos ? bytes.size() : found + end.size();
    };
    std::size_t at = bytes.find('<');
    while (at != std::string_view::npos) {
        const std::string_view rest = bytes.substr(at);
        if (rest.starts_with("<!--")) {
            at = bytes.find('<', skipPast(at + 4, "-->"));
            continue;
        }
        if (rest.starts_with("<![CDATA[")) {
            at = bytes.find('<', skipPast(at + 9, "]]>"));
            continue;
        }
        if (rest.starts_with("<?")) {
            at = bytes.find('<', skipPast(at + 2, "?>"));
            continue;
        }
        std::size_t equals = 0;
        char quote = '\0';
        std::size_t next = at + 1;
        for (; next < bytes.size() && bytes[next] != '<'; ++next) {
            const char c = bytes[next];
            if (quote != '\0') {
                if (c == quote) quote = '\0';
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '=') {
                if (++equals > kMostAttributesPerTag) refuseXMLList("XML property list tag with too many attributes");
            } else if (c == '>') {
                break;
            }
        }
        at = bytes.find('<', next);
    }
}

// libplist writes control characters and carriage returns in text as they are, and reads them back
// so; libxml2 refuses the first and reads the second as "\n". Before libxml2 reads, each in text,
// character data, a comment or an attribute value becomes the C1 control U+0080 + its byte (which
// XML passes through as it is), and a C1 control already there, written or referred to, is kept
// behind U+0080; `restoreControlCharacters` undoes it in the text handed over. Elsewhere (in tags,
// the prolog, instructions) nothing changes, and libxml2 refuses them as libplist does. Empty when
// nothing needs it.
bool isControlToKeep(unsigned char c) { return c >= 0x01 && c < 0x20 && c != '\t' && c != '\n'; }

bool isC1Continuation(unsigned char c) { return c >= 0x80 && c < 0xA0; }

void appendC1(std::string& out, unsigned char low) {
    out += '\xC2';
    out += static_cast<char>(low);
}

// Maps a run of text, character data or a comment; `references`: character references in it are
// read by libxml2, so one to a C1 control is kept behind U+0080 too.
void escapeRun(std::string_view run, bool references, std::string& out) {
    for (std::size_t k = 0; k < run.size();) {
        const auto c = static_cast<unsigned char>(run[k]);
        if (isControlToKeep(c)) {
            appendC1(out, 0x80 + c);
            ++k;
        } else if (c == 0xC2 && k + 1 < run.size() && isC1Continuation(static_cast<unsigned char>(run[k + 1]))) {
            appendC1(out, 0x80);
            appendC1(out, static_cast<unsigned char>(run[k + 1]));
            k += 2;
        } else if (references && c == '&' && k + 1 < run.size() && run[k + 1] == '#') {
            std::size_t end = k + 2;
            const bool hex = end < run.size() && run[end] == 'x';
            if (hex) ++end;
            std::uint32_t value = 0;
            std::size_t digits = 0;
            for (; end < run.size(); ++end, ++digits) {
                const char d = run[end];
                int digit = -1;
                if (d >= '0' && d <= '9')
                    digit = d - '0';
                else if (hex && d >= 'a' && d <= 'f')
                    digit = d - 'a' + 10;
                else if (hex && d >= 'A' && d <= 'F')
                    digit = d - 'A' + 10;
                if (digit < 0) break;
                value = std::min<std::uint32_t>(value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit), 0x110000);
            }
            if (digits > 0 && end < run.size() && run[end] == ';' &&
                isC1Continuation(static_cast<unsigned char>(value)) && value < 0x100) {
                appendC1(out, 0x80);
                appendC1(out, static_cast<unsigned char>(value));
                k = end + 1;
            } else {
                out += run[k++];
            }
        } else {
            out += run[k++];
        }
    }
}

std::optional<std::string> escapeControlCharacters(std::string_view bytes) {
    const bool needed = std::any_of(bytes.begin(), bytes.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return isControlToKeep(u) || u == 0xC2;
    });
    if (!needed) return std::nullopt;
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    const auto find = [bytes](std::string_view what, std::size_t from) {
        const std::size_t found = bytes.find(what, from);
        return found == std::string_view::npos ? bytes.size() : found;
    };
    // Copies what starts at `from` as it is, up to and with `end`; returns where it stopped.
    const auto copyThrough = [&](std::size_t from, std::string_view end) {
        const std::size_t found = find(end, from);
        const std::size_t stop = std::min(bytes.size(), found + end.size());
        out.append(bytes.substr(from, stop - from));
        return stop;
    };
    // Escapes what stands between `open` and `close`, the markup kept.
    const auto escapeBetween = [&](std::size_t from, std::string_view open, std::string_view close) {
        out.append(open);
        const std::size_t found = find(close, from + open.size());
        escapeRun(bytes.substr(from + open.size(), found - from - open.size()), false, out);
        const std::size_t stop = std::min(bytes.size(), found + close.size());
        out.append(bytes.substr(found, stop - found));
        return stop;
    };
    bool inBody = false;  // past the prolog: the first start tag seen
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (bytes[at] != '<') {
            const std::size_t next = find("<", at);
            if (inBody) {
                escapeRun(bytes.substr(at, next - at), true, out);
            } else {
                out.append(bytes.substr(at, next - at));
            }
            at = next;
            continue;
        }
        const std::string_view rest = bytes.substr(at);
        if (rest.starts_with("<!--")) {
            at = escapeBetween(at, "<!--", "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            at = escapeBetween(at, "<![CDATA[", "]]>");
        } else if (rest.starts_with("<?")) {
            at = copyThrough(at, "?>");
        } else if (rest.starts_with("<!")) {
            // A document type, its internal subset's brackets, quotes, comments and instructions skipped.
            std::size_t end = at + 2;
            char quote = '\0';
            int brackets = 0;
            for (; end < bytes.size(); ++end) {
                const char c = bytes[end];
                if (quote != '\0') {
                    if (c == quote) quote = '\0';
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '[') {
                    ++brackets;
                } else if (c == ']') {
                    --brackets;
                } else if (c == '<' && bytes.substr(end).starts_with("<!--")) {
                    end = find("-->", end + 4) + 2;
                } else if (c == '<' && bytes.substr(end).starts_with("<?")) {
                    end = find("?>", end + 2) + 1;
                } else if (c == '>' && brackets <= 0) {
                    break;
                }
            }
            const std::size_t stop = std::min(bytes.size(), end + 1);
            out.append(bytes.substr(at, stop - at));
            at = stop;
        } else {
            // A tag: only its quoted attribute values change.
            inBody = true;
            out += '<';
            char quote = '\0';
            for (++at; at < bytes.size() && (quote != '\0' || bytes[at] != '<'); ++at) {
                const auto c = static_cast<unsigned char>(bytes[at]);
                if (quote != '\0') {
                    if (c == static_cast<unsigned char>(quote)) quote = '\0';
                    if (isControlToKeep(c)) {
                        appendC1(out, 0x80 + c);
                        continue;
                    }
                } else if (c == '"' || c == '\'') {
                    quote = static_cast<char>(c);
                } else if (c == '>') {
                    out += '>';
                    ++at;
                    break;
                }
                out += static_cast<char>(c);
            }
        }
    }
    return out;
}

// Undoes `escapeControlCharacters` in text handed over piece by piece (libxml2 never splits a
// character); `escaped` carries a U+0080 met at a piece's end.
void restoreControlCharacters(std::string_view text, bool& escaped, std::string& out) {
    for (std::size_t k = 0; k < text.size();) {
        const auto c = static_cast<unsigned char>(text[k]);
        if (c == 0xC2 && k + 1 < text.size() && isC1Continuation(static_cast<unsigned char>(text[k + 1]))) {
            const auto low = static_cast<unsigned char>(text[k + 1]);
            if (escaped) {
                appendC1(out, low);
                escaped = false;
            } else if (low == 0x80) {
                escaped = true;
            } else {
                out += static_cast<char>(low - 0x80);
            }
            k += 2;
        } else {
            out += text[k++];
        }
    }
}

// What an element of the list is.
enum class Element { plist, array, dict, key, string, integer, real, date, data, boolTrue, boolFalse };

std::optional<Element> elementNamed(std::string_view name) {
    if (name == "plist") return Element::plist;
    if (name == "array") return Element::array;
    if (name == "dict") return Element::dict;
    if (name == "key") return Element::key;
    if (name == "string") return Element::string;
    if (name == "integer") return Element::integer;
    if (name == "real") return Element::real;
    if (name == "date") return Element::date;
    if (name == "data") return Element::data;
    if (name == "true") return Element::boolTrue;
    if (name == "false") return Element::boolFalse;
    return std::nullopt;
}

// A base64 character's value; -2 for the padding '=', -1 for anything else.
int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return c == '=' ? -2 : -1;
}

// libplist's base64 reading: characters outside the alphabet (space included) skipped, '=' kept as
// a gap, and each group of four giving a byte for each pair of neighbours both known.
PlistValue::Data decodeBase64(std::string_view text) {
    PlistValue::Data out;
    out.reserve(text.size() / 4 * 3 + 3);
    int group[4];
    int count = 0;
    for (const char c : text) {
        const int value = base64Value(c);
        if (value == -1) continue;
        group[count++] = value;
        if (count < 4) continue;
        count = 0;
        for (int i = 0; i < 3; ++i) {
            if (group[i] >= 0 && group[i + 1] >= 0) {
                out.push_back(
                    static_cast<std::uint8_t>(((group[i] << (2 * i + 2)) + (group[i + 1] >> (4 - 2 * i))) & 0xFF));
            }
        }
    }
    return out;
}

PlistValue integerFromText(const std::string& text) {
    const char* digits = text.c_str();
    bool negative = false;
    if (*digits == '-' || *digits == '+') {
        negative = *digits == '-';
        ++digits;
    }
    // As libplist reads it: `strtoull` in any base, which reads a sign of its own too.
    const std::uint64_t value = std::strtoull(digits, nullptr, 0);
    if (!negative && value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return PlistValue::unsignedInteger(value);
    }
    return PlistValue::integer(static_cast<std::int64_t>(negative ? 0 - value : value));
}

PlistValue realFromText(const std::string& text) {
    return PlistValue::real(strtod_l(text.c_str(), nullptr, cLocale()));
}

PlistValue dateFromText(const std::string& text, bool emptyTag) {
    if (emptyTag) return PlistValue::date(Date::withTimeIntervalSinceReferenceDate(0));
    std::int64_t seconds = 0;
    if (text.size() >= 11 && text.size() < 32) {
        std::tm fields{};
        strptime(text.c_str(), "%Y-%m-%dT%H:%M:%SZ", &fields);
        seconds = timegm(&fields);
    }
    return PlistValue::date(
        Date::withTimeIntervalSinceReferenceDate(static_cast<double>(seconds) - kSecondsFrom1970To2001));
}

// Builds the tree from libxml2's events. Any refusal stops the parser and is thrown once it returns.
class XMLPlistBuilder {
public:
    XMLPlistBuilder(xmlParserCtxtPtr parser, const PropertyListReadLimits& limits, bool restoresControlCharacters)
        : parser_(parser), limits_(limits), restoresControlCharacters_(restoresControlCharacters) {}

    PlistValue result() {
        if (!failure_.empty()) refuseXMLList(failure_);
        if (!top_) refuseXMLList(parseError_.empty() ? "XML property list holds no value" : parseError_);
        return std::move(*top_);
    }

    void startElement(std::string_view name) {
        if (stopped()) return;
        if (inText_) return refuse("XML property list holds an element inside a text value");
        const auto element = elementNamed(name);
        if (!element) return refuse("XML property list holds an unknown element <" + std::string(name) + ">");
        if (*element == Element::plist) {
            if (++openPlistElements_ > kMostOpenPlistElements) return refuse(std::string(kPropertyListTooDeep));
            openIsPlist_.push_back(true);
            return;
        }
        // Every value and key counts, and sits one below the containers open around it.
        if (++values_ > limits_.maximumValues) return refuse(std::string(kPropertyListTooManyValues));
        if (containers_.size() > static_cast<std::size_t>(limits_.maximumDepth)) {
            return refuse(std::string(kPropertyListTooDeep));
        }
        if (*element == Element::array || *element == Element::dict) {
            if (!parentAcceptsValue()) return;
            Container container;
            container.isDictionary = *element == Element::dict;
            containers_.push_back(std::move(container));
            openIsPlist_.push_back(false);
            return;
        }
        inText_ = true;
        textElement_ = *element;
        text_.clear();
        textSawMarkup_ = false;
    }

    void endElement() {
        if (stopped()) return;
        if (inText_) return endText();
        if (openIsPlist_.empty()) return refuse("XML property list closes an element it did not open");
        const bool isPlist = openIsPlist_.back();
        openIsPlist_.pop_back();
        if (isPlist) {
            --openPlistElements_;
            return;
        }
        Container container = std::move(containers_.back());
        containers_.pop_back();
        // A key left without a value is dropped, as libplist drops it.
        attach(container.isDictionary ? PlistValue::dictionary(std::move(container.entries))
                                      : PlistValue::array(std::move(container.items)));
    }

    void characters(std::string_view text, bool isCharacterData) {
        if (stopped()) return;
        if (restoresControlCharacters_) {
            restored_.clear();
            restoreControlCharacters(text, escaped_, restored_);
            text = restored_;
        }
        if (!inText_) {
            // Between values only space may stand; libplist refuses anything else, character data included.
            if (isCharacterData) return refuse("XML property list holds character data outside a value");
            for (const char c : text) {
                if (!isXMLSpace(c)) return refuse("XML property list holds text outside a value");
            }
            return;
        }
        if (textElement_ == Element::boolTrue || textElement_ == Element::boolFalse) return;
        // Numbers, dates and data skip the space that opens their text, up to the first markup.
        if (skipsLeadingSpace(textElement_) && text_.empty() && !textSawMarkup_) {
            while (!text.empty() && isXMLSpace(text.front())) text.remove_prefix(1);
        }
        if (isCharacterData) textSawMarkup_ = true;
        if (text.empty()) return;
        if (text.find('\0') != std::string_view::npos) {
            return refuse("property list holds a NUL character in a string or key");
        }
        bytesBuilt_ += text.size();
        if (bytesBuilt_ > limits_.maximumBytesBuilt) return refuse(std::string(kPropertyListTooManyBytes));
        text_.append(text);
    }

    void comment() {
        if (inText_) textSawMarkup_ = true;
    }

    void refuse(std::string message) {
        if (failure_.empty()) failure_ = std::move(message);
        xmlStopParser(parser_);
    }

    void noteParseError(std::string_view message) {
        while (!message.empty() && isXMLSpace(message.back())) message.remove_suffix(1);
        if (parseError_.empty()) parseError_ = "not a well-formed XML property list: " + std::string(message);
    }

    xmlParserCtxtPtr parser() const { return parser_; }

private:
    struct Container {
        bool isDictionary = false;
        PlistValue::Array items;
        PlistValue::Dictionary entries;
        std::optional<std::string> key;  // the key read for the next value
    };

    static bool skipsLeadingSpace(Element element) { return element != Element::string && element != Element::key; }

    bool stopped() const { return !failure_.empty() || top_.has_value(); }

    // Whether a value may go where the parser stands: a dictionary's value needs its key first.
    bool parentAcceptsValue() {
        if (!containers_.empty() && containers_.back().isDictionary && !containers_.back().key) {
            refuse("XML property list holds a dictionary value without a key");
            return false;
        }
        return true;
    }

    // Whether the element just closed was written as an empty-element tag ("<date/>").
    bool closedByEmptyTag() const {
        const xmlParserInputPtr input = parser_->input;
        return input && input->cur && input->cur - input->base >= 2 && input->cur[-2] == '/' && input->cur[-1] == '>';
    }

    void endText() {
        inText_ = false;
        const Element element = textElement_;
        if (element == Element::key && !containers_.empty() && containers_.back().isDictionary &&
            !containers_.back().key) {
            if (!Unicode::isValidUTF8(text_)) return refuse("property list holds a key that is not UTF-8 text");
            containers_.back().key = std::move(text_);
            text_.clear();
            return;
        }
        if (!parentAcceptsValue()) return;
        switch (element) {
            case Element::key:
            case Element::string:
                if (!Unicode::isValidUTF8(text_)) return refuse("property list holds a string that is not UTF-8 text");
                return attach(PlistValue::string(std::move(text_)));
            case Element::integer:
                return attach(integerFromText(text_));
            case Element::real:
                return attach(realFromText(text_));
            case Element::date:
                return attach(dateFromText(text_, closedByEmptyTag()));
            case Element::data:
                return attach(PlistValue::data(decodeBase64(text_)));
            case Element::boolTrue:
                return attach(PlistValue::boolean(true));
            case Element::boolFalse:
                return attach(PlistValue::boolean(false));
            default:
                return refuse("XML property list holds a misplaced element");
        }
    }

    // Puts a finished value into the open container, or makes it the list's value: then reading stops.
    void attach(PlistValue value) {
        if (containers_.empty()) {
            top_ = std::move(value);
            xmlStopParser(parser_);
            return;
        }
        Container& parent = containers_.back();
        if (parent.isDictionary) {
            parent.entries.insert_or_assign(std::move(*parent.key), std::move(value));
            parent.key.reset();
        } else {
            parent.items.push_back(std::move(value));
        }
    }

    xmlParserCtxtPtr parser_;
    PropertyListReadLimits limits_;
    bool restoresControlCharacters_;
    bool escaped_ = false;
    std::string restored_;
    std::vector<Container> containers_;
    // Whether each open element is a plist wrapper (else a container), innermost last.
    std::vector<bool> openIsPlist_;
    std::size_t openPlistElements_ = 0;
    bool inText_ = false;
    Element textElement_ = Element::string;
    std::string text_;
    bool textSawMarkup_ = false;
    std::uint64_t values_ = 0;
    std::uint64_t bytesBuilt_ = 0;
    std::optional<PlistValue> top_;
    std::string failure_;
    std::string parseError_;
};

XMLPlistBuilder& builderOf(void* context) { return *static_cast<XMLPlistBuilder*>(context); }

std::string_view viewOf(const xmlChar* text, int length) {
    return {reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)};
}

void onStartElement(void* context, const xmlChar* name, const xmlChar**) {
    builderOf(context).startElement(reinterpret_cast<const char*>(name));
}

void onEndElement(void* context, const xmlChar*) { builderOf(context).endElement(); }

void onCharacters(void* context, const xmlChar* text, int length) {
    builderOf(context).characters(viewOf(text, length), false);
}

void onCharacterData(void* context, const xmlChar* text, int length) {
    builderOf(context).characters(viewOf(text, length), true);
}

void onComment(void* context, const xmlChar*) { builderOf(context).comment(); }

// Only the five predefined entities and character references are read; libxml2 hands those over as
// text. Any other reference reaches here (or stops the parser as undeclared).
void onReference(void* context, const xmlChar* name) {
    builderOf(context).refuse(std::string("XML property list refers to the entity &") +
                              reinterpret_cast<const char*>(name) + ";");
}

xmlEntityPtr onGetEntity(void*, const xmlChar*) { return nullptr; }

// No property list declares anything in its document type: the first declaration stops the parser,
// before libxml2 keeps more than that one, so a document type of many costs a scan of its bytes.
void refuseDeclaration(void* context) {
    builderOf(context).refuse("XML property list holds a declaration in its document type");
}

void onEntityDeclaration(void* context, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*) {
    refuseDeclaration(context);
}

void onElementDeclaration(void* context, const xmlChar*, int, xmlElementContentPtr) { refuseDeclaration(context); }

// The list of values an attribute may take is the handler's to free.
void onAttributeDeclaration(void* context, const xmlChar*, const xmlChar*, int, int, const xmlChar*,
                            xmlEnumerationPtr values) {
    if (values) xmlFreeEnumeration(values);
    refuseDeclaration(context);
}

void onNotationDeclaration(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
    refuseDeclaration(context);
}

void onUnparsedEntityDeclaration(void* context, const xmlChar*, const xmlChar*, const xmlChar*, const xmlChar*) {
    refuseDeclaration(context);
}

// libxml2 reports a document that is not well-formed as an error, after which it would only look
// for more; the first one stops the parser.
void onError(void* context, const char* message, ...) {
    char text[256];
    std::va_list arguments;
    va_start(arguments, message);
    std::vsnprintf(text, sizeof text, message, arguments);
    va_end(arguments);
    auto& builder = builderOf(context);
    builder.noteParseError(text);
    xmlStopParser(builder.parser());
}

void onWarning(void*, const char*, ...) {}

}  // namespace

PlistValue readXMLPropertyList(std::string_view bytes, const PropertyListReadLimits& limits) {
    static const bool initialised = [] {
        xmlInitParser();
        return true;
    }();
    (void)initialised;
    refuseCostlyInput(bytes);
    const std::optional<std::string> escaped = escapeControlCharacters(bytes);
    if (escaped) {
        if (escaped->size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
            refuseXMLList("XML property list too large");
        bytes = *escaped;
    }
    xmlParserCtxtPtr parser = xmlCreateMemoryParserCtxt(bytes.data(), static_cast<int>(bytes.size()));
    if (!parser) refuseXMLList("cannot read the XML property list");
    struct ParserDeleter {
        void operator()(xmlParserCtxtPtr p) const {
            // libxml2 keeps the entities a document declares in a document of its own when the
            // reader builds none.
            if (p->myDoc) xmlFreeDoc(p->myDoc);
            xmlFreeParserCtxt(p);
        }
    };
    const std::unique_ptr<xmlParserCtxt, ParserDeleter> owner(parser);

    // The first version of the interface: element names as written (no namespaces, whose checks
    // libxml2 makes pairwise), as libplist compares them.
    xmlSAXHandler handler{};
    handler.initialized = 1;
    handler.startElement = onStartElement;
    handler.endElement = onEndElement;
    handler.characters = onCharacters;
    handler.ignorableWhitespace = onCharacters;
    handler.cdataBlock = onCharacterData;
    handler.comment = onComment;
    handler.reference = onReference;
    handler.getEntity = onGetEntity;
    handler.getParameterEntity = onGetEntity;
    handler.entityDecl = onEntityDeclaration;
    handler.elementDecl = onElementDeclaration;
    handler.attributeDecl = onAttributeDeclaration;
    handler.notationDecl = onNotationDeclaration;
    handler.unparsedEntityDecl = onUnparsedEntityDeclaration;
    handler.error = onError;
    handler.fatalError = onError;
    handler.warning = onWarning;
    *parser->sax = handler;

    XMLPlistBuilder builder(parser, limits, escaped.has_value());
    parser->userData = &builder;
    // libxml2's own bounds are lifted (XML_PARSE_HUGE) for the reader's: its bound of 256 open
    // elements counts the plist elements, which would refuse a list nested as deep as the limits
    // allow, and every element it opens passes the reader's counts first (an unknown one, or one
    // past the depth, stops the parser). Text and names are bounded by the input's size (at most
    // twice the file after escaping), and no entity beyond the five predefined ones is ever
    // declared or expanded. No network, no document type loaded; the declared encoding is ignored
    // (the bytes were checked to be UTF-8 above).
    xmlCtxtUseOptions(parser, XML_PARSE_NONET | XML_PARSE_IGNORE_ENC | XML_PARSE_HUGE);
    *parser->sax = handler;  // the options may reset handlers; ours stand
    xmlParseDocument(parser);
    return builder.result();
}

}  // namespace Foundation::detail
