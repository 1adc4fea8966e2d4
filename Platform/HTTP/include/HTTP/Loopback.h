// Loopback hosts: the one rule for which hosts name this machine, judged on a URL as the transfer
// library parses it, so the host judged is the one a connection reaches ("127.1" and "0x7f.0.0.1" are
// 127.0.0.1; in "http://127.0.0.1:1@127.0.0.2/" the host is 127.0.0.2). Loopback: 127.0.0.0/8, ::1,
// ::ffff:127.0.0.0/104, and "localhost" in any case, with or without its trailing dot. Plain http is
// allowed only to such a host, and no transfer to one goes through a proxy.
//
//   if (scheme == "http" && !HTTP::isLoopbackURL(url)) return refused;
//   curl_easy_setopt(handle, CURLOPT_NOPROXY, HTTP::noProxyFor(url));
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

// Whether `url` parses and its host is a loopback host.
bool isLoopbackURL(std::string_view url);

// The no-proxy option of a transfer to `url`: "*" (no proxy at all) for a loopback URL; none
// otherwise, which leaves the environment's proxies and its "no_proxy" to decide.
const char* noProxyFor(std::string_view url);

}  // namespace HTTP
