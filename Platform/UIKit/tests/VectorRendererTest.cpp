// A document from outside is drawn in the renderer's own process: what that process may do, how it
// ends, and that the program that asked goes on whatever becomes of it.
#include "image/VectorRenderer.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Dispatch/Cancellation.h"
#include "Dispatch/Scheduler.h"
#include "TestSupport/HeldBytes.h"
#include "TestSupport/MachineFeatures.h"
#include "TestSupport/TemporaryFolder.h"
#include "TestSupport/VectorDrawings.h"
#include "UIKit/OutsideAnimation.h"
#include "image/SvgDocument.h"
#include "image/VectorRendererProtocol.h"
#include "image/decoding/DecodeBudget.h"
#include "image/renderer/ProcessorShare.h"
#include "image/renderer/RendererPool.h"
#include "image/renderer/RendererProcess.h"
#include "support/RendererObservers.h"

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

// Each test starts without a kept renderer, and leaves none.
class VectorRenderer : public ::testing::Test {
protected:
    void SetUp() override { endIdleVectorRenderers(); }
    void TearDown() override { endIdleVectorRenderers(); }
};

TEST_F(VectorRenderer, DrawsADocumentAtItsOwnSizeInAProcessOfItsOwn) {
    const Renderers renderers;
    const auto drawn = renderOutsideSVG(rendererInput(squareOf("#ff0000")), {});
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->documentSize, (CoreGraphics::CGSize{30, 20}));
    ASSERT_EQ(drawn->pixels.width, 30);
    ASSERT_EQ(drawn->pixels.height, 20);
    EXPECT_EQ(drawn->pixels.colorAt(29, 19), (RGBA8{255, 0, 0, 255}));
    ASSERT_EQ(renderers.started().size(), 1U);
    EXPECT_NE(renderers.started()[0], getpid());
    // Kept for the next document, and waited for once ended.
    EXPECT_FALSE(waitedFor(renderers.started()[0]));
    endIdleVectorRenderers();
    EXPECT_TRUE(waitedFor(renderers.started()[0]));
}

// A copy of the program made by a fork that ends its idle renderers (as it does once its background
// work ends) leaves those of the program it was copied from alone: they are not its own.
TEST_F(VectorRenderer, AForkedCopyOfTheProgramLeavesTheRenderersItWasCopiedWith) {
    const Renderers renderers;
    ASSERT_TRUE(renderOutsideSVG(rendererInput(squareOf("#ff0000")), {}));
    ASSERT_EQ(renderers.started().size(), 1U);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        endIdleVectorRenderers();
        _exit(0);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Kept, and given the next document.
    EXPECT_TRUE(renderOutsideSVG(rendererInput(squareOf("#00ff00")), {}));
    EXPECT_EQ(renderers.started().size(), 1U);
    EXPECT_FALSE(waitedFor(renderers.started()[0]));
}

// Documents one after another are drawn by one renderer, each as a renderer of its own draws it:
// what one drew leaves nothing in the next one's pixels.
TEST_F(VectorRenderer, DocumentsOneAfterAnotherAreDrawnByOneRenderer) {
    const std::string text = "<text x='2' y='30' font-family='sans-serif' font-size='28'>Hg</text>";
    const std::vector<std::string> documents = {
        squareOf("#ff0000"),
        "<svg xmlns='http://www.w3.org/2000/svg' width='60' height='40'><filter id='b'><feGaussianBlur "
        "stdDeviation='4'/></filter><circle cx='30' cy='20' r='15' fill='#0000ff' filter='url(#b)'/></svg>",
        squareOf("#00ff00", 60, 40),
        "<svg xmlns='http://www.w3.org/2000/svg' width='60' height='40'>" + text + "</svg>",
        squareOf("#0000ff", 60, 40),
    };
    std::vector<UIImagePixels> alone;
    for (const auto& document : documents) {
        endIdleVectorRenderers();
        const auto drawn = renderOutsideSVG(rendererInput(document), {});
        ASSERT_TRUE(drawn);
        alone.push_back(drawn->pixels);
    }
    endIdleVectorRenderers();
    const Renderers renderers;
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < documents.size(); ++i) {
            SCOPED_TRACE(i);
            const auto drawn = renderOutsideSVG(rendererInput(documents[i]), {});
            ASSERT_TRUE(drawn);
            EXPECT_EQ(drawn->pixels.argb, alone[i].argb);
        }
    }
    // One renderer for the shapes; the text needs the fonts, which one set up for shapes alone does
    // not have: it is replaced by one that draws both.
    EXPECT_LE(renderers.started().size(), 2U);
    const std::vector<int> given = renderers.given();
    ASSERT_EQ(given.size(), 2 * documents.size());
    EXPECT_EQ(std::set<int>(given.begin() + 3, given.end()).size(), 1U);
}

// A drawing of `count` small shapes over 1000 × 1300 pixels, as a large logo traced from a picture is.
std::string manyShapes(int count) {
    std::string shapes;
    for (int i = 0; i < count; ++i) {
        shapes += "<path fill='#123456' d='M" + std::to_string(i * 37 % 1000) + " " + std::to_string(i * 91 % 1300) +
                  "c10 5 20-5 30 0s-10 20-30 0z'/>";
    }
    return "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 1000 1300'>" + shapes + "</svg>";
}

// The page faults of a process so far, its threads' together; none when they cannot be read.
std::optional<long long> pageFaultsOf(int pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(file, line) || line.rfind(')') == std::string::npos) return std::nullopt;
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    // The state, then the parent's id … to the minor faults (the tenth field of the line), and the
    // major faults (the twelfth).
    long long minor = 0, major = 0;
    for (int i = 0; i < 7; ++i) fields >> field;
    fields >> minor >> field >> major;
    if (!fields) return std::nullopt;
    return minor + major;
}

