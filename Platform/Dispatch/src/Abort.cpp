/*
 * Writes the message and a newline to stderr, flushes it and aborts the process.
 */
#include "Dispatch/Abort.h"

#include <cstdio>
#include <cstdlib>

namespace Dispatch {

void abortWithMessage(std::string_view message) noexcept {
    std::fwrite(message.data(), 1, message.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    std::abort();
}

}  // namespace Dispatch
