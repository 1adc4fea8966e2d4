/*
 * Runs a main function with standard output going into a pipe that has no reader, then ends the
 * process with its result, skipping destructors and exit handlers.
 */
#include "TestSupport/StandardOutput.h"

#include <unistd.h>

#include <cstdlib>

namespace TestSupport {

void exitWithOutputIntoAPipeNobodyReads(const std::function<int()>& main) {
    int ends[2];
    if (::pipe(ends) != 0) std::_Exit(3);
    ::close(ends[0]);
    ::dup2(ends[1], STDOUT_FILENO);
    std::_Exit(main());
}

}  // namespace TestSupport
