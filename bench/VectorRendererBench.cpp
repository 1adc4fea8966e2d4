// SVG documents from outside rendered to PNG the kit's way (SvgToPng: the program starts, reads the
// document, starts a renderer process, which draws it, and writes the pixels it gets back as PNG)
// beside librsvg's own program doing the same (rsvg-convert DOCUMENT -o OUT.png), whole process
// against whole process: the repository's own SVG documents, and the largest ones of the system
// (/usr/share). Each document is rendered by both in turn, so both see the same load; a set's figure
// is the median over the rounds of its documents' total, wall time and CPU time (user and system,
// the renderer's process included: the kernel counts a child's waited-for children with it).
// Each set is also rendered the way a running app meets documents: from this (running) program, one
// after another, the renderer kept from one document to the next and the PNG written, against the
// same rsvg-convert processes. Then the ten documents nearest 5 KB (icons) rendered one after
// another from this program (the renderer started for the first, and kept from an earlier round)
// against librsvg drawing them in this process; a blurred drawing (filters that allocate and free
// bitmaps of the page's size again and again) drawn right after a large traced one (thousands of
// shapes) by the same renderer, against the same drawing first in a new renderer; and the cost of
// starting the renderer: a 1 x 1 document rendered from this program, a new renderer process each
// time, against rsvg-convert's whole process on the same document. A running renderer's CPU time is
// read from its CPU clock.
#include <cairo.h>
#include <dirent.h>
#include <fcntl.h>
#include <librsvg/rsvg.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "FigureReporter.h"
#include "TestSupport/ChildrenCPU.h"
#include "TestSupport/VectorDrawings.h"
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

// Measures `work` from this program: its wall time, and the CPU time of this program and its
// children meanwhile.
template <typename Work>
Cost measured(Work&& work) {
    const double cpuBefore = TestSupport::cpuWithChildren().totalSeconds() * 1e3;
    const auto start = std::chrono::steady_clock::now();
    work();
    const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return Cost{wall, TestSupport::cpuWithChildren().totalSeconds() * 1e3 - cpuBefore};
}

// Renders the document from this program as the SVG image processor does (in a renderer process,
// kept from the document before when there was one) and writes the PNG; none when it did not
// render. The time is this program's and the renderer's.
std::optional<Cost> renderHere(const std::vector<std::uint8_t>& document, const fs::path& png) {
    bool written = false;
    const Cost cost = measured([&] {
        const auto image = UIKit::ImageDecoding::renderVector(document);
        const auto encoded = image ? image->pngData() : std::nullopt;
        if (!encoded) return;
        std::ofstream(png, std::ios::binary).write(reinterpret_cast<const char*>(encoded->data()), encoded->size());
        written = true;
    });
    if (!written) return std::nullopt;
    return cost;
}

// Draws the document at its own size with librsvg in this process, as the kit drew every document
// before it had a renderer process: parsed, sized, drawn into a bitmap; false when it does not draw.
bool drawnInProcess(const std::vector<std::uint8_t>& document) {
    GError* error = nullptr;
    RsvgHandle* svg = rsvg_handle_new_from_data(document.data(), document.size(), &error);
    if (error) g_error_free(error);
    if (!svg) return false;
    rsvg_handle_set_dpi(svg, 96);
    double width = 0, height = 0;
    bool drawn = false;
    if (rsvg_handle_get_intrinsic_size_in_pixels(svg, &width, &height) && width > 0 && height > 0) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(std::ceil(width)),
                                                              static_cast<int>(std::ceil(height)));
        cairo_t* cr = cairo_create(surface);
        const RsvgRectangle viewport{0, 0, width, height};
        drawn = rsvg_handle_render_document(svg, cr, &viewport, &error);
        if (error) g_error_free(error);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    g_object_unref(svg);
    return drawn;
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
        UIKit::ImageDecoding::endIdleVectorRenderers();
        const auto cost = renderHere(document, out / "here.png");
        if (!cost) return {};
        wall.push_back(cost->wallMilliseconds);
        cpu.push_back(cost->cpuMilliseconds);
    }
    return {median(wall), median(cpu)};
}

// The ten SVG documents of the sets whose size is nearest 5 KB: icons as a list shows them.
std::vector<std::vector<std::uint8_t>> iconsOf(std::vector<fs::path> documents) {
    const auto distance = [](const fs::path& file) {
        return std::llabs(static_cast<long long>(fs::file_size(file)) - 5 * 1024);
    };
    std::sort(documents.begin(), documents.end(),
              [&](const fs::path& a, const fs::path& b) { return distance(a) < distance(b); });
    std::vector<std::vector<std::uint8_t>> icons;
    for (const fs::path& file : documents) {
        auto bytes = contentsOf(file);
        if (!drawnInProcess(bytes)) continue;
        icons.push_back(std::move(bytes));
        if (icons.size() == 10) break;
    }
    return icons;
}

