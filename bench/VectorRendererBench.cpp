// SVG documents from outside rendered to PNG the kit's way (SvgToPng: the program starts, reads the
// document, starts the renderer's process, which draws it, and writes the pixels it gets back as
// PNG) beside librsvg's own program doing the same (rsvg-convert DOCUMENT -o OUT.png), whole process
// against whole process: the repository's own SVG documents, and the largest ones of the system
// (/usr/share). Each document is rendered by both in turn, so both see the same load; a set's figure
// is the median over the rounds of its documents' total, wall time and CPU time (user and system,
// the renderer's process included: the kernel counts a child's waited-for children with it).
// Each set is also rendered the way a running app meets a document: from this (running) program,
// the renderer's process started for each document and the PNG written, against the same
// rsvg-convert processes. Then the cost of starting the renderer: a 1 x 1 document rendered from
// this program, each render a new process, against rsvg-convert's whole process on the same
// document.
// Usage: VectorRendererBench [ROUNDS]   (rsvg-convert from librsvg2-bin on PATH)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "FigureReporter.h"
#include "UIKit/ImageDecoding.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Cost {
    double wallMilliseconds = 0;
    double cpuMilliseconds = 0;
};

double milliseconds(const timeval& time) { return time.tv_sec * 1000.0 + time.tv_usec / 1000.0; }

// Runs the program with its output discarded; none when it could not start or failed.
std::optional<Cost> run(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = -1;
    const int error = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return std::nullopt;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) return std::nullopt;
    const Cost cost{std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
                    milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime)};
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return cost;
}

// Renders the document from this program as the SVG image processor does (its renderer's process
// started for it) and writes the PNG; none when it did not render. The time is this program's and
// the renderer's.
std::optional<Cost> renderHere(const std::vector<std::uint8_t>& document, const fs::path& png) {
    rusage selfBefore{}, childrenBefore{}, selfAfter{}, childrenAfter{};
    getrusage(RUSAGE_SELF, &selfBefore);
    getrusage(RUSAGE_CHILDREN, &childrenBefore);
    const auto start = std::chrono::steady_clock::now();
    const auto image = UIKit::ImageDecoding::renderVector(document);
    const auto encoded = image ? image->pngData() : std::nullopt;
    if (encoded)
        std::ofstream(png, std::ios::binary).write(reinterpret_cast<const char*>(encoded->data()), encoded->size());
    const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    getrusage(RUSAGE_SELF, &selfAfter);
    getrusage(RUSAGE_CHILDREN, &childrenAfter);
    if (!encoded) return std::nullopt;
    const auto spent = [](const rusage& before, const rusage& after) {
        return milliseconds(after.ru_utime) - milliseconds(before.ru_utime) + milliseconds(after.ru_stime) -
               milliseconds(before.ru_stime);
    };
    return Cost{wall, spent(selfBefore, selfAfter) + spent(childrenBefore, childrenAfter)};
}

