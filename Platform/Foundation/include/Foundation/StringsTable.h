// String tables: the ".strings" text format that maps keys to display texts.
//
//   /* A comment */  // another comment
//   "greeting" = "Hello, \"%@\"!\n";
//   simple_key = "unquoted keys and values may hold letters, digits and _$+/:.-";
//   "alone";                      // short for "alone" = "alone";
//
// Escapes: \" \\ \n \t \r \a \b \f \v, octal \101, and \U or \u with up to four hex digits (UTF-16
// units; surrogate pairs are joined, a lone surrogate becomes U+FFFD); any other escaped character
// stands for itself. Files are UTF-8 (an optional BOM is skipped) or UTF-16 with a BOM. A key given
// twice keeps its last value. Malformed input throws `StringsTableParseError`; nothing is guessed.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Foundation {

// What went wrong in a string table, and where (1-based line and byte column of the text after
// conversion to UTF-8).
struct StringsTableError {
    enum class Kind {
        invalidEncoding,      // not UTF-8, or UTF-16 of odd length
        unterminatedComment,  // "/*" without "*/"
        unterminatedString,   // a quoted string without its closing quote
        unexpectedCharacter,  // a character where a key, "=", a value or ";" belongs
        unexpectedEnd,        // the text ends inside an entry
    };

    Kind kind;
    std::size_t line = 0;
    std::size_t column = 0;
    std::string message;

    // Returns e.g. "line 3, column 7: expected ';' after the value".
    std::string description() const;
    friend bool operator==(const StringsTableError&, const StringsTableError&) = default;
};

class StringsTableParseError : public std::runtime_error {
public:
    explicit StringsTableParseError(StringsTableError error)
        : std::runtime_error(error.description()), error_(std::move(error)) {}
    const StringsTableError& error() const { return error_; }

private:
    StringsTableError error_;
};

using StringsTable = std::unordered_map<std::string, std::string>;

// Returns the entries of the string-table file contents `bytes`. Throws `StringsTableParseError`.
[[nodiscard]] StringsTable parseStringsTable(std::string_view bytes);

}  // namespace Foundation
