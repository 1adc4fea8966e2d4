/*
 * Pins the console text written about a finished request, for successes, failures and undecodable
 * answers. An Exchange joins the request with what was sent, what came back and the duration;
 * successEntry or failureEntry turns it into lines, and the build kind decides how much is shown.
 * Personal query items have to be masked wherever an address appears: in the url line, inside an
 * error and in the decoding warning.
 */
#include "VurizNetworking/NetworkLogText.hpp"

#include <gtest/gtest.h>

#include "Foundation/URLError.h"
#include "HTTP/HTTPClientError.h"

namespace VurizNetworking::NetworkLogText {
namespace {

// The query has one personal item, spelled with a capital letter, and one neutral item, so tests
// can see that the first is masked and the second kept.
std::shared_ptr<NetworkRequest> request(bool logsBodies = true) {
    return std::make_shared<NetworkRequest>(
        NetworkRequest::Fields{.urlString = "https://api.example/v1/x?Email=a@b.c&page=2",
                               .method = HTTP::HTTPMethod::post(),
                               .logResponseDataToConsole = logsBodies});
}

std::vector<std::uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Defaults describe one complete POST exchange, with two credential headers beside a harmless one.
// Tests replace or reset members to get the variant they need.
struct Parts {
    std::optional<HTTP::URLRequest> sent = HTTP::URLRequest{
        .url = "https://api.example/v1/x?Email=a@b.c&page=2",
        .method = HTTP::HTTPMethod::post(),
        .headers = {{"authorization", "Bearer secret"}, {"X-Access-Token", "t"}, {"Accept", "application/json"}},
        .httpBody = bytes(R"({"q":1})")};
    std::optional<HTTP::HTTPURLResponse> response = HTTP::HTTPURLResponse{
        .url = "https://api.example/v1/x", .statusCode = 200, .headers = {{"X-Request-ID", "r-1"}}};
    std::optional<std::vector<std::uint8_t>> body = bytes("plain answer");
};

TEST(NetworkLogText, ReleaseEntriesShowNoHeadersOrBodiesAndFilterTheQuery) {
    Parts parts;
    const auto r = request();
    const Exchange exchange{*r, parts.sent, parts.response, parts.body, 0.25};
    // Comparing the whole text is what proves the absence: the parts do hold headers and bodies,
    // and any extra line would fail. %5BFiltered%5D is the percent-encoded form of [Filtered].
    EXPECT_EQ(successEntry(exchange, Build::release),
              "🚀 ✅ Successful request with data:\n"
              "- status code: 200\n"
              "- duration: 0.25 sec\n"
              "- method: 'POST'\n"
              "- url: 'https://api.example/v1/x?Email=%5BFiltered%5D&page=2'\n"
              "- request id: r-1");
}

TEST(NetworkLogText, DebugEntriesMaskCredentialsAndShowWholeBodies) {
    Parts parts;
    parts.body = bytes(std::string(1001, 'a'));
    const auto r = request();
    const Exchange exchange{*r, parts.sent, parts.response, parts.body, 1};
    const auto text = successEntry(exchange, Build::debug);
    EXPECT_NE(text.find("- request http headers:\n"), std::string::npos);
    EXPECT_EQ(text.find("Bearer secret"), std::string::npos);
    // Searched with its quotes, because a bare t occurs in ordinary words of the entry.
    EXPECT_EQ(text.find("\"t\""), std::string::npos);
    EXPECT_NE(text.find("<redacted>"), std::string::npos);
    EXPECT_NE(text.find("- request data:\n"), std::string::npos);
    // Debug builds are for the developer at the desk: bodies are written whole, however long.
    EXPECT_TRUE(text.ends_with("- response data:\n" + std::string(1001, 'a')));

    // The same exchange with a request that opts out of body logging: even a debug entry then
    // drops both data lines.
    const auto quiet = request(false);
    const Exchange withoutBodies{*quiet, parts.sent, parts.response, parts.body, 1};
    const auto silent = successEntry(withoutBodies, Build::debug);
    EXPECT_EQ(silent.find("- request data"), std::string::npos);
    EXPECT_EQ(silent.find("- response data"), std::string::npos);
}

TEST(NetworkLogText, BinaryBodiesLeaveNoDataLine) {
    Parts parts;
    // 0xff cannot occur in UTF-8, so this body is not text, and its line is left out altogether.
    parts.body = std::vector<std::uint8_t>{0xff, 0xfe, 0x00};
    const auto r = request();
    EXPECT_EQ(successEntry({*r, parts.sent, parts.response, parts.body, 1}, Build::debug).find("- response data"),
              std::string::npos);
}

TEST(NetworkLogText, FailuresWithoutResponseSayMinusOneAndNameTheError) {
    const std::optional<HTTP::URLRequest> none;
    const std::optional<HTTP::HTTPURLResponse> noResponse;
    const std::optional<std::vector<std::uint8_t>> noBody;
    const auto r = request();
    // With neither a sent request nor a response, the status reads -1 and the error follows the
    // duration directly, without method or url lines between them.
    const Exchange exchange{*r, none, noResponse, noBody, 0};
    const auto cancelled =
        failureEntry(exchange, HTTP::HTTPClientError::explicitlyCancelled(), FailureKind::cancelled, Build::release);
    EXPECT_TRUE(cancelled.starts_with(
        "🚀 🙅 Cancelled request with data:\n- status code: -1\n- duration: 0.00 sec\n- error:\n"));
    EXPECT_EQ(cancelled.find("request id"), std::string::npos);
    const auto failed =
        failureEntry(exchange, HTTP::HTTPClientError::unacceptableStatusCode(500), FailureKind::failed, Build::release);
    EXPECT_TRUE(failed.starts_with("🚀 🚨 Failed request with data:"));
}

TEST(NetworkLogText, TheFailingURLInsideTheErrorIsFilteredToo) {
    Parts parts;
    parts.response.reset();
    parts.body.reset();
    const auto r = request();
    const Exchange exchange{*r, parts.sent, parts.response, parts.body, 1};
    // The error carries the unfiltered address itself, so masking the url line alone would still
    // print the e-mail through the error's description.
    const Foundation::URLError error(Foundation::URLError::Code::timedOut, parts.sent->url);
    const auto text = failureEntry(exchange, error, FailureKind::failed, Build::release);
    EXPECT_EQ(text.find("a@b.c"), std::string::npos) << text;
    // Cut at the error heading, so that the filtered address found next cannot be the one from the
    // url line.
    const auto errorLine = text.substr(text.find("- error:\n"));
    EXPECT_NE(errorLine.find("https://api.example/v1/x?Email=%5BFiltered%5D&page=2"), std::string::npos) << errorLine;
}

TEST(NetworkLogText, DurationsUpToAMinuteUseSecondsWithTwoDecimals) {
    // 60 is the last value shown in seconds. 0.125 is exact in binary and lies halfway between two
    // results; it goes to the even digit, 0.12.
    EXPECT_EQ(durationLine(60), "- duration: 60.00 sec");
    EXPECT_EQ(durationLine(0.125), "- duration: 0.12 sec");
    EXPECT_NE(durationLine(65), "- duration: 65.00 sec");
    EXPECT_TRUE(durationLine(65).starts_with("- duration: 1"));
}

TEST(NetworkLogText, TheDecodingWarningNamesTheFilteredURL) {
    const auto r = request();
    // The last argument is inserted before "response" as given, so it must bring its own trailing
    // space.
    const auto text = decodingWarning(*r, HTTP::HTTPClientError::inputDataNilOrZeroLength(), "multipart ");
    EXPECT_TRUE(
        text.starts_with("Unable to decode multipart response for request: "
                         "'https://api.example/v1/x?Email=%5BFiltered%5D&page=2' - error: "));
}

TEST(NetworkLogText, OnlyPersonalQueryItemsAreFiltered) {
    // Names match whatever their letter case, and items keep their order.
    EXPECT_EQ(filteredURL("https://a.test/p?TOKEN=x&phone=1&id=7"),
              "https://a.test/p?TOKEN=%5BFiltered%5D&phone=%5BFiltered%5D&id=7");
    EXPECT_EQ(filteredURL("https://a.test/p"), "https://a.test/p");
    // Text that is not a URL comes back unchanged.
    EXPECT_EQ(filteredURL("not a url"), "not a url");
}

}  // namespace
}  // namespace VurizNetworking::NetworkLogText
