/*
 * Describes URL loading failures: a table ties each named code to its name and English text, and
 * lookups by code or by raw value scan it. Failures of libcurl are translated into these codes,
 * with the system's errno refining one case. A separate classification tells which codes mean that
 * the request had not been sent. An error copies its description from the table when it is built
 * and later hands it out both directly and in its user info.
 */
#include "Foundation/URLError.h"

#include <cerrno>

#include <curl/curl.h>

namespace Foundation {
namespace {

// One row of the table. The views point at string literals, so they stay valid for the whole run
// and may be handed out.
struct CodeInfo {
    URLError::Code code;
    std::string_view name;
    std::string_view text;
};

// The named codes with the platform's English texts.
constexpr CodeInfo kCodes[] = {
    {URLError::Code::unknown, "unknown", "unknown error"},
    {URLError::Code::cancelled, "cancelled", "cancelled"},
    {URLError::Code::backgroundSessionInUseByAnotherProcess, "backgroundSessionInUseByAnotherProcess",
     "The background session is in use by another process."},
    {URLError::Code::backgroundSessionWasDisconnected, "backgroundSessionWasDisconnected",
     "The background session was disconnected."},
    {URLError::Code::badURL, "badURL", "bad URL"},
    {URLError::Code::timedOut, "timedOut", "The request timed out."},
    {URLError::Code::unsupportedURL, "unsupportedURL", "unsupported URL"},
    {URLError::Code::cannotFindHost, "cannotFindHost", "A server with the specified hostname could not be found."},
    {URLError::Code::cannotConnectToHost, "cannotConnectToHost", "Could not connect to the server."},
    {URLError::Code::networkConnectionLost, "networkConnectionLost", "The network connection was lost."},
    {URLError::Code::dnsLookupFailed, "dnsLookupFailed", "The DNS lookup failed."},
    {URLError::Code::httpTooManyRedirects, "httpTooManyRedirects", "too many HTTP redirects"},
    {URLError::Code::resourceUnavailable, "resourceUnavailable", "resource unavailable"},
    {URLError::Code::notConnectedToInternet, "notConnectedToInternet",
     "The Internet connection appears to be offline."},
    {URLError::Code::badServerResponse, "badServerResponse", "bad server response"},
    {URLError::Code::userAuthenticationRequired, "userAuthenticationRequired", "user authentication required"},
    {URLError::Code::cannotDecodeContentData, "cannotDecodeContentData", "cannot decode content data"},
    {URLError::Code::internationalRoamingOff, "internationalRoamingOff", "International roaming is currently off."},
    {URLError::Code::callIsActive, "callIsActive",
     "A data connection cannot be established since a call is currently active."},
    {URLError::Code::dataNotAllowed, "dataNotAllowed", "A data connection is not currently allowed."},
    {URLError::Code::requestBodyStreamExhausted, "requestBodyStreamExhausted", "request body stream exhausted"},
    {URLError::Code::fileDoesNotExist, "fileDoesNotExist", "The file does not exist."},
    {URLError::Code::dataLengthExceedsMaximum, "dataLengthExceedsMaximum", "resource exceeds maximum size"},
    {URLError::Code::secureConnectionFailed, "secureConnectionFailed",
     "An SSL error has occurred and a secure connection to the server cannot be made."},
    {URLError::Code::serverCertificateHasBadDate, "serverCertificateHasBadDate",
     "The certificate for this server has expired."},
    {URLError::Code::serverCertificateUntrusted, "serverCertificateUntrusted",
     "The certificate for this server is invalid."},
    {URLError::Code::serverCertificateHasUnknownRoot, "serverCertificateHasUnknownRoot",
     "The certificate for this server was signed by an unknown certifying authority."},
    {URLError::Code::serverCertificateNotYetValid, "serverCertificateNotYetValid",
     "The certificate for this server is not yet valid."},
    {URLError::Code::clientCertificateRejected, "clientCertificateRejected",
     "The server did not accept the certificate."},
    {URLError::Code::clientCertificateRequired, "clientCertificateRequired",
     "The server requires a client certificate."},
    {URLError::Code::cannotLoadFromNetwork, "cannotLoadFromNetwork", "can\u2019t load from network"},
    {URLError::Code::downloadDecodingFailedMidStream, "downloadDecodingFailedMidStream",
     "The download could not be decoded."},
    {URLError::Code::downloadDecodingFailedToComplete, "downloadDecodingFailedToComplete",
     "The download could not be decoded."},
};

// A linear search is enough for a table this short. A code without a row gets the first one, so
// `unknown` must stay at the top.
const CodeInfo& info(URLError::Code code) {
    for (const auto& entry : kCodes) {
        if (entry.code == code) return entry;
    }
    return kCodes[0];
}

}  // namespace

// The text is copied now, so later calls need no lookup. A code without a row is still stored as
// given and only described as "unknown error".
URLError::URLError(Code code, std::optional<std::string> failingURLString)
    : code_(code), failingURLString_(std::move(failingURLString)), description_(info(code).text) {}

ErrorUserInfo URLError::errorUserInfo() const {
    ErrorUserInfo userInfo{{std::string(NSLocalizedDescriptionKey), description_}};
    // The key is left out, rather than set to an empty string, when no URL is known.
    if (failingURLString_) userInfo.emplace(std::string(NSURLErrorFailingURLStringErrorKey), *failingURLString_);
    return userInfo;
}

std::string URLError::localizedDescription() const { return description_; }

// Maps many curl results onto fewer codes, so the curl code cannot be recovered from the result.
// `osErrno` matters only for a failed connect; for every other result it is ignored.
URLError::Code URLError::codeForTransportFailure(int curlCode, int osErrno) {
    switch (curlCode) {
        case CURLE_UNSUPPORTED_PROTOCOL:
            return Code::unsupportedURL;
        case CURLE_URL_MALFORMAT:
            return Code::badURL;
        // A proxy name that does not resolve is reported just like an unresolved server name.
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_RESOLVE_HOST:
            return Code::cannotFindHost;
        case CURLE_COULDNT_CONNECT:
            // These two errno values mean that the machine has no usable network, not that one
            // server refused, so they are reported as being offline.
            if (osErrno == ENETUNREACH || osErrno == ENETDOWN) return Code::notConnectedToInternet;
            return Code::cannotConnectToHost;
        case CURLE_NO_CONNECTION_AVAILABLE:
        case CURLE_QUIC_CONNECT_ERROR:
        case CURLE_PROXY:
            return Code::cannotConnectToHost;
        // Curl uses this one result for a timeout at any stage, while connecting as well as during
        // the transfer.
        case CURLE_OPERATION_TIMEDOUT:
            return Code::timedOut;
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_HTTP_RETURNED_ERROR:
            return Code::badServerResponse;
        // These report a connection or stream that broke while in use, including a body that ended
        // short or a reply that did not come.
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
        case CURLE_HTTP3:
        case CURLE_PARTIAL_FILE:
        case CURLE_UPLOAD_FAILED:
        case CURLE_GOT_NOTHING:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_SSL_SHUTDOWN_FAILED:
            return Code::networkConnectionLost;
        // Failures of the TLS setup itself: the handshake, the ciphers, the local CA or CRL files
        // or the crypto engine. Doubts about the server's certificate are handled in the next
        // group.
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_ENGINE_INITFAILED:
            return Code::secureConnectionFailed;
        // Curl does not tell here why verification failed, so an expired certificate and an
        // unknown root both end up as untrusted; the finer certificate codes are not produced by
        // this function.
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
            return Code::serverCertificateUntrusted;
        // Curl reports a problem with the local client certificate this way.
        case CURLE_SSL_CERTPROBLEM:
            return Code::clientCertificateRejected;
        case CURLE_SSL_CLIENTCERT:
            return Code::clientCertificateRequired;
        // A callback that asks curl to stop is how a transfer is aborted from outside, so it
        // counts as a cancellation.
        case CURLE_ABORTED_BY_CALLBACK:
            return Code::cancelled;
        case CURLE_TOO_MANY_REDIRECTS:
            return Code::httpTooManyRedirects;
        case CURLE_BAD_CONTENT_ENCODING:
            return Code::cannotDecodeContentData;
        case CURLE_FILESIZE_EXCEEDED:
            return Code::dataLengthExceedsMaximum;
        // Curl had to send the body again, for instance after a redirect, but could not rewind its
        // source.
        case CURLE_SEND_FAIL_REWIND:
            return Code::requestBodyStreamExhausted;
        case CURLE_READ_ERROR:
        case CURLE_FILE_COULDNT_READ_FILE:
            return Code::fileDoesNotExist;
        case CURLE_LOGIN_DENIED:
        case CURLE_AUTH_ERROR:
            return Code::userAuthenticationRequired;
        // Anything not listed, such as a write error or lack of memory, becomes `unknown`.
        default:
            return Code::unknown;
    }
}

// Answers true only for codes that belong to the steps before a request goes out: name lookup,
// connecting, the TLS handshake, or being barred from the network.
bool URLError::isFailureBeforeSending(Code code) {
    switch (code) {
        case Code::cannotFindHost:
        case Code::cannotConnectToHost:
        case Code::dnsLookupFailed:
        case Code::notConnectedToInternet:
        case Code::internationalRoamingOff:
        case Code::callIsActive:
        case Code::dataNotAllowed:
        case Code::secureConnectionFailed:
        case Code::serverCertificateHasBadDate:
        case Code::serverCertificateUntrusted:
        case Code::serverCertificateHasUnknownRoot:
        case Code::serverCertificateNotYetValid:
        case Code::clientCertificateRejected:
        case Code::clientCertificateRequired:
        case Code::cannotLoadFromNetwork:
            return true;
        // A timeout or a lost connection may come after the server has received the request, so
        // they land here. New codes do too until they are listed above. False does not prove that
        // anything was sent: `badURL` also gives it.
        default:
            return false;
    }
}

// A code without a row is named "unknown" through the fallback in info().
std::string_view URLError::name(Code code) { return info(code).name; }

// Unlike info(), this has no fallback: a number without a row gives nullopt, so callers can tell
// it from a real `unknown`.
std::optional<URLError::Code> URLError::codeFromValue(std::int64_t value) {
    for (const auto& entry : kCodes) {
        if (static_cast<std::int64_t>(entry.code) == value) return entry.code;
    }
    return std::nullopt;
}

std::optional<std::int64_t> urlErrorCode(const Error& error) {
    // Code numbers have meaning only within their domain; the same number from another domain is a
    // different error.
    if (error.errorDomain() != NSURLErrorDomain) return std::nullopt;
    return error.errorCode();
}

}  // namespace Foundation
