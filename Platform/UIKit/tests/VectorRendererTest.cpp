// A document from outside is drawn in the renderer's own process: what that process may do, how it
// ends, and that the program that asked goes on whatever becomes of it.
#include "image/VectorRenderer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Dispatch/Cancellation.h"
#include "TestSupport/HeldBytes.h"
#include "TestSupport/MachineFeatures.h"
#include "TestSupport/TemporaryFolder.h"
#include "image/SvgDocument.h"

namespace UIKit::image {
namespace {

using RGBA8 = UIImagePixels::RGBA8;

std::vector<std::uint8_t> rendererInput(const std::string& text) { return {text.begin(), text.end()}; }

std::string squareOf(const std::string& colour, int width = 30, int height = 20) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
           std::to_string(height) + "\"><rect width=\"100%\" height=\"100%\" fill=\"" + colour + "\"/></svg>";
}

// Runs for longer than any test waits: 10,000 octaves of noise over a million pixels.
const std::string kEndless =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" height=\"1000\"><filter id=\"t\">"
    "<feTurbulence baseFrequency=\"0.01\" numOctaves=\"10000\"/></filter>"
    "<rect width=\"1000\" height=\"1000\" filter=\"url(#t)\"/></svg>";

// The renderer processes started while it lives, each handed to `onStart` first.
class StartedRenderers {
public:
    explicit StartedRenderers(std::function<void(int)> onStart = {}) : onStart_(std::move(onStart)) {
        setVectorRendererStartObserverForTesting([this](int pid) {
            {
                const std::lock_guard lock(mutex_);
                pids_.push_back(pid);
            }
            if (onStart_) onStart_(pid);
        });
    }
    ~StartedRenderers() { setVectorRendererStartObserverForTesting({}); }
    std::vector<int> pids() const {
        const std::lock_guard lock(mutex_);
        return pids_;
    }

private:
    std::function<void(int)> onStart_;
    mutable std::mutex mutex_;
    std::vector<int> pids_;
};

// Whether the process was waited for: nothing of it is left, not even its exit status.
bool waitedFor(int pid) { return waitpid(pid, nullptr, WNOHANG) == -1 && errno == ECHILD; }

TEST(VectorRenderer, DrawsADocumentAtItsOwnSizeInAProcessOfItsOwn) {
    const StartedRenderers started;
    const auto drawn = renderOutsideSVG(rendererInput(squareOf("#ff0000")), {});
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->documentSize, (CoreGraphics::CGSize{30, 20}));
    ASSERT_EQ(drawn->pixels.width, 30);
    ASSERT_EQ(drawn->pixels.height, 20);
    EXPECT_EQ(drawn->pixels.colorAt(29, 19), (RGBA8{255, 0, 0, 255}));
    ASSERT_EQ(started.pids().size(), 1U);
    EXPECT_NE(started.pids()[0], getpid());
    EXPECT_TRUE(waitedFor(started.pids()[0]));
}

// What comes back is what was asked for: the document's size alone, a bitmap of another size, a part.
TEST(VectorRenderer, SizesAndPartsComeBackAsAsked) {
    const auto document = rendererInput(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 20 10\"><rect width=\"10\" height=\"10\" "
        "fill=\"#00ff00\"/></svg>");
    const auto sized = renderOutsideSVG(document, {.sizeOnly = true});
    ASSERT_TRUE(sized);
    EXPECT_EQ(sized->documentSize, (CoreGraphics::CGSize{20, 10}));
    EXPECT_TRUE(sized->pixels.isEmpty());
    const auto stretched = renderOutsideSVG(document, {.bitmapSize = std::pair{40, 40}});
    ASSERT_TRUE(stretched);
    EXPECT_EQ(stretched->pixels.colorAt(5, 35), (RGBA8{0, 255, 0, 255}));
    EXPECT_EQ(stretched->pixels.colorAt(35, 5), RGBA8{});
    const auto part =
        renderOutsideSVG(document, {.bitmapSize = std::pair{40, 40}, .part = UIImagePixelRect{16, 0, 8, 4}});
    ASSERT_TRUE(part);
    ASSERT_EQ(part->pixels.width, 8);
    ASSERT_EQ(part->pixels.height, 4);
    EXPECT_EQ(part->pixels.colorAt(1, 1), (RGBA8{0, 255, 0, 255}));
    EXPECT_EQ(part->pixels.colorAt(6, 1), RGBA8{});
    // A part outside the bitmap, or a bitmap of no size, is not asked for at all.
    const StartedRenderers started;
    EXPECT_FALSE(renderOutsideSVG(document, {.bitmapSize = std::pair{40, 40}, .part = UIImagePixelRect{36, 0, 8, 4}}));
    EXPECT_FALSE(renderOutsideSVG(document, {.bitmapSize = std::pair{0, 40}}));
    EXPECT_TRUE(started.pids().empty());
}

