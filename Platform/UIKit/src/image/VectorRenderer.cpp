#include "image/VectorRenderer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Dispatch/Cancellation.h"
#include "decoding/DecodeBudget.h"
#include "image/Codec.h"
#include "image/SvgDocument.h"
#include "image/VectorRendererProtocol.h"

namespace UIKit::image {
namespace {

namespace protocol = renderer;
using Clock = std::chrono::steady_clock;

// Renderer processes at once; more renders wait for one to end.
constexpr std::int64_t kMostRenderersAtOnce = 4;
// Threads librsvg's filters run on in one renderer: each costs the process its stack of address
// space, and the process shares the machine with the program that started it.
constexpr unsigned kMostRendererThreads = 4;
// What the renderer's environment keeps of ours: where the user's fonts and fontconfig's settings
// and caches are, so that a document's text is drawn in the fonts it would be drawn in here.
constexpr const char* kPassedVariables[] = {
    "HOME",          "XDG_CONFIG_HOME", "XDG_CACHE_HOME",  "XDG_DATA_HOME",     "XDG_CONFIG_DIRS",
    "XDG_DATA_DIRS", "FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT"};

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

struct ProgramState {
    std::mutex mutex;
    std::optional<std::string> overridden;
    std::function<void(int)> startObserver;
    bool reportedMissing = false;
};

ProgramState& programState() {
    static ProgramState* const state = new ProgramState;
    return *state;
}

bool isExecutableFile(const std::string& path) {
    struct stat info{};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The program beside the running one, else in the app's Helpers folder: the running program's
// folder when it is the app's, two folders above it when it is an app extension's.
std::string installedProgram() {
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    if (length <= 0 || static_cast<std::size_t>(length) == sizeof buffer) return {};
    const std::string executable(buffer, static_cast<std::size_t>(length));
    const std::string folder = executable.substr(0, executable.rfind('/'));
    const std::string name(protocol::kProgramName);
    std::vector<std::string> candidates{folder + "/" + name};
    const auto parentOf = [](const std::string& path) { return path.substr(0, path.rfind('/')); };
    if (folder.ends_with(".app")) candidates.push_back(folder + "/Helpers/" + name);
    if (folder.ends_with(".appex") && parentOf(folder).ends_with("/PlugIns")) {
        candidates.push_back(parentOf(parentOf(folder)) + "/Helpers/" + name);
    }
    for (const auto& candidate : candidates) {
        if (isExecutableFile(candidate)) return candidate;
    }
    return {};
}

// The program to start; empty when there is none (said once on standard error).
std::string program() {
    static const std::string installed = installedProgram();
    ProgramState& state = programState();
    const std::lock_guard lock(state.mutex);
    const std::string chosen = state.overridden.value_or(installed);
    if (chosen.empty() && !state.reportedMissing) {
        state.reportedMissing = true;
        std::cerr << "UIKit: the vector renderer program (" << protocol::kProgramName
                  << ") is neither beside this program nor in the app's Helpers folder: SVG documents from "
                     "outside are not drawn\n";
    }
    return chosen;
}

std::vector<std::string> rendererEnvironment() {
    std::vector<std::string> environment;
    for (const char* name : kPassedVariables) {
        if (const char* value = std::getenv(name)) environment.push_back(std::string(name) + "=" + value);
    }
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1U, kMostRendererThreads);
    environment.push_back("RAYON_NUM_THREADS=" + std::to_string(threads));
    return environment;
}

// A started renderer process, ended and waited for when it goes (ending one that has already
// exited does nothing: it is ours to wait for until then, so its id cannot name another process).
class RendererProcess {
public:
    static std::unique_ptr<RendererProcess> start(const std::string& path, int socket,
                                                  const ImageDecoding::DecodeLimits& limits) {
        const long long cpuSeconds = std::max(1LL, static_cast<long long>(std::ceil(2 * limits.maximumVectorSeconds)));
        std::vector<std::string> arguments{std::string(protocol::kProgramName), "--address-space",
                                           std::to_string(limits.maximumVectorRendererBytes), "--cpu-seconds",
                                           std::to_string(cpuSeconds)};
        const std::vector<std::string> environment = rendererEnvironment();
        std::vector<char*> argv, envp;
        for (auto& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        for (const auto& variable : environment) envp.push_back(const_cast<char*>(variable.c_str()));
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawnattr_t attributes;
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
        // The socket is its standard input and output, nothing is its standard error, and it has no
        // other descriptor of ours.
        posix_spawn_file_actions_adddup2(&actions, socket, STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, socket, STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
        // Signals as a new program has them, whatever this one blocks or ignores.
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &all);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        pid_t pid = -1;
        const int error = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        if (error != 0) return nullptr;
        return std::unique_ptr<RendererProcess>(new RendererProcess(pid));
    }

    RendererProcess(const RendererProcess&) = delete;
    RendererProcess& operator=(const RendererProcess&) = delete;
    ~RendererProcess() {
        if (pidfd_.get() >= 0) {
            syscall(SYS_pidfd_send_signal, pidfd_.get(), SIGKILL, nullptr, 0);
        } else {
            kill(pid_, SIGKILL);
        }
        while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {}
    }

    pid_t id() const { return pid_; }

private:
    explicit RendererProcess(pid_t pid) : pid_(pid), pidfd_(static_cast<int>(syscall(SYS_pidfd_open, pid, 0))) {}

    pid_t pid_;
    Descriptor pidfd_;
};

// Sends the request and the document, and reads the reply and the pixels, until the reply is whole,
// the process closes its end, the time is up or the caller cancels.
class Exchange {
public:
    Exchange(int socket, std::span<const std::uint8_t> document, const VectorRendering& rendering,
             const ImageDecoding::DecodeLimits& limits)
        : socket_(socket), document_(document), rendering_(rendering), limits_(limits) {
        if (rendering.sizeOnly) {
            request_.width = request_.height = -1;
        } else if (rendering.bitmapSize) {
            request_.width = rendering.bitmapSize->first;
            request_.height = rendering.bitmapSize->second;
            if (rendering.part) {
                request_.partX = rendering.part->x;
                request_.partY = rendering.part->y;
                request_.partWidth = rendering.part->width;
                request_.partHeight = rendering.part->height;
            }
        }
        request_.maximumSide = limits.maximumVectorSide;
        request_.maximumPixels = limits.maximumVectorPixels;
        request_.documentBytes = document.size();
    }

