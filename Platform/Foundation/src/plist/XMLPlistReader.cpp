// The XML property-list reader: libxml2 reads the document through its SAX2 interface, with no
// network, no document type loaded and no entity declared or expanded, and this file builds
// `PlistValue`'s tree from its events, charging the budget before each allocation of the tree.
//
// Values read as the XML form means them: text as XML reads it (references decoded, text split by
// comments read whole), but for carriage returns, read as written (see `Marks`); an integer as
// decimal digits ("0777" is 777) or hexadecimal after "0x", with a sign, space around it skipped; a
// real as `strtod` reads the whole text in the C locale; a date as "%Y-%m-%dT%H:%M:%SZ" in UTC,
// whole. An integer past 64 bits, or text that is no number or date, is a value the reader does not
// hold (`unsupportedValue`), never another number. As libplist, which wrote these lists and read
// them before, reads them: data as its base64 decoder reads it (characters outside the alphabet
// skipped, each group of four giving the bytes its known characters give), a `<key>` outside a
// dictionary or after a key as a string, a dictionary's key given twice holding the later value, a
// key left without a value dropped, and `<plist>` elements transparent wherever they stand. Reading
// stops where the top value ends.
//
// The document may be in UTF-8, UTF-16 or the other encodings its declaration may name that every
// XML reader reads (US-ASCII, ISO-8859-1). libplist's own tools write control characters,
// U+FFFE/U+FFFF and carriage returns into UTF-8 text as they are; such a list is read with each of
// them standing for itself (see `Marks`).
//
// What the reader refuses: a document that is no list (`malformedData`: no element, cut short, a
// closing tag that does not match, a root element that is no list element); one XML does not allow,
// past what libplist wrote, or a list holding what the reader does not hold (`unsupportedValue`: a
// character or entity XML does not define, a declaration in the document type, a NUL, an element or
// text out of place inside the list, which other readers skip); one past the limits
// (`limitExceeded`). Depth counts values, as in the binary form: the top value at 0, one more inside
// each container; plist elements add none, and at most `kMostOpenPlistElements` stand open at once.
#include "plist/PlistReader.h"

#include "Foundation/Unicode.h"

#include <libxml/encoding.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <limits>
#include <locale.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Foundation::detail {
namespace {

using ErrorKind = PropertyListError::Kind;

// libxml2 checks each attribute of a start tag against every other (and each namespace it
// declares likewise): a tag of n attributes costs n² work, which no option of it bounds. No list
// needs more than a few.
constexpr std::size_t kMostAttributesPerTag = 256;
// plist elements are transparent, so they add no value to the list; a few may stand open at once.
constexpr std::size_t kMostOpenPlistElements = 16;
constexpr double kSecondsFrom1970To2001 = 978'307'200;

[[noreturn]] void refuse(ErrorKind kind, const std::string& message) { throw PropertyListException({kind, message}); }

constexpr bool isXMLSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isXMLSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isXMLSpace(text.back())) text.remove_suffix(1);
    return text;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

// The C locale, for reading reals whatever the process's locale is.
locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// ---- The document's characters, as the pre-checks see them --------------------------------------

// The document's code units, of one or two bytes, as the encoding libxml2 detects from its first
// bytes gives them; only the ASCII characters among them matter to the pre-checks, and every other
// unit reads as U+0080.
class Units {
public:
    // Returns the units of `bytes`, or refuses a document whose encoding the pre-checks cannot read
    // (UCS-4, EBCDIC): libxml2 would read it, but what it holds could not be checked first.
    static Units of(std::string_view bytes) {
        const auto encoding = bytes.size() < 4
                                  ? XML_CHAR_ENCODING_NONE
                                  : xmlDetectCharEncoding(reinterpret_cast<const unsigned char*>(bytes.data()), 4);
        switch (encoding) {
            case XML_CHAR_ENCODING_NONE:
            case XML_CHAR_ENCODING_UTF8:
                return Units(bytes, 1, false);
            case XML_CHAR_ENCODING_UTF16LE:
                return Units(bytes, 2, false);
            case XML_CHAR_ENCODING_UTF16BE:
                return Units(bytes, 2, true);
            default:
                refuse(ErrorKind::unsupportedValue, "XML property list in an encoding the reader does not read");
        }
    }

    std::size_t size() const { return bytes_.size() / width_; }
    bool isUTF16() const { return width_ == 2; }
    bool isSingleByte() const { return width_ == 1; }
    std::string_view bytes() const { return bytes_; }

    // Returns the units of the byte-order mark the document starts with (none: 0).
    std::size_t byteOrderMark() const {
        if (width_ == 1) return bytes_.starts_with("\xEF\xBB\xBF") ? 3 : 0;
        return bytes_.starts_with(bigEndian_ ? "\xFE\xFF" : "\xFF\xFE") ? 1 : 0;
    }

    // Returns unit `i` as an ASCII character, or '\x80' for any other.
    char operator[](std::size_t i) const {
        if (width_ == 1) {
            const char c = bytes_[i];
            return static_cast<unsigned char>(c) < 0x80 ? c : '\x80';
        }
        const auto high = static_cast<unsigned char>(bytes_[2 * i + (bigEndian_ ? 0 : 1)]);
        const auto low = static_cast<unsigned char>(bytes_[2 * i + (bigEndian_ ? 1 : 0)]);
        return high == 0 && low < 0x80 ? static_cast<char>(low) : '\x80';
    }

