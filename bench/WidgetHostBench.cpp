// The widget host answering one timeline request for the medium streak widget and rendering it to a
// PNG, as the system runs it (a fresh process per request), beside its floor: a program that starts,
// makes one pango layout and writes a PNG of the same size with the host's PNG settings (WidgetHostFloor).
//
// Time: wall time from start to exit of each program, run in pairs (floor, then host) so both see
// the same load; the figures are the medians over the pairs, the ratio the median of the pairs'.
// Beside it the CPU time each program used (user and system, from the kernel's account of the
// child), which a busy machine does not stretch as it does the wall time.
// Memory: each program's private dirty memory (what it wrote itself: heap, stacks, relocated and
// written data of its libraries) at exit, read from /proc/PID/smaps_rollup while the program is held
// at its exit by ptrace, before the kernel takes its memory back. The files of the build tree and of
// the copied app group that the programs map are written back first, each on its own (fsync), so
// their pages are not counted as dirty.
// The host reads the demo's app group from a temporary copy, removed at the end.
// Usage: WidgetHostBench [PAIRS]
#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "FigureReporter.h"
#include "WidgetKit/WidgetFamily.h"

extern char** environ;

namespace {

struct RunResult {
    double milliseconds = 0;
    double cpuMilliseconds = 0;
    long privateDirtyKilobytes = 0;
    std::vector<std::string> mappedFiles;  // the files the program had mapped at its exit
};

// The files a process maps (the paths of /proc/PID/maps).
std::vector<std::string> mappedFiles(pid_t pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::vector<std::string> files;
    for (std::string line; std::getline(maps, line);) {
        const auto slash = line.find('/');
        if (slash != std::string::npos) files.push_back(line.substr(slash));
    }
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    return files;
}

// Writes back to disk each file of `files` that lies in one of `folders` (fsync of that file alone).
// A program or library just built, or a file just copied, keeps its pages dirty in the page cache
// until they are written back, and such pages count as the private dirty memory of whoever maps them.
void writeBack(const std::vector<std::string>& files, const std::vector<std::filesystem::path>& folders) {
    for (const std::string& file : files) {
        const bool ours = std::any_of(folders.begin(), folders.end(), [&](const std::filesystem::path& folder) {
            return file.starts_with(folder.string() + "/");
        });
        if (!ours) continue;
        const int descriptor = open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0) continue;
        fsync(descriptor);
        close(descriptor);
    }
}

long privateDirty(pid_t pid) {
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    const std::string key = "Private_Dirty:";
    for (std::string line; std::getline(rollup, line);) {
        if (line.starts_with(key)) return std::atol(line.c_str() + key.size());
    }
    return -1;
}

// Runs `arguments` with its output discarded and `environment` added, holding it at its exit to read
// its memory; nothing when it could not start or failed.
std::optional<RunResult> run(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) entries.emplace_back(*entry);
    entries.insert(entries.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    for (std::string& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    RunResult result;
    int status = 0;
    bool started = false;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) == child) {
        if (WIFEXITED(status) || WIFSIGNALED(status)) break;
        int signal = WSTOPSIG(status);
        if (!started && signal == SIGTRAP) {
            // Stopped at the exec: ask to be told of the exit too.
            started = true;
            ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
            signal = 0;
        } else if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            result.privateDirtyKilobytes = privateDirty(child);
            result.mappedFiles = mappedFiles(child);
            signal = 0;
        }
        ptrace(PTRACE_CONT, child, nullptr, signal);
    }
    result.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const auto milliseconds = [](const timeval& time) { return time.tv_sec * 1000.0 + time.tv_usec / 1000.0; };
    result.cpuMilliseconds = milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return result;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "vuriz-widget-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path folder = pattern;
    fs::copy(VURIZ_DEMO_SYSTEM_ROOT, folder / "root", fs::copy_options::recursive);
    const std::vector<std::string> environment = {"VURIZ_SYSTEM_ROOT=" + (folder / "root").string()};

    const auto& device = WidgetKit::Device::phone3x();
    const auto size = WidgetKit::displaySize(WidgetKit::WidgetFamily::systemMedium, device);
    const int width = static_cast<int>(size.width * device.scale);
    const int height = static_cast<int>(size.height * device.scale);
    const std::vector<std::string> floor = {VURIZ_WIDGET_HOST_FLOOR, (folder / "floor.png").string(),
                                            std::to_string(width), std::to_string(height)};
    const std::vector<std::string> host = {
        VURIZ_WIDGET_HOST, "timeline",     "--kind",   "streak",
        "--family",        "systemMedium", "--now",    "2026-12-14T18:30:00+09:00",
        "--color-scheme",  "dark",         "--render", (folder / "host.png").string()};

    // One unmeasured run each fills the page cache and fontconfig's cache, and tells which files each
    // maps: those of the build tree and of the copied app group are written back before the measured
    // runs (see writeBack), and nothing else of the system.
    const auto floorWarmUp = run(floor, environment);
    const auto hostWarmUp = floorWarmUp ? run(host, environment) : std::nullopt;
    const bool warmed = floorWarmUp && hostWarmUp;
    if (warmed) {
        std::error_code ignored;
        const std::vector<fs::path> ours = {fs::weakly_canonical(VURIZ_BUILD_DIR, ignored),
                                            fs::weakly_canonical(folder, ignored)};
        writeBack(floorWarmUp->mappedFiles, ours);
        writeBack(hostWarmUp->mappedFiles, ours);
    }
    std::vector<double> floorTimes, hostTimes, ratios, floorCPU, hostCPU, cpuRatios, floorDirty, hostDirty;
    for (int i = 0; warmed && i < pairs; ++i) {
        const auto f = run(floor, environment);
        const auto h = run(host, environment);
        if (!f || !h) break;
        floorTimes.push_back(f->milliseconds);
        hostTimes.push_back(h->milliseconds);
        ratios.push_back(h->milliseconds / f->milliseconds);
        floorCPU.push_back(f->cpuMilliseconds);
        hostCPU.push_back(h->cpuMilliseconds);
        cpuRatios.push_back(h->cpuMilliseconds / f->cpuMilliseconds);
        floorDirty.push_back(static_cast<double>(f->privateDirtyKilobytes) / 1024.0);
        hostDirty.push_back(static_cast<double>(h->privateDirtyKilobytes) / 1024.0);
    }
    std::error_code error;
    fs::remove_all(folder, error);
    if (hostTimes.size() != static_cast<std::size_t>(pairs)) {
        std::fprintf(stderr, "%s: the floor or the widget host failed\n", argv[0]);
        return 1;
    }
    std::printf("%d pairs; host %dx%d px; wall ratio range %.2f-%.2f\n", pairs, width, height,
                *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()));
    std::printf("medium streak widget wall: ours %.3g ms, floor %.3g ms, ratio %.2f\n", median(hostTimes),
                median(floorTimes), median(ratios));
    std::printf("medium streak widget CPU: ours %.3g ms, floor %.3g ms, ratio %.2f\n", median(hostCPU),
                median(floorCPU), median(cpuRatios));
    VurizBench::printFigure("medium streak widget private dirty at exit", median(hostDirty), "floor",
                            median(floorDirty), "MB");
    return 0;
}