// The renderer reads the fonts after it has taken its rights away: text is drawn, whether the
// document writes it out, brings it in by an entity (whose name is spelt with a character
// reference here), or embeds a document that draws it. (The renderer sets up the fonts only for a
// document that may draw text.)
TEST(VectorRenderer, DrawsTextInItsSandbox) {
    const std::string text = "x='4' y='32' font-family='sans-serif' font-size='32' fill='black'";
    const struct {
        const char* name;
        std::string document;
    } cases[] = {
        {"written out",
         "<svg xmlns='http://www.w3.org/2000/svg' width='120' height='40'><text " + text + ">Hg 字</text></svg>"},
        {"from an entity", "<!DOCTYPE svg [<!ENTITY words \"<&#116;ext " + text +
                               ">Hg</&#116;ext>\">]><svg xmlns='http://www.w3.org/2000/svg' width='120' "
                               "height='40'>&words;</svg>"},
        {"in an embedded document",
         "<svg xmlns='http://www.w3.org/2000/svg' width='120' height='40'><image width='120' height='40' "
         "href=\"data:image/svg+xml,%3Csvg xmlns='http://www.w3.org/2000/svg' width='120' height='40'%3E%3C%74ext " +
             text + "%3EHg%3C/%74ext%3E%3C/svg%3E\"/></svg>"},
    };
    // The first as UTF-16 (little-endian, its byte order mark first).
    std::vector<std::uint8_t> wide = {0xFF, 0xFE};
    for (const char c :
         "<svg xmlns='http://www.w3.org/2000/svg' width='120' height='40'><text " + text + ">Hg</text></svg>") {
        wide.insert(wide.end(), {static_cast<std::uint8_t>(c), 0});
    }
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> documents;
    for (const auto& c : cases) documents.emplace_back(c.name, rendererInput(c.document));
    documents.emplace_back("in UTF-16", wide);
    for (const auto& [name, document] : documents) {
        SCOPED_TRACE(name);
        const auto drawn = renderOutsideSVG(document, {});
        ASSERT_TRUE(drawn);
        int inked = 0;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 120; ++x) inked += drawn->pixels.colorAt(x, y).alpha > 128 ? 1 : 0;
        }
        EXPECT_GT(inked, 200);
    }
}

// A renderer that crashes, whether librsvg's own panic or a signal, is a document that did not
// render; the next document is drawn.
TEST(VectorRenderer, ACrashIsADocumentThatDidNotRender) {
    for (const int signal : {SIGSEGV, SIGABRT, SIGKILL}) {
        SCOPED_TRACE(signal);
        const StartedRenderers started([signal](int pid) { kill(pid, signal); });
        EXPECT_FALSE(renderOutsideSVG(rendererInput(squareOf("#ff0000")), {}));
        ASSERT_EQ(started.pids().size(), 1U);
        EXPECT_TRUE(waitedFor(started.pids()[0]));
    }
    // librsvg 2.54 ends the process when it meets a convolution of this order (a panic).
    std::string kernel;
    for (int i = 0; i < 625; ++i) kernel += "1 ";
    const StartedRenderers started;
    const auto convolved = renderOutsideSVG(
        rendererInput("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\"><filter id=\"f\">"
                      "<feConvolveMatrix order=\"25\" kernelMatrix=\"" +
                      kernel +
                      "\"/></filter><rect width=\"100\" height=\"100\" fill=\"red\" filter=\"url(#f)\"/></svg>"),
        {});
    if (convolved) EXPECT_EQ(convolved->pixels.width, 100);
    EXPECT_TRUE(waitedFor(started.pids().at(0)));
    EXPECT_TRUE(renderOutsideSVG(rendererInput(squareOf("#ff0000")), {}));
}