    // Returns whether the units from `at` spell `text` (ASCII).
    bool spell(std::size_t at, std::string_view text) const {
        if (at + text.size() > size()) return false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if ((*this)[at + i] != text[i]) return false;
        }
        return true;
    }

    // Returns the first unit from `at` that begins `text`, or size().
    std::size_t find(std::string_view text, std::size_t at) const {
        for (; at < size(); ++at) {
            if (spell(at, text)) return at;
        }
        return size();
    }

    // Returns whether a unit from `begin` to `end` is `c` (ASCII).
    bool holds(char c, std::size_t begin, std::size_t end) const {
        for (std::size_t i = begin; i < end; ++i) {
            if ((*this)[i] == c) return true;
        }
        return false;
    }

private:
    Units(std::string_view bytes, std::size_t width, bool bigEndian)
        : bytes_(bytes), width_(width), bigEndian_(bigEndian) {}

    std::string_view bytes_;
    std::size_t width_;
    bool bigEndian_;
};

// The units of a document in a single-byte encoding (UTF-8 among them) as `Units` gives them, read
// straight from its bytes: a byte past ASCII never equals one of the ASCII characters the pre-checks
// look for, so it may stand as it is.
class Bytes {
public:
    explicit Bytes(std::string_view bytes) : bytes_(bytes) {}

    std::size_t size() const { return bytes_.size(); }
    char operator[](std::size_t i) const { return bytes_[i]; }
    bool spell(std::size_t at, std::string_view text) const {
        return bytes_.substr(std::min(at, bytes_.size())).starts_with(text);
    }
    std::size_t find(std::string_view text, std::size_t at) const { return std::min(size(), bytes_.find(text, at)); }
    bool holds(char c, std::size_t begin, std::size_t end) const {
        return bytes_.substr(begin, end - begin).find(c) != std::string_view::npos;
    }

private:
    std::string_view bytes_;
};

// Returns the encoding the XML declaration names, or none when it names none.
std::optional<std::string> declaredEncoding(const Units& units) {
    const std::size_t at = units.byteOrderMark();
    if (!units.spell(at, "<?xml")) return std::nullopt;
    const std::size_t end = units.find("?>", at);
    const std::size_t name = units.find("encoding", at);
    if (name >= end) return std::nullopt;
    std::size_t i = name + 8;
    while (i < end && isXMLSpace(units[i])) ++i;
    if (i >= end || units[i] != '=') return std::nullopt;
    ++i;
    while (i < end && isXMLSpace(units[i])) ++i;
    if (i >= end || (units[i] != '"' && units[i] != '\'')) return std::nullopt;
    const char quote = units[i++];
    std::string encoding;
    for (; i < end && units[i] != quote && encoding.size() < 64; ++i) encoding += units[i];
    return encoding;
}

// Refuses a document naming an encoding outside those every XML reader reads: libxml2 would read
// many more through iconv, but in some of them ("UTF-7") the characters the pre-checks look for
// can be written otherwise, past them. Returns whether the document is in UTF-8.
bool checkEncoding(const Units& units) {
    const auto encoding = declaredEncoding(units);
    if (!encoding) return !units.isUTF16();
    for (const std::string_view known : {"UTF-8", "UTF-16", "UTF-16LE", "UTF-16BE", "ISO-8859-1", "US-ASCII"}) {
        if (equalsIgnoringCase(*encoding, known)) return !units.isUTF16() && known == "UTF-8";
    }
    refuse(ErrorKind::unsupportedValue, "XML property list in an encoding the reader does not read: " + *encoding);
}

// ---- The document's markup ----------------------------------------------------------------------

// What a span of the document is, as `walkMarkup` finds it.
enum class Span {
    text,           // text between markup (the prolog's, the content's, the epilogue's)
    tag,            // a start or end tag, from its '<' to its '>'
    comment,        // what stands between "<!--" and "-->"
    characterData,  // what stands between "<![CDATA[" and "]]>"
    instruction,    // what stands between "<?" and "?>" (the XML declaration too)
    declaration,    // a document type, from its "<!" to its '>', its internal subset included
};

// Calls `visit(span, begin, end)` for each span of the document, in order, each between units `begin`
// and `end`: what libxml2 will read as text, tags, comments, character data, instructions and the
// document type, found without reading the document (which the pre-checks come before). A tag ends
// at its first '>' outside quotes, or before a '<' (which no tag holds); a document type at its first
// '>' outside quotes, brackets, comments and instructions. A span cut short ends with the document.
template <typename Text, typename Visit>
void walkMarkup(const Text& units, Visit&& visit) {
    const std::size_t size = units.size();
    const auto until = [&](std::string_view end, std::size_t from) { return std::min(size, units.find(end, from)); };
    std::size_t at = 0;
    while (at < size) {
        if (units[at] != '<') {
            const std::size_t next = units.find("<", at);
            visit(Span::text, at, next);
            at = next;
        } else if (units.spell(at, "<!--")) {
            const std::size_t end = until("-->", at + 4);
            visit(Span::comment, at + 4, end);
            at = std::min(size, end + 3);
        } else if (units.spell(at, "<![CDATA[")) {
            const std::size_t end = until("]]>", at + 9);
            visit(Span::characterData, at + 9, end);
            at = std::min(size, end + 3);
        } else if (units.spell(at, "<?")) {
            const std::size_t end = until("?>", at + 2);
            visit(Span::instruction, at + 2, end);
            at = std::min(size, end + 2);
        } else if (units.spell(at, "<!")) {
            std::size_t end = at + 2;
            char quote = '\0';
            int brackets = 0;
            for (; end < size; ++end) {
                const char c = units[end];
                if (quote != '\0') {
                    if (c == quote) quote = '\0';
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '[') {
                    ++brackets;
                } else if (c == ']') {
                    --brackets;
                } else if (units.spell(end, "<!--")) {
                    end = until("-->", end + 4) + 2;
                } else if (units.spell(end, "<?")) {
                    end = until("?>", end + 2) + 1;
                } else if (c == '>' && brackets <= 0) {
                    break;
                }
            }
            end = std::min(size, end + 1);
            visit(Span::declaration, at, end);
            at = end;
        } else {
            std::size_t end = at + 1;
            char quote = '\0';
            for (; end < size && units[end] != '<'; ++end) {
                const char c = units[end];
                if (quote != '\0') {
                    if (c == quote) quote = '\0';
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    ++end;
                    break;
                }
            }
            visit(Span::tag, at, end);
            at = end;
        }
    }
}