// A document makes its renderer do no more work than a new renderer would, whatever it drew before:
// its memory is not mapped afresh, page by page, because of what came before. (Counted in page
// faults, which the machine's speed and load do not change.)
TEST_F(VectorRenderer, ADocumentCostsItsRendererNoMoreWhateverCameBefore) {
    const auto document = rendererInput(TestSupport::blurredDrawing());
    const auto faultsAfter = [&](const std::vector<std::string>& before) -> long long {
        endIdleVectorRenderers();
        for (const auto& earlier : before) EXPECT_TRUE(renderOutsideSVG(rendererInput(earlier), {}));
        std::optional<long long> atStart;
        int given = 0;
        const Renderers renderers({}, [&](int pid) {
            given = pid;
            atStart = pageFaultsOf(pid);
        });
        EXPECT_TRUE(renderOutsideSVG(document, {}));
        const auto atEnd = pageFaultsOf(given);
        if (!atStart || !atEnd) ADD_FAILURE() << "the renderer's page faults cannot be read";
        // In the renderer that drew those before.
        EXPECT_EQ(renderers.started().size(), before.empty() ? 1U : 0U);
        return atStart && atEnd ? *atEnd - *atStart : 0;
    };
    const long long alone = faultsAfter({});
    ASSERT_GT(alone, 0);
    const struct {
        const char* name;
        std::vector<std::string> before;
    } cases[] = {
        {"after a square", {squareOf("#ff0000")}},
        {"after a large square", {squareOf("#00ff00", 1500, 1500)}},
        {"after itself", {TestSupport::blurredDrawing()}},
        {"after another like it", {TestSupport::blurredDrawing("#ff0000")}},
        {"after 2000 shapes", {manyShapes(2000)}},
        {"after 3000 shapes", {manyShapes(3000)}},
        {"after 3000 shapes and a square", {manyShapes(3000), squareOf("#0000ff", 1000, 1300)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_LE(faultsAfter(c.before), alone * 5 / 4) << "alone: " << alone;
    }
}

// What comes back is what was asked for: the document's size alone, a bitmap of another size, a part.
TEST_F(VectorRenderer, SizesAndPartsComeBackAsAsked) {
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
    const Renderers renderers;
    EXPECT_FALSE(renderOutsideSVG(document, {.bitmapSize = std::pair{40, 40}, .part = UIImagePixelRect{36, 0, 8, 4}}));
    EXPECT_FALSE(renderOutsideSVG(document, {.bitmapSize = std::pair{0, 40}}));
    EXPECT_TRUE(renderers.given().empty());
}

// The renderer reads the fonts after it has taken its rights away: text is drawn, whether the
// document writes it out, brings it in by an entity (whose name is spelt with a character
// reference here), or embeds a document that draws it. (The renderer sets up the fonts only for a
// document that may draw text.)
TEST_F(VectorRenderer, DrawsTextInItsSandbox) {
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
        // In a renderer of its own, and in one kept from a document without text.
        for (const bool kept : {false, true}) {
            endIdleVectorRenderers();
            if (kept) ASSERT_TRUE(renderOutsideSVG(rendererInput(squareOf("#ff0000")), {}));
            const auto drawn = renderOutsideSVG(document, {});
            ASSERT_TRUE(drawn);
            int inked = 0;
            for (int y = 0; y < 40; ++y) {
                for (int x = 0; x < 120; ++x) inked += drawn->pixels.colorAt(x, y).alpha > 128 ? 1 : 0;
            }
            EXPECT_GT(inked, 200);
        }
    }
}

// Renders with the tests' renderer, which stops itself before it draws each document, while it
// lives: `whileItDraws` then ends it while it draws.
class StoppingRenderer {
public:
    StoppingRenderer() : program_(VURIZ_STOPPING_RENDERER) {}

private:
    ScopedVectorRendererProgram program_;
};

// Waits until the tests' renderer `pid` has stopped before it draws (or has ended), sends it
// `signal`, if any, and lets it go on.
void whileItDraws(int pid, int signal = 0) {
    siginfo_t info{};
    while (waitid(P_PID, static_cast<id_t>(pid), &info, WSTOPPED | WEXITED | WNOWAIT) != 0 && errno == EINTR) {}
    if (signal != 0) kill(pid, signal);
    kill(pid, SIGCONT);
}

// A renderer that ends while it draws a document failed on the document when it crashed (a bad
// access, an abort, a system call its filter refuses) or passed the kernel's CPU limit, which lies
// past the document's budget (librsvg's own panic is an abort, below); it is replaced, and the next
// document is drawn. One ended by another signal (a user's kill, the kernel's out-of-memory killer)
// did not fail on it: asking again may draw it.
TEST_F(VectorRenderer, ARendererEndedWhileItDrawsFailedOnTheDocumentOnlyWhenItCrashed) {
    const struct {
        int signal;
        VectorFailure failure;
    } cases[] = {
        {SIGSEGV, VectorFailure::notDrawn},    {SIGABRT, VectorFailure::notDrawn},
        {SIGBUS, VectorFailure::notDrawn},     {SIGSYS, VectorFailure::notDrawn},
        {SIGXCPU, VectorFailure::notDrawn},    {SIGKILL, VectorFailure::interrupted},
        {SIGTERM, VectorFailure::interrupted},
    };
    for (const auto& [signal, expected] : cases) {
        SCOPED_TRACE(signal);
        endIdleVectorRenderers();
        {
            const StoppingRenderer stopping;
            const Renderers renderers({}, {}, [signal](int pid) { whileItDraws(pid, signal); });
            VectorFailure failure{};
            EXPECT_FALSE(renderOutsideSVG(rendererInput(squareOf("#ff0000")), {}, {}, &failure));
            EXPECT_EQ(failure, expected);
            ASSERT_EQ(renderers.given().size(), 1U);
            EXPECT_TRUE(waitedFor(renderers.given()[0]));
        }
        EXPECT_TRUE(renderOutsideSVG(rendererInput(squareOf("#ff0000")), {}));
    }
    // librsvg 2.54 ends the process when it meets a convolution of this order (a panic).
    std::string kernel;
    for (int i = 0; i < 625; ++i) kernel += "1 ";
    const Renderers renderers;
    const auto convolved = renderOutsideSVG(
        rendererInput("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\"><filter id=\"f\">"
                      "<feConvolveMatrix order=\"25\" kernelMatrix=\"" +
                      kernel +
                      "\"/></filter><rect width=\"100\" height=\"100\" fill=\"red\" filter=\"url(#f)\"/></svg>"),
        {});
    if (convolved) {
        EXPECT_EQ(convolved->pixels.width, 100);
    } else {
        EXPECT_TRUE(waitedFor(renderers.given().at(0)));
    }
    EXPECT_TRUE(renderOutsideSVG(rendererInput(squareOf("#ff0000")), {}));
}

// How a renderer ended is told on a kernel without process descriptors as on one with them. Where
// this program ignores SIGCHLD, the kernel takes its ended children at once and their end cannot be
// told: no end is then read as the document's, nor is another process ended in the renderer's place.
TEST_F(VectorRenderer, HowARendererEndedIsToldOnlyFromItsOwnEnd) {
    const struct {
        const char* name;
        bool withoutDescriptors;
        bool childrenIgnored;
        int signal;
        VectorFailure failure;
    } cases[] = {
        {"a crash, without process descriptors", true, false, SIGSEGV, VectorFailure::notDrawn},
        {"a kill, without process descriptors", true, false, SIGKILL, VectorFailure::interrupted},
        {"a crash, SIGCHLD ignored", false, true, SIGSEGV, VectorFailure::interrupted},
        {"a crash, SIGCHLD ignored, without process descriptors", true, true, SIGSEGV, VectorFailure::interrupted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        endIdleVectorRenderers();
        renderer::watchRenderersWithoutProcessDescriptorsForTesting(c.withoutDescriptors);
        struct sigaction ignored{}, before{};
        ignored.sa_handler = SIG_IGN;
        if (c.childrenIgnored) ASSERT_EQ(sigaction(SIGCHLD, &ignored, &before), 0);
        {
            const StoppingRenderer stopping;
            const Renderers renderers({}, {}, [&](int pid) { whileItDraws(pid, c.signal); });
            VectorFailure failure{};
            EXPECT_FALSE(renderOutsideSVG(rendererInput(squareOf("#ff0000")), {}, {}, &failure));
            EXPECT_EQ(failure, c.failure);
            ASSERT_EQ(renderers.given().size(), 1U);
            EXPECT_TRUE(waitedFor(renderers.given()[0]));
        }
        const Renderers renderers;
        EXPECT_TRUE(renderOutsideSVG(rendererInput(squareOf("#ff0000")), {}));
        EXPECT_EQ(renderers.started().size(), 1U);
        endIdleVectorRenderers();
        if (c.childrenIgnored) ASSERT_EQ(sigaction(SIGCHLD, &before, nullptr), 0);
        renderer::watchRenderersWithoutProcessDescriptorsForTesting(false);
    }
}

// The caller's cancellation ends the renderer at once, and a document that has spent its CPU time
// ends it at the first look; a render already cancelled starts none. (Either taking a second would
// mean it waited for something else: a minute of CPU time here, the renderer's own limit there.)
TEST_F(VectorRenderer, TheCallersCancellationOrTheDocumentsCPUTimeEndsTheRenderer) {
    using Clock = std::chrono::steady_clock;
    Dispatch::CancellationSource source;
    const auto token = source.token();
    {
        const Renderers renderers({}, [&](int) { source.cancel(); });
        const auto start = Clock::now();
        VectorFailure failure{};
        EXPECT_FALSE(renderOutsideSVG(rendererInput(kEndless), {},
                                      {.maximumVectorCPUSeconds = 60, .cancellation = &token}, &failure));
        EXPECT_EQ(failure, VectorFailure::stopped);
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
        ASSERT_EQ(renderers.given().size(), 1U);
        EXPECT_TRUE(waitedFor(renderers.given()[0]));
    }
    {
        const Renderers renderers;
        EXPECT_FALSE(renderOutsideSVG(rendererInput(squareOf("#ff0000")), {}, {.cancellation = &token}));
        EXPECT_TRUE(renderers.started().empty());
    }
    const Renderers renderers;
    VectorFailure failure{};
    EXPECT_FALSE(renderOutsideSVG(rendererInput(kEndless), {}, {.maximumVectorCPUSeconds = 1e-9}, &failure));
    EXPECT_EQ(failure, VectorFailure::notDrawn);
    ASSERT_EQ(renderers.given().size(), 1U);
    EXPECT_TRUE(waitedFor(renderers.given()[0]));
}

// The clocks a renderer is watched by, for a test: the real ones, the CPU time read `extraCpu` more
// from the second reading after `charge()` on (the first is the document's start), of every
// process or of the one charged, and the wall clock `extraWall` more at each reading than at the
// one before.
class WatchedClocks {
public:
    WatchedClocks() {
        setVectorRendererClocksForTesting(VectorRendererClocks{
            .now = [this] { return std::chrono::steady_clock::now() + (++wallReadings_) * extraWall.load(); },
            .cpuTime = [this](pid_t pid) -> std::optional<std::chrono::nanoseconds> {
                clockid_t clock{};
                timespec time{};
                if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &time) != 0) return std::nullopt;
                const auto real = std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
                const bool charged = charged_ && (chargedProcess_ == 0 || chargedProcess_ == pid);
                return charged && cpuReadings_++ > 0 ? real + extraCpu.load() : real;
            }});
    }
    ~WatchedClocks() { setVectorRendererClocksForTesting(std::nullopt); }
    void charge(int process = 0) {
        chargedProcess_ = process;
        cpuReadings_ = 0;
        charged_ = true;
    }
    std::atomic<std::chrono::nanoseconds> extraCpu{std::chrono::nanoseconds::zero()};
    std::atomic<std::chrono::nanoseconds> extraWall{std::chrono::nanoseconds::zero()};

private:
    std::atomic<long> wallReadings_{0};
    std::atomic<bool> charged_{false};
    std::atomic<int> chargedProcess_{0};
    std::atomic<long> cpuReadings_{0};
};

