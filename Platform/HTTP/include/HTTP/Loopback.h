// Loopback hosts: the one rule for which hosts name this machine, used wherever plain http is allowed
// only to such a host, and the list of hosts a transfer never reaches through a proxy.
//
//   if (scheme == "http" && !HTTP::isLoopbackHost(host)) return refused;
//   curl_easy_setopt(handle, CURLOPT_NOPROXY, HTTP::noProxyHosts().c_str());
#pragma once

#include <string>
#include <string_view>

namespace HTTP {

// Whether `host` (a URL's host: a name, an IPv4 address, or an IPv6 address with or without its
// brackets) is "localhost" in any case, 127.0.0.1 or ::1.
bool isLoopbackHost(std::string_view host);

// The transfer library's no-proxy list: the loopback hosts, so a proxy named by the environment
// (http_proxy, ALL_PROXY…) never carries what goes to this machine, then the hosts of the
// environment's own "no_proxy" (or "NO_PROXY"), which a handle's list replaces. Read once.
const std::string& noProxyHosts();

}  // namespace HTTP