// Refuses a start tag of more than `kMostAttributesPerTag` attributes before libxml2 reads it
// (libxml2 cannot bound the n² work of checking them): each attribute has an '=' outside quotes.
template <typename Text>
void refuseCostlyTagsIn(const Text& units) {
    walkMarkup(units, [&units](Span span, std::size_t begin, std::size_t end) {
        if (span != Span::tag || !units.holds('=', begin, end)) return;
        std::size_t equals = 0;
        char quote = '\0';
        for (std::size_t i = begin; i < end; ++i) {
            const char c = units[i];
            if (quote != '\0') {
                if (c == quote) quote = '\0';
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '=' && ++equals > kMostAttributesPerTag) {
                refuse(ErrorKind::limitExceeded, "XML property list has a tag of more than " +
                                                     std::to_string(kMostAttributesPerTag) + " attributes");
            }
        }
    });
}

void refuseCostlyTags(const Units& units) {
    if (units.isSingleByte()) return refuseCostlyTagsIn(Bytes(units.bytes()));
    refuseCostlyTagsIn(units);
}

// ---- Characters XML reads otherwise than the list's writer meant them -----------------------------

// libplist writes text as it stands: control characters (all but tab and line ends) and
// U+FFFE/U+FFFF, which XML has no place for (libxml2 refuses the document), and carriage returns,
// which XML reads as line feeds (so libxml2 would hand "\r" and "\r\n" over as "\n"); libplist and the
// earlier releases read them back as written. In a UTF-8 document, each is replaced before libxml2
// reads it by a mark: U+10FFFD (which XML allows in text, and in no name) and a letter naming what it
// stands for, restored in the text handed back. U+10FFFD itself is marked too, written or referred
// to, so that every U+10FFFD libxml2 hands back is a mark. Control characters and U+FFFE/U+FFFF are
// marked wherever they stand: where XML allows text (text, character data, comments, attribute
// values) the mark reads as text; elsewhere it is not XML, as the character was not. Carriage returns
// and references are marked only in the root element's content and in character data, where they
// are text: in tags and the prolog a carriage return is space, as XML reads it.
class Marks {
public:
    static constexpr std::string_view kMark = "\xF4\x8F\xBF\xBD";  // U+10FFFD
    static constexpr char kCarriageReturn = 'A' + '\r';

    // Returns `bytes` (a UTF-8 document) with the marks in, or none when nothing needs marking.
    static std::optional<std::string> marked(std::string_view bytes) {
        if (!needsMarks(bytes)) return std::nullopt;
        std::string out;
        out.reserve(bytes.size() + bytes.size() / 4);
        bool changed = false;
        bool inContent = false;  // past the first tag
        walkMarkup(Bytes(bytes), [&](Span span, std::size_t begin, std::size_t end) {
            // A span of markup keeps its opening and closing characters, which are never marked.
            const std::size_t from = spanStart(span, begin);
            out.append(bytes.substr(from, begin - from));
            const bool isText = (span == Span::text && inContent) || span == Span::characterData;
            changed |= mark(bytes.substr(begin, end - begin), isText, span == Span::text && inContent, out);
            out.append(bytes.substr(end, spanEnd(bytes, span, end) - end));
            if (span == Span::tag) inContent = true;
        });
        if (!changed) return std::nullopt;
        return out;
    }

    // What a mark's letter `code` stands for (a control character, U+FFFE, U+FFFF or U+10FFFD); none
    // when `code` names nothing.
    static std::optional<std::string_view> meaning(char code) {
        static constexpr auto kControls = [] {
            std::array<char, 32> controls{};
            for (std::size_t i = 0; i < controls.size(); ++i) controls[i] = static_cast<char>(i);
            return controls;
        }();
        const auto control = [](std::size_t c) { return std::string_view(kControls.data() + c, 1); };
        if (code >= 'A' && code <= 'Z') return control(static_cast<std::size_t>(code - 'A'));
        if (code >= 'a' && code <= 'f') return control(static_cast<std::size_t>(code - 'a' + 26));
        if (code == 'g') return "\xEF\xBF\xBE";
        if (code == 'h') return "\xEF\xBF\xBF";
        if (code == 'i') return kMark;
        return std::nullopt;
    }