// A document is ended by the CPU time it made its renderer spend, however little time passed on the
// wall clock; a document that spends little CPU time is drawn however much time passes on the wall
// clock meanwhile (a machine busy with other work), up to the longest wait, which ends it.
TEST_F(VectorRenderer, ADocumentIsBoundedByItsCPUTimeNotByTheWallClock) {
    const auto square = rendererInput(squareOf("#ff0000"));
    // Seen to have spent its time while it draws, or once it has answered (the answer is not taken).
    for (const auto& document : {rendererInput(kEndless), square}) {
        WatchedClocks clocks;
        clocks.extraCpu = std::chrono::minutes(2);
        const Renderers renderers({}, [&](int) { clocks.charge(); });
        VectorFailure failure{};
        EXPECT_FALSE(
            renderOutsideSVG(document, {}, {.maximumVectorCPUSeconds = 60, .maximumVectorWaitSeconds = 10}, &failure));
        EXPECT_EQ(failure, VectorFailure::notDrawn);
        ASSERT_EQ(renderers.given().size(), 1U);
        EXPECT_TRUE(waitedFor(renderers.given()[0]));
    }
    {
        // Each look at the wall clock sees half a second more: past the 1.5 s a render once had.
        WatchedClocks clocks;
        clocks.extraWall = std::chrono::milliseconds(500);
        const Renderers renderers;
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(renderOutsideSVG(square, {}));
        EXPECT_EQ(renderers.started().size(), 1U);
    }
    {
        WatchedClocks clocks;
        clocks.extraWall = std::chrono::minutes(1);
        const Renderers renderers;
        VectorFailure failure{};
        EXPECT_FALSE(renderOutsideSVG(rendererInput(kEndless), {}, {.maximumVectorCPUSeconds = 60}, &failure));
        EXPECT_EQ(failure, VectorFailure::stopped);
        for (const int pid : renderers.started()) EXPECT_TRUE(waitedFor(pid));
    }
}

