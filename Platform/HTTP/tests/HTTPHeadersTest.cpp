/*
 * Checks that the header list treats names as equal whatever their case while keeping its entries
 * in order, and that a response derives its MIME type from such a list. A name added again
 * replaces the value in place.
 */
#include "HTTP/HTTPHeaders.h"

#include <gtest/gtest.h>

#include "HTTP/HTTPURLResponse.h"

namespace HTTP {
namespace {

TEST(HTTPHeaders, NamesCompareWithoutCaseAndKeepFirstSpellingAndPosition) {
    HTTPHeaders headers{{"Accept", "a"}, {"X-Request-Id", "1"}};
    // "accept" meets the stored "Accept", so its value turns from a to b and no entry is added;
    // "Authorization" then lands at index 2.
    headers.add("accept", "b");
    headers.add("Authorization", "t");
    ASSERT_EQ(headers.size(), 3u);
    EXPECT_EQ(headers.entries()[0], (HTTPHeader{"Accept", "b"}));
    EXPECT_EQ(headers.entries()[2].name, "Authorization");
    EXPECT_EQ(headers.value("x-request-id"), "1");
    EXPECT_FALSE(headers.value("Missing"));
    headers.remove("AUTHORIZATION");
    EXPECT_FALSE(headers.contains("authorization"));
}

// Repeated names keep the first place and the last value, as repeated `add`s do.
TEST(HTTPHeaders, EntriesMakeTheListThatAddingThemInTurnMakes) {
    const std::vector<HTTPHeader> entries{{"Accept", "a"}, {"X-Id", "1"}, {"ACCEPT", "b"}, {"x-id", "2"}, {"Z", "3"}};
    HTTPHeaders added;
    for (const auto& entry : entries) added.add(entry.name, entry.value);
    EXPECT_EQ(HTTPHeaders::fromEntries(entries), added);
    EXPECT_EQ(HTTPHeaders::fromEntries(entries).entries(),
              (std::vector<HTTPHeader>{{"Accept", "b"}, {"X-Id", "2"}, {"Z", "3"}}));
}

TEST(HTTPURLResponse, MimeTypeIsLowerCasedWithoutParameters) {
    HTTPURLResponse response{
        .url = "http://a", .statusCode = 200, .headers = {{"content-type", "Application/JSON; charset=utf-8"}}};
    // The lookup ignores case, and the value is cut before its parameters; without the header
    // there is no type at all.
    EXPECT_EQ(response.mimeType(), "application/json");
    EXPECT_FALSE(HTTPURLResponse{}.mimeType());
}

}  // namespace
}  // namespace HTTP