    // Returns `text` with each mark replaced by what it stands for; false (leaving `out` incomplete)
    // when one stands for a NUL, which XML cannot hold.
    static bool restore(std::string_view text, std::string& out) {
        out.clear();
        out.reserve(text.size());
        for (std::size_t at = 0;;) {
            const std::size_t found = text.find(kMark, at);
            out.append(text.substr(at, found - at));
            if (found == std::string_view::npos) return true;
            at = found + kMark.size();
            const auto stands = at < text.size() ? meaning(text[at]) : std::nullopt;
            if (!stands) {
                out.append(kMark);
                continue;
            }
            if (stands->front() == '\0' && stands->size() == 1) return false;
            out.append(*stands);
            ++at;
        }
    }

private:
    // The bytes that may begin something to mark: a control character but tab and line feed, the
    // lead byte of U+FFFE/U+FFFF or U+10FFFD, or a reference.
    static constexpr std::array<bool, 256> kMayNeedMark = [] {
        std::array<bool, 256> table{};
        for (std::size_t c = 0; c < 0x20; ++c) table[c] = c != '\t' && c != '\n';
        table[0xEF] = table[0xF4] = table['&'] = true;
        return table;
    }();

    static bool mayNeedMark(char c) { return kMayNeedMark[static_cast<unsigned char>(c)]; }

    // Whether `bytes` holds anything that may need a mark (a carriage return that turns out to stand
    // only in tags or the prolog needs none).
    static bool needsMarks(std::string_view bytes) {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const char c = bytes[i];
            if (!mayNeedMark(c)) continue;
            if (static_cast<unsigned char>(c) < 0x20) return true;
            const std::string_view rest = bytes.substr(i);
            if (rest.starts_with("\xEF\xBF\xBE") || rest.starts_with("\xEF\xBF\xBF") || rest.starts_with(kMark)) {
                return true;
            }
            if (const auto found = reference(rest); found && found->first == 0x10FFFD) return true;
        }
        return false;
    }

    static std::size_t spanStart(Span span, std::size_t begin) {
        switch (span) {
            case Span::comment:
                return begin - 4;
            case Span::characterData:
                return begin - 9;
            case Span::instruction:
                return begin - 2;
            default:
                return begin;
        }
    }

    static std::size_t spanEnd(std::string_view bytes, Span span, std::size_t end) {
        const std::size_t closing = span == Span::comment || span == Span::characterData ? 3
                                    : span == Span::instruction                          ? 2
                                                                                         : 0;
        return std::min(bytes.size(), end + closing);
    }

    // Returns the value of the character reference at the start of `text` ("&#…;", "&#x…;"), and its
    // length; none when it is no character reference.
    static std::optional<std::pair<std::uint32_t, std::size_t>> reference(std::string_view text) {
        if (!text.starts_with("&#")) return std::nullopt;
        std::size_t i = 2;
        const bool hex = i < text.size() && text[i] == 'x';
        if (hex) ++i;
        const std::size_t digitsFrom = i;
        std::uint32_t value = 0;
        for (; i < text.size(); ++i) {
            const char d = text[i];
            int digit = -1;
            if (d >= '0' && d <= '9') digit = d - '0';
            if (hex && d >= 'a' && d <= 'f') digit = d - 'a' + 10;
            if (hex && d >= 'A' && d <= 'F') digit = d - 'A' + 10;
            if (digit < 0) break;
            value = std::min<std::uint32_t>(value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit), 0x110000);
        }
        if (i == digitsFrom || i >= text.size() || text[i] != ';') return std::nullopt;
        return std::pair{value, i + 1};
    }

    // Appends `run` to `out` with its characters marked: carriage returns too when it is text, and
    // references to U+10FFFD when it is content (where references are read). Returns whether it
    // marked anything.
    static bool mark(std::string_view run, bool isText, bool isContent, std::string& out) {
        bool changed = false;
        const auto append = [&](char code) {
            out.append(kMark);
            out += code;
            changed = true;
        };
        std::size_t copied = 0;
        for (std::size_t i = 0; i < run.size(); ++i) {
            const char c = run[i];
            if (!mayNeedMark(c)) continue;
            const auto u = static_cast<unsigned char>(c);
            std::size_t length = 1;
            char code = '\0';
            if (u < 0x20) {
                if (c == '\r' && !isText) continue;
                code = static_cast<char>(u < 26 ? 'A' + u : 'a' + (u - 26));
            } else if (run.substr(i, 3) == "\xEF\xBF\xBE" || run.substr(i, 3) == "\xEF\xBF\xBF") {
                code = run[i + 2] == '\xBE' ? 'g' : 'h';
                length = 3;
            } else if (run.substr(i, kMark.size()) == kMark) {
                code = 'i';
                length = kMark.size();
            } else if (const auto found = isContent ? reference(run.substr(i)) : std::nullopt;
                       found && found->first == 0x10FFFD) {
                code = 'i';
                length = found->second;
            } else {
                continue;
            }
            out.append(run.substr(copied, i - copied));
            append(code);
            i += length - 1;
            copied = i + 1;
        }
        out.append(run.substr(copied));
        return changed;
    }
};

// ---- Values -------------------------------------------------------------------------------------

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
// a gap, and each group of four giving a byte for each pair of neighbours both known. Calls `emit`
// with each byte.
template <typename Emit>
void decodeBase64(std::string_view text, Emit&& emit) {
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
                emit(static_cast<std::uint8_t>(((group[i] << (2 * i + 2)) + (group[i + 1] >> (4 - 2 * i))) & 0xFF));
            }
        }
    }
}

[[noreturn]] void refuseValue(std::string_view what, std::string_view text) {
    constexpr std::size_t kShown = 40;
    refuse(ErrorKind::unsupportedValue, "property list holds " + std::string(what) + ": \"" +
                                            std::string(text.substr(0, kShown)) + (text.size() > kShown ? "…" : "") +
                                            "\"");
}

