/*
 * Parses URLs with libcurl's URL API and decides from scheme and host whether a transfer may go
 * ahead. urlDestination does the parsing that transferRefusal and isLoopbackURL build on, and
 * redirectRefusal first applies transferRefusal to the redirect's target, then compares it with
 * the URL it came from. Hosts are classified by their text alone, without a DNS lookup.
 * localhostResolveEntry and noProxyFor produce strings in the form that libcurl's resolve and
 * no-proxy options take.
 */
#include "HTTP/Loopback.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <memory>

#include "HTTP/HTTPHeaders.h"

namespace HTTP {
namespace {

// Returns the text of one part of `handle`, or none when the URL has no such part.
std::optional<std::string> part(CURLU* handle, CURLUPart which) {
    char* value = nullptr;
    if (curl_url_get(handle, which, &value, 0) != CURLUE_OK || !value) return std::nullopt;
    // libcurl allocates the string, so it is copied first and then released with curl_free.
    std::string text(value);
    curl_free(value);
    return text;
}

// Whether `address` is ::1 or an IPv4-mapped address in 127.0.0.0/8.
bool isLoopbackAddress(const in6_addr& address) {
    // An IPv4-mapped address keeps its four IPv4 bytes at indexes 12 to 15, so byte 12 is the
    // first octet: 127 for ::ffff:127.0.0.1.
    return IN6_IS_ADDR_LOOPBACK(&address) || (IN6_IS_ADDR_V4MAPPED(&address) && address.s6_addr[12] == 127);
}

// Whether `address` is ::, or an IPv4-mapped address in 0.0.0.0/8.
bool isUnspecifiedAddress(const in6_addr& address) {
    return IN6_IS_ADDR_UNSPECIFIED(&address) || (IN6_IS_ADDR_V4MAPPED(&address) && address.s6_addr[12] == 0);
}

}  // namespace

std::optional<URLDestination> urlDestination(std::string_view url) {
    const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle(curl_url(), curl_url_cleanup);
    if (!handle) return std::nullopt;
    // As a transfer parses its URL: a missing scheme is guessed.
    if (curl_url_set(handle.get(), CURLUPART_URL, std::string(url).c_str(), CURLU_GUESS_SCHEME) != CURLUE_OK) {
        return std::nullopt;
    }
    auto scheme = part(handle.get(), CURLUPART_SCHEME);
    auto host = part(handle.get(), CURLUPART_HOST);
    if (!scheme || !host) return std::nullopt;
    // Folds ASCII letters only, whatever the locale, because the callers compare the scheme with
    // lower-case literals.
    for (char& c : *scheme) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    const bool userInfo = part(handle.get(), CURLUPART_USER) || part(handle.get(), CURLUPART_PASSWORD) ||
                          part(handle.get(), CURLUPART_OPTIONS);
    return URLDestination{std::move(*scheme), std::move(*host), userInfo};
}

// Whether `host` is "localhost" in any case, with or without its trailing dot.
bool isLocalhostName(std::string_view host) {
    if (host.ends_with('.')) host.remove_suffix(1);  // the fully qualified spelling of the same name
    return equalsIgnoringCase(host, "localhost");
}

bool isLoopbackHost(std::string_view host) {
    in6_addr v6{};
    // A URL's IPv6 literal comes with brackets, which inet_pton does not take. Bracketed text that
    // is no IPv6 address gives false and is not tried as a name.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        const std::string address(host.substr(1, host.size() - 2));
        return inet_pton(AF_INET6, address.c_str(), &v6) == 1 && isLoopbackAddress(v6);
    }
    const std::string text(host);
    in_addr v4{};
    if (inet_pton(AF_INET, text.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    if (inet_pton(AF_INET6, text.c_str(), &v6) == 1) return isLoopbackAddress(v6);
    return isLocalhostName(host);
}

bool isUnspecifiedHost(std::string_view host) {
    in6_addr v6{};
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        const std::string address(host.substr(1, host.size() - 2));
        return inet_pton(AF_INET6, address.c_str(), &v6) == 1 && isUnspecifiedAddress(v6);
    }
    const std::string text(host);
    in_addr v4{};
    if (inet_pton(AF_INET, text.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 0;
    return inet_pton(AF_INET6, text.c_str(), &v6) == 1 && isUnspecifiedAddress(v6);
}

bool isLoopbackURL(std::string_view url) {
    const auto destination = urlDestination(url);
    return destination && isLoopbackHost(destination->host);
}

std::optional<TransferRefusal> transferRefusal(std::string_view url) {
    const auto destination = urlDestination(url);
    if (!destination) return TransferRefusal::unparsable;
    if (destination->scheme != "https" && destination->scheme != "http") return TransferRefusal::notHTTP;
    if (isUnspecifiedHost(destination->host)) return TransferRefusal::noHost;
    if (destination->scheme == "http" && !isLoopbackHost(destination->host)) {
        return TransferRefusal::plainHTTPElsewhere;
    }
    return std::nullopt;
}

std::optional<TransferRefusal> redirectRefusal(std::string_view from, std::string_view to) {
    if (const auto refusal = transferRefusal(to)) return refusal;
    const auto hop = urlDestination(from);
    // `to` has parsed, or transferRefusal would have returned unparsable, so the dereference
    // holds. Plain http can only mean a loopback host here, and it is still refused unless the
    // previous hop was http too; a `from` that does not parse counts as not http.
    if (urlDestination(to)->scheme == "http" && (!hop || hop->scheme != "http")) {
        return TransferRefusal::plainHTTPAfterHTTPS;
    }
    return std::nullopt;
}

std::optional<std::string> localhostResolveEntry(std::string_view url) {
    const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle(curl_url(), curl_url_cleanup);
    if (!handle ||
        curl_url_set(handle.get(), CURLUPART_URL, std::string(url).c_str(), CURLU_GUESS_SCHEME) != CURLUE_OK) {
        return std::nullopt;
    }
    const auto host = part(handle.get(), CURLUPART_HOST);
    if (!host || !isLocalhostName(*host)) return std::nullopt;
    char* port = nullptr;
    // CURLU_DEFAULT_PORT supplies the scheme's port when the URL names none, such as 80 for http.
    if (curl_url_get(handle.get(), CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) != CURLUE_OK || !port)
        return std::nullopt;
    std::string entry = *host + ":" + port + ":127.0.0.1,[::1]";
    curl_free(port);
    return entry;
}

// "*" turns the proxy off for every host; the null for other URLs clears a "*" left on a reused
// handle by an earlier hop.
const char* noProxyFor(std::string_view url) { return isLoopbackURL(url) ? "*" : nullptr; }

}  // namespace HTTP
