/*
 * Feeds strings-file text to parseStringsTable and checks either the table it returns or the
 * StringsTableParseError it throws. The accepted inputs cover escapes, comments, bare words,
 * repeated keys and two text encodings. The rejected ones pin down the kind of error and the
 * position it reports, so a change in how the parser counts lines or columns shows up here.
 */
#include "Foundation/StringsTable.h"

#include <gtest/gtest.h>

namespace Foundation {
namespace {

// The input is a raw string literal, so its backslashes reach the parser untouched, while those in
// the expected values below are resolved by the C++ compiler.
TEST(StringsTable, ParsesEntriesEscapesAndComments) {
    const char* text = R"(/* Header
   comment */
"greeting" = "Hello, \"%@\"!\n";  // trailing comment
// a line comment
"tab" = "a\tb\\c\rd";
"unicode" = "\U00E4\u20AC\UD83D\UDE00";
"lone_surrogate" = "\UD83Dx";
"octal" = "\101\102";
"other_escape" = "\q\'";
plain_key = "unquoted key";
"value.unquoted" = some/value-1.0;
"alone";
"multi
line" = "text
across lines";
"empty" = "";
)";
    const StringsTable table = parseStringsTable(text);
    EXPECT_EQ(table.at("greeting"), "Hello, \"%@\"!\n");
    EXPECT_EQ(table.at("tab"), "a\tb\\c\rd");
    EXPECT_EQ(table.at("unicode"), "\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80");
    // A high surrogate without its partner becomes U+FFFD (EF BF BD), and the x after it survives.
    EXPECT_EQ(table.at("lone_surrogate"), "\xEF\xBF\xBDx");
    // Octal 101 is 65, the letter A.
    EXPECT_EQ(table.at("octal"), "AB");
    EXPECT_EQ(table.at("other_escape"), "q'");
    EXPECT_EQ(table.at("plain_key"), "unquoted key");
    EXPECT_EQ(table.at("value.unquoted"), "some/value-1.0");
    // A key with no equals sign is its own value.
    EXPECT_EQ(table.at("alone"), "alone");
    EXPECT_EQ(table.at("multi\nline"), "text\nacross lines");
    EXPECT_EQ(table.at("empty"), "");
    // The count catches a stray entry, for instance one made from a comment.
    EXPECT_EQ(table.size(), 11u);
}

TEST(StringsTable, DuplicateKeysKeepTheLastValue) {
    const StringsTable table = parseStringsTable(R"("k" = "first"; "k" = "second"; "j"="x";"k"="third";)");
    EXPECT_EQ(table.at("k"), "third");
    EXPECT_EQ(table.size(), 2u);
}

TEST(StringsTable, EmptyAndCommentOnlyFilesAreEmptyTables) {
    EXPECT_TRUE(parseStringsTable("").empty());
    EXPECT_TRUE(parseStringsTable("  /* nothing */ // here\n").empty());
    EXPECT_TRUE(parseStringsTable("\xEF\xBB\xBF").empty());
}

TEST(StringsTable, ReadsUTF16WithByteOrderMark) {
    // The explicit length is needed because the text holds zero bytes: nine 16-bit units, byte
    // order mark included, make 18 bytes.
    const std::string little("\xFF\xFE\"\0k\0\"\0=\0\"\0\xE4\0\"\0;\0", 18);
    EXPECT_EQ(parseStringsTable(little).at("k"), "\xC3\xA4");
    const std::string big("\xFE\xFF\0\"\0k\0\"\0=\0\"\0\xE4\0\"\0;", 18);
    EXPECT_EQ(parseStringsTable(big).at("k"), "\xC3\xA4");
}

TEST(StringsTable, MalformedInputIsAClearError) {
    using Kind = StringsTableError::Kind;
    const struct {
        const char* name;
        std::string text;
        Kind kind;
        // Both positions count from 1. A missing token is reported where something else was found,
        // or one past the end: nine characters give column 10. An unterminated string or comment
        // is reported where it opens, and bad encoding at 1:1 wherever the byte stands.
        std::size_t line;
        std::size_t column;
    } cases[] = {
        {"missing_semicolon", "\"a\" = \"b\"\n\"c\" = \"d\";", Kind::unexpectedCharacter, 2, 1},
        {"missing_semicolon_at_end", "\"a\" = \"b\"", Kind::unexpectedEnd, 1, 10},
        {"missing_equals", "\"a\" \"b\";", Kind::unexpectedCharacter, 1, 5},
        {"missing_value", "\"a\" = ;", Kind::unexpectedCharacter, 1, 7},
        {"unterminated_string", "\"a\" = \"b;\n", Kind::unterminatedString, 1, 7},
        {"unterminated_escape", "\"a\" = \"b\\", Kind::unterminatedString, 1, 7},
        {"unterminated_comment", "\"a\" = \"b\"; /* open", Kind::unterminatedComment, 1, 12},
        {"stray_character", "\"a\" = \"b\"; }", Kind::unexpectedCharacter, 1, 12},
        {"bad_unicode_escape", "\"a\" = \"\\Uxyz\";", Kind::unexpectedCharacter, 1, 10},
        {"not_utf8", "\"a\" = \"\xFF\";", Kind::invalidEncoding, 1, 1},
        {"odd_utf16", std::string("\xFF\xFE\"", 3), Kind::invalidEncoding, 1, 1},
        {"key_then_end", "\"a\"", Kind::unexpectedEnd, 1, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            (void)parseStringsTable(c.text);
            // Without this, a text that parses would let its row pass unnoticed.
            ADD_FAILURE() << "parsed without error";
        } catch (const StringsTableParseError& error) {
            EXPECT_EQ(error.error().kind, c.kind);
            EXPECT_EQ(error.error().line, c.line);
            EXPECT_EQ(error.error().column, c.column);
            EXPECT_FALSE(error.error().message.empty());
        }
    }
}

}  // namespace
}  // namespace Foundation