// An integer as the XML form means it: an optional sign, then decimal digits (leading zeros
// read as zeros) or "0x" and hexadecimal ones, space around it skipped.
PlistValue integerFromText(std::string_view text) {
    const std::string_view number = trimmed(text);
    std::string_view digits = number;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    unsigned base = 10;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        digits.remove_prefix(2);
    }
    if (digits.empty()) refuseValue("an integer that is no number", text);
    std::uint64_t magnitude = 0;
    for (const char c : digits) {
        unsigned digit = base;
        if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
        if (base == 16 && c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
        if (base == 16 && c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
        if (digit >= base) refuseValue("an integer that is no number", text);
        if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / base) {
            refuseValue("an integer past 64 bits", text);
        }
        magnitude = magnitude * base + digit;
    }
    if (!negative) return PlistValue::unsignedInteger(magnitude);
    if (magnitude > std::uint64_t{1} << 63) refuseValue("an integer past 64 bits", text);
    return PlistValue::integer(static_cast<std::int64_t>(0 - magnitude));
}

// A real as `strtod` reads the whole text in the C locale ("1.5e3", "inf", "nan"), space around it
// skipped.
PlistValue realFromText(std::string_view text) {
    const std::string number(trimmed(text));
    char* end = nullptr;
    const double value = strtod_l(number.c_str(), &end, cLocale());
    if (number.empty() || end != number.c_str() + number.size()) refuseValue("a real that is no number", text);
    return PlistValue::real(value);
}

// The seconds from 1970 to `date` when it is in the form every writer writes, "2020-01-02T03:04:05Z",
// each field within the range `strptime` reads it in (a day past its month's end is a day of the
// next, as `timegm` counts it); none for any other text, which `strptime` reads.
std::optional<std::int64_t> writtenDate(std::string_view date) {
    if (date.size() != 20 || date[4] != '-' || date[7] != '-' || date[10] != 'T' || date[13] != ':' ||
        date[16] != ':' || date[19] != 'Z') {
        return std::nullopt;
    }
    const auto field = [date](std::size_t at, std::size_t length) -> std::optional<std::int64_t> {
        std::int64_t value = 0;
        for (std::size_t i = at; i < at + length; ++i) {
            if (date[i] < '0' || date[i] > '9') return std::nullopt;
            value = value * 10 + (date[i] - '0');
        }
        return value;
    };
    const auto year = field(0, 4), month = field(5, 2), day = field(8, 2), hour = field(11, 2), minute = field(14, 2),
               second = field(17, 2);
    if (!year || !month || !day || !hour || !minute || !second || *month < 1 || *month > 12 || *day < 1 || *day > 31 ||
        *hour > 23 || *minute > 59 || *second > 61) {
        return std::nullopt;
    }
    // Days from 1970-01-01 to the first of the month, in the proleptic Gregorian calendar.
    const std::int64_t y = *year - (*month <= 2 ? 1 : 0);
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yearOfEra = y - era * 400;
    const std::int64_t dayOfYear = (153 * (*month + (*month > 2 ? -3 : 9)) + 2) / 5;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    const std::int64_t days = era * 146'097 + dayOfEra - 719'468 + (*day - 1);
    return days * 86'400 + *hour * 3'600 + *minute * 60 + *second;
}

// A date as the XML form writes it, "2020-01-02T03:04:05Z" in UTC, space around it skipped.
PlistValue dateFromText(std::string_view text) {
    if (const auto seconds = writtenDate(trimmed(text))) {
        return PlistValue::date(
            Date::withTimeIntervalSinceReferenceDate(static_cast<double>(*seconds) - kSecondsFrom1970To2001));
    }
    const std::string date(trimmed(text));
    std::tm fields{};
    const char* end = strptime(date.c_str(), "%Y-%m-%dT%H:%M:%SZ", &fields);
    if (!end || *end != '\0') refuseValue("a date that is no date", text);
    const auto seconds = static_cast<double>(timegm(&fields));
    return PlistValue::date(Date::withTimeIntervalSinceReferenceDate(seconds - kSecondsFrom1970To2001));
}

// ---- The tree -----------------------------------------------------------------------------------

// Builds the tree from libxml2's events. Any refusal stops the parser and is thrown once it returns.
class XMLPlistBuilder {
public:
    XMLPlistBuilder(const PropertyListReadLimits& limits, bool marked)
        : limits_(limits), budget_(limits.maximumBytesAllocated), deadline_(limits.deadline), marked_(marked) {}

    // Starts reading with `parser`, of a document of `size` bytes.
    void attach(xmlParserCtxtPtr parser, std::size_t size) {
        parser_ = parser;
        size_ = size;
    }

    // Runs one of libxml2's events. libxml2 is C: an exception (an allocation that fails) must not
    // unwind through it, which would leave the parser half changed; it stops the parser instead and
    // is thrown again once libxml2 has returned.
    template <typename Event>
    void handle(Event&& event) noexcept {
        if (thrown_) return;
        try {
            event();
        } catch (...) {
            thrown_ = std::current_exception();
            xmlStopParser(parser_);
        }
    }

    PlistValue result() {
        if (thrown_) std::rethrow_exception(thrown_);
        if (failure_) throw PropertyListException(*failure_);
        if (parseError_) throw PropertyListException(*parseError_);
        if (outOfPlace_) throw PropertyListException(*outOfPlace_);
        // A well-formed list element holding nothing is a list this reader does not read, not bytes
        // that are no list: it is kept where it is, as a list holding an element out of place is.
        if (!top_) refuse(ErrorKind::unsupportedValue, "XML property list holds no value");
        return std::move(*top_);
    }

    std::uint64_t charged() const { return budget_.spent(); }

