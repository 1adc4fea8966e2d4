/*
 * Sets up process-wide descriptors and signal handling.
 */
#include "Foundation/StandardDescriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace Foundation {

bool ensureStandardDescriptorsOpen() {
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        // Only EBADF means the number is closed. A closed standard output gets /dev/full, where
        // writes fail with ENOSPC instead of vanishing.
        if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free number is taken: this one, as the ones below it are open.
        const int opened = descriptor == STDIN_FILENO    ? ::open("/dev/null", O_RDONLY)
                           : descriptor == STDOUT_FILENO ? ::open("/dev/full", O_WRONLY)
                                                         : ::open("/dev/null", O_WRONLY);
        if (opened != descriptor) {
            if (opened >= 0) ::close(opened);
            return false;
        }
    }
    return true;
}

// With these ignored, a write to a broken pipe or past the file size limit returns EPIPE or EFBIG
// instead of ending the process.
void ignoreWriteSignals() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

// An ignored SIGCHLD is inherited across exec and would keep waitpid from collecting exit
// statuses.
void resetChildSignal() { std::signal(SIGCHLD, SIG_DFL); }

}  // namespace Foundation
