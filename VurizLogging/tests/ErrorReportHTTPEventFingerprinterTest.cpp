/*
 * Checks how HTTP client errors are sorted for error reports: resolve() takes an error type, its
 * message text, a URL, a method and response headers, and answers with a drop, a fingerprint or a
 * passthrough. The status is read out of the message, the host and path out of the URL. Expected
 * fingerprints are built with the same Resolution factory and compared as whole values, so a
 * changed label, tag or order of fingerprint parts makes a test fail. Path shortening is also
 * tested alone through normalizedPath().
 */
#include "VurizLogging/ErrorReportHTTPEventFingerprinter.hpp"

#include <gtest/gtest.h>

using namespace VurizLogging;
using Fingerprinter = ErrorReportHTTPEventFingerprinter;
using Resolution = Fingerprinter::Resolution;
using Headers = std::optional<std::map<std::string, std::string>>;

namespace {

// Results are expected under api.vuriz.com, so with these capitals each first-party comparison
// also checks that the host is lower-cased.
const std::string api = "https://API.vuriz.com";

// Puts the status into the message text, since resolve() has no status argument and must find the
// number after "status code: ".
Resolution resolveStatus(std::string status, std::string path, std::optional<std::string> method = "GET",
                         Headers headers = std::nullopt, std::string host = api) {
    return Fingerprinter::resolve("HTTPClientError", "HTTP Client Error with status code: " + status, host + path,
                                  method, headers);
}

// Label and status are separate because they can differ: a 504 is titled and grouped as 5xx, while
// its http.status_code tag still says 504.
Resolution firstParty(std::vector<std::string> fingerprint, std::string label, std::string value, std::string status,
                      std::string path) {
    return Resolution::fingerprint(std::move(fingerprint), "HTTP " + label + ": api.vuriz.com", std::move(value),
                                   {{"http.status_code", status},
                                    {"http.host", "api.vuriz.com"},
                                    {"http.path", path},
                                    {"http.host_category", "first-party"}});
}

}  // namespace

TEST(ErrorReportHTTPEventFingerprinter, GroupsFirstPartyFailuresByStatusAndPath) {
    const std::string lessons = "/v1/users/{id}/lessons";
    EXPECT_EQ(resolveStatus("404", "/v1/users/42/lessons"),
              firstParty({"vuriz-api", "404", lessons}, "404", "GET " + lessons, "404", lessons));
    EXPECT_EQ(resolveStatus("500", "/v1/users/42/lessons"),
              firstParty({"vuriz-api", "500", lessons}, "500", "GET " + lessons, "500", lessons));
    // 500 keeps a group of its own, but 504 falls into the shared 5xx group.
    EXPECT_EQ(resolveStatus("504", "/v1/users/42/lessons"),
              firstParty({"vuriz-api", "5xx", lessons}, "5xx", "GET " + lessons, "504", lessons));
    // The fingerprint has no path here, so 502s from different endpoints fall into one group; the
    // path survives in the value and the tag.
    EXPECT_EQ(resolveStatus("502", "/v1/users/42/lessons"),
              firstParty({"vuriz-api", "502"}, "502", "GET " + lessons, "502", lessons));
    // Without a method the value is the bare path, with no leading blank.
    EXPECT_EQ(resolveStatus("302", "/a", std::nullopt),
              firstParty({"vuriz-api", "302", "/a"}, "302", "/a", "302", "/a"));
    // 600 lies outside the 5xx range and keeps its number, and the method is shown as given, not
    // upper-cased.
    EXPECT_EQ(resolveStatus("600", "/a", "get"), firstParty({"vuriz-api", "600", "/a"}, "600", "get /a", "600", "/a"));
}