// The caller's cancellation ends the renderer at once, and a deadline that has passed ends it at its
// start; a render already cancelled starts none. (Either taking a second would mean it waited for
// the renderer's own limits instead: a minute of time here, a second of CPU time at the deadline.)
TEST(VectorRenderer, TheCallersCancellationOrTheTimeLimitEndsTheRenderer) {
    using Clock = std::chrono::steady_clock;
    Dispatch::CancellationSource source;
    const auto token = source.token();
    {
        const StartedRenderers started([&](int) { source.cancel(); });
        const auto start = Clock::now();
        EXPECT_FALSE(
            renderOutsideSVG(rendererInput(kEndless), {}, {.maximumVectorSeconds = 60, .cancellation = &token}));
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
        ASSERT_EQ(started.pids().size(), 1U);
        EXPECT_TRUE(waitedFor(started.pids()[0]));
    }
    {
        const StartedRenderers started;
        EXPECT_FALSE(renderOutsideSVG(rendererInput(squareOf("#ff0000")), {}, {.cancellation = &token}));
        EXPECT_TRUE(started.pids().empty());
    }
    const StartedRenderers started;
    const auto start = Clock::now();
    EXPECT_FALSE(renderOutsideSVG(rendererInput(kEndless), {}, {.maximumVectorSeconds = 1e-9}));
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));
    ASSERT_EQ(started.pids().size(), 1U);
    EXPECT_TRUE(waitedFor(started.pids()[0]));
}

// A renderer that ends while the document is still being sent to it does not end the program that
// sent it (no SIGPIPE).
TEST(VectorRenderer, TheProgramGoesOnWhenTheRendererEndsWhileTheDocumentIsSent) {
    const std::string large = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><!--" +
                              std::string(kMostSvgBytes - 200, ' ') + "--></svg>";
    const StartedRenderers started([](int pid) { kill(pid, SIGKILL); });
    EXPECT_FALSE(renderOutsideSVG(rendererInput(large), {}));
    EXPECT_TRUE(waitedFor(started.pids().at(0)));
}

// The descriptors a process holds, as /proc names what each is.
std::vector<std::string> descriptorsOf(int pid) {
    std::vector<std::string> named;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        named.push_back(std::filesystem::read_symlink(entry.path(), error).string());
    }
    return named;
}

// The renderer gets no descriptor of the program's but its socket, even one another thread opened
// without closing it on exec; and whatever becomes of a render, the program is left with the
// descriptors it had.
TEST(VectorRenderer, TheRendererGetsNoDescriptorOfTheProgramsAndLeavesNoneOpen) {
    int inherited[2];
    ASSERT_EQ(pipe(inherited), 0);  // no O_CLOEXEC
    const std::string pipeName = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(inherited[0]));
    const std::size_t before = descriptorsOf(getpid()).size();
    std::vector<std::string> seen;
    {
        const StartedRenderers started([&](int pid) {
            if (seen.empty()) seen = descriptorsOf(pid);
        });
        EXPECT_TRUE(renderOutsideSVG(rendererInput(squareOf("#ff0000")), {}));
    }
    EXPECT_FALSE(seen.empty());
    EXPECT_EQ(std::count(seen.begin(), seen.end(), pipeName), 0);
    Dispatch::CancellationSource source;
    const auto token = source.token();
    {
        const StartedRenderers started([&](int) { source.cancel(); });
        EXPECT_FALSE(renderOutsideSVG(rendererInput(kEndless), {}, {.cancellation = &token}));
    }
    {
        const StartedRenderers started([](int pid) { kill(pid, SIGKILL); });
        EXPECT_FALSE(renderOutsideSVG(rendererInput(squareOf("#ff0000")), {}));
    }
    EXPECT_FALSE(renderOutsideSVG(rendererInput(kEndless), {}, {.maximumVectorSeconds = 1e-9}));
    EXPECT_EQ(descriptorsOf(getpid()).size(), before);
    close(inherited[0]);
    close(inherited[1]);
}

