/*
 * Pins down how parameters become a query string, a form body or a JSON body. URLEncoding and
 * JSONEncoding each take a request and return an encoded copy, so the tests compare the returned
 * URL, body and headers with literal text. One shared parameter set covers escaping, arrays,
 * nesting and booleans.
 */
#include "HTTP/ParameterEncoding.h"

#include <gtest/gtest.h>

#include "Foundation/JSONSerialization.h"
#include "HTTP/HTTPClientError.h"

namespace HTTP {
namespace {

// The marker keeps an absent body distinct from one that is present but empty.
std::string bodyText(const URLRequest& request) {
    return request.httpBody ? std::string(request.httpBody->begin(), request.httpBody->end()) : "<none>";
}

// "b" is listed before "a", yet the expected query starts with "a": the output order is by key and
// not by this list.
const Parameters sample{{"b", true},
                        {"a", "x y&z=1"},
                        {"ids", Foundation::AnyValue::Array{1, 2}},
                        {"nested", Foundation::AnyValue::Dictionary{{"k", 0.5}}},
                        {"off", false}};
// True becomes 1 and false 0, while the brackets of "ids[]" and "nested[k]" are escaped as %5B and
// %5D.
const std::string sampleQuery = "a=x%20y%26z%3D1&b=1&ids%5B%5D=1&ids%5B%5D=2&nested%5Bk%5D=0.5&off=0";

TEST(URLEncoding, DestinationFollowsTheMethod) {
    struct Case {
        const char* name;
        HTTPMethod method;
        bool inQuery;
    };
    const Case cases[] = {{"GET", HTTPMethod::get(), true},        {"HEAD", HTTPMethod::head(), true},
                          {"DELETE", HTTPMethod::delete_(), true}, {"POST", HTTPMethod::post(), false},
                          {"PUT", HTTPMethod::put(), false},       {"PATCH", HTTPMethod::patch(), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto request =
            URLEncoding().encode(URLRequest{.url = "https://h.test/p?q=1", .method = c.method}, sample);
        if (c.inQuery) {
            // The URL already has a query, so the pairs are joined with "&" and the existing "q=1"
            // stays first.
            EXPECT_EQ(request.url, "https://h.test/p?q=1&" + sampleQuery);
            EXPECT_FALSE(request.httpBody);
        } else {
            EXPECT_EQ(request.url, "https://h.test/p?q=1");
            EXPECT_EQ(bodyText(request), sampleQuery);
            EXPECT_EQ(request.headers.value("Content-Type"), "application/x-www-form-urlencoded; charset=utf-8");
        }
    }
}

TEST(URLEncoding, AbsentOrEmptyParametersLeaveTheQueryAlone) {
    const URLRequest plain{.url = "https://h.test/p"};
    EXPECT_EQ(URLEncoding().encode(plain, std::nullopt), plain);
    // Empty parameters may not leave a bare "?" at the end.
    EXPECT_EQ(URLEncoding().encode(plain, Parameters{}).url, "https://h.test/p");
}

TEST(URLEncoding, LiteralBooleansAndBracketlessArraysWhenAsked) {
    const URLEncoding encoding(URLEncoding::Destination::queryString, URLEncoding::ArrayEncoding::noBrackets,
                               URLEncoding::BoolEncoding::literal);
    EXPECT_EQ(encoding.query(Parameters{{"f", true}, {"i", Foundation::AnyValue::Array{"a", "b"}}}), "f=true&i=a&i=b");
}

TEST(JSONEncoding, WritesAnObjectBodyAndKeepsACallerContentType) {
    // The method is GET, yet the parameters go into the body: JSONEncoding doesn't choose by
    // method.
    const auto request = JSONEncoding().encode(URLRequest{.url = "https://h.test", .method = HTTPMethod::get()},
                                               Parameters{{"n", 1}, {"ok", true}});
    EXPECT_EQ(bodyText(request), R"({"n":1,"ok":true})");
    EXPECT_EQ(request.headers.value("Content-Type"), "application/json");
    // The lower-case name must be found by the lookup of "Content-Type", or the default type would
    // replace it.
    URLRequest typed{.url = "https://h.test", .headers = {{"content-type", "application/vnd+json"}}};
    EXPECT_EQ(JSONEncoding().encode(typed, Parameters{}).headers.value("Content-Type"), "application/vnd+json");
}

TEST(JSONEncoding, NonFiniteNumbersFailTheEncoding) {
    // The error's kind is examined, so the exception is caught by hand; FAIL() covers the case
    // where nothing is thrown.
    try {
        (void)JSONEncoding().encode(URLRequest{.url = "https://h.test"}, Parameters{{"x", 1.0 / 0.0}});
        FAIL() << "expected an encoding failure";
    } catch (const HTTPClientError& error) { EXPECT_EQ(error.kind(), HTTPClientError::Kind::parameterEncodingFailed); }
}

}  // namespace
}  // namespace HTTP