// A document that spends its CPU time, or crashes, in a renderer that drew others before is drawn
// once more in a new renderer, whose answer is its own. An image keeps what that gives (a drawing, or
// the document's failure once it has spent its time or crashed in a new renderer too): it is never
// given a third budget, nor another at a later draw.
TEST_F(VectorRenderer, ADocumentThatFailsInAUsedRendererIsDrawnOnceMoreInANewOne) {
    const struct {
        const char* name;
        bool newRenderer;        // the draw finds no renderer kept from the image's size
        std::set<int> spending;  // the documents given (counted from 1) that spend their time
        std::set<int> crashing;  // and those whose renderer crashes
        bool drawn;
        std::size_t given, started;
    } cases[] = {
        {"spent in the renderer that gave the size", false, {2}, {}, true, 3, 2},
        {"spent there and in a new one", false, {2, 3}, {}, false, 3, 2},
        {"spent in a new renderer", true, {2}, {}, false, 2, 2},
        {"crashed in the renderer that gave the size", false, {}, {2}, true, 3, 2},
        {"crashed there and in a new one", false, {}, {2, 3}, false, 3, 2},
        {"crashed there and spent in a new one", false, {3}, {2}, false, 3, 2},
        {"crashed in a new renderer", true, {}, {2}, false, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        endIdleVectorRenderers();
        const StoppingRenderer stopping;
        WatchedClocks clocks;
        clocks.extraCpu = std::chrono::minutes(2);
        int given = 0;
        const Renderers renderers(
            {},
            [&](int pid) {
                if (c.spending.count(++given)) clocks.charge(pid);
            },
            [&](int pid) {
                // The first document given is the size query, which is not drawn.
                if (given > 1) whileItDraws(pid, c.crashing.count(given) ? SIGSEGV : 0);
            });
        // Its size is asked for first, from a new renderer, which is kept.
        const auto image = UIImage::fromSVGData(rendererInput(squareOf("#00ff00")));
        ASSERT_TRUE(image);
        if (c.newRenderer) endIdleVectorRenderers();
        const UIImagePixels drawn = image->rasterized(30, 20);
        EXPECT_EQ(!drawn.isEmpty(), c.drawn);
        if (c.drawn) EXPECT_EQ(drawn.colorAt(29, 19), (RGBA8{0, 255, 0, 255}));
        EXPECT_EQ(image->rasterized(30, 20).argb, drawn.argb);
        EXPECT_EQ(renderers.given().size(), c.given);
        EXPECT_EQ(renderers.started().size(), c.started);
        // Each renderer that spent a document's time, or crashed, is ended.
        for (const auto& failing : {c.spending, c.crashing}) {
            for (const int given : failing) EXPECT_TRUE(waitedFor(renderers.given().at(given - 1)));
        }
    }
}

// A renderer ended from outside while it draws an image's document (a user's kill, the kernel's
// out-of-memory killer) leaves the image to be drawn at its next draw; one that crashed there, and
// again in a new renderer, leaves it empty for good, as the document's own failure.
TEST_F(VectorRenderer, AnImageWhoseRendererIsEndedFromOutsideIsDrawnAtItsNextDraw) {
    const StoppingRenderer stopping;
    for (const int signal : {SIGKILL, SIGTERM, SIGSEGV}) {
        SCOPED_TRACE(signal);
        const auto image = UIImage::fromSVGData(rendererInput(squareOf("#0000ff")));
        ASSERT_TRUE(image);
        const bool crash = signal == SIGSEGV;
        {
            const Renderers renderers({}, {}, [signal](int pid) { whileItDraws(pid, signal); });
            EXPECT_TRUE(image->rasterized(30, 20).isEmpty());
            // A crash in the renderer kept from the image's size is tried once more in a new one.
            EXPECT_EQ(renderers.given().size(), crash ? 2U : 1U);
        }
        const Renderers renderers({}, {}, [](int pid) { whileItDraws(pid); });
        const UIImagePixels again = image->rasterized(30, 20);
        if (crash) {
            EXPECT_TRUE(again.isEmpty());
            EXPECT_TRUE(renderers.given().empty());
        } else {
            EXPECT_EQ(again.colorAt(29, 19), (RGBA8{0, 0, 255, 255}));
            EXPECT_EQ(renderers.given().size(), 1U);
        }
    }
}

// An image's size is asked for once more when its renderer was ended from outside while it read
// the document: a good document is not taken for a bad one for that. A crash in a new renderer is the
// document's own, and is not asked again.
TEST_F(VectorRenderer, AnImagesSizeIsAskedOnceMoreWhenItsRendererWasEndedFromOutside) {
    const struct {
        const char* name;
        std::map<int, int> signals;  // by the document given (counted from 1)
        bool made;
        std::size_t given;
    } cases[] = {
        {"killed once", {{1, SIGKILL}}, true, 2},
        {"ended once", {{1, SIGTERM}}, true, 2},
        {"killed twice", {{1, SIGKILL}, {2, SIGKILL}}, false, 2},
        {"crashed", {{1, SIGSEGV}}, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        endIdleVectorRenderers();
        const Renderers renderers({}, [&, given = 0](int pid) mutable {
            if (const auto found = c.signals.find(++given); found != c.signals.end()) kill(pid, found->second);
        });
        const auto image = UIImage::fromSVGData(rendererInput(squareOf("#0000ff")));
        EXPECT_EQ(image.has_value(), c.made);
        if (image) EXPECT_EQ(image->size(), (CoreGraphics::CGSize{30, 20}));
        EXPECT_EQ(renderers.given().size(), c.given);
    }
}

// A renderer kept for the next document ends once it has been idle for a while.
TEST_F(VectorRenderer, AKeptRendererEndsOnceIdle) {
    const auto scheduler = std::make_shared<Dispatch::ManualScheduler>();
    setVectorRendererSchedulerForTesting(scheduler);
    const Renderers renderers;
    ASSERT_TRUE(renderOutsideSVG(rendererInput(squareOf("#ff0000")), {}));
    ASSERT_EQ(renderers.started().size(), 1U);
    scheduler->advance(std::chrono::seconds(9));
    ASSERT_TRUE(renderOutsideSVG(rendererInput(squareOf("#00ff00")), {}));
    scheduler->advance(std::chrono::seconds(9));
    EXPECT_FALSE(waitedFor(renderers.started()[0]));
    scheduler->advance(std::chrono::seconds(1));
    EXPECT_TRUE(waitedFor(renderers.started()[0]));
    EXPECT_EQ(renderers.started().size(), 1U);
    setVectorRendererSchedulerForTesting(nullptr);
}

// The memory a process holds resident, in bytes; none when it cannot be read.
std::optional<long long> residentBytesOf(int pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/statm");
    long long size = 0, resident = 0;
    if (!(file >> size >> resident)) return std::nullopt;
    return resident * sysconf(_SC_PAGESIZE);
}

// A kept renderer keeps the memory its documents left for the next one while documents come, and
// gives it back to the system once it has been idle for a moment.
TEST_F(VectorRenderer, AKeptRendererGivesBackWhatItsDocumentsLeftOnceIdleForAMoment) {
    const auto scheduler = std::make_shared<Dispatch::ManualScheduler>();
    setVectorRendererSchedulerForTesting(scheduler);
    const Renderers renderers;
    // 9 MB of pixels, drawn and freed.
    ASSERT_TRUE(renderOutsideSVG(rendererInput(squareOf("#00ff00", 1500, 1500)), {}));
    ASSERT_EQ(renderers.started().size(), 1U);
    const int pid = renderers.started()[0];
    // Each residence is read once the renderer has answered a small document after the moment: it
    // reads its requests in turn.
    const auto residentAfter = [&](std::chrono::nanoseconds idle) {
        scheduler->advance(idle);
        EXPECT_TRUE(renderOutsideSVG(rendererInput(squareOf("#ff0000", 1, 1)), {}));
        return residentBytesOf(pid);
    };
    const auto kept = residentAfter(renderer::kIdleRest - std::chrono::milliseconds(1));
    const auto rested = residentAfter(renderer::kIdleRest);
    ASSERT_TRUE(kept && rested);
    EXPECT_LT(*rested, *kept - 8 * 1024 * 1024);
    EXPECT_EQ(renderers.started().size(), 1U);
    setVectorRendererSchedulerForTesting(nullptr);
}

// A document waits for a free renderer within its caller's deadline: while every renderer draws, a
// render cancelled, or past its longest wait, ends without a renderer of its own.
TEST_F(VectorRenderer, AWaitForAFreeRendererEndsAtTheCallersDeadline) {
    Dispatch::CancellationSource busy;
    const auto busyToken = busy.token();
    std::mutex mutex;
    std::condition_variable allBusy;
    std::size_t drawing = 0;
    const Renderers renderers({}, [&](int) {
        const std::lock_guard lock(mutex);
        ++drawing;
        allBusy.notify_all();
    });
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] {
            EXPECT_FALSE(renderOutsideSVG(rendererInput(kEndless), {},
                                          {.maximumVectorCPUSeconds = 600, .cancellation = &busyToken}));
        });
    }
    {
        std::unique_lock lock(mutex);
        allBusy.wait(lock, [&] { return drawing == 4; });
    }
    Dispatch::CancellationSource waiting;
    const auto waitingToken = waiting.token();
    waiting.cancel();
    VectorFailure failure{};
    EXPECT_FALSE(renderOutsideSVG(rendererInput(squareOf("#ff0000")), {}, {.cancellation = &waitingToken}, &failure));
    EXPECT_EQ(failure, VectorFailure::stopped);
    std::thread waiter([&] {
        VectorFailure failed{};
        EXPECT_FALSE(
            renderOutsideSVG(rendererInput(squareOf("#ff0000")), {}, {.maximumVectorWaitSeconds = 0.05}, &failed));
        EXPECT_EQ(failed, VectorFailure::stopped);
    });
    waiter.join();
    EXPECT_EQ(renderers.started().size(), 4U);
    // An animation's frame does not wait for them: the renderers of its program are its own.
    const auto animation = OutsideAnimation::load(R"({"v":"5.7.4","fr":30,"ip":0,"op":30,"w":10,"h":10,"layers":[]})",
                                                  {.waitSeconds = 10});
    EXPECT_TRUE(animation && animation->frame(0, 16, 16, {.waitSeconds = 10}));
    busy.cancel();
    for (auto& thread : threads) thread.join();
    EXPECT_TRUE(renderOutsideSVG(rendererInput(squareOf("#ff0000")), {}));
}