TEST(ErrorReportHTTPEventFingerprinter, DecisionTable) {
    struct Case {
        const char* name;
        std::string status;
        std::string host;
        Headers headers;
        std::optional<std::string> method;
        std::string path;
        // False means that a fingerprint is expected, not merely that nothing was dropped; a
        // passthrough would fail the row.
        bool dropped;
    };
    // These headers are known and lack Server, whereas std::nullopt says nothing about them: a 403
    // is dropped in the first case and kept in the second.
    const Headers noServer = std::map<std::string, std::string>{{"Content-Type", "text/html"}};
    // Header names are matched without regard to case, so this spelling counts as a Server header
    // and keeps the 403.
    const Headers server = std::map<std::string, std::string>{{"SERVER", "edge"}};
    // An error code counts only when the entire header value is a number: "+1" reads as 1 and
    // drops, while "5 " and "5xx" do not parse and keep the error. Ignored requests need method,
    // path and status to fit together: POST on the token path is dropped with 400 but kept with
    // 500, or when the method is unknown. Hosts match by whole labels, so notvuriz.com is
    // third-party although it ends in vuriz.com, and the preview hosts are dropped although they
    // end in .vuriz.com.
    const Case cases[] = {
        {"unauthorised", "401", api, std::nullopt, "GET", "/v1/x", true},
        {"timeout408", "408", api, std::nullopt, "GET", "/v1/x", true},
        {"unavailable503", "503", api, std::nullopt, "GET", "/v1/x", true},
        {"forbiddenWithoutServerHeader", "403", api, noServer, "GET", "/v1/x", true},
        {"forbiddenWithServerHeader", "403", api, server, "GET", "/v1/x", false},
        {"forbiddenWithoutHeaders", "403", api, std::nullopt, "GET", "/v1/x", false},
        {"maintenanceCode", "500", api, std::map<std::string, std::string>{{"X-Vuriz-Error-Code", "5"}}, "GET", "/v1/x",
         true},
        {"unsupportedVersionCode", "400", api, std::map<std::string, std::string>{{"x-vuriz-error-code", "+1"}}, "GET",
         "/v1/x", true},
        {"codeWithBlank", "500", api, std::map<std::string, std::string>{{"x-vuriz-error-code", "5 "}}, "GET", "/v1/x",
         false},
        {"codeWithWord", "500", api, std::map<std::string, std::string>{{"x-vuriz-error-code", "5xx"}}, "GET", "/v1/x",
         false},
        {"otherCode", "500", api, std::map<std::string, std::string>{{"x-vuriz-error-code", "7"}}, "GET", "/v1/x",
         false},
        {"ignoredRequest", "400", api, std::nullopt, "POST", "/v1/auth/naver/token", true},
        {"ignoredRequestLowerMethod", "400", api, std::nullopt, "post", "/v1/auth/naver/token", true},
        {"ignoredPathOtherStatus", "500", api, std::nullopt, "POST", "/v1/auth/naver/token", false},
        {"ignoredPathWithoutMethod", "400", api, std::nullopt, std::nullopt, "/v1/auth/naver/token", false},
        {"ignored500", "500", api, std::nullopt, "POST", "/v1/users/synthesize-line", true},
        {"thirdParty", "500", "https://cdn.example.com", std::nullopt, "GET", "/x", true},
        {"lookalike", "500", "https://notvuriz.com", std::nullopt, "GET", "/x", true},
        {"chinaFirstParty", "500", "https://api.staging.vuriz.cn", std::nullopt, "GET", "/x", false},
        {"tunnel", "500", "https://abc.tunnelhub.io", std::nullopt, "GET", "/x", true},
        {"tunnelBare", "500", "https://tunnelhub.app", std::nullopt, "GET", "/x", true},
        {"previewHost", "500", "https://preview.dev.vuriz.com", std::nullopt, "GET", "/x", true},
        {"previewLabel", "500", "https://pr-12.preview.vuriz.com", std::nullopt, "GET", "/x", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Resolution outcome = resolveStatus(c.status, c.path, c.method, c.headers, c.host);
        EXPECT_EQ(outcome.isDrop(), c.dropped);
        EXPECT_EQ(outcome.isFingerprint(), !c.dropped);
    }
    // The lower-case method matches an ignored request in the table above, yet a kept error shows
    // it unchanged.
    const Resolution kept = resolveStatus("500", "/v1/auth/naver/token", "post");
    ASSERT_TRUE(kept.isFingerprint());
    EXPECT_EQ(kept.asFingerprint()->value, "post /v1/auth/naver/token");
}

TEST(ErrorReportHTTPEventFingerprinter, PassesThroughWhatItCannotRead) {
    struct Case {
        const char* name;
        std::optional<std::string> type;
        std::optional<std::string> value;
    };
    // The marker must match in case and be followed by ASCII digits that fit the integer type;
    // twenty nines exceed even an unsigned 64-bit number, and such a text is passed through, not
    // wrapped or cut.
    const Case cases[] = {
        {"otherType", "URLError", "status code: 404"},
        {"noType", std::nullopt, "status code: 404"},
        {"noValue", "HTTPClientError", std::nullopt},
        {"noMarker", "HTTPClientError", "status 404"},
        {"markerCase", "HTTPClientError", "Status Code: 404"},
        {"lettersAfter", "HTTPClientError", "status code: abc"},
        {"nonAsciiDigits", "HTTPClientError", "status code: \xD9\xA4\xD9\xA0\xD9\xA4"},
        {"outOfRange", "HTTPClientError", "status code: 99999999999999999999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // URL and method are valid in these rows, so only the type or the message can cause the
        // passthrough.
        EXPECT_TRUE(Fingerprinter::resolve(c.type, c.value, api + "/x", "GET", std::nullopt).isPassthrough());
    }
}

TEST(ErrorReportHTTPEventFingerprinter, UnreadableURLGivesTheFallbackEvenFor401) {
    // With a readable first-party URL a 401 is dropped, so this result shows that an unreadable
    // URL takes precedence over the status rules. Host and path tags are absent because there is
    // nothing to fill them with.
    const Resolution expected =
        Resolution::fingerprint({"http-error", "401"}, "HTTP 401", "unknown endpoint", {{"http.status_code", "401"}});
    EXPECT_EQ(Fingerprinter::resolve("HTTPClientError", "status code: 401", "not a url", "GET", std::nullopt),
              expected);
    EXPECT_EQ(Fingerprinter::resolve("HTTPClientError", "status code: 401", std::nullopt, "GET", std::nullopt),
              expected);
    // A bare path has no host, so it counts as unreadable too.
    EXPECT_EQ(Fingerprinter::resolve("HTTPClientError", "status code: 401", "/relative/path", "GET", std::nullopt),
              expected);
}

TEST(ErrorReportHTTPEventFingerprinter, PathNormalisation) {
    struct Case {
        const char* name;
        const char* path;
        const char* expected;
    };
    // A decimal number is replaced only as a whole segment, so 42a stays. A long hex run is
    // replaced even inside a segment: the 27 hex digits after "x-" go as one, including the final
    // abc. The six digits of abcdef are too few, and the trailing slash is kept.
    const Case cases[] = {
        {"numericSegment", "/v1/users/42/lessons", "/v1/users/{id}/lessons"},
        {"numericAtEnd", "/v1/users/42", "/v1/users/{id}"},
        {"mixedSegment", "/v1/users/42a/x", "/v1/users/42a/x"},
        {"uuid", "/v1/lessons/123e4567-e89b-12d3-a456-426614174000/start", "/v1/lessons/{id}/start"},
        {"longHex", "/v1/objects/507f1f77bcf86cd799439011", "/v1/objects/{id}"},
        {"longHexInsideSegment", "/v1/x-507f1f77bcf86cd799439011abc", "/v1/x-{id}"},
        {"shortHex", "/v1/abcdef/", "/v1/abcdef/"},
        {"several", "/a/1/b/22/c/333", "/a/{id}/b/{id}/c/{id}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Fingerprinter::normalizedPath(c.path), c.expected);
    }
}