    std::optional<RenderedVector> run(Clock::time_point deadline, int cancelled) {
        while (!finished_) {
            if (limits_.cancellation && limits_.cancellation->isCancelled()) return std::nullopt;
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return std::nullopt;
            pollfd watched[2] = {{socket_, static_cast<short>(POLLIN | (sent_ < requestBytes() ? POLLOUT : 0)), 0},
                                 {cancelled, POLLIN, 0}};
            const int ready =
                poll(watched, cancelled >= 0 ? 2 : 1, static_cast<int>(std::min<long long>(left, INT_MAX)));
            if (ready < 0 && errno != EINTR) return std::nullopt;
            if (ready <= 0) continue;
            if (cancelled >= 0 && watched[1].revents != 0) return std::nullopt;
            if (watched[0].revents & POLLOUT) send();
            if (watched[0].revents & (POLLIN | POLLHUP | POLLERR)) {
                const auto waited = receive();
                if (!waited) return std::nullopt;
                deadline += *waited;
            }
        }
        return std::move(result_);
    }

private:
    std::size_t requestBytes() const { return sizeof request_ + document_.size(); }

    void send() {
        const auto* header = reinterpret_cast<const std::uint8_t*>(&request_);
        const bool inHeader = sent_ < sizeof request_;
        const std::uint8_t* from = inHeader ? header + sent_ : document_.data() + (sent_ - sizeof request_);
        const std::size_t length = inHeader ? sizeof request_ - sent_ : requestBytes() - sent_;
        const ssize_t put = ::send(socket_, from, length, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (put > 0) {
            sent_ += static_cast<std::size_t>(put);
        } else if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            sent_ = requestBytes();  // the process stopped reading: what it answers tells the rest
        }
    }

    // Reads what has come; none when the exchange failed, else the time spent waiting for room
    // among the process's decodes (which the renderer's time does not count).
    std::optional<Clock::duration> receive() {
        std::uint8_t* into = nullptr;
        std::size_t wanted = 0;
        if (got_ < sizeof reply_) {
            into = reinterpret_cast<std::uint8_t*>(&reply_) + got_;
            wanted = sizeof reply_ - got_;
        } else {
            const std::size_t pixelsGot = got_ - sizeof reply_;
            into = reinterpret_cast<std::uint8_t*>(result_->pixels.argb.data()) + pixelsGot;
            wanted = result_->pixels.argb.size() * sizeof(std::uint32_t) - pixelsGot;
        }
        const ssize_t got = recv(socket_, into, wanted, MSG_DONTWAIT);
        if (got == 0) return std::nullopt;  // ended before its reply was whole
        if (got < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return Clock::duration::zero();
            return std::nullopt;
        }
        got_ += static_cast<std::size_t>(got);
        Clock::duration waited = Clock::duration::zero();
        if (got_ == sizeof reply_) {
            const auto started = Clock::now();
            if (!accept()) return std::nullopt;
            waited = Clock::now() - started;
        }
        if (got_ >= sizeof reply_ && result_ &&
            got_ - sizeof reply_ == result_->pixels.argb.size() * sizeof(std::uint32_t)) {
            finished_ = true;
        }
        return waited;
    }

