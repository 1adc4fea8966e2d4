/*
 * Turns the bytes of a strings table into a map from keys to values. The input is first converted
 * to UTF-8, then one parser walks it with a single position, skipping blanks and comments between
 * tokens and decoding escapes inside quoted strings. The first error ends the parse with an
 * exception that carries a line and column, so no partial table is returned.
 */
#include "Foundation/StringsTable.h"

#include "Foundation/Unicode.h"

#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <vector>

#include "text/HexDigit.h"

namespace Foundation {
namespace {

using Kind = StringsTableError::Kind;

[[noreturn]] void fail(Kind kind, std::string_view text, std::size_t offset, std::string message) {
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    throw StringsTableParseError({kind, line, offset - lineStart + 1, std::move(message)});
}

// Converts the raw file contents to UTF-8, honouring a byte-order mark.
std::string toUTF8(std::string_view bytes) {
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const bool littleEndian = bytes.size() >= 2 && byteAt(0) == 0xFF && byteAt(1) == 0xFE;
    const bool bigEndian = bytes.size() >= 2 && byteAt(0) == 0xFE && byteAt(1) == 0xFF;
    if (littleEndian || bigEndian) {
        if (bytes.size() % 2 != 0) fail(Kind::invalidEncoding, {}, 0, "UTF-16 text of odd length");
        std::vector<UChar> units;
        // Starts at 2 to leave out the byte-order mark.
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
            const unsigned first = byteAt(i);
            const unsigned second = byteAt(i + 1);
            // The bytes 41 00 in little-endian order, or 00 41 in big-endian, both give 0x0041.
            units.push_back(static_cast<UChar>(littleEndian ? (second << 8) | first : (first << 8) | second));
        }
        UErrorCode status = U_ZERO_ERROR;
        int32_t length = 0;
        // A first pass without a buffer only measures the UTF-8 length. ICU reports a buffer
        // overflow for it, so the status is reset before the real pass. Unpaired surrogates become
        // U+FFFD in both passes, which keeps the lengths equal.
        u_strToUTF8WithSub(nullptr, 0, &length, units.data(), static_cast<int32_t>(units.size()), 0xFFFD, nullptr,
                           &status);
        std::string out(static_cast<std::size_t>(length), '\0');
        status = U_ZERO_ERROR;
        u_strToUTF8WithSub(out.data(), length, nullptr, units.data(), static_cast<int32_t>(units.size()), 0xFFFD,
                           nullptr, &status);
        // The buffer has no room for a terminator; ICU gives only a warning for that, which
        // U_FAILURE does not count.
        if (U_FAILURE(status)) fail(Kind::invalidEncoding, {}, 0, "UTF-16 text that cannot be converted");
        return out;
    }
    if (bytes.size() >= 3 && byteAt(0) == 0xEF && byteAt(1) == 0xBB && byteAt(2) == 0xBF) bytes.remove_prefix(3);
    if (!Unicode::isValidUTF8(bytes)) fail(Kind::invalidEncoding, {}, 0, "text that is neither UTF-8 nor UTF-16");
    return std::string(bytes);
}

// The characters a key or value may hold without quotes. Since '/' is among them, "a//b" is one
// word: comments are recognised only between tokens.
bool isUnquotedCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
           c == '+' || c == '/' || c == ':' || c == '.' || c == '-';
}

void appendCodePoint(std::string& out, UChar32 c) {
    // U8_APPEND_UNSAFE checks nothing, so values that UTF-8 cannot encode are replaced first.
    if (c < 0 || c > 0x10FFFF || U_IS_SURROGATE(c)) c = 0xFFFD;
    uint8_t buffer[U8_MAX_LENGTH];
    int32_t length = 0;
    U8_APPEND_UNSAFE(buffer, length, c);
    out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
}

// Holds a view, so the text must outlive the parser. pos_ is the next unread byte, and each
// reading method leaves it just past what it consumed.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    StringsTable parse() {
        StringsTable table;
        while (true) {
            skipTrivia();
            if (atEnd()) return table;
            std::string key = readString("a key");
            skipTrivia();
            if (atEnd()) fail(Kind::unexpectedEnd, text_, pos_, "expected '=' or ';' after the key");
            if (text_[pos_] == ';') {
                ++pos_;
                // A key alone, as in "Cancel;", stands for itself as the value. Here and below, a
                // later entry replaces an earlier one with the same key.
                table.insert_or_assign(key, key);
                continue;
            }
            if (text_[pos_] != '=') fail(Kind::unexpectedCharacter, text_, pos_, "expected '=' after the key");
            ++pos_;
            skipTrivia();
            std::string value = readString("a value");
            skipTrivia();
            if (atEnd()) fail(Kind::unexpectedEnd, text_, pos_, "expected ';' after the value");
            if (text_[pos_] != ';') fail(Kind::unexpectedCharacter, text_, pos_, "expected ';' after the value");
            ++pos_;
            table.insert_or_assign(std::move(key), std::move(value));
        }
    }

