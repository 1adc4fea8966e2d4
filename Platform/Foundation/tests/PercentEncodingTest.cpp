/*
 * Runs two tables through percent encoding and decoding. Encoding depends on the character set of
 * the URL part the text is meant for; decoding takes no set and returns either the whole decoded
 * text or nullopt.
 */
#include "Foundation/PercentEncoding.h"

#include <gtest/gtest.h>

namespace Foundation {
namespace {

TEST(PercentEncoding, EncodesWhatEachSetDoesNotAllow) {
    // The same character may be kept in one set and escaped in another: a semicolon becomes %3B in
    // a path but stays in a query, and a slash stays in a path but becomes %2F in a host. Text
    // beyond ASCII is escaped byte by byte in upper-case hex, so E2 82 AC gives %E2%82%AC.
    const struct {
        const char* name;
        const char* text;
        URLCharacterSet set;
        const char* expected;
    } cases[] = {
        {"path_space", "a b", URLCharacterSet::urlPathAllowed, "a%20b"},
        {"path_keeps_slash_and_sub_delims", "/a/b!$&'()*+,=:@", URLCharacterSet::urlPathAllowed, "/a/b!$&'()*+,=:@"},
        {"path_escapes_semicolon_query_hash", ";?#", URLCharacterSet::urlPathAllowed, "%3B%3F%23"},
        {"query_keeps_question_and_semicolon", "a=1&b=2;c?d/e", URLCharacterSet::urlQueryAllowed, "a=1&b=2;c?d/e"},
        {"query_escapes_hash_percent", "#%", URLCharacterSet::urlQueryAllowed, "%23%25"},
        {"query_keeps_plus", "a+b", URLCharacterSet::urlQueryAllowed, "a+b"},
        {"utf8_bytes_upper_hex", "\xC3\xA4\xE2\x82\xAC", URLCharacterSet::urlQueryAllowed, "%C3%A4%E2%82%AC"},
        {"host_keeps_brackets", "[::1]", URLCharacterSet::urlHostAllowed, "[::1]"},
        {"host_escapes_slash", "a/b", URLCharacterSet::urlHostAllowed, "a%2Fb"},
        {"user_escapes_at_colon", "a@b:c", URLCharacterSet::urlUserAllowed, "a%40b%3Ac"},
        {"unreserved_kept", "AZaz09-._~", URLCharacterSet::urlUserAllowed, "AZaz09-._~"},
        {"quotes_and_brackets", "\"<>[]{}|\\^`", URLCharacterSet::urlFragmentAllowed,
         "%22%3C%3E%5B%5D%7B%7D%7C%5C%5E%60"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(addingPercentEncoding(c.text, c.set), c.expected);
    }
}

TEST(PercentEncoding, DecodesOrRefuses) {
    // Decoding makes a single pass: in %2520 the %25 becomes a percent sign and the 20 after it is
    // not read again, giving %20. One cut-off or non-hex escape, or bytes that are not UTF-8 such
    // as %FF, refuses the whole text.
    const struct {
        const char* name;
        const char* text;
        std::optional<std::string> expected;
    } cases[] = {
        {"plain", "abc", "abc"},
        {"space", "a%20b", "a b"},
        {"lower_hex", "%c3%a4", "\xC3\xA4"},
        {"plus_is_not_space", "a+b", "a+b"},
        {"lone_percent", "100%", std::nullopt},
        {"short_escape", "%4", std::nullopt},
        {"bad_hex", "%G1", std::nullopt},
        {"not_utf8", "%FF", std::nullopt},
        {"double_encoded_once", "%2520", "%20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(removingPercentEncoding(c.text), c.expected);
    }
}

}  // namespace
}  // namespace Foundation