// A document drawn at its own size waits for room for its bitmap among the process's decodes within
// the longest wait, as it waits for a renderer: the wait ends the render, the renderer with it.
TEST_F(VectorRenderer, AWaitForRoomForTheBitmapEndsAtTheLongestWait) {
    ASSERT_TRUE(renderOutsideSVG(rendererInput(squareOf("#ff0000")), {}));  // a renderer kept, ready
    auto held = ImageDecoding::detail::DecodeRoom::shared().enter(ImageDecoding::processDecodeBytes);
    ASSERT_TRUE(held);
    const Renderers renderers;
    VectorFailure failure{};
    EXPECT_FALSE(renderOutsideSVG(rendererInput(squareOf("#ff0000")), {}, {.maximumVectorWaitSeconds = 0.5}, &failure));
    EXPECT_EQ(failure, VectorFailure::stopped);
    ASSERT_EQ(renderers.given().size(), 1U);
    EXPECT_TRUE(waitedFor(renderers.given()[0]));
    held.reset();
    EXPECT_TRUE(renderOutsideSVG(rendererInput(squareOf("#ff0000")), {}));
}

// A renderer that ends while the document is still being sent to it does not end the program that
// sent it (no SIGPIPE).
TEST_F(VectorRenderer, TheProgramGoesOnWhenTheRendererEndsWhileTheDocumentIsSent) {
    const std::string large = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><!--" +
                              std::string(kMostSvgBytes - 200, ' ') + "--></svg>";
    const Renderers renderers({}, [](int pid) { kill(pid, SIGKILL); });
    EXPECT_FALSE(renderOutsideSVG(rendererInput(large), {}));
    EXPECT_TRUE(waitedFor(renderers.given().at(0)));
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
// descriptors it had once its renderers have ended.
TEST_F(VectorRenderer, TheRendererGetsNoDescriptorOfTheProgramsAndLeavesNoneOpen) {
    int inherited[2];
    ASSERT_EQ(pipe(inherited), 0);  // no O_CLOEXEC
    const std::string pipeName = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(inherited[0]));
    const std::size_t before = descriptorsOf(getpid()).size();
    std::vector<std::string> seen;
    {
        const Renderers renderers([&](int pid) {
            if (seen.empty()) seen = descriptorsOf(pid);
        });
        EXPECT_TRUE(renderOutsideSVG(rendererInput(squareOf("#ff0000")), {}));
    }
    EXPECT_FALSE(seen.empty());
    EXPECT_EQ(std::count(seen.begin(), seen.end(), pipeName), 0);
    Dispatch::CancellationSource source;
    const auto token = source.token();
    {
        const Renderers renderers({}, [&](int) { source.cancel(); });
        EXPECT_FALSE(renderOutsideSVG(rendererInput(kEndless), {}, {.cancellation = &token}));
    }
    {
        const Renderers renderers({}, [](int pid) { kill(pid, SIGKILL); });
        EXPECT_FALSE(renderOutsideSVG(rendererInput(squareOf("#ff0000")), {}));
    }
    EXPECT_FALSE(renderOutsideSVG(rendererInput(kEndless), {}, {.maximumVectorCPUSeconds = 1e-9}));
    EXPECT_TRUE(renderOutsideSVG(rendererInput(squareOf("#ff0000")), {}));
    endIdleVectorRenderers();
    EXPECT_EQ(descriptorsOf(getpid()).size(), before);
    close(inherited[0]);
    close(inherited[1]);
}

