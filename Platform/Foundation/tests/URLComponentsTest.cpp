/*
 * Takes URLs apart and builds them from parts, checking where percent escapes are added, kept or
 * removed. Plain setters encode what they are given and plain getters decode it, while string()
 * and the percentEncoded getters show the stored escapes. Parts that cannot form a valid URL are
 * accepted by the setters and show up as an empty optional from url().
 */
#include "Foundation/URLComponents.h"

#include <gtest/gtest.h>

namespace Foundation {
namespace {

// An item splits at its first equals sign, so f has the value g=h, and b without one has no value,
// unlike c. A plus sign stays a plus and is not read as a space.
TEST(URLComponents, QueryItemsKeepAbsentAndEmptyValuesApart) {
    const auto components = URLComponents::fromString("https://h/p?a=1&b&c=&=d&e=x%20y+z&f=g=h");
    ASSERT_TRUE(components);
    const std::vector<URLQueryItem> expected = {
        {"a", "1"}, {"b", std::nullopt}, {"c", ""}, {"", "d"}, {"e", "x y+z"}, {"f", "g=h"},
    };
    EXPECT_EQ(components->queryItems(), expected);
    EXPECT_EQ(components->percentEncodedQueryItems()->at(4).value, "x%20y+z");
}

TEST(URLComponents, NoQueryAndEmptyQuery) {
    EXPECT_EQ(URLComponents::fromString("https://h/p")->queryItems(), std::nullopt);
    // A bare question mark is a query with no items, not one item with an empty name.
    EXPECT_EQ(URLComponents::fromString("https://h/p?")->queryItems(), std::vector<URLQueryItem>{});
}

TEST(URLComponents, ComposesWithQueryItemEncoding) {
    URLComponents components;
    components.setScheme("vuriz-streak-countdown");
    components.setHost("open");
    components.setQueryItems(std::vector<URLQueryItem>{
        {"vuriz_card_id", "a b&c=d+e/f?g@h"},
        {"flag", std::nullopt},
        {"empty", ""},
        {"\xC3\xA4", "#"},
    });
    // Within a value, & and = are escaped because they would split the items; +, /, ? and @ stay
    // as they are.
    EXPECT_EQ(components.string(),
              "vuriz-streak-countdown://open?vuriz_card_id=a%20b%26c%3Dd+e/f?g@h&flag&empty=&%C3%A4=%23");
    const auto url = components.url();
    ASSERT_TRUE(url);
    EXPECT_EQ(URLComponents(*url).queryItems()->at(0).value, "a b&c=d+e/f?g@h");
}

TEST(URLComponents, PathIsEncodedWithThePathSet) {
    URLComponents components;
    components.setScheme("https");
    components.setHost("api.example.com");
    components.setPath("/v1/users/a b;c?/\xC3\xA4");
    // The semicolon and question mark are escaped here, while the slashes still separate segments.
    EXPECT_EQ(components.percentEncodedPath(), "/v1/users/a%20b%3Bc%3F/%C3%A4");
    EXPECT_EQ(components.path(), "/v1/users/a b;c?/\xC3\xA4");
    EXPECT_EQ(components.string(), "https://api.example.com/v1/users/a%20b%3Bc%3F/%C3%A4");
}

TEST(URLComponents, QueryAndFragmentSetters) {
    URLComponents components;
    components.setScheme("https");
    components.setHost("h");
    components.setPath("/");
    // Unlike setQueryItems, this takes a whole query, so = and & remain separators and only the
    // space is escaped.
    components.setQuery("a b=c&d");
    components.setFragment("x y#z");
    EXPECT_EQ(components.string(), "https://h/?a%20b=c&d#x%20y%23z");
    EXPECT_EQ(components.query(), "a b=c&d");
    EXPECT_EQ(components.fragment(), "x y#z");
    components.setPort(8080);
    EXPECT_EQ(components.string(), "https://h:8080/?a%20b=c&d#x%20y%23z");
}

TEST(URLComponents, InvalidCombinationsGiveNoURL) {
    URLComponents relativePathWithHost;
    relativePathWithHost.setScheme("https");
    relativePathWithHost.setHost("h");
    relativePathWithHost.setPath("relative");
    EXPECT_EQ(relativePathWithHost.url(), std::nullopt);

    URLComponents doubleSlashWithoutHost;
    // Without a host, the text //x would parse with x as the host.
    doubleSlashWithoutHost.setPath("//x");
    EXPECT_EQ(doubleSlashWithoutHost.url(), std::nullopt);

    EXPECT_EQ(URLComponents().url(), std::nullopt);
    EXPECT_EQ(URLComponents::fromString("https://h/a b"), std::nullopt);
}

TEST(URLComponents, RoundTripsAParsedURL) {
    const char* text = "https://u@h:1/a%2Fb?x=%26&y#f";
    const auto components = URLComponents::fromString(text);
    ASSERT_TRUE(components);
    EXPECT_EQ(components->string(), text);
    EXPECT_EQ(components->host(), "h");
    EXPECT_EQ(components->port(), 1);
    EXPECT_EQ(components->user(), "u");
    // The escaped slash decodes to a plain one, so path() cannot tell it from a separator;
    // string() above still has %2F.
    EXPECT_EQ(components->path(), "/a/b");
    // Items are split before they are decoded, otherwise the %26 in x would end the item.
    EXPECT_EQ(components->queryItems()->at(0).value, "&");
}

}  // namespace
}  // namespace Foundation
