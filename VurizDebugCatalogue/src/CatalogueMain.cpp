// The command line of the catalogue program.
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "DebugScreenPreviews/DebugScreenPreview.h"
#include "Foundation/FileManager.h"
#include "Foundation/StandardDescriptors.h"
#include "Foundation/Unicode.h"
#include "VurizDebugCatalogue/DebugCatalogue.h"
#include "VurizEnvironment/VurizMainAppValues.hpp"
#include "VurizUIPreviews/PreviewPages.h"

namespace VurizDebugCatalogue {

namespace {

constexpr const char* kUsage =
    "usage: VurizDebugCatalogue list\n"
    "       VurizDebugCatalogue render NAME --out FILE [--dark] [--rtl] [--device NAME] [--scale S]\n"
    "       VurizDebugCatalogue render-all DIR [--scale S]\n"
    "       VurizDebugCatalogue screen --out FILE [--dark] [--rtl] [--device NAME] [--scale S]\n"
    "                                  [--pin NAME]... [--visit NAME]... [--search TEXT] [--open NAME]\n"
    "NAME is a preview's key or title (see list); devices: iphone (default), iphone-se, iphone-pro-max, ipad.\n";

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The options after the command word.
struct Arguments {
    std::vector<std::string> positional;
    std::optional<std::string> out;
    RenderSettings settings;
    ScreenScript script;
};

double parseScale(const std::string& text) {
    try {
        std::size_t used = 0;
        const double scale = std::stod(text, &used);
        if (used == text.size() && scale >= 0.25 && scale <= 4) return scale;
    } catch (const std::exception&) {}
    throw UsageError("--scale takes a number from 0.25 to 4, not \"" + text + "\"");
}

Arguments parse(int argc, char** argv, int first) {
    Arguments a;
    for (int i = first; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw UsageError(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--out") {
            a.out = value();
        } else if (arg == "--dark") {
            a.settings.dark = true;
        } else if (arg == "--rtl") {
            a.settings.rightToLeft = true;
        } else if (arg == "--device") {
            const std::string name = value();
            const auto device = deviceNamed(name);
            if (!device) throw UsageError("unknown device \"" + name + "\"");
            a.settings.device = *device;
        } else if (arg == "--scale") {
            a.settings.scale = parseScale(value());
        } else if (arg == "--pin") {
            a.script.pins.push_back(value());
        } else if (arg == "--visit") {
            a.script.visits.push_back(value());
        } else if (arg == "--search") {
            // Typed text, as any text is read here: bytes that are not UTF-8 stand as U+FFFD.
            a.script.search = Foundation::Unicode::repairingUTF8(value());
        } else if (arg == "--open") {
            a.script.open = value();
        } else if (arg.starts_with("--")) {
            throw UsageError("unknown option " + arg);
        } else {
            a.positional.push_back(arg);
        }
    }
    return a;
}

// Reports render-all's progress on standard error: one line kept up to date on a terminal, a line
// per drawing otherwise (a log keeps every step).
RenderProgress progressOnStandardError() {
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    return [terminal](std::size_t done, std::size_t total, const std::string& file) {
        if (terminal) {
            std::cerr << "\r\033[Krendered " << done << "/" << total << " " << file << (done == total ? "\n" : "")
                      << std::flush;
        } else {
            std::cerr << "rendered " << done << "/" << total << " " << file << "\n";
        }
    };
}

// Hands what was printed to standard output on, and reports it when that failed (a full disk, a
// closed descriptor, a reader that went away): exit status 1 rather than success unheard.
int finishOutput() {
    std::cout.flush();
    if (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::cerr << "VurizDebugCatalogue: cannot write to standard output\n";
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}

}  // namespace

int catalogueMain(int argc, char** argv) {
    // A reader that went away or a file past the size limit is a write error to report (exit status
    // 1), not a signal that ends the program unheard; and how the programs it starts end is its own
    // to see.
    Foundation::ignoreWriteSignals();
    Foundation::resetChildSignal();
    // Previews run with every build flag off; the kit's screens read them when they log.
    VurizEnvironment::registerMainAppValuesProvider([] { return VurizEnvironment::VurizMainAppValues{}; });
    try {
        if (argc < 2) throw UsageError("no command");
        const std::string command = argv[1];
        if (command == "--help" || command == "-h") {
            std::cout << kUsage;
            return finishOutput();
        }
        const Arguments a = parse(argc, argv, 2);
        // The kit's caches and the pins and recents of the catalogue are kept under the system root:
        // without one that is the user's own, nothing is touched (never a shared folder in its place).
        if (auto problem = Foundation::FileManager::defaultManager().systemRootProblem()) {
            throw std::runtime_error(*problem);
        }
        const auto previews = VurizUIPreviews::discoverPreviews();
        if (command == "list") {
            if (!a.positional.empty()) throw UsageError("list takes no arguments");
            std::cout << listJSON(previews) << "\n";
        } else if (command == "render") {
            if (a.positional.size() != 1 || !a.out) throw UsageError("render takes one NAME and --out FILE");
            const auto preview = findPreview(previews, a.positional[0]);
            if (!preview)
                throw std::runtime_error("no preview named \"" + a.positional[0] +
                                         "\" (see: VurizDebugCatalogue list)");
            renderPreview(*preview, a.settings, *a.out);
            std::cout << *a.out << "\n";
        } else if (command == "render-all") {
            if (a.positional.size() != 1) throw UsageError("render-all takes one DIR");
            const auto pictures = renderAll(a.positional[0], a.settings.scale, progressOnStandardError());
            std::cout << pictures.size() << " pictures of " << previews.size()
                      << " previews, and the catalogue screen, in " << a.positional[0] << " (index.html)\n";
        } else if (command == "screen") {
            if (!a.positional.empty() || !a.out) throw UsageError("screen takes --out FILE and no NAME");
            renderScreen(a.script, a.settings, *a.out);
            std::cout << *a.out << "\n";
        } else {
            throw UsageError("unknown command \"" + command + "\"");
        }
        return finishOutput();
    } catch (const UsageError& error) {
        std::cerr << "VurizDebugCatalogue: " << error.what() << "\n" << kUsage;
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "VurizDebugCatalogue: " << error.what() << "\n";
        return EXIT_FAILURE;
    }
}

}  // namespace VurizDebugCatalogue