// The value of the variable `name` in the environment the process `pid` was started with; none when
// it is not there or cannot be read.
std::optional<std::string> environmentVariable(int pid, const std::string& name) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/environ");
    std::string variable;
    while (std::getline(file, variable, '\0')) {
        if (variable.rfind(name + "=", 0) == 0) return variable.substr(name.size() + 1);
    }
    return std::nullopt;
}

// A renderer draws its filters on as many threads as the processors the thread that started it may
// use (its affinity, within its control groups' quotas; four at most): threads that share a processor
// would be charged, to the document, for the time they spend yielding it to each other. A renderer
// started for fewer processors is not given the documents of a thread that may use more.
TEST_F(VectorRenderer, TheRenderersThreadsFollowTheProcessorsTheProgramMayUse) {
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    std::vector<int> processors;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) processors.push_back(cpu);
    }
    const auto document = rendererInput(TestSupport::blurredDrawing());
    unsigned before = 0;
    for (const std::size_t count : {1U, 2U, 3U, 8U}) {
        if (count > processors.size()) break;
        SCOPED_TRACE(count);
        // Drawn from a thread of its own, which may run on `count` of the processors.
        std::size_t threads = 0, started = 0;
        std::optional<std::string> told;
        unsigned expected = 0;
        std::thread([&] {
            cpu_set_t some;
            CPU_ZERO(&some);
            for (std::size_t i = 0; i < count; ++i) CPU_SET(processors[i], &some);
            ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
            expected = std::min(renderer::processorsThisThreadMayUse(), 4U);
            const Renderers renderers;
            ASSERT_TRUE(renderOutsideSVG(document, {}));
            ASSERT_EQ(renderers.given().size(), 1U);
            started = renderers.started().size();
            told = environmentVariable(renderers.given()[0], "RAYON_NUM_THREADS");
            std::error_code error;
            for (const auto& task : std::filesystem::directory_iterator(
                     "/proc/" + std::to_string(renderers.given()[0]) + "/task", error)) {
                (void)task;
                ++threads;
            }
        }).join();
        // Told how many its filters run on (where its environment can be read: a renderer may not
        // be read by other processes of the user), and running them, besides the thread that draws
        // the document (and any the libraries start).
        if (told) EXPECT_EQ(*told, std::to_string(expected));
        EXPECT_GE(threads, 1 + expected);
        // The renderer kept from a thread that may use another number of processors is not given it.
        EXPECT_EQ(started, expected == before ? 0U : 1U);
        before = expected;
    }
}

TEST_F(VectorRenderer, SeveralThreadsRenderAtOnce) {
    const std::vector<std::string> colours = {"#ff0000", "#00ff00", "#0000ff", "#ffff00",
                                              "#00ffff", "#ff00ff", "#ffffff", "#000000"};
    const Renderers renderers;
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
    EXPECT_LE(renderers.started().size(), 4U);
}

// An image of a document from outside keeps what it was drawn as: drawn ten times at one size it
// asks a renderer once (and its size once before), a part of that size is cut out of it, and
// another size is drawn anew. A drawing that failed for the document's own reasons is not asked
// for again; one stopped for other reasons is.
TEST_F(VectorRenderer, AnImageOfADocumentIsDrawnOncePerSize) {
    const Renderers renderers;
    const auto image = UIImage::fromSVGData(rendererInput(squareOf("#ff0000", 20, 10)));
    ASSERT_TRUE(image);
    const UIImagePixels first = image->rasterized(40, 20);
    ASSERT_EQ(first.colorAt(39, 19), (RGBA8{255, 0, 0, 255}));
    for (int i = 0; i < 9; ++i) EXPECT_EQ(image->rasterized(40, 20).argb, first.argb);
    EXPECT_EQ(image->withRenderingMode(UIImageRenderingMode::alwaysTemplate).rasterized(40, 20).argb, first.argb);
    EXPECT_EQ(renderers.started().size(), 1U);
    EXPECT_EQ(renderers.given().size(), 2U);
    const UIImagePixels part = image->rasterizedPart(40, 20, {10, 5, 4, 3});
    ASSERT_EQ(part.width, 4);
    EXPECT_EQ(part.colorAt(3, 2), (RGBA8{255, 0, 0, 255}));
    EXPECT_EQ(renderers.given().size(), 2U);
    EXPECT_EQ(image->rasterized(20, 10).colorAt(19, 9), (RGBA8{255, 0, 0, 255}));
    EXPECT_EQ(image->rasterized(20, 10).width, 20);
    EXPECT_EQ(renderers.given().size(), 3U);
    EXPECT_EQ(renderers.started().size(), 1U);

    const auto crashing = UIImage::fromSVGData(rendererInput(squareOf("#00ff00")));
    ASSERT_TRUE(crashing);
    {
        const Renderers killing({}, [](int pid) { kill(pid, SIGSEGV); });
        EXPECT_TRUE(crashing->rasterized(30, 20).isEmpty());
        EXPECT_TRUE(crashing->rasterized(30, 20).isEmpty());
        // In the renderer kept from its size, then in a new one; never again.
        EXPECT_EQ(killing.given().size(), 2U);
    }
    const auto stopped = UIImage::fromSVGData(rendererInput(squareOf("#0000ff")));
    ASSERT_TRUE(stopped);
    {
        const ScopedVectorRendererProgram none("");
        EXPECT_TRUE(stopped->rasterized(30, 20).isEmpty());
    }
    EXPECT_EQ(stopped->rasterized(30, 20).colorAt(29, 19), (RGBA8{0, 0, 255, 255}));
}

