// Loopback hosts: the one rule for which hosts name this machine, judged on a URL as the transfer
// library parses it, so the host judged is the one a connection reaches ("127.1" and "0x7f.0.0.1" are
// 127.0.0.1; in "http://127.0.0.1:1@127.0.0.2/" the host is 127.0.0.2). Loopback: 127.0.0.0/8, ::1,
// ::ffff:127.0.0.0/104, and "localhost" in any case, with or without its trailing dot. Plain http is
// allowed only to such a host, and no transfer to one goes through a proxy. An unspecified address
// (0.0.0.0/8, ::, ::ffff:0.0.0.0/104) names no host: no transfer goes to it, directly or through a
// proxy. Every transfer judges each hop, its first URL and every redirect, by this rule.
//
//   if (HTTP::transferRefusal(url)) return refused;
//   curl_easy_setopt(handle, CURLOPT_NOPROXY, HTTP::noProxyFor(url));
//   curl_easy_setopt(handle, CURLOPT_RESOLVE, list);  // with HTTP::localhostResolveEntry(url), if any
//   …  // a redirect to `next` is followed only when !HTTP::redirectRefusal(url, next)
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace HTTP {

// The parts of a URL, as the transfer library parses it, that decide where it goes.
struct URLDestination {
    std::string scheme;  // lower case
    std::string host;    // an IPv6 address in brackets
    bool hasUserInfo = false;
};

// Parses `url` as a transfer of it would (a missing scheme is guessed the same way); none when the
// library would not send it.
std::optional<URLDestination> urlDestination(std::string_view url);

// Whether `host`, a host as a parsed URL gives it (an IPv4 address in dotted decimal, an IPv6 address
// with or without its brackets, or a name), is a loopback host.
bool isLoopbackHost(std::string_view host);

// Whether `host` (spelt as for `isLoopbackHost`) is an unspecified address, which names no host.
bool isUnspecifiedHost(std::string_view host);

// Whether `url` parses and its host is a loopback host.
bool isLoopbackURL(std::string_view url);

// Why no transfer may go to `url`.
enum class TransferRefusal {
    unparsable,           // the library would not send it
    notHTTP,              // a scheme other than http and https
    noHost,               // an unspecified address
    plainHTTPElsewhere,   // plain http to a host that is not a loopback host
    plainHTTPAfterHTTPS,  // a redirect from https to plain http
};

// Returns why no transfer may go to `url`, or none when one may: https to any host but an unspecified
// address, and plain http to a loopback host.
std::optional<TransferRefusal> transferRefusal(std::string_view url);

// Returns why a redirect from `from` to `to` (absolute) may not be followed, or none when it may: as
// for `transferRefusal(to)`, and plain http only from a hop that was plain http itself.
std::optional<TransferRefusal> redirectRefusal(std::string_view from, std::string_view to);

// The entry of the transfer library's resolve option (CURLOPT_RESOLVE) for a transfer to `url` when
// its host is "localhost" (any case, with or without its trailing dot): "<host>:<port>:127.0.0.1,[::1]",
// so the name is never looked up in the DNS, whose servers may be elsewhere (the library answers only
// the exact "localhost" itself). None for any other host.
std::optional<std::string> localhostResolveEntry(std::string_view url);

// The no-proxy option of a transfer to `url`: "*" (no proxy at all) for a loopback URL; none
// otherwise, which leaves the environment's proxies and its "no_proxy" to decide.
const char* noProxyFor(std::string_view url);

}  // namespace HTTP
