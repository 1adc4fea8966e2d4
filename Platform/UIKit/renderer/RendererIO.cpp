/*
 * Moves whole messages through descriptors that may give or take only part at a time, and looks up
 * command-line arguments. Both transfer loops step past the bytes each call moved and retry a call
 * that a signal interrupted.
 */
#include "RendererIO.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace VectorRenderer {

void awaitInput(int fd) {
    pollfd input{fd, POLLIN, 0};
    // A wait that fails leaves the read to wait.
    while (poll(&input, 1, -1) < 0 && errno == EINTR) {}
}

Read readWhole(int fd, void* buffer, std::size_t size) {
    auto* at = static_cast<char*>(buffer);
    bool started = false;
    while (size > 0) {
        awaitInput(fd);
        const ssize_t got = read(fd, at, size);
        if (got < 0 && errno == EINTR) continue;
        // Of 8 bytes wanted, a close after 0 gives `ended`, after 3 `broken`: the message was cut
        // short.
        if (got == 0 && !started) return Read::ended;
        if (got <= 0) return Read::broken;
        started = true;
        at += got;
        size -= static_cast<std::size_t>(got);
    }
    return Read::whole;
}

bool writeWhole(int fd, const void* buffer, std::size_t size) {
    const auto* at = static_cast<const char*>(buffer);
    while (size > 0) {
        const ssize_t put = write(fd, at, size);
        if (put < 0 && errno == EINTR) continue;
        // Zero fails too, or the loop could spin without progress.
        if (put <= 0) return false;
        at += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

std::optional<long long> numberArgument(int argc, char** argv, std::string_view name) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (argv[i] != name) continue;
        char* end = nullptr;
        // strtoll tells overflow only through errno, which it never clears itself.
        errno = 0;
        const long long value = std::strtoll(argv[i + 1], &end, 10);
        // `12x` stops at `x` and is refused; a bad value ends the search even if the name occurs
        // again.
        if (errno != 0 || end == argv[i + 1] || *end != '\0' || value <= 0) return std::nullopt;
        return value;
    }
    return std::nullopt;
}

bool hasArgument(int argc, char** argv, std::string_view name) {
    for (int i = 1; i < argc; ++i) {
        if (argv[i] == name) return true;
    }
    return false;
}

}  // namespace VectorRenderer
