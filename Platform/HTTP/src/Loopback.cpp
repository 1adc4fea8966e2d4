#include "HTTP/Loopback.h"

#include <cstdlib>

#include "HTTP/HTTPHeaders.h"

namespace HTTP {

bool isLoopbackHost(std::string_view host) {
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    return host == "127.0.0.1" || host == "::1" || equalsIgnoringCase(host, "localhost");
}

const std::string& noProxyHosts() {
    static const std::string hosts = [] {
        std::string list = "localhost,127.0.0.1,::1";
        const char* own = std::getenv("no_proxy");
        if (!own) own = std::getenv("NO_PROXY");
        // "*" alone turns every proxy off; the library takes it only as the whole list.
        if (own && std::string_view(own) == "*") return std::string("*");
        if (own && *own) list += std::string(",") + own;
        return list;
    }();
    return hosts;
}

}  // namespace HTTP