private:
    bool atEnd() const { return pos_ >= text_.size(); }

    void skipTrivia() {
        while (!atEnd()) {
            const char c = text_[pos_];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
                ++pos_;
            } else if (text_.substr(pos_, 2) == "//") {
                const auto end = text_.find('\n', pos_);
                // A line comment on the last line may end without a newline.
                pos_ = end == std::string_view::npos ? text_.size() : end + 1;
            } else if (text_.substr(pos_, 2) == "/*") {
                const auto end = text_.find("*/", pos_ + 2);
                if (end == std::string_view::npos) fail(Kind::unterminatedComment, text_, pos_, "unterminated comment");
                pos_ = end + 2;
            } else if (text_.substr(pos_, 3) == "\xEF\xBB\xBF") {
                pos_ += 3;  // a stray byte-order mark, as left by concatenated files
            } else {
                return;
            }
        }
    }

    // The argument only completes the error message. A bare word needs at least one character,
    // while a quoted string may be empty.
    std::string readString(const char* what) {
        if (atEnd()) fail(Kind::unexpectedEnd, text_, pos_, std::string("expected ") + what);
        if (text_[pos_] == '"') return readQuoted();
        const std::size_t start = pos_;
        while (!atEnd() && isUnquotedCharacter(text_[pos_])) ++pos_;
        if (pos_ == start) fail(Kind::unexpectedCharacter, text_, pos_, std::string("expected ") + what);
        return std::string(text_.substr(start, pos_ - start));
    }

    std::string readQuoted() {
        // Kept so that an unterminated string is reported at its opening quote, not at the end of
        // the text.
        const std::size_t start = pos_;
        ++pos_;
        std::string out;
        while (true) {
            if (atEnd()) fail(Kind::unterminatedString, text_, start, "unterminated string");
            const char c = text_[pos_++];
            if (c == '"') return out;
            if (c != '\\') {
                // Copying byte by byte keeps UTF-8 whole, because no byte of a multi-byte sequence
                // equals a quote or backslash. Line breaks are kept as they are.
                out.push_back(c);
                continue;
            }
            if (atEnd()) fail(Kind::unterminatedString, text_, start, "unterminated string");
            readEscape(out);
        }
    }

    // Called with pos_ just past a backslash; the caller has checked that a character follows.
    void readEscape(std::string& out) {
        const char c = text_[pos_++];
        switch (c) {
            case 'n':
                out.push_back('\n');
                return;
            case 't':
                out.push_back('\t');
                return;
            case 'r':
                out.push_back('\r');
                return;
            case 'a':
                out.push_back('\a');
                return;
            case 'b':
                out.push_back('\b');
                return;
            case 'f':
                out.push_back('\f');
                return;
            case 'v':
                out.push_back('\v');
                return;
            case 'U':
            case 'u': {
                UChar32 unit = readHexUnit();
                // A lead surrogate joins with an escaped trail that follows directly: \UD83D\UDE00
                // becomes U+1F600. A lead left alone ends up as U+FFFD, and whatever escape
                // follows is then read on its own.
                if (U16_IS_LEAD(unit) && text_.substr(pos_, 2).size() == 2 && text_[pos_] == '\\' &&
                    (text_[pos_ + 1] == 'U' || text_[pos_ + 1] == 'u')) {
                    const std::size_t saved = pos_;
                    pos_ += 2;
                    const UChar32 trail = readHexUnit();
                    if (U16_IS_TRAIL(trail)) {
                        appendCodePoint(out, U16_GET_SUPPLEMENTARY(unit, trail));
                        return;
                    }
                    pos_ = saved;  // not a pair: the lead stands alone
                }
                appendCodePoint(out, unit);
                return;
            }
            default:
                break;
        }
        if (c >= '0' && c <= '7') {
            int value = c - '0';
            // Takes up to three octal digits, the first already read: \101 is 65, "A". The
            // largest, \777, is 511 and is written as code point U+01FF, not as a single byte.
            for (int digits = 1; digits < 3 && !atEnd() && text_[pos_] >= '0' && text_[pos_] <= '7'; ++digits) {
                value = value * 8 + (text_[pos_++] - '0');
            }
            appendCodePoint(out, value);
            return;
        }
        out.push_back(c);  // \" \\ \' and any other character stand for themselves
    }

    // Reads one to four hex digits and stops at the first other character, so \U41 followed by a
    // space gives 0x41. A fifth digit is left as ordinary text.
    UChar32 readHexUnit() {
        UChar32 value = 0;
        int digits = 0;
        while (digits < 4 && !atEnd() && detail::hexDigitValue(text_[pos_]) >= 0) {
            value = value * 16 + detail::hexDigitValue(text_[pos_++]);
            ++digits;
        }
        if (digits == 0) fail(Kind::unexpectedCharacter, text_, pos_, "expected hex digits after \\U");
        return value;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

std::string StringsTableError::description() const {
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message;
}

StringsTable parseStringsTable(std::string_view bytes) {
    // This local copy owns the text the parser views. Error positions refer to it, so they count
    // converted bytes after the byte-order mark is removed.
    const std::string text = toUTF8(bytes);
    return Parser(text).parse();
}

}  // namespace Foundation