    void startElement(std::string_view name, bool prefixed) {
        if (stopped() || !onTime()) return;
        // A list holding what it should not is still a list (other readers skip such elements and
        // text): it is refused and kept. Only a document whose root is no list element is no list.
        if (inText_) return misplaced("XML property list holds an element inside a text value");
        const auto element = prefixed ? std::nullopt : elementNamed(name);
        if (!element) {
            const std::string message = "XML property list holds an unknown element <" + std::string(name) + ">";
            return openElements_.empty() ? fail(ErrorKind::malformedData, message) : misplaced(message);
        }
        if (*element == Element::plist) {
            if (++openPlistElements_ > kMostOpenPlistElements) return tooDeep();
            openElements_.push_back(true);
            return;
        }
        // The value's depth: the top value at 0, one more in each open container.
        if (containers_.size() > static_cast<std::size_t>(limits_.maximumDepth)) return tooDeep();
        if (*element == Element::array || *element == Element::dict) {
            if (!parentAcceptsValue()) return;
            Container container;
            container.isDictionary = *element == Element::dict;
            containers_.push_back(std::move(container));
            openElements_.push_back(false);
            return;
        }
        inText_ = true;
        textElement_ = *element;
        text_.clear();
    }

    void endElement() {
        if (stopped() || !onTime()) return;
        if (inText_) return endText();
        if (openElements_.empty())
            return fail(ErrorKind::malformedData, "XML property list closes an unopened element");
        const bool isPlist = openElements_.back();
        openElements_.pop_back();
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
        if (!inText_) return between(text, isCharacterData);
        if (textElement_ == Element::boolTrue || textElement_ == Element::boolFalse) return;
        text_.append(text);
    }

    void fail(ErrorKind kind, std::string message) {
        if (!failure_) failure_ = PropertyListError{kind, std::move(message)};
        xmlStopParser(parser_);
    }

    // Notes an element or text out of place in the list. Building stops, but libxml2 reads on: a
    // document that turns out not to be well-formed (a list cut short within a tag reports the tag
    // first) is no list, which decides over what stood out of place.
    void misplaced(std::string message) {
        if (!outOfPlace_) outOfPlace_ = PropertyListError{ErrorKind::unsupportedValue, std::move(message)};
    }

    // Notes libxml2's first error: the document is not XML from there on.
    void noteParseError(const xmlError& error) {
        if (error.level == XML_ERR_WARNING || parseError_ || failure_ || top_) return;
        // Its first line: libxml2 adds the bytes it met on another.
        std::string_view message = error.message ? error.message : "";
        message = message.substr(0, message.find('\n'));
        while (!message.empty() && isXMLSpace(message.back())) message.remove_suffix(1);
        const long consumed = xmlByteConsumed(parser_);
        const bool atTheEnd = consumed >= 0 && static_cast<std::uint64_t>(consumed) >= size_;
        const ErrorKind kind = atTheEnd ? ErrorKind::malformedData : kindOfParseError(error.code);
        parseError_ =
            PropertyListError{kind, (kind == ErrorKind::malformedData ? "not a well-formed XML property list: "
                                                                      : "XML property list that XML does not read: ") +
                                        std::string(message)};
        xmlStopParser(parser_);
    }

private:
    struct Container {
        bool isDictionary = false;
        PlistValue::Array items;
        PlistValue::Dictionary entries;
        std::optional<std::string> key;  // the key read for the next value
    };

    // What libxml2's error `code` makes of the document, met before its end (an error at the end
    // is the document cut short: no list). Where the document has no element, or closes an element
    // it did not open, it is no list: libplist refuses it too. Past its own bounds, libxml2 refuses for a limit. Anything else is text XML does not
    // allow where a list may stand (a character, an entity, markup that is not XML): libplist,
    // which wrote such lists, read many of them, so they are kept.
    static ErrorKind kindOfParseError(int code) {
        switch (code) {
            case XML_ERR_DOCUMENT_START:
            case XML_ERR_DOCUMENT_EMPTY:
            case XML_ERR_DOCUMENT_END:
            case XML_ERR_LTSLASH_REQUIRED:
            case XML_ERR_TAG_NAME_MISMATCH:
            case XML_ERR_TAG_NOT_FINISHED:
            case XML_ERR_NOT_WELL_BALANCED:
                return ErrorKind::malformedData;
            case XML_ERR_NAME_TOO_LONG:
            case XML_ERR_INTERNAL_ERROR:
                return ErrorKind::limitExceeded;
            default:
                return ErrorKind::unsupportedValue;
        }
    }