// Ten icons rendered one after another from this program, as a list's images are (the renderer
// started for the first, or kept from before), against librsvg drawing them in this process: the
// wall and CPU time of all ten, medians over `count` rounds.
void iconsOneAfterAnother(const std::vector<std::vector<std::uint8_t>>& icons, int count) {
    std::vector<double> startedCPU, startedWall, keptCPU, keptWall, inProcessCPU, inProcessWall;
    std::size_t bytes = 0;
    for (const auto& icon : icons) bytes += icon.size();
    for (int round = 0; round <= count; ++round) {
        UIKit::ImageDecoding::endIdleVectorRenderers();
        std::size_t drawn = 0;
        const auto renderAll = [&] {
            for (const auto& icon : icons) drawn += UIKit::ImageDecoding::renderVector(icon) ? 1 : 0;
        };
        const Cost started = measured(renderAll);
        const Cost kept = measured(renderAll);
        std::size_t drawnHere = 0;
        const Cost inProcess = measured([&] {
            for (const auto& icon : icons) drawnHere += drawnInProcess(icon) ? 1 : 0;
        });
        if (drawn != 2 * icons.size() || drawnHere != icons.size()) {
            std::fprintf(stderr, "icons: %zu of %zu rendered, %zu drawn in process\n", drawn, 2 * icons.size(),
                         drawnHere);
            return;
        }
        if (round == 0) continue;
        startedCPU.push_back(started.cpuMilliseconds);
        startedWall.push_back(started.wallMilliseconds);
        keptCPU.push_back(kept.cpuMilliseconds);
        keptWall.push_back(kept.wallMilliseconds);
        inProcessCPU.push_back(inProcess.cpuMilliseconds);
        inProcessWall.push_back(inProcess.wallMilliseconds);
    }
    std::ostringstream name;
    name << icons.size() << " icons (" << (bytes + 512) / 1024 << " KB) one after another from a running program";
    VurizBench::printFigure(name.str() + ", the renderer started for the first, CPU", median(startedCPU),
                            "librsvg in process", median(inProcessCPU), "ms");
    VurizBench::printFigure(name.str() + ", the renderer started for the first, wall", median(startedWall),
                            "librsvg in process", median(inProcessWall), "ms");
    VurizBench::printFigure(name.str() + ", the renderer kept, CPU", median(keptCPU), "librsvg in process",
                            median(inProcessCPU), "ms");
    VurizBench::printFigure(name.str() + ", the renderer kept, wall", median(keptWall), "librsvg in process",
                            median(inProcessWall), "ms");
}

// A page of 1000 x 1300 pixels traced from a picture: 3000 small shapes, each of a class of a style
// sheet.
std::string tracedDrawing() {
    std::string style = "<style>", shapes;
    for (int i = 0; i < 100; ++i) style += ".c" + std::to_string(i) + "{fill:#" + std::to_string(100000 + 37 * i) + "}";
    for (int i = 0; i < 3000; ++i) {
        shapes += "<path class='c" + std::to_string(i % 100) + "' d='M" + std::to_string(i * 37 % 1000) + " " +
                  std::to_string(i * 91 % 1300) + "c10 5 20-5 30 0s-10 20-30 0z'/>";
    }
    return "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 1000 1300'>" + style + "</style>" + shapes + "</svg>";
}

// The blurred drawing drawn right after the traced one by the same renderer, against the same drawing
// in a new renderer (which first drew a 1 x 1 document, so that its start is not counted): the CPU
// time of this program and the renderer, medians over `count` rounds. A document's CPU time is its
// own work, whatever the renderer drew before.
void afterALargeDrawing(const std::vector<std::uint8_t>& tiny, int count) {
    const std::string blurredText = TestSupport::blurredDrawing(), tracedText = tracedDrawing();
    const std::vector<std::uint8_t> blurred(blurredText.begin(), blurredText.end());
    const std::vector<std::uint8_t> traced(tracedText.begin(), tracedText.end());
    std::vector<double> afterCPU, aloneCPU;
    for (int round = 0; round <= count; ++round) {
        UIKit::ImageDecoding::endIdleVectorRenderers();
        bool drawn = UIKit::ImageDecoding::renderVector(tiny).has_value();
        const Cost alone = measured([&] { drawn = UIKit::ImageDecoding::renderVector(blurred) && drawn; });
        drawn = UIKit::ImageDecoding::renderVector(traced) && drawn;
        const Cost after = measured([&] { drawn = UIKit::ImageDecoding::renderVector(blurred) && drawn; });
        if (!drawn) {
            std::fprintf(stderr, "a blurred drawing after a large one: not drawn\n");
            return;
        }
        if (round == 0) continue;
        afterCPU.push_back(after.cpuMilliseconds);
        aloneCPU.push_back(alone.cpuMilliseconds);
    }
    VurizBench::printFigure(
        "a blurred drawing (788 x 829) right after a traced one (3000 shapes), the renderer kept, CPU",
        median(afterCPU), "the same first in a new renderer", median(aloneCPU), "ms");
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
    std::vector<fs::path> everyDocument = ownDocuments;
    everyDocument.insert(everyDocument.end(), systemDocuments.begin(), systemDocuments.end());
    std::sort(systemDocuments.begin(), systemDocuments.end(),
              [](const fs::path& a, const fs::path& b) { return fs::file_size(a) > fs::file_size(b); });
    systemDocuments.resize(std::min<std::size_t>(systemDocuments.size(), 10));

    std::printf("%d rounds\n", rounds);
    bool ok = compare("the repository's SVG documents", ownDocuments, rounds, out);
    ok = compare("the largest SVG documents of /usr/share", systemDocuments, rounds, out) && ok;
    const auto icons = iconsOf(everyDocument);
    if (icons.size() == 10) {
        iconsOneAfterAnother(icons, 5 * rounds);
    } else {
        std::fprintf(stderr, "the repository has fewer than ten SVG documents librsvg draws\n");
        ok = false;
    }
    const std::string tiny = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1\" height=\"1\"/>";
    afterALargeDrawing(std::vector<std::uint8_t>(tiny.begin(), tiny.end()), 5 * rounds);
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
