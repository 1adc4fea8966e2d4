/*
 * Checks how URLError turns libcurl failures into its own codes, and how those codes appear as
 * numbers, text and NSError values. The table drives codeForTransportFailure, which takes the
 * libcurl result together with the system's errno. The later tests start from a Code and follow it
 * through errorCode, codeFromValue, bridging and urlErrorCode, then check which codes count as
 * failures before sending.
 */
#include "Foundation/URLError.h"

#include <cerrno>

#include <curl/curl.h>
#include <gtest/gtest.h>

namespace {

using Code = Foundation::URLError::Code;

// One expected translation. Several libcurl results share one Code, so the mapping cannot be
// reversed.
struct TransportCase {
    const char* name;
    // A plain int, so that a row can also pass 4242, a number outside libcurl's own codes, and
    // expect Code::unknown.
    int curlCode;
    // Distinguishes the rows for CURLE_COULDNT_CONNECT: ECONNREFUSED and EHOSTUNREACH blame the
    // host, ENETUNREACH and ENETDOWN the local connection. The other rows pass 0.
    int osErrno;
    Code expected;
};

// The whole table, one row per libcurl code the HTTP stack can report.
const TransportCase kTransportCases[] = {
    {"unsupportedProtocol", CURLE_UNSUPPORTED_PROTOCOL, 0, Code::unsupportedURL},
    {"malformedURL", CURLE_URL_MALFORMAT, 0, Code::badURL},
    {"proxyNotResolved", CURLE_COULDNT_RESOLVE_PROXY, 0, Code::cannotFindHost},
    {"hostNotResolved", CURLE_COULDNT_RESOLVE_HOST, 0, Code::cannotFindHost},
    {"connectionRefused", CURLE_COULDNT_CONNECT, ECONNREFUSED, Code::cannotConnectToHost},
    {"hostUnreachable", CURLE_COULDNT_CONNECT, EHOSTUNREACH, Code::cannotConnectToHost},
    {"networkUnreachable", CURLE_COULDNT_CONNECT, ENETUNREACH, Code::notConnectedToInternet},
    {"networkDown", CURLE_COULDNT_CONNECT, ENETDOWN, Code::notConnectedToInternet},
    {"noConnectionAvailable", CURLE_NO_CONNECTION_AVAILABLE, 0, Code::cannotConnectToHost},
    {"quicConnect", CURLE_QUIC_CONNECT_ERROR, 0, Code::cannotConnectToHost},
    {"proxyHandshake", CURLE_PROXY, 0, Code::cannotConnectToHost},
    {"timedOut", CURLE_OPERATION_TIMEDOUT, 0, Code::timedOut},
    {"weirdReply", CURLE_WEIRD_SERVER_REPLY, 0, Code::badServerResponse},
    {"httpReturnedError", CURLE_HTTP_RETURNED_ERROR, 0, Code::badServerResponse},
    {"http2Framing", CURLE_HTTP2, 0, Code::networkConnectionLost},
    {"http2Stream", CURLE_HTTP2_STREAM, 0, Code::networkConnectionLost},
    {"http3", CURLE_HTTP3, 0, Code::networkConnectionLost},
    {"partialBody", CURLE_PARTIAL_FILE, 0, Code::networkConnectionLost},
    {"uploadFailed", CURLE_UPLOAD_FAILED, 0, Code::networkConnectionLost},
    {"gotNothing", CURLE_GOT_NOTHING, 0, Code::networkConnectionLost},
    {"sendError", CURLE_SEND_ERROR, 0, Code::networkConnectionLost},
    {"receiveError", CURLE_RECV_ERROR, 0, Code::networkConnectionLost},
    {"tlsShutdown", CURLE_SSL_SHUTDOWN_FAILED, 0, Code::networkConnectionLost},
    {"tlsHandshake", CURLE_SSL_CONNECT_ERROR, 0, Code::secureConnectionFailed},
    {"tlsCipher", CURLE_SSL_CIPHER, 0, Code::secureConnectionFailed},
    {"caFileUnreadable", CURLE_SSL_CACERT_BADFILE, 0, Code::secureConnectionFailed},
    {"crlFileUnreadable", CURLE_SSL_CRL_BADFILE, 0, Code::secureConnectionFailed},
    {"tlsEngineMissing", CURLE_SSL_ENGINE_NOTFOUND, 0, Code::secureConnectionFailed},
    {"tlsEngineNotSet", CURLE_SSL_ENGINE_SETFAILED, 0, Code::secureConnectionFailed},
    {"tlsEngineInit", CURLE_SSL_ENGINE_INITFAILED, 0, Code::secureConnectionFailed},
    {"peerNotVerified", CURLE_PEER_FAILED_VERIFICATION, 0, Code::serverCertificateUntrusted},
    {"issuerCheck", CURLE_SSL_ISSUER_ERROR, 0, Code::serverCertificateUntrusted},
    {"pinnedKeyMismatch", CURLE_SSL_PINNEDPUBKEYNOTMATCH, 0, Code::serverCertificateUntrusted},
    {"certificateStatus", CURLE_SSL_INVALIDCERTSTATUS, 0, Code::serverCertificateUntrusted},
    {"clientCertificateProblem", CURLE_SSL_CERTPROBLEM, 0, Code::clientCertificateRejected},
    {"clientCertificateRequired", CURLE_SSL_CLIENTCERT, 0, Code::clientCertificateRequired},
    {"abortedByCallback", CURLE_ABORTED_BY_CALLBACK, 0, Code::cancelled},
    {"tooManyRedirects", CURLE_TOO_MANY_REDIRECTS, 0, Code::httpTooManyRedirects},
    {"badContentEncoding", CURLE_BAD_CONTENT_ENCODING, 0, Code::cannotDecodeContentData},
    {"fileSizeExceeded", CURLE_FILESIZE_EXCEEDED, 0, Code::dataLengthExceedsMaximum},
    {"cannotRewind", CURLE_SEND_FAIL_REWIND, 0, Code::requestBodyStreamExhausted},
    {"uploadFileUnreadable", CURLE_READ_ERROR, 0, Code::fileDoesNotExist},
    {"fileURLUnreadable", CURLE_FILE_COULDNT_READ_FILE, 0, Code::fileDoesNotExist},
    {"loginDenied", CURLE_LOGIN_DENIED, 0, Code::userAuthenticationRequired},
    {"authError", CURLE_AUTH_ERROR, 0, Code::userAuthenticationRequired},
    {"writeError", CURLE_WRITE_ERROR, 0, Code::unknown},
    {"outOfMemory", CURLE_OUT_OF_MEMORY, 0, Code::unknown},
    {"unknownCode", 4242, 0, Code::unknown},
};

// A libcurl result with no closer match must end as Code::unknown and not as a neighbouring code:
// failed writes and exhausted memory do so, as does the unlisted number.
TEST(URLError, MapsEveryTransportFailureToItsPlatformCode) {
    for (const auto& c : kTransportCases) {
        // Many rows expect the same Code, so the row's name is what identifies a failing one.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Foundation::URLError::codeForTransportFailure(c.curlCode, c.osErrno), c.expected);
    }
}

// The numbers are what other code sees in errorCode() and in a bridged NSError, so renumbering the
// enumeration would change results outside this class. The list is a sample across the ranges,
// from -999 to -3007, not the full set of codes.
TEST(URLError, CodesKeepThePlatformNumbers) {
    const std::pair<Code, std::int64_t> numbers[] = {
        {Code::cancelled, -999},
        {Code::timedOut, -1001},
        {Code::cannotFindHost, -1003},
        {Code::cannotConnectToHost, -1004},
        {Code::networkConnectionLost, -1005},
        {Code::dnsLookupFailed, -1006},
        {Code::notConnectedToInternet, -1009},
        {Code::secureConnectionFailed, -1200},
        {Code::cannotLoadFromNetwork, -2000},
        {Code::downloadDecodingFailedToComplete, -3007},
    };
    for (const auto& [code, number] : numbers) {
        SCOPED_TRACE(std::string(Foundation::URLError::name(code)));
        EXPECT_EQ(Foundation::URLError(code).errorCode(), number);
        // The way back must reach the same Code, which also shows that no two codes in the list
        // share a number.
        EXPECT_EQ(Foundation::URLError::codeFromValue(number), code);
    }
    // A number without a Code gives an empty optional. It is not folded into Code::unknown, so a
    // caller can tell an unrecognised number from a failure that was classified as unknown.
    EXPECT_EQ(Foundation::URLError::codeFromValue(-1010), std::nullopt);
}

// Follows one error with a failing URL through bridging and checks that the domain, number, text
// and URL all arrive.
TEST(URLError, BridgesWithDomainTextAndFailingURL) {
    const Foundation::URLError error(Code::timedOut, "https://example.invalid/a");
    // The cast passes the error as its base class, so bridging has to find the domain and the URL
    // from the object itself and not from its static type.
    const Foundation::NSError bridged = Foundation::NSError::bridging(static_cast<const Foundation::Error&>(error));
    EXPECT_EQ(bridged.domain(), "NSURLErrorDomain");
    EXPECT_EQ(bridged.code(), -1001);
    EXPECT_EQ(bridged.localizedDescription(), "The request timed out.");
    EXPECT_EQ(bridged.userInfo().at("NSErrorFailingURLStringKey"), "https://example.invalid/a");
    EXPECT_EQ(Foundation::urlErrorCode(error), -1001);
    // The number alone is not enough: -1001 under another domain is not a URL error, so the result
    // is empty.
    EXPECT_EQ(Foundation::urlErrorCode(Foundation::NSError("Other", -1001)), std::nullopt);
    // what() returns the readable description, not the code's name. The comparison is of the
    // characters, since comparing two C strings with EXPECT_EQ would compare their addresses.
    EXPECT_STREQ(Foundation::URLError(Code::notConnectedToInternet).what(),
                 "The Internet connection appears to be offline.");
}

// With the first group no connection was ready, so the server cannot have received the request.
// The second group leaves that open or rules it out: after a timeout or a lost connection the
// server may already have acted on it, and a bad response means that it answered.
TEST(URLError, TellsFailuresBeforeSendingFromLaterOnes) {
    for (Code code : {Code::cannotFindHost, Code::cannotConnectToHost, Code::dnsLookupFailed,
                      Code::notConnectedToInternet, Code::secureConnectionFailed}) {
        // These loops set no trace, so the code's name is added to the message to show which one
        // failed.
        EXPECT_TRUE(Foundation::URLError::isFailureBeforeSending(code)) << Foundation::URLError::name(code);
    }
    // Code::unknown belongs here because nothing is known about how far the request got.
    for (Code code :
         {Code::timedOut, Code::networkConnectionLost, Code::badServerResponse, Code::cancelled, Code::unknown}) {
        EXPECT_FALSE(Foundation::URLError::isFailureBeforeSending(code)) << Foundation::URLError::name(code);
    }
}

}  // namespace