    // Text between values, handed over piece by piece: only space may stand there (a carriage return
    // marked for reading is space); libplist refuses anything else, character data included. A
    // control character there (marked for reading) is not XML at all: no list.
    void between(std::string_view text, bool isCharacterData) {
        if (!marked_) {
            if (!isCharacterData && std::all_of(text.begin(), text.end(), [](char c) { return isXMLSpace(c); })) return;
            return misplaced("XML property list holds text outside a value");
        }
        bool onlySpace = !isCharacterData;
        bool control = false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (!markPending_) {
                if (!marked_ || !text.substr(i).starts_with(Marks::kMark)) {
                    onlySpace = onlySpace && isXMLSpace(text[i]);
                    continue;
                }
                i += Marks::kMark.size();
                if (i == text.size()) {
                    markPending_ = true;  // its letter comes with the next piece
                    break;
                }
            }
            markPending_ = false;
            if (text[i] == Marks::kCarriageReturn) continue;
            const auto stands = Marks::meaning(text[i]);
            control = control || (stands && stands->size() == 1);
            onlySpace = false;
        }
        if (onlySpace) return;
        const std::string message = "XML property list holds text outside a value";
        return control ? fail(ErrorKind::malformedData, message) : misplaced(message);
    }

    void tooDeep() {
        try {
            refuseTooDeep(limits_);
        } catch (const PropertyListException& error) { fail(error.error().kind, error.what()); }
    }

    bool stopped() const { return failure_.has_value() || top_.has_value() || outOfPlace_.has_value(); }

    // Whether a value may go where the parser stands: a dictionary's value needs its key first.
    bool parentAcceptsValue() {
        if (!containers_.empty() && containers_.back().isDictionary && !containers_.back().key) {
            misplaced("XML property list holds a dictionary value without a key");
            return false;
        }
        return true;
    }

    // Counts a step of the work against the deadline; false (failed) once it has passed.
    bool onTime() {
        try {
            deadline_.step();
            return true;
        } catch (const PropertyListException& error) {
            fail(error.error().kind, error.what());
            return false;
        }
    }

    // Charges `bytes` to the budget; false (failed) when they pass it.
    bool charge(std::uint64_t bytes) {
        try {
            budget_.charge(bytes);
            return true;
        } catch (const PropertyListException& error) {
            fail(error.error().kind, error.what());
            return false;
        }
    }

    // Returns the text of the element just closed, the marks of control characters restored; none
    // (failed) when it holds a NUL.
    std::optional<std::string_view> finishedText() {
        if (!marked_) return std::string_view(text_);
        if (!Marks::restore(text_, restored_)) {
            fail(ErrorKind::unsupportedValue, "property list holds a NUL character in a string or key");
            return std::nullopt;
        }
        return std::string_view(restored_);
    }

    void endText() {
        inText_ = false;
        const auto text = finishedText();
        if (!text) return;
        const Element element = textElement_;
        if (element == Element::key && !containers_.empty() && containers_.back().isDictionary &&
            !containers_.back().key) {
            if (!isPlainASCII(*text) && !Unicode::isValidUTF8(*text)) {
                return fail(ErrorKind::unsupportedValue, "property list holds a key that is not UTF-8 text");
            }
            PlistValue::Dictionary& entries = containers_.back().entries;
            if (const auto given = entries.find(*text); given != entries.end()) {
                // A key given again replaces the value it held: that is let go before the new value is
                // read, so that the tree is charged for what it keeps.
                budget_.refund(TreeCost::entry(given->first.size()) +
                               readingOf(given->second, PropertyListFormat::xml).cost +
                               (entries.size() == 1 ? TreeCost::dictionary() : 0));
                entries.erase(given);
            }
            if (!charge(TreeCost::entry(text->size()))) return;
            if (entries.empty() && !charge(TreeCost::dictionary())) return;
            containers_.back().key = std::string(*text);
            return;
        }
        if (!parentAcceptsValue()) return;
        try {
            switch (element) {
                case Element::key:
                case Element::string:
                    if (!isPlainASCII(*text) && !Unicode::isValidUTF8(*text)) {
                        return fail(ErrorKind::unsupportedValue, "property list holds a string that is not UTF-8 text");
                    }
                    if (!charge(TreeCost::string(text->size()))) return;
                    return attach(PlistValue::string(std::string(*text)));
                case Element::integer:
                    return attach(integerFromText(*text));
                case Element::real:
                    return attach(realFromText(*text));
                case Element::date:
                    return attach(dateFromText(*text));
                case Element::data: {
                    std::uint64_t length = 0;
                    decodeBase64(*text, [&](std::uint8_t) { ++length; });
                    if (!charge(TreeCost::data(length))) return;
                    PlistValue::Data bytes;
                    bytes.reserve(length);
                    decodeBase64(*text, [&](std::uint8_t byte) { bytes.push_back(byte); });
                    return attach(PlistValue::data(std::move(bytes)));
                }
                case Element::boolTrue:
                    return attach(PlistValue::boolean(true));
                case Element::boolFalse:
                    return attach(PlistValue::boolean(false));
                default:
                    return misplaced("XML property list holds a misplaced element");
            }
        } catch (const PropertyListException& error) { fail(error.error().kind, error.what()); }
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
            insertEntry(parent.entries, std::move(*parent.key), std::move(value));
            parent.key.reset();
            return;
        }
        // The array grows by doubling, each new room charged before it is taken.
        if (parent.items.size() == parent.items.capacity()) {
            const std::size_t capacity = std::max<std::size_t>(4, 2 * parent.items.capacity());
            if (!charge(TreeCost::array(capacity) - TreeCost::array(parent.items.capacity()))) return;
            parent.items.reserve(capacity);
        }
        parent.items.push_back(std::move(value));
    }

    xmlParserCtxtPtr parser_ = nullptr;
    std::size_t size_ = 0;
    PropertyListReadLimits limits_;
    TreeBudget budget_;
    DeadlineCheck deadline_;
    bool marked_;
    bool markPending_ = false;  // text between values ended in a mark, its letter still to come
    std::string restored_;
    std::vector<Container> containers_;
    // Whether each open element is a plist element (else a container), innermost last.
    std::vector<bool> openElements_;
    std::size_t openPlistElements_ = 0;
    bool inText_ = false;
    Element textElement_ = Element::string;
    std::string text_;
    std::optional<PlistValue> top_;
    std::optional<PropertyListError> failure_;
    std::optional<PropertyListError> parseError_;
    std::optional<PropertyListError> outOfPlace_;
    std::exception_ptr thrown_;
};

