#include "Foundation/URL.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace Foundation {
namespace {

struct AcceptanceCase {
    const char* name;
    const char* text;
    bool accepted;
};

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
        if (url) { EXPECT_EQ(url->absoluteString(), c.text); }
    }
}

TEST(URL, RejectsEmbeddedNul) { EXPECT_FALSE(URL::fromString(std::string_view("http://a/\0b", 11)).has_value()); }

TEST(URL, SplitsComponents) {
    const auto url = URL::fromString("https://user@Example.COM:8443/a%20b/c.tar.gz/?q=1%202#frag");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme(), "https");
    EXPECT_EQ(url->user(), "user");
    EXPECT_EQ(url->host(), "Example.COM");
    EXPECT_EQ(url->port(), 8443);
    EXPECT_EQ(url->path(), "/a b/c.tar.gz");
    EXPECT_EQ(url->percentEncodedPath(), "/a%20b/c.tar.gz/");
    EXPECT_EQ(url->query(), "q=1%202");
    EXPECT_EQ(url->fragment(), "frag");
    EXPECT_EQ(url->lastPathComponent(), "c.tar.gz");
    EXPECT_EQ(url->pathExtension(), "gz");
    EXPECT_TRUE(url->hasDirectoryPath());
    EXPECT_FALSE(url->isFileURL());
}

TEST(URL, ComponentsOfSmallReferences) {
    const auto hostOnly = URL::fromString("https://example.com");
    ASSERT_TRUE(hostOnly);
    EXPECT_EQ(hostOnly->path(), "");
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
    EXPECT_EQ(ipv6->host(), "::1");
    EXPECT_EQ(ipv6->path(), "/");
}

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

    const URL host = file.deletingLastPathComponent().deletingLastPathComponent();
    EXPECT_EQ(host.absoluteString(), "file:///tmp/Vuriz.app/");
    EXPECT_EQ(host.path(), "/tmp/Vuriz.app");

    const URL bundle = host.appendingPathComponent("Name_Name.bundle");
    EXPECT_EQ(bundle.absoluteString(), "file:///tmp/Vuriz.app/Name_Name.bundle");
    EXPECT_EQ(bundle.pathExtension(), "bundle");

    EXPECT_EQ(URL::fileURLWithPath("/").deletingLastPathComponent().path(), "/");
}

TEST(URL, FileURLEncodesAndDecodesPaths) {
    const URL file = URL::fileURLWithPath("/tmp/a b;c/\xC3\xA4.txt");
    EXPECT_EQ(file.absoluteString(), "file:///tmp/a%20b%3Bc/%C3%A4.txt");
    EXPECT_EQ(file.path(), "/tmp/a b;c/\xC3\xA4.txt");
    EXPECT_EQ(file.lastPathComponent(), "\xC3\xA4.txt");
}

TEST(URL, RelativeFilePathStartsAtWorkingDirectory) {
    const URL file = URL::fileURLWithPath("x.txt");
    EXPECT_EQ(file.path().front(), '/');
    EXPECT_EQ(file.lastPathComponent(), "x.txt");
}

TEST(URL, AppendingPathComponentEncodesAndKeepsQuery) {
    const auto base = URL::fromString("https://example.com/v1?x=1");
    ASSERT_TRUE(base);
    EXPECT_EQ(base->appendingPathComponent("a b?").absoluteString(), "https://example.com/v1/a%20b%3F?x=1");
    const auto bare = URL::fromString("https://example.com");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->appendingPathComponent("users").absoluteString(), "https://example.com/users");
    const auto slash = URL::fromString("https://example.com/dir/");
    ASSERT_TRUE(slash);
    EXPECT_EQ(slash->appendingPathComponent("/x").absoluteString(), "https://example.com/dir/x");
}

TEST(URL, EqualityAndHashFollowTheText) {
    const auto a = URL::fromString("https://example.com/a");
    const auto b = URL::fromString("https://example.com/a");
    const auto c = URL::fromString("https://EXAMPLE.com/a");
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(*a, *b);
    EXPECT_NE(*a, *c);
    std::unordered_set<URL> set{*a, *b, *c};
    EXPECT_EQ(set.size(), 2u);
}

}  // namespace
}  // namespace Foundation