// While a draw of an image waits for its renderer, a draw of another size of it goes on, and a draw of
// the same size waits for the first and takes its bitmap rather than asking a renderer again.
TEST_F(VectorRenderer, AnImageDrawnAtOneSizeHoldsBackNoOtherSize) {
    const auto image = UIImage::fromSVGData(rendererInput(squareOf("#ff0000", 20, 10)));
    ASSERT_TRUE(image);
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false, released = false, otherDrawn = false;
    // The first document given to a renderer is held there until released.
    const Renderers renderers({}, [&](int) {
        std::unique_lock lock(mutex);
        if (held) return;
        held = true;
        changed.notify_all();
        changed.wait(lock, [&] { return released; });
    });
    UIImagePixels first, again, other;
    std::thread drawing([&] { first = image->rasterized(40, 20); });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return held; });
    }
    std::thread sameSize([&] { again = image->rasterized(40, 20); });
    std::thread otherSize([&] {
        other = image->rasterized(20, 10);
        const std::lock_guard lock(mutex);
        otherDrawn = true;
        changed.notify_all();
    });
    {
        // A draw that goes on ends within its own longest wait (30 s) whatever it meets; this bounds
        // only one held back behind the held draw, which would otherwise never end.
        std::unique_lock lock(mutex);
        EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds(60), [&] { return otherDrawn; }));
        released = true;
        changed.notify_all();
    }
    for (std::thread* thread : {&drawing, &sameSize, &otherSize}) thread->join();
    ASSERT_EQ(other.width, 20);
    EXPECT_EQ(other.colorAt(19, 9), (RGBA8{255, 0, 0, 255}));
    ASSERT_EQ(first.width, 40);
    EXPECT_EQ(first.colorAt(39, 19), (RGBA8{255, 0, 0, 255}));
    EXPECT_EQ(again.argb, first.argb);
    EXPECT_EQ(renderers.given().size(), 2U);
}

