/*
 * Checks URL parsing, the decoded and encoded views of its parts, and the path operations that
 * derive one URL from another. Text enters through fromString, which refuses anything outside the
 * URL syntax, or through fileURLWithPath, which escapes a plain path. Accepted text is kept
 * exactly as written and the getters read from it. Derived URLs are therefore held to a strict
 * rule: they must equal what parsing their own text would give.
 */
#include "Foundation/URL.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <unordered_set>

namespace Foundation {
namespace {

// One candidate text and whether fromString should take it.
struct AcceptanceCase {
    const char* name;
    const char* text;
    bool accepted;
};

// Nothing is repaired: spaces, raw non-ASCII bytes, braces and incomplete escapes are refused, not
// encoded. A relative reference counts as valid.
TEST(URL, AcceptsOnlyRFC3986References) {
    const AcceptanceCase cases[] = {
        {"https_with_query", "https://example.com/a/b?x=1&y=2#top", true},
        {"custom_scheme", "vuriz-streak-countdown://open?vuriz_card_id=42", true},
        {"relative_path", "lessons/42", true},
        {"percent_escape", "https://example.com/a%20b", true},
        {"ipv6_host", "http://[::1]:8080/", true},
        {"mailto", "mailto:someone@example.com", true},
        {"empty", "", false},
        {"space_in_path", "https://example.com/a b", false},
        {"leading_space", " https://example.com", false},
        {"trailing_newline", "https://example.com\n", false},
        {"non_ascii", "https://example.com/\xC3\xA4", false},
        {"bad_escape", "https://example.com/%G1", false},
        {"short_escape", "https://example.com/%4", false},
        {"second_hash", "https://example.com/#a#b", false},
        {"bad_port", "http://example.com:80a/", false},
        {"brace", "https://example.com/{id}", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto url = URL::fromString(c.text);
        EXPECT_EQ(url.has_value(), c.accepted);
        // Accepted text comes back unchanged, without normalisation of case, escapes or port.
        if (url) { EXPECT_EQ(url->absoluteString(), c.text); }
    }
}

// The view is 11 bytes long: nine up to the last slash, then a zero byte and a b. Without the
// length the literal would end at the zero byte and be a valid URL.
TEST(URL, RejectsEmbeddedNul) { EXPECT_FALSE(URL::fromString(std::string_view("http://a/\0b", 11)).has_value()); }

TEST(URL, SplitsComponents) {
    const auto url = URL::fromString("https://user@Example.COM:8443/a%20b/c.tar.gz/?q=1%202#frag");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme(), "https");
    EXPECT_EQ(url->user(), "user");
    // The host keeps its capitals.
    EXPECT_EQ(url->host(), "Example.COM");
    EXPECT_EQ(url->port(), 8443);
    // path() decodes escapes and drops the final slash; percentEncodedPath() on the next line does
    // neither.
    EXPECT_EQ(url->path(), "/a b/c.tar.gz");
    EXPECT_EQ(url->percentEncodedPath(), "/a%20b/c.tar.gz/");
    // Unlike path(), query() leaves its escapes alone.
    EXPECT_EQ(url->query(), "q=1%202");
    EXPECT_EQ(url->fragment(), "frag");
    EXPECT_EQ(url->lastPathComponent(), "c.tar.gz");
    EXPECT_EQ(url->pathExtension(), "gz");
    // The final slash that path() dropped is still what marks a directory.
    EXPECT_TRUE(url->hasDirectoryPath());
    EXPECT_FALSE(url->isFileURL());
}

TEST(URL, ComponentsOfSmallReferences) {
    const auto hostOnly = URL::fromString("https://example.com");
    ASSERT_TRUE(hostOnly);
    EXPECT_EQ(hostOnly->path(), "");
    // An absent port stays absent: the scheme's usual port is not filled in.
    EXPECT_EQ(hostOnly->port(), std::nullopt);
    EXPECT_EQ(hostOnly->query(), std::nullopt);
    EXPECT_EQ(hostOnly->lastPathComponent(), "");

    const auto relative = URL::fromString("a/b.png");
    ASSERT_TRUE(relative);
    EXPECT_EQ(relative->scheme(), std::nullopt);
    EXPECT_EQ(relative->host(), std::nullopt);
    EXPECT_EQ(relative->path(), "a/b.png");

    const auto ipv6 = URL::fromString("http://[::1]:80/");
    ASSERT_TRUE(ipv6);
    // The brackets belong to the URL's syntax and are not part of the host.
    EXPECT_EQ(ipv6->host(), "::1");
    EXPECT_EQ(ipv6->path(), "/");
}

// The extension is what follows the last dot of the last component. A leading dot, as in .profile,
// or a final dot, as in b., gives none. Dots in the query do not count, and the final slash of a
// folder does not hide its extension.
TEST(URL, PathExtensionRules) {
    const struct {
        const char* name;
        const char* text;
        const char* lastComponent;
        const char* extension;
    } cases[] = {
        {"plain", "file:///a/b.txt", "b.txt", "txt"},
        {"case_kept", "file:///a/B.PNG", "B.PNG", "PNG"},
        {"dot_file", "file:///a/.profile", ".profile", ""},
        {"trailing_dot", "file:///a/b.", "b.", ""},
        {"none", "file:///a/b", "b", ""},
        {"query_ignored", "https://h/x.json?y=z.w", "x.json", "json"},
        {"bundle_folder", "file:///p/Vuriz.app/PlugIns/W.appex/", "W.appex", "appex"},
        {"root", "file:///", "/", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto url = URL::fromString(c.text);
        ASSERT_TRUE(url);
        EXPECT_EQ(url->lastPathComponent(), c.lastComponent);
        EXPECT_EQ(url->pathExtension(), c.extension);
    }
}

TEST(URL, FileURLPathArithmetic) {
    const URL file = URL::fileURLWithPath("/tmp/Vuriz.app/PlugIns/W.appex");
    EXPECT_TRUE(file.isFileURL());
    EXPECT_EQ(file.absoluteString(), "file:///tmp/Vuriz.app/PlugIns/W.appex");
    EXPECT_EQ(file.path(), "/tmp/Vuriz.app/PlugIns/W.appex");

    // The first call leaves /tmp/Vuriz.app/PlugIns/ with its final slash. The second must take
    // PlugIns as the last component, not the empty text after the slash, to reach /tmp/Vuriz.app/.
    const URL host = file.deletingLastPathComponent().deletingLastPathComponent();
    EXPECT_EQ(host.absoluteString(), "file:///tmp/Vuriz.app/");
    EXPECT_EQ(host.path(), "/tmp/Vuriz.app");

    // The base already ends in a slash, so no second one is inserted.
    const URL bundle = host.appendingPathComponent("Name_Name.bundle");
    EXPECT_EQ(bundle.absoluteString(), "file:///tmp/Vuriz.app/Name_Name.bundle");
    EXPECT_EQ(bundle.pathExtension(), "bundle");

    // The root has no parent, so going up from it stays there instead of yielding an empty path.
    EXPECT_EQ(URL::fileURLWithPath("/").deletingLastPathComponent().path(), "/");
}

TEST(URL, FileURLEncodesAndDecodesPaths) {
    const URL file = URL::fileURLWithPath("/tmp/a b;c/\xC3\xA4.txt");
    // The semicolon is escaped along with the space and the UTF-8 bytes, as in the path setter of
    // URLComponents.
    EXPECT_EQ(file.absoluteString(), "file:///tmp/a%20b%3Bc/%C3%A4.txt");
    EXPECT_EQ(file.path(), "/tmp/a b;c/\xC3\xA4.txt");
    EXPECT_EQ(file.lastPathComponent(), "\xC3\xA4.txt");
}

TEST(URL, RelativeFilePathStartsAtWorkingDirectory) {
    const URL file = URL::fileURLWithPath("x.txt");
    // The working directory differs from run to run, so just the leading slash and the file name
    // are checked.
    EXPECT_EQ(file.path().front(), '/');
    EXPECT_EQ(file.lastPathComponent(), "x.txt");
}

TEST(URL, AppendingPathComponentEncodesAndKeepsQuery) {
    const auto base = URL::fromString("https://example.com/v1?x=1");
    ASSERT_TRUE(base);
    // The new component goes in before the existing query, and its own question mark is escaped so
    // that it cannot start another.
    EXPECT_EQ(base->appendingPathComponent("a b?").absoluteString(), "https://example.com/v1/a%20b%3F?x=1");
    const auto bare = URL::fromString("https://example.com");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->appendingPathComponent("users").absoluteString(), "https://example.com/users");
    const auto slash = URL::fromString("https://example.com/dir/");
    ASSERT_TRUE(slash);
    // The slash ending the base and the one starting the component merge into one.
    EXPECT_EQ(slash->appendingPathComponent("/x").absoluteString(), "https://example.com/dir/x");
}

// Path arithmetic composes the result's text from the parts it keeps; the result must be exactly
// what parsing that text gives, whatever the base (escapes, trailing "/", root, empty and relative
// paths, other schemes, userinfo, port, query and fragment).
TEST(URL, PathArithmeticMatchesAFullParseOfItsResult) {
    // Deleting drops the query and fragment, appending keeps them. Deleting the single component
    // of a relative path gives ./ and not an empty text, which fromString would refuse. An
    // appended component is plain text, so %41 becomes %2541. A separator is added when the base
    // does not end in a slash, even if the component starts with one: /a and /// give /a followed
    // by four slashes. A base with neither path nor host gets no separator: ?q and b give b?q.
    const struct {
        const char* name;
        const char* base;
        std::optional<std::string_view> appended;  // none: delete the last component
        const char* expected;
    } cases[] = {
        {"delete_file", "file:///a/b/c", std::nullopt, "file:///a/b/"},
        {"delete_trailing_slash", "file:///a/b/c/", std::nullopt, "file:///a/b/"},
        {"delete_root", "file:///", std::nullopt, "file:///"},
        {"delete_top_level", "file:///a", std::nullopt, "file:///"},
        {"delete_empty_path", "https://h", std::nullopt, "https://h/"},
        {"delete_drops_query_fragment", "https://u:p@h:8/a/b?q=1#f", std::nullopt, "https://u:p@h:8/a/"},
        {"delete_escapes_kept", "https://h/a%20b/c%2Fd", std::nullopt, "https://h/a%20b/"},
        {"delete_double_slash", "file:////a", std::nullopt, "file:////"},
        {"delete_ipv6", "http://[::1]:80/x/y", std::nullopt, "http://[::1]:80/x/"},
        {"delete_network_path", "//h/a/b", std::nullopt, "//h/a/"},
        {"delete_relative", "a/b", std::nullopt, "a/"},
        {"delete_relative_single", "a", std::nullopt, "./"},
        {"delete_no_authority", "mailto:x@y", std::nullopt, "mailto:./"},
        {"append_file", "file:///a/b", "c d", "file:///a/b/c%20d"},
        {"append_after_slash", "file:///a/b/", "/c", "file:///a/b/c"},
        {"append_to_root", "file:///", "x", "file:///x"},
        {"append_to_empty_path", "https://h", "x", "https://h/x"},
        {"append_keeps_query_fragment", "https://h/v1?x=1#f", "a?b#c;", "https://h/v1/a%3Fb%23c%3B?x=1#f"},
        {"append_empty", "https://h/a", "", "https://h/a/"},
        {"append_utf8", "https://h/a", "\xC3\xA4", "https://h/a/%C3%A4"},
        {"append_percent", "https://h/a", "%41", "https://h/a/%2541"},
        {"append_slashes", "file:///a", "///", "file:///a////"},
        {"append_userinfo_port", "ftp://u@h:21/d/", "f", "ftp://u@h:21/d/f"},
        {"append_network_path", "//h", "x", "//h/x"},
        {"append_relative", "a", "b", "a/b"},
        {"append_query_only", "?q", "b", "b?q"},
        {"append_no_authority", "mailto:x@y", "z", "mailto:x@y/z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto base = URL::fromString(c.base);
        ASSERT_TRUE(base);
        // The test is whether the optional holds a value, so the append_empty row still appends
        // and gains a final slash.
        const URL result = c.appended ? base->appendingPathComponent(*c.appended) : base->deletingLastPathComponent();
        EXPECT_EQ(result.absoluteString(), c.expected);
        const auto parsed = URL::fromString(result.absoluteString());
        ASSERT_TRUE(parsed);
        // Equal text does not show that the derived URL was divided in the same places, so its
        // parts are compared with those of a fresh parse.
        EXPECT_EQ(result.parts(), parsed->parts());
    }
}

TEST(URL, FileURLOfAPathMatchesAFullParse) {
    const struct {
        const char* name;
        const char* path;
        const char* expected;
    } cases[] = {
        {"plain", "/a/b", "file:///a/b"},
        {"directory", "/a/b/", "file:///a/b/"},
        {"root", "/", "file:///"},
        {"escapes", "/a b;c/%/\xC3\xA4?#", "file:///a%20b%3Bc/%25/%C3%A4%3F%23"},
        {"double_slash", "//a", "file:////a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const URL url = URL::fileURLWithPath(c.path);
        EXPECT_EQ(url.absoluteString(), c.expected);
        const auto parsed = URL::fromString(url.absoluteString());
        ASSERT_TRUE(parsed);
        EXPECT_EQ(url.parts(), parsed->parts());
    }
}

// A path without escapes is read as written; one with escapes is decoded, or kept as written when
// they do not decode to UTF-8.
TEST(URL, PathAndItsLastComponentWithAndWithoutEscapes) {
    const struct {
        const char* name;
        const char* text;
        const char* path;
        const char* lastComponent;
        const char* extension;
    } cases[] = {
        {"trailing_slash", "file:///a/b.txt/", "/a/b.txt", "b.txt", "txt"},
        {"two_trailing_slashes", "file:///a/b//", "/a/b/", "", ""},
        {"escaped", "file:///a%20b/c%2Ed", "/a b/c.d", "c.d", "d"},
        {"escaped_slash_at_end", "file:///a/b%2F", "/a/b", "b", ""},
        {"not_utf8", "file:///a/%FF.txt", "/a/%FF.txt", "%FF.txt", "txt"},
        {"root", "file:///", "/", "/", ""},
        {"empty", "https://h", "", "", ""},
        {"query_not_path", "https://h/a/?q=1.2", "/a", "a", ""},
        {"relative", "a/b.c", "a/b.c", "b.c", "c"},
        {"no_authority", "mailto:x@y.z", "x@y.z", "x@y.z", "z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto url = URL::fromString(c.text);
        ASSERT_TRUE(url);
        EXPECT_EQ(url->path(), c.path);
        EXPECT_EQ(url->lastPathComponent(), c.lastComponent);
        EXPECT_EQ(url->pathExtension(), c.extension);
    }
}

TEST(URL, EqualityAndHashFollowTheText) {
    const auto a = URL::fromString("https://example.com/a");
    const auto b = URL::fromString("https://example.com/a");
    // Host names ignore case on the network, but this comparison is of the text, so the URL counts
    // as a different one.
    const auto c = URL::fromString("https://EXAMPLE.com/a");
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(*a, *b);
    EXPECT_NE(*a, *c);
    std::unordered_set<URL> set{*a, *b, *c};
    // The two equal URLs must also have equal hashes, or the set would hold three.
    EXPECT_EQ(set.size(), 2u);
}

}  // namespace
}  // namespace Foundation