    // Checks the reply against the request before its pixels are read: the outcome asked for, the
    // document's size, and the pixels' size; makes room for the pixels.
    bool accept() {
        if (reply_.magic != protocol::kReplyMagic) return false;
        const double width = reply_.documentWidth, height = reply_.documentHeight;
        if (!(std::isfinite(width) && std::isfinite(height) && width > 0 && height > 0)) return false;
        result_ = RenderedVector{.documentSize = {width, height}};
        if (rendering_.sizeOnly) return reply_.outcome == protocol::Outcome::sized;
        if (reply_.outcome != protocol::Outcome::drawn) return false;
        std::pair<int, int> expected;
        if (rendering_.part) {
            expected = {rendering_.part->width, rendering_.part->height};
        } else if (rendering_.bitmapSize) {
            expected = *rendering_.bitmapSize;
        } else {
            const double w = std::ceil(width), h = std::ceil(height);
            if (w > limits_.maximumVectorSide || h > limits_.maximumVectorSide ||
                w * h > static_cast<double>(limits_.maximumVectorPixels)) {
                return false;
            }
            expected = {static_cast<int>(w), static_cast<int>(h)};
        }
        if (reply_.width != expected.first || reply_.height != expected.second) return false;
        if (!rendering_.bitmapSize) {
            // A document drawn at its own size is held among the process's decodes, as a decoded
            // picture is.
            auto place = ImageDecoding::detail::DecodeRoom::shared().enter(
                ImageDecoding::detail::bitmapBytes(expected.first, expected.second), limits_.cancellation);
            if (!place) return false;
            room_.emplace(std::move(*place));
        }
        result_->pixels = UIImagePixels::transparent(expected.first, expected.second);
        return true;
    }

    int socket_;
    std::span<const std::uint8_t> document_;
    const VectorRendering& rendering_;
    const ImageDecoding::DecodeLimits& limits_;
    protocol::Request request_;
    protocol::Reply reply_;
    std::size_t sent_ = 0;
    std::size_t got_ = 0;
    bool finished_ = false;
    std::optional<RenderedVector> result_;
    std::optional<ImageDecoding::detail::DecodeRoom::Place> room_;
};

bool validRendering(const VectorRendering& rendering) {
    if (rendering.sizeOnly) return !rendering.bitmapSize && !rendering.part;
    if (!rendering.bitmapSize) return !rendering.part;
    const auto [width, height] = *rendering.bitmapSize;
    if (width <= 0 || height <= 0) return false;
    if (!rendering.part) return true;
    const UIImagePixelRect& part = *rendering.part;
    return part.x >= 0 && part.y >= 0 && part.width > 0 && part.height > 0 && part.x <= width - part.width &&
           part.y <= height - part.height;
}

}  // namespace

std::optional<RenderedVector> renderOutsideSVG(std::span<const std::uint8_t> document, const VectorRendering& rendering,
                                               const ImageDecoding::DecodeLimits& limits) {
    if (document.empty() || document.size() > kMostSvgBytes || !validRendering(rendering)) return std::nullopt;
    if (!(limits.maximumVectorSeconds > 0) || limits.maximumVectorRendererBytes <= 0) return std::nullopt;
    if (limits.cancellation && limits.cancellation->isCancelled()) return std::nullopt;
    const std::string path = program();
    if (path.empty()) return std::nullopt;
    static ImageDecoding::detail::DecodeRoom renderers(kMostRenderersAtOnce);
    const auto place = renderers.enter(1, limits.cancellation);
    if (!place) return std::nullopt;

    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return std::nullopt;
    const Descriptor ours(ends[0]);
    std::unique_ptr<RendererProcess> process;
    {
        const Descriptor theirs(ends[1]);
        process = RendererProcess::start(path, theirs.get(), limits);
    }
    if (!process) return std::nullopt;
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                                             std::min(limits.maximumVectorSeconds, 24.0 * 60 * 60)));
    {
        std::function<void(int)> observer;
        {
            const std::lock_guard lock(programState().mutex);
            observer = programState().startObserver;
        }
        if (observer) observer(process->id());
    }
    // The caller's cancellation wakes the wait through a descriptor it makes readable; the handler
    // keeps the descriptor open for as long as it may run.
    std::shared_ptr<Descriptor> cancelled;
    Dispatch::CancellationRegistration registration;
    if (limits.cancellation && limits.cancellation->canBeCancelled()) {
        cancelled = std::make_shared<Descriptor>(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
        if (cancelled->get() < 0) return std::nullopt;
        registration = limits.cancellation->onCancel([cancelled] {
            const std::uint64_t one = 1;
            (void)!write(cancelled->get(), &one, sizeof one);
        });
    }
    Exchange exchange(ours.get(), document, rendering, limits);
    return exchange.run(deadline, cancelled ? cancelled->get() : -1);
}

ScopedVectorRendererProgram::ScopedVectorRendererProgram(std::string program) {
    const std::lock_guard lock(programState().mutex);
    previous_ = std::exchange(programState().overridden, std::move(program));
}

ScopedVectorRendererProgram::~ScopedVectorRendererProgram() {
    const std::lock_guard lock(programState().mutex);
    programState().overridden = std::move(previous_);
}

void setVectorRendererStartObserverForTesting(std::function<void(int processId)> observer) {
    const std::lock_guard lock(programState().mutex);
    programState().startObserver = std::move(observer);
}

}  // namespace UIKit::image