TEST(VectorRenderer, SeveralThreadsRenderAtOnce) {
    const std::vector<std::string> colours = {"#ff0000", "#00ff00", "#0000ff", "#ffff00",
                                              "#00ffff", "#ff00ff", "#ffffff", "#000000"};
    std::vector<std::thread> threads;
    std::atomic<int> right = 0;
    for (const auto& colour : colours) {
        threads.emplace_back([&, colour] {
            for (int round = 0; round < 2; ++round) {
                const auto drawn = renderOutsideSVG(rendererInput(squareOf(colour)), {});
                if (!drawn) continue;
                const RGBA8 c = drawn->pixels.colorAt(3, 3);
                char written[8];
                std::snprintf(written, sizeof written, "#%02x%02x%02x", c.red, c.green, c.blue);
                if (written == colour) ++right;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(right, 16);
}

// Without the program, or with one that answers anything but what was asked, no document is drawn,
// and the program that asked holds nothing of what a false answer claims.
TEST(VectorRenderer, NoDocumentIsDrawnWithoutTheRendererOrFromAnotherAnswer) {
    const auto document = rendererInput(squareOf("#ff0000"));
    {
        const ScopedVectorRendererProgram none("");
        EXPECT_FALSE(renderOutsideSVG(document, {}));
        EXPECT_FALSE(UIImage::fromData(document));
    }
    {
        const ScopedVectorRendererProgram echo("/bin/cat");
        EXPECT_FALSE(renderOutsideSVG(document, {}));
    }
    const TestSupport::TemporaryFolder folder("vector-renderer");
    const std::string liar = folder.pathString() + "/liar";
    {
        // A reply that claims to hold a 16384 × 16384 bitmap.
        std::ofstream(liar) << "#!/usr/bin/python3\n"
                               "import os, struct\n"
                               "os.read(0, 48)\n"
                               "os.write(1, struct.pack('=Iiddii', 0x52565a76, 0, 16384, 16384, 16384, 16384))\n";
    }
    std::filesystem::permissions(liar, std::filesystem::perms::owner_all);
    const ScopedVectorRendererProgram lying(liar);
    const std::int64_t held = TestSupport::HeldBytes::peakOf([&] {
        EXPECT_FALSE(renderOutsideSVG(document, {}));
        EXPECT_FALSE(renderOutsideSVG(document, {.bitmapSize = std::pair{20, 20}}));
    });
    EXPECT_LT(held, 1024 * 1024);
}

// What a program that takes its rights away as the renderer does says it can do, and how it ended
// (as waitpid tells it).
struct ProbeAnswer {
    std::map<std::string, std::string> said;
    int status = -1;
};

ProbeAnswer askTheProbe(const std::string& folder, const std::string& also = {}) {
    // Read through a pipe: the probe may write no file.
    FILE* answer = popen(("exec " + std::string(VURIZ_SANDBOX_PROBE) + " '" + folder + "' " + also).c_str(), "r");
    if (!answer) return {};
    ProbeAnswer probe;
    char line[256];
    while (std::fgets(line, sizeof line, answer)) {
        const std::string text(line, std::strcspn(line, "\n"));
        const auto colon = text.find(": ");
        if (colon != std::string::npos) probe.said[text.substr(0, colon)] = text.substr(colon + 2);
    }
    probe.status = pclose(answer);
    return probe;
}

// What the renderer can do once it has taken its rights away, as a program that does the same
// reports it: read the fonts and start threads, nothing else.
TEST(VectorRenderer, TheRendererCanReadTheFontsAndNothingElse) {
    const TestSupport::TemporaryFolder folder("vector-renderer-sandbox");
    std::ofstream(folder.pathString() + "/outside.txt") << "not the renderer's";
    auto [said, status] = askTheProbe(folder.pathString());
    ASSERT_EQ(status, 0);
    EXPECT_EQ(said["address space"], std::to_string(256 * 1024 * 1024));
    EXPECT_EQ(said["CPU seconds"], "2");
    EXPECT_EQ(said["file size"], "0");
    EXPECT_EQ(said["core size"], "0");
    EXPECT_EQ(said["descriptors"], "64");
    EXPECT_EQ(said["no new privileges"], "1");
    EXPECT_EQ(said["read a font"], "allowed");
    EXPECT_EQ(said["start a thread"], "allowed");
    // Where the kernel has Landlock, nothing but the fonts may be read.
    if (said["landlock"] == "yes") {
        EXPECT_EQ(said["read a file elsewhere"], "refused");
    } else {
        std::printf("[ NOTE ] this kernel has no Landlock: the renderer may read any file it could\n");
    }
    if (said["seccomp"] != "yes") GTEST_SKIP() << "this kernel has no seccomp: the renderer has its limits only";
    for (const char* refused :
         {"write a file", "make a network socket", "make a local socket", "map new code", "signal another process",
          "give a descriptor an owner to signal", "start a thread in a network namespace of its own", "start a process",
          "run a program"}) {
        EXPECT_EQ(said[refused], "refused") << refused;
    }
    EXPECT_FALSE(std::filesystem::exists(folder.pathString() + "/written.txt"));
}

// Asks the probe to make a system call that the filter's own rules would not weigh, and expects it
// ended by the filter (SIGSYS) before it could report the call as made.
void expectEndedByTheFilter(const std::string& call, const std::string& reported) {
    const TestSupport::TemporaryFolder folder("vector-renderer-sandbox");
    const auto [said, status] = askTheProbe(folder.pathString(), call);
    if (said.count("seccomp") && said.at("seccomp") != "yes") GTEST_SKIP() << "this kernel has no seccomp";
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGSYS);
    EXPECT_EQ(said.count(reported), 0U);
}

// A system call of another architecture ends the renderer. Only a kernel that runs i386's calls at
// all lets the filter tell: elsewhere int 0x80 ends any process, filter or not, and the call never
// runs.
TEST(VectorRenderer, TheRendererEndsAtASystemCallOfAnotherArchitecture) {
    if (const auto missing = TestSupport::missingI386SystemCalls()) GTEST_SKIP() << *missing;
    expectEndedByTheFilter("--foreign-call", "a system call of another architecture");
}

// So does one of x86-64's other ABI (x32), which reaches the filter on every x86-64 kernel.
TEST(VectorRenderer, TheRendererEndsAtASystemCallOfTheX32ABI) {
#if !defined(__x86_64__)
    GTEST_SKIP() << "x32 is an ABI of x86-64's";
#endif
    expectEndedByTheFilter("--x32-call", "a system call of the x32 ABI");
}

// Landlock restricts the thread that asks and those it starts later: with another thread still
// there, which would keep every right, the renderer does not go on.
TEST(VectorRenderer, TheRendererDoesNotGoOnWithAThreadThatKeepsItsRights) {
    const TestSupport::TemporaryFolder folder("vector-renderer-sandbox");
    const auto [said, status] = askTheProbe(folder.pathString(), "--thread-left");
    ASSERT_EQ(status, 0);
    if (said.at("landlock") != "yes") GTEST_SKIP() << "this kernel has no Landlock";
    EXPECT_EQ(said.at("take the rights away with a thread left"), "refused");
}

}  // namespace
}  // namespace UIKit::image