// ---- libxml2's events ---------------------------------------------------------------------------

XMLPlistBuilder& builderOf(void* context) { return *static_cast<XMLPlistBuilder*>(context); }

std::string_view viewOf(const xmlChar* text, int length) {
    return {reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)};
}

void onStartElement(void* context, const xmlChar* name, const xmlChar* prefix, const xmlChar*, int, const xmlChar**,
                    int, int, const xmlChar**) {
    auto& builder = builderOf(context);
    builder.handle([&] { builder.startElement(reinterpret_cast<const char*>(name), prefix != nullptr); });
}

void onEndElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
    auto& builder = builderOf(context);
    builder.handle([&] { builder.endElement(); });
}

void onCharacters(void* context, const xmlChar* text, int length) {
    auto& builder = builderOf(context);
    builder.handle([&] { builder.characters(viewOf(text, length), false); });
}

void onCharacterData(void* context, const xmlChar* text, int length) {
    auto& builder = builderOf(context);
    builder.handle([&] { builder.characters(viewOf(text, length), true); });
}

// Only the five predefined entities and character references are read; libxml2 hands those over as
// text. Any other reference reaches here, or is an error.
void onReference(void* context, const xmlChar* name) {
    auto& builder = builderOf(context);
    builder.handle([&] {
        builder.fail(ErrorKind::unsupportedValue, std::string("XML property list refers to the entity &") +
                                                      reinterpret_cast<const char*>(name) + ";");
    });
}

xmlEntityPtr onGetEntity(void*, const xmlChar*) { return nullptr; }

// No property list declares anything in its document type: the first declaration stops the parser,
// before libxml2 keeps it or another, so a document type of many costs a scan of its bytes. (An
// attribute's default would otherwise be added to every element it names.)
void refuseDeclaration(void* context) {
    auto& builder = builderOf(context);
    builder.handle([&] {
        builder.fail(ErrorKind::unsupportedValue, "XML property list holds a declaration in its document type");
    });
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

void onError(void* context, xmlErrorPtr error) {
    auto& builder = builderOf(context);
    if (error) builder.handle([&] { builder.noteParseError(*error); });
}

// The document, handed to libxml2 piece by piece.
struct Source {
    std::string_view bytes;
    std::size_t at = 0;
};

int readSource(void* context, char* buffer, int length) {
    auto& source = *static_cast<Source*>(context);
    const std::size_t count = std::min(source.bytes.size() - source.at, static_cast<std::size_t>(length));
    std::memcpy(buffer, source.bytes.data() + source.at, count);
    source.at += count;
    return static_cast<int>(count);
}

int closeSource(void*) { return 0; }

}  // namespace

PlistValue readXMLPropertyList(std::string_view bytes, const PropertyListReadLimits& limits, std::uint64_t* charged) {
    static const bool initialised = [] {
        xmlInitParser();
        return true;
    }();
    (void)initialised;
    const Units units = Units::of(bytes);
    const bool isUTF8 = checkEncoding(units);
    refuseCostlyTags(units);
    const std::optional<std::string> marked = isUTF8 ? Marks::marked(bytes) : std::nullopt;
    Source source{marked ? std::string_view(*marked) : bytes};

    xmlSAXHandler handler{};
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = onStartElement;
    handler.endElementNs = onEndElement;
    handler.characters = onCharacters;
    handler.ignorableWhitespace = onCharacters;
    handler.cdataBlock = onCharacterData;
    handler.reference = onReference;
    handler.getEntity = onGetEntity;
    handler.getParameterEntity = onGetEntity;
    handler.entityDecl = onEntityDeclaration;
    handler.elementDecl = onElementDeclaration;
    handler.attributeDecl = onAttributeDeclaration;
    handler.notationDecl = onNotationDeclaration;
    handler.unparsedEntityDecl = onUnparsedEntityDeclaration;
    handler.serror = onError;

    XMLPlistBuilder builder(limits, marked.has_value());
    xmlParserCtxtPtr parser =
        xmlCreateIOParserCtxt(&handler, &builder, readSource, closeSource, &source, XML_CHAR_ENCODING_NONE);
    if (!parser) refuse(ErrorKind::malformedData, "cannot read the XML property list");
    struct ParserDeleter {
        void operator()(xmlParserCtxtPtr p) const {
            // libxml2 keeps an entity a document declares in a document of its own, even when the
            // handler refuses it; resetting the context frees that too.
            xmlCtxtReset(p);
            xmlFreeParserCtxt(p);
        }
    };
    const std::unique_ptr<xmlParserCtxt, ParserDeleter> owner(parser);
    builder.attach(parser, source.bytes.size());
    // No network: no document type or entity loaded, none expanded. libxml2's own bounds are lifted
    // (XML_PARSE_HUGE) for the reader's: its bound of 256 open elements counts the plist element and
    // a scalar's own element, so it would refuse a list nested as deeply as the depth limit allows (as
    // the binary form nests it, and writers write both forms so). Every element opened while the list
    // is built passes the reader's counts first; once building stops, libxml2's own bound under this
    // option (2048 open elements) is the backstop. Its other bounds (a text node's length, a name's)
    // are bounded here by the document's size, and no entity beyond the five predefined ones is ever
    // declared or expanded.
    xmlCtxtUseOptions(parser, XML_PARSE_NONET | XML_PARSE_HUGE);
    xmlParseDocument(parser);
    PlistValue value = builder.result();
    if (charged) *charged = builder.charged();
    return value;
}

}  // namespace Foundation::detail
