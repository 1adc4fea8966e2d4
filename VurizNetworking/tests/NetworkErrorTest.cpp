/*
 * Checks how NetworkError sorts a failure into offline, cancelled, decoding, encoding or other,
 * and what a caller can then read from it: status code, body, alert text, retry advice and
 * analytics. Inputs come from failure(), a bare URL error or an HTTPClientError, go through
 * fromClientFailure, fromError or a direct factory such as offline(), and are read back through
 * accessors. The tests share no state, so their order does not matter. Much of the expected
 * behaviour rests on one rule: a transport error wrapped in a client failure is examined in place
 * of its wrapper.
 */
#include "VurizNetworking/NetworkError.hpp"

#include <gtest/gtest.h>

#include "Foundation/DecodingError.h"
#include "support/TestErrors.hpp"

namespace VurizNetworking {
namespace {

using Code = Foundation::URLError::Code;
using testing::ClientFailure;
using testing::urlError;
using VurizLocalization::VurizLocalizationKey;

// Without a code the ClientFailure wraps nothing, so the wrapper itself is what gets examined (its
// own code is 9, see the errorCode check further down). With a code it wraps a URL error. Status
// tests mostly use the first form, so that no transport error can influence the result.
NetworkError::ErrorPointer failure(std::optional<Code> underlying = std::nullopt) {
    if (!underlying) return std::make_shared<ClientFailure>();
    return std::make_shared<ClientFailure>(urlError(*underlying));
}

// Copies just the characters, with no terminating zero, so bytes("{}") holds two elements.
NetworkError::Bytes bytes(std::string_view text) { return NetworkError::Bytes(text.begin(), text.end()); }

TEST(NetworkError, FromClientFailure) {
    // An explicit cancellation wins over an offline transport error.
    EXPECT_TRUE(NetworkError::fromClientFailure(failure(Code::notConnectedToInternet), {.isExplicitlyCancelled = true})
                    .isCancelled());
    // Same underlying error as above but with the context left empty, so the different result
    // comes from the cancellation flag alone.
    EXPECT_TRUE(NetworkError::fromClientFailure(failure(Code::notConnectedToInternet), {}).isOfflineCase());

    // A rejected status lands in `other`, and both the status and the body bytes must survive
    // there for later reading.
    const auto rejected = NetworkError::fromClientFailure(failure(), {.unacceptableStatusCode = 503}, bytes("{}"));
    EXPECT_TRUE(rejected.isOther());
    EXPECT_EQ(rejected.httpStatusCode(), 503);
    EXPECT_EQ(rejected.responseData(), bytes("{}"));

    // A lost connection is not the offline case. It becomes `other`, and has no status because no
    // response was rejected.
    const auto lost = NetworkError::fromClientFailure(failure(Code::networkConnectionLost), {});
    EXPECT_TRUE(lost.isOther());
    EXPECT_EQ(lost.httpStatusCode(), std::nullopt);
    // Reaches through the ClientFailure to the URL error inside: -1005 is networkConnectionLost,
    // whereas the wrapper alone would give 9.
    EXPECT_EQ(lost.examinedError().code(), -1005);
}

TEST(NetworkError, FromTheHTTPClientsFailure) {
    using HTTP::HTTPClientError;
    // This overload takes no context struct: the cancellation, the transport error or the status
    // is read from the HTTP client's failure itself.
    EXPECT_TRUE(NetworkError::fromClientFailure(HTTPClientError::explicitlyCancelled()).isCancelled());
    EXPECT_TRUE(
        NetworkError::fromClientFailure(HTTPClientError::sessionTaskFailed(urlError(Code::notConnectedToInternet)))
            .isOfflineCase());
    const auto rejected = NetworkError::fromClientFailure(HTTPClientError::unacceptableStatusCode(404), bytes("x"));
    EXPECT_EQ(rejected.httpStatusCode(), 404);
    EXPECT_EQ(rejected.errorText().message, VurizLocalizationKey::generalErrorRetryMessage);
    // A time-out has no HTTP answer and therefore no status, so the message and the retry advice
    // have to come from the URL error under the session failure.
    const auto timedOut = NetworkError::fromClientFailure(HTTPClientError::sessionTaskFailed(urlError(Code::timedOut)));
    EXPECT_EQ(timedOut.httpStatusCode(), std::nullopt);
    EXPECT_EQ(timedOut.errorText().message, VurizLocalizationKey::networkErrorTimeoutMessage);
    EXPECT_TRUE(timedOut.isRetryable());
}

TEST(NetworkError, FromAnyError) {
    const auto kept = std::make_shared<NetworkError>(NetworkError::decoding(failure()));
    // An error that already is a NetworkError keeps its case. The 500 passed beside it does not
    // turn the decoding error into `other`.
    EXPECT_TRUE(NetworkError::fromError(kept, 500).isDecoding());
    // A bare URL error, with no client failure around it, is recognised as offline too.
    EXPECT_TRUE(NetworkError::fromError(std::make_shared<Foundation::NSError>(urlError(Code::notConnectedToInternet)))
                    .isOfflineCase());
    // A time-out is not offline, so it falls through to `other`, which is where the 418 passed
    // beside it is stored.
    const auto other = NetworkError::fromError(std::make_shared<Foundation::NSError>(urlError(Code::timedOut)), 418);
    EXPECT_TRUE(other.isOther());
    EXPECT_EQ(other.httpStatusCode(), 418);
    // Only `other` keeps a status code and bytes.
    EXPECT_EQ(NetworkError::offline(failure()).httpStatusCode(), std::nullopt);
    EXPECT_EQ(NetworkError::offline(failure()).responseData(), std::nullopt);
}

// One row of the alert table. The title is the same for all rows, so it is checked in the loop and
// has no column here.
struct TextCase {
    std::string name;
    NetworkError error;
    VurizLocalizationKey message;
};

TEST(NetworkError, ChoosesTheAlertMessage) {
    // A status wins over the transport error: the 500 row also wraps a time-out and still gets the
    // server message. 401 and 403 share one text, while 404 gets the general one. A host that
    // cannot be found reads as offline, but one that cannot be connected to does not. The foreign
    // row carries -1001, the number of a time-out, and must still get the general text, because a
    // code counts only together with its domain.
    const TextCase cases[] = {
        {"server503", NetworkError::fromClientFailure(failure(), {.unacceptableStatusCode = 503}),
         VurizLocalizationKey::networkErrorServerMessage},
        {"server500WithTimeout",
         NetworkError::fromClientFailure(failure(Code::timedOut), {.unacceptableStatusCode = 500}),
         VurizLocalizationKey::networkErrorServerMessage},
        {"forbidden", NetworkError::fromClientFailure(failure(), {.unacceptableStatusCode = 403}),
         VurizLocalizationKey::requestFailedMessage},
        {"unauthorized", NetworkError::fromClientFailure(failure(), {.unacceptableStatusCode = 401}),
         VurizLocalizationKey::requestFailedMessage},
        {"notFoundFromStatusRejection", NetworkError::fromClientFailure(failure(), {.unacceptableStatusCode = 404}),
         VurizLocalizationKey::generalErrorRetryMessage},
        {"timedOutUnderneath", NetworkError::fromClientFailure(failure(Code::timedOut), {}),
         VurizLocalizationKey::networkErrorTimeoutMessage},
        {"connectionLost", NetworkError::fromClientFailure(failure(Code::networkConnectionLost), {}),
         VurizLocalizationKey::networkErrorConnectionLostMessage},
        {"cannotFindHost", NetworkError::fromClientFailure(failure(Code::cannotFindHost), {}),
         VurizLocalizationKey::networkErrorOfflineMessage},
        {"dnsFailed", NetworkError::fromClientFailure(failure(Code::dnsLookupFailed), {}),
         VurizLocalizationKey::networkErrorOfflineMessage},
        {"offlineURLError",
         NetworkError::offline(std::make_shared<Foundation::NSError>(urlError(Code::notConnectedToInternet))),
         VurizLocalizationKey::networkErrorOfflineMessage},
        {"cannotConnect", NetworkError::fromClientFailure(failure(Code::cannotConnectToHost), {}),
         VurizLocalizationKey::generalErrorRetryMessage},
        {"foreignDomainSameCode",
         NetworkError::other(std::make_shared<Foundation::NSError>(testing::foreignError(-1001))),
         VurizLocalizationKey::generalErrorRetryMessage},
        {"decoding", NetworkError::decoding(failure()), VurizLocalizationKey::generalErrorRetryMessage},
    };
    for (const auto& c : cases) {
        // Adds the row name to a failure message. The expectations do not stop the loop, so
        // several rows can fail in one run.
        SCOPED_TRACE(c.name);
        const auto text = c.error.errorText();
        EXPECT_EQ(text.title, VurizLocalizationKey::networkErrorTitle);
        EXPECT_EQ(text.message, c.message);
    }
}

// Errors the way the networker makes them, from the HTTP client's own failure, and from such a failure
// handed to `fromError`: every case examines the transport error underneath, not the failure itself.
TEST(NetworkError, ExaminesTheErrorUnderTheClientsFailureInEveryCase) {
    // Kind, retry advice and connectivity are separate columns because none follows from the
    // others: the cancelled row is a connectivity failure and yet not retryable.
    struct Case {
        std::string name;
        NetworkError error;
        NetworkError::Kind kind;
        bool retryable;
        bool connectivity;
        VurizLocalizationKey message;
    };
    const auto sessionFailure = [](Code code) { return HTTP::HTTPClientError::sessionTaskFailed(urlError(code)); };
    // In the cancelled row the kind stays `cancelled` and rules out a retry, while message and
    // connectivity come from the connection-lost error two layers down: NetworkError, then
    // HTTPClientError, then URL error. The status rejection has no transport error beneath it, so
    // it is examined itself, and a 404 is neither retryable nor a connectivity failure.
    const Case cases[] = {
        {"offlineFromTheNetworker", NetworkError::fromClientFailure(sessionFailure(Code::notConnectedToInternet)),
         NetworkError::Kind::offline, true, true, VurizLocalizationKey::networkErrorOfflineMessage},
        {"timedOutFromTheNetworker", NetworkError::fromClientFailure(sessionFailure(Code::timedOut)),
         NetworkError::Kind::other, true, true, VurizLocalizationKey::networkErrorTimeoutMessage},
        {"timedOutThroughFromError",
         NetworkError::fromError(std::make_shared<HTTP::HTTPClientError>(sessionFailure(Code::timedOut))),
         NetworkError::Kind::other, true, true, VurizLocalizationKey::networkErrorTimeoutMessage},
        {"connectionLostThroughFromError",
         NetworkError::fromError(std::make_shared<HTTP::HTTPClientError>(sessionFailure(Code::networkConnectionLost))),
         NetworkError::Kind::other, true, true, VurizLocalizationKey::networkErrorConnectionLostMessage},
        {"cancelledWrapsTheClientsFailure",
         NetworkError::cancelled(std::make_shared<HTTP::HTTPClientError>(sessionFailure(Code::networkConnectionLost))),
         NetworkError::Kind::cancelled, false, true, VurizLocalizationKey::networkErrorConnectionLostMessage},
        {"statusRejectionExaminesItself",
         NetworkError::fromClientFailure(HTTP::HTTPClientError::unacceptableStatusCode(404)), NetworkError::Kind::other,
         false, false, VurizLocalizationKey::generalErrorRetryMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.error.kind(), c.kind);
        EXPECT_EQ(c.error.isRetryable(), c.retryable);
        EXPECT_EQ(c.error.isConnectivityFailure(), c.connectivity);
        EXPECT_EQ(c.error.errorText().message, c.message);
    }
}

TEST(NetworkError, RetryableAndConnectivity) {
    const auto offline =
        NetworkError::offline(std::make_shared<Foundation::NSError>(urlError(Code::notConnectedToInternet)));
    EXPECT_TRUE(offline.isRetryable());
    EXPECT_TRUE(offline.isConnectivityFailure());
    EXPECT_TRUE(offline.isOffline());
    EXPECT_FALSE(offline.isCancellation());

    // The status decides here: 404 is not worth repeating, 504 is.
    EXPECT_FALSE(NetworkError::fromClientFailure(failure(), {.unacceptableStatusCode = 404}).isRetryable());
    EXPECT_TRUE(NetworkError::fromClientFailure(failure(), {.unacceptableStatusCode = 504}).isRetryable());
    EXPECT_TRUE(NetworkError::fromClientFailure(failure(Code::networkConnectionLost), {}).isRetryable());
    // Carries the number of a lost connection in a foreign domain. The line above is retryable
    // with the same number, so the domain has to be compared as well.
    EXPECT_FALSE(
        NetworkError::other(std::make_shared<Foundation::NSError>(testing::foreignError(-1005))).isRetryable());
    // Here the cancellation arrives as a URL error code, without the explicit flag, and still must
    // not lead to a retry.
    EXPECT_FALSE(NetworkError::fromClientFailure(failure(Code::cancelled), {}).isRetryable());
    // For these three kinds the case alone rules out a retry. The wrapped time-out would be
    // retryable under `other`, which makes it the strictest input to try. The three factories
    // share one signature, so their addresses fit in one list.
    for (auto make : {&NetworkError::decoding, &NetworkError::encoding, &NetworkError::cancelled}) {
        EXPECT_FALSE(make(failure(Code::timedOut)).isRetryable());
    }
    EXPECT_TRUE(NetworkError::cancelled(failure()).isCancellation());

    // cannotConnectToHost counts as a connectivity failure although its alert text is the general
    // one, so the two answers must not be derived from each other.
    for (Code code : {Code::timedOut, Code::networkConnectionLost, Code::cannotFindHost, Code::dnsLookupFailed,
                      Code::cannotConnectToHost}) {
        // The code's name is streamed into the message because this loop sets no trace.
        EXPECT_TRUE(NetworkError::fromClientFailure(failure(code), {}).isConnectivityFailure())
            << Foundation::URLError::name(code);
    }
    // A bad answer or a 503 still means that a server was reached, so neither is a connectivity
    // failure.
    EXPECT_FALSE(NetworkError::fromClientFailure(failure(Code::badServerResponse), {}).isConnectivityFailure());
    EXPECT_FALSE(NetworkError::fromClientFailure(failure(), {.unacceptableStatusCode = 503}).isConnectivityFailure());
}

TEST(NetworkError, DescriptionsAndAnalytics) {
    // The client failure wraps nothing and brings its own description, which should appear in the
    // parentheses after the status.
    const auto server = NetworkError::fromClientFailure(
        std::make_shared<ClientFailure>(std::nullopt, "Response status 500"), {.unacceptableStatusCode = 500});
    EXPECT_EQ(server.failureDescription(), "request failed with HTTP 500 (Response status 500)");
    // EXPECT_STREQ compares characters; a plain EXPECT_EQ on a char pointer and a literal would
    // compare addresses.
    EXPECT_STREQ(server.what(), "request failed with HTTP 500 (Response status 500)");

    // Built without a status, so the `other` row has no "with HTTP" part, unlike the 500 above.
    const std::pair<NetworkError, const char*> cases[] = {
        {NetworkError::offline(failure()), "device is offline (client failure)"},
        {NetworkError::decoding(failure()), "response decoding failed (client failure)"},
        {NetworkError::encoding(failure()), "request encoding failed (client failure)"},
        {NetworkError::cancelled(failure()), "request was cancelled (client failure)"},
        {NetworkError::other(failure()), "request failed (client failure)"},
    };
    for (const auto& [error, text] : cases) EXPECT_EQ(error.failureDescription(), text);

    // The analytics code is text: the HTTP status when there is one, otherwise the code of the
    // examined error, as with -1009 below.
    EXPECT_EQ(NetworkError::fromClientFailure(failure(), {.unacceptableStatusCode = 401}).analyticsDetails().code,
              "401");
    const auto offline =
        NetworkError::offline(std::make_shared<Foundation::NSError>(urlError(Code::notConnectedToInternet)));
    EXPECT_EQ(offline.analyticsDetails().code, "-1009");
    // rfind with position 0 can match only at the start, so this is a prefix check that leaves the
    // rest of the description open.
    EXPECT_EQ(offline.analyticsDetails().message.rfind("domain: NSURLErrorDomain, code: -1009, ", 0), 0u);
    EXPECT_EQ(offline.errorCode(), -1009);
    EXPECT_EQ(NetworkError::other(failure()).errorCode(), 9);
}

TEST(NetworkError, ReadsTheErrorBody) {
    const auto withBody = NetworkError::other(failure(), 400, bytes(R"({"code": 4, "message": "bad"})"));
    // Must be an ASSERT, since the next line dereferences the optional.
    ASSERT_TRUE(withBody.apiError().has_value());
    EXPECT_EQ(withBody.apiError()->errorType(), APIError::ErrorType::validationError);
    // Valid JSON of the wrong shape yields no value instead of an exception: first an array, then
    // an object whose code is a string instead of a number. Absent bytes give the same result.
    EXPECT_EQ(NetworkError::other(failure(), 400, bytes("[1, 2]")).apiError(), std::nullopt);
    EXPECT_EQ(NetworkError::other(failure(), 400, bytes(R"({"code": "4"})")).apiError(), std::nullopt);
    EXPECT_EQ(NetworkError::other(failure(), 400).apiError(), std::nullopt);
    EXPECT_EQ(NetworkError::decoding(failure()).apiError(), std::nullopt);
}

TEST(NetworkError, IsThrowable) {
    try {
        // Thrown by value and caught through the base class, which works only while NetworkError
        // derives publicly from Foundation::Error. The 9 is the code of the wrapped failure, read
        // through that base reference.
        throw NetworkError::encoding(failure());
    } catch (const Foundation::Error& error) { EXPECT_EQ(VurizFoundation::nsErrorCode(error), 9); }
}

}  // namespace
}  // namespace VurizNetworking
