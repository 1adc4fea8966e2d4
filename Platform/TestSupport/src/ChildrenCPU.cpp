/*
 * Measures the CPU time, user and system together, of this process and of its children. getrusage
 * counts children only once they have been waited for, so the clocks of those still running are
 * added, found through the children list of each thread.
 */
#include "TestSupport/ChildrenCPU.h"

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <system_error>

namespace TestSupport {
namespace {

double secondsOf(const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec * 1e-6; }

}  // namespace

ProgramCPU cpuWithChildren() {
    rusage self{}, children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    ProgramCPU cpu{secondsOf(self.ru_utime) + secondsOf(self.ru_stime),
                   secondsOf(children.ru_utime) + secondsOf(children.ru_stime)};
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream list(task.path() / "children");
        pid_t child = 0;
        while (list >> child) {
            clockid_t clock{};
            timespec time{};
            // A child reaped since the list was read has no clock any more and is left out.
            if (clock_getcpuclockid(child, &clock) == 0 && clock_gettime(clock, &time) == 0) {
                cpu.childrenSeconds += static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
            }
        }
    }
    return cpu;
}

}  // namespace TestSupport
