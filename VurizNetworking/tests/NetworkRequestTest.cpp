/*
 * Checks how an API request is put together and applied: its URL, encoding and options, its
 * changes to an outgoing URLRequest, and the multipart form it fills. Most tests go through
 * makeRequest, which fixes the endpoint and the base address so that each test varies only method,
 * options or parameters.
 */
#include "VurizNetworking/NetworkRequest.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "TestSupport/TemporaryFolder.h"

namespace VurizNetworking {
namespace {

// Dereferences the success value unchecked, so it suits only inputs that APIRequest::make accepts.
// A test of a refused endpoint has to call make itself.
std::shared_ptr<APIRequest> makeRequest(HTTP::HTTPMethod method,
                                        std::optional<APIRequestOptions> options = std::nullopt,
                                        std::optional<Parameters> parameters = std::nullopt) {
    auto made = APIRequest::make(APIEndpoint::lookupABID("x"), APIVersion::v1, std::move(method), std::move(parameters),
                                 true, options, "https://api.example");
    return *made.asSuccess();
}

TEST(APIRequest, EncodingFollowsTheOptionsElseTheMethod) {
    struct Case {
        const char* name;
        HTTP::HTTPMethod method;
        std::optional<APIParameterEncoding> chosen;
        NetworkRequest::Encoding expected;
    };
    using E = NetworkRequest::Encoding;
    // An explicit choice wins in both directions. Without one, GET and DELETE put parameters in
    // the URL, and the other methods listed use JSON, HEAD included.
    const Case cases[] = {{"GET", HTTP::HTTPMethod::get(), std::nullopt, E::url},
                          {"DELETE", HTTP::HTTPMethod::delete_(), std::nullopt, E::url},
                          {"PATCH", HTTP::HTTPMethod::patch(), std::nullopt, E::json},
                          {"POST", HTTP::HTTPMethod::post(), std::nullopt, E::json},
                          {"HEAD", HTTP::HTTPMethod::head(), std::nullopt, E::json},
                          {"GET_json", HTTP::HTTPMethod::get(), APIParameterEncoding::json, E::json},
                          {"POST_url", HTTP::HTTPMethod::post(), APIParameterEncoding::url, E::url}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        APIRequestOptions options;
        options.encoding = c.chosen;
        // Options are passed only when the row chooses an encoding, so the remaining rows cover a
        // request without any options.
        EXPECT_EQ(makeRequest(c.method, c.chosen ? std::optional(options) : std::nullopt)->encoding(), c.expected);
    }
}

TEST(APIRequest, CarriesTheURLAndTheResolvedOptions) {
    const auto plain = makeRequest(HTTP::HTTPMethod::get());
    // Base address, then version, then the endpoint's path: "/v1" and "/abid/x".
    EXPECT_EQ(plain->urlString(), "https://api.example/v1/abid/x");
    EXPECT_FALSE(plain->timeoutInterval());
    EXPECT_FALSE(plain->maxRetries());
    EXPECT_TRUE(plain->logResponseDataToConsole());
    EXPECT_FALSE(plain->headers());
    EXPECT_FALSE(plain->bodyOverride());
    EXPECT_EQ(plain->endpoint(), APIEndpoint::lookupABID("x"));
    APIRequestOptions options;
    options.timeoutInterval = 5;
    options.maxRetries = 1;
    options.logsResponseData = false;
    const auto tuned = makeRequest(HTTP::HTTPMethod::get(), options);
    EXPECT_EQ(tuned->timeoutInterval(), 5);
    EXPECT_EQ(tuned->maxRetries(), 1u);
    EXPECT_FALSE(tuned->logResponseDataToConsole());
    // A ".." segment would climb out of the intended path, so make reports a failure instead of
    // building a URL.
    const auto refused = APIRequest::make(APIEndpoint::lookupABID(".."), APIVersion::v1, HTTP::HTTPMethod::get(),
                                          std::nullopt, false, std::nullopt, "https://api.example");
    EXPECT_TRUE(refused.isFailure());
}

TEST(NetworkRequest, AdjustAppliesTheTimeOutAndTheCacheSwitch) {
    // Starts with a time-out of 30 to show that a request without its own leaves the value alone.
    // The same object then goes through all three calls: the second changes only the cache policy,
    // the third sets the time-out to 7.
    HTTP::URLRequest untouched{.url = "https://a.test", .timeoutInterval = 30};
    makeRequest(HTTP::HTTPMethod::get())->adjust(untouched, false);
    EXPECT_EQ(untouched, (HTTP::URLRequest{.url = "https://a.test", .timeoutInterval = 30}));
    makeRequest(HTTP::HTTPMethod::get())->adjust(untouched, true);
    EXPECT_EQ(static_cast<int>(untouched.cachePolicy), 4);
    EXPECT_EQ(untouched.timeoutInterval, 30);
    APIRequestOptions options;
    options.timeoutInterval = 7;
    makeRequest(HTTP::HTTPMethod::get(), options)->adjust(untouched, false);
    EXPECT_EQ(untouched.timeoutInterval, 7);
}

TEST(NetworkRequest, MultipartFormHasThePartsThenTheTextParametersInKeyOrder) {
    TestSupport::TemporaryFolder folder;
    const auto file = (folder.path() / "a.wav").string();
    // The unnamed stream closes at the end of the statement, so the content is on disk before the
    // form needs the file.
    std::ofstream(file) << "RIFF";
    // "z" stands before "a" to show that the fields are sorted, and "count" is a number, which the
    // form leaves out because only text values become fields.
    const auto request =
        makeRequest(HTTP::HTTPMethod::post(), std::nullopt, Parameters{{"z", "last"}, {"count", 3}, {"a", "first"}});
    HTTP::MultipartFormData form("B");
    request->fillMultipartForm(
        form, APIMultipartParameters{{APIMultipartParameters::Part::file(Foundation::URL::fileURLWithPath(file),
                                                                         "audio", "audio.wav", "audio/wav"),
                                      APIMultipartParameters::Part::data({'d'}, "data")}});
    const auto bytes = form.encode();
    const std::string body(bytes.begin(), bytes.end());
    const auto audio = body.find("name=\"audio\""), data = body.find("name=\"data\""), a = body.find("name=\"a\""),
               z = body.find("name=\"z\"");
    // Checking z alone is enough: find returns npos, the largest value, for a missing name, so a
    // missing audio, data or a would fail a comparison below.
    ASSERT_NE(z, std::string::npos);
    EXPECT_LT(audio, data);
    EXPECT_LT(data, a);
    EXPECT_LT(a, z);
    EXPECT_EQ(body.find("name=\"count\""), std::string::npos);
}

}  // namespace
}  // namespace VurizNetworking
