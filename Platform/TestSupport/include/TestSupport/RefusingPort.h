// RefusingPort: a TCP port on 127.0.0.1 (ephemeral) that refuses every connection, for tests that
// need an address whose connections fail at once without leaving the machine: an unreachable
// collector, a server that is down. The socket is bound and never listens, so the kernel answers
// each connection with a reset; and the port stays this test's while the object lives, so no other
// server (of this program or of one run beside it) is given it meanwhile.
//   TestSupport::RefusingPort refusing;
//   session->request(refusing.url("https", "/x"));  // fails with "cannot connect", at once
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace TestSupport {

class RefusingPort {
public:
    RefusingPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0) throw std::runtime_error(std::string("the refusing port has no socket: ") + std::strerror(errno));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            const int error = errno;
            ::close(fd_);
            throw std::runtime_error(std::string("the refusing port cannot bind: ") + std::strerror(error));
        }
        port_ = ntohs(address.sin_port);
    }
    ~RefusingPort() { ::close(fd_); }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    int port() const { return port_; }
    // "127.0.0.1:<port>".
    std::string hostAndPort() const { return "127.0.0.1:" + std::to_string(port_); }
    // "<scheme>://127.0.0.1:<port><path>".
    std::string url(const std::string& scheme, const std::string& path) const {
        return scheme + "://" + hostAndPort() + path;
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace TestSupport
