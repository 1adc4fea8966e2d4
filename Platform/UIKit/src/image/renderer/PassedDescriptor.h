// Sending bytes on a local socket with a descriptor passed along (SCM_RIGHTS), and receiving them:
// how the kit gives a renderer the memory it draws into (AnimationRendererProtocol.h). Shared by the
// kit and the renderer programs, so header-only.
#pragma once

#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

namespace UIKit::image::renderer {

// Sends `size` bytes of `bytes` on `socket` with `flags` (send(2)'s), and `descriptor` with the first
// of them (none for -1); returns what sendmsg returns: the bytes sent, or -1.
inline ssize_t sendWithDescriptor(int socket, const void* bytes, std::size_t size, int descriptor, int flags) {
    iovec part{const_cast<void*>(bytes), size};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
    if (descriptor >= 0) {
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(header), &descriptor, sizeof descriptor);
    }
    return sendmsg(socket, &message, flags);
}

// Receives at most `size` bytes from `socket` into `into`, and a descriptor passed with them into
// `descriptor` where it holds none yet (-1); any other passed with them is closed, and so is
// `descriptor` when what came was cut short. Returns what recvmsg returns: the bytes received, 0 at
// the end, or -1.
inline ssize_t receiveWithDescriptor(int socket, void* into, std::size_t size, int& descriptor) {
    iovec part{into, size};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t got = recvmsg(socket, &message, MSG_CMSG_CLOEXEC);
    if (got < 0) return got;
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS) continue;
        const std::size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t i = 0; i < count; ++i) {
            int passed = -1;
            std::memcpy(&passed, CMSG_DATA(header) + i * sizeof(int), sizeof passed);
            if (descriptor < 0) {
                descriptor = passed;
            } else {
                close(passed);
            }
        }
    }
    if (message.msg_flags & MSG_CTRUNC) {
        if (descriptor >= 0) close(descriptor);
        descriptor = -1;
        return -1;
    }
    return got;
}

}  // namespace UIKit::image::renderer