// Without the program, or with one that answers anything but what was asked, no document is drawn,
// and the program that asked holds nothing of what a false answer claims. Where the program is
// missing, it is told where it was looked for.
TEST_F(VectorRenderer, NoDocumentIsDrawnWithoutTheRendererOrFromAnotherAnswer) {
    const auto document = rendererInput(squareOf("#ff0000"));
    EXPECT_FALSE(missingVectorRendererProgram());
    {
        const ScopedVectorRendererProgram none("");
        VectorFailure failure{};
        EXPECT_FALSE(renderOutsideSVG(document, {}, {}, &failure));
        EXPECT_EQ(failure, VectorFailure::notInstalled);
        EXPECT_FALSE(UIImage::fromData(document));
        const auto lookedAt = missingVectorRendererProgram();
        ASSERT_TRUE(lookedAt);
        ASSERT_FALSE(lookedAt->empty());
        EXPECT_EQ(lookedAt->front(),
                  std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/VurizVectorRenderer");
    }
    {
        // One that never says it is ready is waited for no longer than the longest wait.
        const ScopedVectorRendererProgram echo("/bin/cat");
        EXPECT_FALSE(renderOutsideSVG(document, {}, {.maximumVectorWaitSeconds = 0.2}));
    }
    const TestSupport::TemporaryFolder folder("vector-renderer");
    const std::string liar = folder.pathString() + "/liar";
    {
        // Ready, then a reply that claims to hold a 16384 × 16384 bitmap.
        std::ofstream(liar) << "#!/usr/bin/python3\n"
                               "import os, struct\n"
                               "os.write(1, struct.pack('=I', 0x52565a52))\n"
                               "while True:\n"
                               "    request = os.read(0, 48)\n"
                               "    if len(request) < 48: break\n"
                               "    left = struct.unpack('=Q', request[40:48])[0]\n"
                               "    while left > 0: left -= len(os.read(0, left))\n"
                               "    os.write(1, struct.pack('=Iiddii', 0x52565a76, 0, 16384, 16384, 16384, 16384))\n";
    }
    std::filesystem::permissions(liar, std::filesystem::perms::owner_all);
    const ScopedVectorRendererProgram lying(liar);
    const Renderers renderers;
    const std::int64_t held = TestSupport::HeldBytes::peakOf([&] {
        EXPECT_FALSE(renderOutsideSVG(document, {}));
        EXPECT_FALSE(renderOutsideSVG(document, {.bitmapSize = std::pair{20, 20}}));
    });
    EXPECT_LT(held, 1024 * 1024);
    // Not trusted again once it has answered wrongly.
    EXPECT_EQ(renderers.started().size(), 2U);
}

// The renderer program started by a program whose own hard limits are lower than what the kit asks
// for (an address space of 240 MiB, 2 s of CPU time), which it inherits and cannot raise: it draws
// within them rather than failing to start.
TEST_F(VectorRenderer, TheRendererDrawsWithinTheProgramsOwnLowerLimits) {
    const std::string program =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/VurizVectorRenderer";
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit space{251'658'240, 251'658'240}, cpu{2, 2};
        if (setrlimit(RLIMIT_AS, &space) != 0 || setrlimit(RLIMIT_CPU, &cpu) != 0) _exit(70);
        dup2(ends[1], STDIN_FILENO);
        dup2(ends[1], STDOUT_FILENO);
        const std::string bytes = std::to_string(256 * 1024 * 1024 + 128 * 1024 * 1024);
        execl(program.c_str(), "VurizVectorRenderer", "--address-space", bytes.c_str(), "--cpu-seconds", "30",
              "--fonts", static_cast<char*>(nullptr));
        _exit(71);
    }
    close(ends[1]);
    const auto readAll = [&](void* into, std::size_t size) {
        auto* at = static_cast<char*>(into);
        while (size > 0) {
            const ssize_t got = read(ends[0], at, size);
            if (got <= 0) return false;
            at += got;
            size -= static_cast<std::size_t>(got);
        }
        return true;
    };
    renderer::Ready ready{.magic = 0};
    const bool isReady = readAll(&ready, sizeof ready) && ready.magic == renderer::kReadyMagic;
    EXPECT_TRUE(isReady);
    const std::string document =
        "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20'><text x='0' y='16'>Hg</text></svg>";
    const renderer::Request request{
        .width = 40, .height = 20, .maximumSide = 4096, .maximumPixels = 1 << 24, .documentBytes = document.size()};
    if (isReady) {
        EXPECT_EQ(send(ends[0], &request, sizeof request, MSG_NOSIGNAL), static_cast<ssize_t>(sizeof request));
        EXPECT_EQ(send(ends[0], document.data(), document.size(), MSG_NOSIGNAL), static_cast<ssize_t>(document.size()));
        renderer::Reply reply;
        EXPECT_TRUE(readAll(&reply, sizeof reply));
        EXPECT_EQ(reply.outcome, renderer::Outcome::drawn);
        std::vector<std::uint32_t> pixels(40 * 20);
        EXPECT_TRUE(readAll(pixels.data(), pixels.size() * sizeof(std::uint32_t)));
    }
    close(ends[0]);
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// A renderer is started with the limits the kit names, the address space it may hold at all and
// its CPU time over its life; each document then gets its own: CPU time a little past its budget,
// and the address space a new renderer would give it.
TEST_F(VectorRenderer, ARendererIsStartedWithItsLimitsAndEachDocumentWithItsOwn) {
    using Limit = std::pair<std::string, std::string>;  // soft, hard
    std::vector<std::pair<Limit, Limit>> seen;          // CPU time, address space
    const auto limitsOf = [&](int pid) {
        std::ifstream file("/proc/" + std::to_string(pid) + "/limits");
        Limit cpu, space;
        for (std::string line; std::getline(file, line);) {
            if (!line.starts_with("Max cpu time") && !line.starts_with("Max address space")) continue;
            std::istringstream fields(line.substr(25));
            Limit& limit = line.starts_with("Max cpu time") ? cpu : space;
            fields >> limit.first >> limit.second;
        }
        seen.emplace_back(cpu, space);
    };
    // Observed as each document is given, before it is sent: the limits before it.
    const Renderers renderers({}, limitsOf);
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(renderOutsideSVG(rendererInput(squareOf("#ff0000")), {}));
    ASSERT_EQ(seen.size(), 2U);
    // Each within this program's own hard limits, which a test run may be given lower (prlimit).
    const auto within = [](int resource, long long asked) {
        rlimit own{};
        EXPECT_EQ(getrlimit(resource, &own), 0);
        return std::to_string(own.rlim_max == RLIM_INFINITY ? asked
                                                            : std::min(asked, static_cast<long long>(own.rlim_max)));
    };
    const std::string lifetime = within(RLIMIT_CPU, 30);
    const std::string most = within(RLIMIT_AS, 256 * 1024 * 1024 + 128 * 1024 * 1024);
    EXPECT_EQ(seen[0].first, (Limit{lifetime, lifetime}));
    EXPECT_EQ(seen[0].second, (Limit{most, most}));
    EXPECT_EQ(seen[1].first, (Limit{"2", lifetime}));
    EXPECT_EQ(seen[1].second, (Limit{within(RLIMIT_AS, 256 * 1024 * 1024), most}));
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
TEST_F(VectorRenderer, TheRendererCanReadTheFontsAndNothingElse) {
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
TEST_F(VectorRenderer, TheRendererEndsAtASystemCallOfAnotherArchitecture) {
    if (const auto missing = TestSupport::missingI386SystemCalls()) GTEST_SKIP() << *missing;
    expectEndedByTheFilter("--foreign-call", "a system call of another architecture");
}

// So does one of x86-64's other ABI (x32), which reaches the filter on every x86-64 kernel.
TEST_F(VectorRenderer, TheRendererEndsAtASystemCallOfTheX32ABI) {
#if !defined(__x86_64__)
    GTEST_SKIP() << "x32 is an ABI of x86-64's";
#endif
    expectEndedByTheFilter("--x32-call", "a system call of the x32 ABI");
}

// Landlock restricts the thread that asks and those it starts later: with another thread still
// there, which would keep every right, the renderer does not go on.
TEST_F(VectorRenderer, TheRendererDoesNotGoOnWithAThreadThatKeepsItsRights) {
    const TestSupport::TemporaryFolder folder("vector-renderer-sandbox");
    const auto [said, status] = askTheProbe(folder.pathString(), "--thread-left");
    ASSERT_EQ(status, 0);
    if (said.at("landlock") != "yes") GTEST_SKIP() << "this kernel has no Landlock";
    EXPECT_EQ(said.at("take the rights away with a thread left"), "refused");
}

// The animation renderer may also receive the memory it draws frames into, on its standard input
// only, and map it to draw into, never as code; nor may it change its size under the kit's mapping,
// nor open any file, on a kernel with Landlock or without.
TEST_F(VectorRenderer, TheAnimationRendererReceivesMemoryOnItsInputAndMapsNoCode) {
    const TestSupport::TemporaryFolder folder("vector-renderer-sandbox");
    std::ofstream(folder.pathString() + "/outside.txt") << "not the renderer's";
    const auto [said, status] = askTheProbe(folder.pathString(), "--descriptors");
    ASSERT_EQ(status, 0);
    EXPECT_EQ(said.at("receive memory on its standard input"), "allowed");
    EXPECT_EQ(said.at("map the memory to draw into"), "allowed");
    if (said.at("seccomp") != "yes") GTEST_SKIP() << "this kernel has no seccomp: the renderer has its limits only";
    for (const char* refused : {"receive memory on another socket", "map the memory as code", "make the memory code",
                                "resize the memory", "open a file", "open a file by its older call"}) {
        EXPECT_EQ(said.at(refused), "refused") << refused;
    }
}

}  // namespace
}  // namespace UIKit::image