std::vector<std::uint8_t> contentsOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::vector<fs::path> svgFilesUnder(const fs::path& root, const std::vector<fs::path>& skipped) {
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error), end;
         it != end; it.increment(error)) {
        if (error) break;
        if (it->is_directory() && std::find(skipped.begin(), skipped.end(), it->path()) != skipped.end()) {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file() && it->path().extension() == ".svg") files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Renders each document of the set with both programs in turn, and from this program, `rounds`
// times, and prints the set's figures; false when one failed on a document that another rendered.
bool compare(const std::string& set, const std::vector<fs::path>& documents, int rounds, const fs::path& out) {
    std::vector<double> ourWall, theirWall, ourCPU, theirCPU, hereWall, hereCPU;
    std::vector<fs::path> rendered;
    for (int round = 0; round <= rounds; ++round) {
        Cost ours, theirs, here;
        for (const fs::path& document : documents) {
            const auto a = run({VURIZ_SVG_TO_PNG, document.string(), (out / "ours.png").string()});
            const auto b = run({"rsvg-convert", document.string(), "-o", (out / "theirs.png").string()});
            const auto c = renderHere(contentsOf(document), out / "here.png");
            if (!a || !b || !c) {
                if (a || b || c) {
                    std::fprintf(stderr, "%s: %s rendered by %s%s%s only\n", set.c_str(), document.c_str(),
                                 a ? "SvgToPng " : "", b ? "rsvg-convert " : "", c ? "this program" : "");
                    return false;
                }
                continue;  // none renders it
            }
            if (round == 0) rendered.push_back(document);
            ours.wallMilliseconds += a->wallMilliseconds;
            ours.cpuMilliseconds += a->cpuMilliseconds;
            theirs.wallMilliseconds += b->wallMilliseconds;
            theirs.cpuMilliseconds += b->cpuMilliseconds;
            here.wallMilliseconds += c->wallMilliseconds;
            here.cpuMilliseconds += c->cpuMilliseconds;
        }
        if (round == 0) continue;  // fills the page cache and fontconfig's caches
        ourWall.push_back(ours.wallMilliseconds);
        theirWall.push_back(theirs.wallMilliseconds);
        ourCPU.push_back(ours.cpuMilliseconds);
        theirCPU.push_back(theirs.cpuMilliseconds);
        hereWall.push_back(here.wallMilliseconds);
        hereCPU.push_back(here.cpuMilliseconds);
    }
    std::uintmax_t largest = 0;
    for (const auto& document : rendered) largest = std::max(largest, fs::file_size(document));
    const std::string name = set + " (" + std::to_string(rendered.size()) + " documents, up to " +
                             std::to_string((largest + 1023) / 1024) + " KB)";
    VurizBench::printFigure(name + " wall", median(ourWall), "rsvg-convert", median(theirWall), "ms");
    VurizBench::printFigure(name + " CPU", median(ourCPU), "rsvg-convert", median(theirCPU), "ms");
    VurizBench::printFigure(name + " from a running program, wall", median(hereWall), "rsvg-convert", median(theirWall),
                            "ms");
    VurizBench::printFigure(name + " from a running program, CPU", median(hereCPU), "rsvg-convert", median(theirCPU),
                            "ms");
    return true;
}

// The renderer's process for a 1 x 1 document, started from this program: wall and CPU time of a
// render and its PNG (this program's share and the renderer's), medians over `count` renders.
Cost startingTheRenderer(const std::vector<std::uint8_t>& document, int count, const fs::path& out) {
    std::vector<double> wall, cpu;
    for (int i = 0; i < count; ++i) {
        const auto cost = renderHere(document, out / "here.png");
        if (!cost) return {};
        wall.push_back(cost->wallMilliseconds);
        cpu.push_back(cost->cpuMilliseconds);
    }
    return {median(wall), median(cpu)};
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    if (!run({"rsvg-convert", "--version"})) {
        std::fprintf(stderr, "%s: rsvg-convert is not installed (scripts/bootstrap installs librsvg2-bin)\n", argv[0]);
        return 1;
    }
    std::string pattern = (fs::temp_directory_path() / "vuriz-vector-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path out = pattern;
    const fs::path source = VURIZ_SOURCE_DIR;
    const auto ownDocuments = svgFilesUnder(source, {source / "build", source / ".git"});
    auto systemDocuments = svgFilesUnder("/usr/share", {});
    std::sort(systemDocuments.begin(), systemDocuments.end(),
              [](const fs::path& a, const fs::path& b) { return fs::file_size(a) > fs::file_size(b); });
    systemDocuments.resize(std::min<std::size_t>(systemDocuments.size(), 10));

    std::printf("%d rounds\n", rounds);
    bool ok = compare("the repository's SVG documents", ownDocuments, rounds, out);
    ok = compare("the largest SVG documents of /usr/share", systemDocuments, rounds, out) && ok;
    const std::string tiny = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1\" height=\"1\"/>";
    std::vector<double> theirWall, theirCPU;
    const fs::path tinyFile = out / "tiny.svg";
    if (FILE* file = std::fopen(tinyFile.c_str(), "w")) {
        std::fputs(tiny.c_str(), file);
        std::fclose(file);
    }
    for (int i = 0; i < 5 * rounds; ++i) {
        if (const auto b = run({"rsvg-convert", tinyFile.string(), "-o", (out / "theirs.png").string()})) {
            theirWall.push_back(b->wallMilliseconds);
            theirCPU.push_back(b->cpuMilliseconds);
        }
    }
    const Cost start = startingTheRenderer(std::vector<std::uint8_t>(tiny.begin(), tiny.end()), 5 * rounds, out);
    VurizBench::printFigure("starting the renderer (a 1 x 1 document from a running program) wall",
                            start.wallMilliseconds, "rsvg-convert", median(theirWall), "ms");
    VurizBench::printFigure("starting the renderer (a 1 x 1 document from a running program) CPU",
                            start.cpuMilliseconds, "rsvg-convert", median(theirCPU), "ms");
    std::error_code error;
    fs::remove_all(out, error);
    return ok && start.wallMilliseconds > 0 ? 0 : 1;
}
