// What the tests' own raw servers share: a listener on 127.0.0.1 at an ephemeral port whose
// connections keep a small receive buffer, and the Content-Length of a request head. Header-only;
// tests only.
//
//   int port = 0;
//   const int listener = HTTP::Testing::listenWithSmallReceiveBuffer(port, "the raw server");
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

namespace HTTP::Testing {

// Listens on 127.0.0.1 at an ephemeral port, which it puts in `port`, and returns the listening
// socket. The connections it accepts take a receive buffer of a few kilobytes: all but those of a body
// the server does not read stay with the client. Throws, naming `server`, when it cannot listen.
inline int listenWithSmallReceiveBuffer(int& port, const std::string& server) {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const int receiveBuffer = 4096;  // the connections take it from the listener
    if (listener < 0 || setsockopt(listener, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer) != 0 ||
        bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(listener, 16) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (listener >= 0) close(listener);
        throw std::runtime_error(server + " cannot listen");
    }
    port = ntohs(address.sin_port);
    return listener;
}

// The Content-Length of the request head `head` (0 without one).
inline std::size_t requestContentLength(std::string_view head) {
    for (std::size_t at = 0; at < head.size();) {
        const std::size_t end = std::min(head.find("\r\n", at), head.size());
        std::string line(head.substr(at, end - at));
        std::transform(line.begin(), line.end(), line.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
        if (line.starts_with("content-length:")) return std::strtoull(line.c_str() + 15, nullptr, 10);
        at = end + 2;
    }
    return 0;
}

}  // namespace HTTP::Testing
