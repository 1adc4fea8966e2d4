#include "image/renderer/RendererProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Dispatch/Cancellation.h"
#include "image/decoding/DecodeBudget.h"

namespace UIKit::image::renderer {
namespace {

// What the renderer's environment keeps of ours: where the user's fonts and fontconfig's settings
// and caches are, so that a document's text is drawn in the fonts it would be drawn in here.
constexpr const char* kPassedVariables[] = {
    "HOME",          "XDG_CONFIG_HOME", "XDG_CACHE_HOME",  "XDG_DATA_HOME",     "XDG_CONFIG_DIRS",
    "XDG_DATA_DIRS", "FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT"};

std::vector<std::string> rendererEnvironment(unsigned threads) {
    std::vector<std::string> environment;
    for (const char* name : kPassedVariables) {
        if (const char* value = std::getenv(name)) environment.push_back(std::string(name) + "=" + value);
    }
    environment.push_back("RAYON_NUM_THREADS=" + std::to_string(threads));
    return environment;
}

// The longest wait for a renderer that closed its end of the socket to end.
constexpr std::chrono::seconds kEndingWait{1};
// Without a process descriptor to wake the wait, the first and the longest pause between two looks
// at whether it has ended.
constexpr std::chrono::milliseconds kFirstEndingLook{1};
constexpr std::chrono::milliseconds kLongestEndingLook{50};

// Whether a process ended by `signal` ended at a fault of its own: a bad access or instruction, an
// abort (librsvg's panic, an allocation past its address space), a system call its filter refuses.
bool isCrash(int signal) {
    switch (signal) {
        case SIGSEGV:
        case SIGBUS:
        case SIGILL:
        case SIGFPE:
        case SIGABRT:
        case SIGSYS:
        case SIGTRAP:
            return true;
        default:
            return false;
    }
}

// Whether renderers are watched as on a kernel without process descriptors (tests).
std::atomic<bool> withoutProcessDescriptors{false};

std::uint64_t nextSerial() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1);
}

std::optional<CpuTime> cpuTimeOf(pid_t pid) {
    // A process's clock is found once (which asks the kernel whether the process is there) for the
    // looks that follow at it: a renderer's, one a frame.
    thread_local pid_t lastProcess = 0;
    thread_local clockid_t lastClock{};
    if (pid != lastProcess) {
        if (clock_getcpuclockid(pid, &lastClock) != 0) return std::nullopt;
        lastProcess = pid;
    }
    timespec time{};
    if (clock_gettime(lastClock, &time) != 0) return std::nullopt;
    return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

// Carries the conversation on until it is done, the renderer ends or answers wrongly, `budget` is
// spent, or the caller's deadline or cancellation comes. The renderer's CPU time (read at the start,
// when the budget was made) is looked at again no sooner than it could have spent what is left, and
// once more when its answer is whole (into `atAnswer`): an answer that took more than the budget is
// not taken.
Exchanged converse(int socket, pid_t pid, const RendererWatch& watch, const WaitLimits& limits, const CpuBudget& budget,
                   Conversation& conversation, std::optional<CpuTime>& atAnswer) {
    // The reading at the start was the first look.
    auto lookAt = watch.now() + budget.nextLook(budget.start());
    for (;;) {
        if (limits.cancellation && limits.cancellation->isCancelled()) return Exchanged::stopped;
        auto now = watch.now();
        if (now >= limits.deadline) return Exchanged::stopped;
        if (now >= lookAt) {
            const auto cpu = watch.cpuTime(pid);
            if (cpu && budget.spent(*cpu)) return Exchanged::spent;
            lookAt = now + (cpu ? budget.nextLook(*cpu) : kShortestLook);
        }
        // What is to be sent goes at once while the socket takes it; only what it cannot take yet
        // waits for room.
        if (conversation.wantsToSend()) conversation.send();
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(std::min(limits.deadline, lookAt) - now);
        pollfd watched[2] = {{socket, static_cast<short>(POLLIN | (conversation.wantsToSend() ? POLLOUT : 0)), 0},
                             {limits.cancelled, POLLIN, 0}};
        const int ready = poll(watched, limits.cancelled >= 0 ? 2 : 1,
                               static_cast<int>(std::clamp<long long>(wait.count(), 1, INT_MAX)));
        if (ready < 0 && errno != EINTR) return Exchanged::ended;
        if (ready <= 0) continue;
        if (limits.cancelled >= 0 && watched[1].revents != 0) return Exchanged::stopped;
        if (watched[0].revents & POLLOUT) conversation.send();
        if (!(watched[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        switch (conversation.receive()) {
            case Conversation::Heard::more:
                break;
            case Conversation::Heard::ended:
                return Exchanged::ended;
            case Conversation::Heard::refused:
                return Exchanged::refused;
            case Conversation::Heard::stopped:
                return Exchanged::stopped;
            case Conversation::Heard::done: {
                atAnswer = watch.cpuTime(pid);
                return atAnswer && budget.spent(*atAnswer) ? Exchanged::spent : Exchanged::answered;
            }
        }
    }
}

// Waits for the renderer to say it is ready.
class ReadyWait final : public Conversation {
public:
    explicit ReadyWait(int socket) : socket_(socket) {}
    bool wantsToSend() const override { return false; }
    void send() override {}
    Heard receive() override {
        const auto got = receiveSome(socket_, reinterpret_cast<std::uint8_t*>(&ready_) + got_, sizeof ready_ - got_);
        if (!got) return Heard::ended;
        got_ += *got;
        if (got_ < sizeof ready_) return Heard::more;
        return ready_.magic == kReadyMagic ? Heard::done : Heard::refused;
    }

private:
    int socket_;
    Ready ready_{.magic = 0};
    std::size_t got_ = 0;
};

// Sends a request and the document, and reads the reply and the pixels.
class DocumentExchange final : public Conversation {
public:
    DocumentExchange(int socket, const Request& request, std::span<const std::uint8_t> document,
                     const VectorRendering& rendering, const ImageDecoding::DecodeLimits& limits,
                     const RendererWatch& watch, Clock::time_point deadline, const std::function<void()>& sent)
        : socket_(socket),
          request_(request),
          document_(document),
          rendering_(rendering),
          limits_(limits),
          watch_(watch),
          deadline_(deadline),
          whenSent_(sent) {}

    bool wantsToSend() const override { return sent_ < requestBytes(); }

    void send() override {
        const auto* header = reinterpret_cast<const std::uint8_t*>(&request_);
        const bool inHeader = sent_ < sizeof request_;
        const std::uint8_t* from = inHeader ? header + sent_ : document_.data() + (sent_ - sizeof request_);
        const std::size_t length = inHeader ? sizeof request_ - sent_ : requestBytes() - sent_;
        const ssize_t put = ::send(socket_, from, length, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (put > 0) {
            sent_ += static_cast<std::size_t>(put);
            if (!wantsToSend() && whenSent_) whenSent_();
        } else if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            sent_ = requestBytes();  // the process stopped reading: what it answers tells the rest
        }
    }

    Heard receive() override {
        if (got_ < sizeof reply_) {
            const auto got =
                receiveSome(socket_, reinterpret_cast<std::uint8_t*>(&reply_) + got_, sizeof reply_ - got_);
            if (!got) return Heard::ended;
            got_ += *got;
            if (got_ < sizeof reply_) return Heard::more;
            // An answer before the whole document was sent is not one to a whole request.
            if (wantsToSend()) return Heard::refused;
            if (const auto taken = accept(); taken != Heard::more) return taken;
        } else {
            const std::size_t pixelsGot = got_ - sizeof reply_;
            const auto got =
                receiveSome(socket_, reinterpret_cast<std::uint8_t*>(result_->pixels.argb.data()) + pixelsGot,
                            pixelBytes() - pixelsGot);
            if (!got) return Heard::ended;
            got_ += *got;
        }
        return got_ - sizeof reply_ == pixelBytes() ? Heard::done : Heard::more;
    }

    std::optional<RenderedVector>& result() { return result_; }

private:
    std::size_t requestBytes() const { return sizeof request_ + document_.size(); }
    std::size_t pixelBytes() const { return result_ ? result_->pixels.argb.size() * sizeof(std::uint32_t) : 0; }

    // Checks the reply against the request before its pixels are read: the outcome asked for, the
    // document's size, and the pixels' size; makes room for the pixels. A document drawn at its own
    // size waits for room among the process's decodes, within the caller's deadline.
    Heard accept() {
        if (reply_.magic != kReplyMagic) return Heard::refused;
        const double width = reply_.documentWidth, height = reply_.documentHeight;
        const bool sized = std::isfinite(width) && std::isfinite(height) && width > 0 && height > 0;
        switch (reply_.outcome) {
            case Outcome::drawn:
            case Outcome::sized:
                if (!sized) return Heard::refused;
                break;
            case Outcome::notADocument:
            case Outcome::tooLarge:
            case Outcome::failed:
                // The document did not render; the renderer answered as asked.
                return reply_.width == 0 && reply_.height == 0 ? Heard::done : Heard::refused;
        }
        result_ = RenderedVector{.documentSize = {width, height}};
        if (rendering_.sizeOnly) return reply_.outcome == Outcome::sized ? Heard::done : Heard::refused;
        if (reply_.outcome != Outcome::drawn) return Heard::refused;
        std::pair<int, int> expected;
        if (rendering_.part) {
            expected = {rendering_.part->width, rendering_.part->height};
        } else if (rendering_.bitmapSize) {
            expected = *rendering_.bitmapSize;
        } else {
            const double w = std::ceil(width), h = std::ceil(height);
            if (w > limits_.maximumVectorSide || h > limits_.maximumVectorSide ||
                w * h > static_cast<double>(limits_.maximumVectorPixels)) {
                return Heard::refused;
            }
            expected = {static_cast<int>(w), static_cast<int>(h)};
        }
        if (reply_.width != expected.first || reply_.height != expected.second) return Heard::refused;
        if (!rendering_.bitmapSize) {
            const auto left = deadline_ - watch_.now();
            auto place = ImageDecoding::detail::DecodeRoom::shared().enter(
                ImageDecoding::detail::bitmapBytes(expected.first, expected.second), limits_.cancellation,
                std::chrono::steady_clock::now() + std::max(left, Clock::duration::zero()));
            if (!place) return Heard::stopped;
            room_.emplace(std::move(*place));
        }
        result_->pixels = UIImagePixels::transparent(expected.first, expected.second);
        return Heard::more;
    }

    int socket_;
    Request request_;
    std::span<const std::uint8_t> document_;
    const VectorRendering& rendering_;
    const ImageDecoding::DecodeLimits& limits_;
    const RendererWatch& watch_;
    Clock::time_point deadline_;
    const std::function<void()>& whenSent_;
    Reply reply_;
    std::size_t sent_ = 0;
    std::size_t got_ = 0;
    std::optional<RenderedVector> result_;
    std::optional<ImageDecoding::detail::DecodeRoom::Place> room_;
};

}  // namespace

std::optional<std::size_t> receiveSome(int socket, void* into, std::size_t wanted) {
    const ssize_t got = recv(socket, into, wanted, MSG_DONTWAIT);
    if (got > 0) return static_cast<std::size_t>(got);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return 0;
    return std::nullopt;
}

RendererWatch RendererWatch::system() {
    return {.now = [] { return Clock::now(); }, .cpuTime = cpuTimeOf};
}

std::unique_ptr<RendererProcess> RendererProcess::start(const std::string& path, const Needs& needs,
                                                        const ProcessAllowance& allowance, unsigned threads,
                                                        std::span<const std::uint8_t> rest) {
    std::vector<std::string> arguments{std::string(kProgramName), std::string(kAddressSpaceArgument),
                                       std::to_string(allowance.mostAddressSpaceBytes),
                                       std::string(kCpuSecondsArgument), std::to_string(allowance.lifetimeCpuSeconds)};
    if (needs.fonts) arguments.emplace_back(kFontsArgument);
    if (needs.pictures) arguments.emplace_back(kPicturesArgument);
    const std::vector<std::string> environment = rendererEnvironment(threads);
    std::vector<char*> argv, envp;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    for (const auto& variable : environment) envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);

    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return nullptr;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    // The socket is its standard input and output, nothing is its standard error, and it has no
    // other descriptor of ours.
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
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
    close(ends[1]);
    if (error != 0) {
        close(ends[0]);
        return nullptr;
    }
    return std::unique_ptr<RendererProcess>(new RendererProcess(path, pid, ends[0], needs, allowance, threads, rest));
}

RendererProcess::RendererProcess(std::string program, pid_t pid, int socket, const Needs& needs,
                                 const ProcessAllowance& allowance, unsigned threads,
                                 std::span<const std::uint8_t> rest)
    : program_(std::move(program)),
      serial_(nextSerial()),
      pid_(pid),
      socket_(socket),
      pidfd_(withoutProcessDescriptors ? -1 : static_cast<int>(syscall(SYS_pidfd_open, pid, 0))),
      statm_(open(("/proc/" + std::to_string(pid) + "/statm").c_str(), O_RDONLY | O_CLOEXEC)),
      needs_(needs),
      allowance_(allowance),
      threads_(threads),
      restRequest_(rest.begin(), rest.end()) {}

RendererProcess::~RendererProcess() {
    if (pid_ > 0 && !waitedFor_) {
        if (pidfd_ >= 0) {
            syscall(SYS_pidfd_send_signal, pidfd_, SIGKILL, nullptr, 0);
        } else {
            kill(pid_, SIGKILL);
        }
        while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {}
    }
    if (pidfd_ >= 0) close(pidfd_);
    if (statm_ >= 0) close(statm_);
    if (socket_ >= 0) close(socket_);
}

void RendererProcess::abandon() { pid_ = -1; }

bool RendererProcess::waitUntilReady(const WaitLimits& limits, const RendererWatch& watch) {
    ReadyWait wait(socket_);
    // Its start is charged to no document: its CPU time from its first instruction.
    const CpuBudget start(kMostStartCpu, CpuTime::zero(), threads_ + 1);
    if (converse(socket_, pid_, watch, limits, start, wait, cpuAtRest_) != Exchanged::answered) return false;
    readySpace_ = restSpace_ = addressSpace();
    return true;
}

Exchanged RendererProcess::draw(const Request& request, std::span<const std::uint8_t> document,
                                const VectorRendering& rendering, const ImageDecoding::DecodeLimits& decodeLimits,
                                const WaitLimits& limits, CpuTime budget, const RendererWatch& watch,
                                std::optional<RenderedVector>& out, const std::function<void()>& sent) {
    DocumentExchange exchanged(socket_, request, document, rendering, decodeLimits, watch, limits.deadline, sent);
    const Exchanged how = exchange(exchanged, limits, budget, watch);
    if (how == Exchanged::answered) out = std::move(exchanged.result());
    return how;
}

Exchanged RendererProcess::exchange(Conversation& conversation, const WaitLimits& limits, CpuTime budget,
                                    const RendererWatch& watch) {
    cpuAtRest_.reset();
    const auto used = cpuTime(watch);
    if (!used) return Exchanged::ended;
    // The kernel ends the process a little past the request's budget, should the looks below not
    // come in time (this program stopped, or gone): its soft CPU limit, which the process itself
    // cannot change. In whole seconds, so a limit set for an earlier request that lies past this
    // one's budget by less than a second more is kept: requests of a few milliseconds (an
    // animation's frames) set it about once a second.
    const auto cpuSeconds = static_cast<rlim_t>(documentCpuLimitSeconds(*used, budget, allowance_.lifetimeCpuSeconds));
    if (!cpuLimit_ || *cpuLimit_ < cpuSeconds || *cpuLimit_ > cpuSeconds + 1) {
        const rlimit cpu{cpuSeconds, static_cast<rlim_t>(allowance_.lifetimeCpuSeconds)};
        cpuLimit_ = prlimit(pid_, RLIMIT_CPU, &cpu, nullptr) == 0 ? std::optional(cpuSeconds) : std::nullopt;
    }
    // The room for its drawing a new renderer would give the request, whatever the requests before
    // left mapped.
    const auto space =
        static_cast<rlim_t>(restSpace_ && readySpace_ ? documentAddressSpace(allowance_, *readySpace_, *restSpace_)
                                                      : allowance_.addressSpaceBytes);
    if (addressSpaceLimit_ != space) {
        const rlimit bytes{space, static_cast<rlim_t>(allowance_.mostAddressSpaceBytes)};
        addressSpaceLimit_ = prlimit(pid_, RLIMIT_AS, &bytes, nullptr) == 0 ? std::optional(space) : std::nullopt;
    }
    // Its threads and the thread that asks them.
    const CpuBudget watched(budget, *used, threads_ + 1);
    Exchanged how = converse(socket_, pid_, watch, limits, watched, conversation, cpuAtRest_);
    if (how == Exchanged::ended) how = whyItEnded(limits, watch, watched);
    if (how != Exchanged::answered) cpuAtRest_.reset();
    if (how == Exchanged::answered) {
        ++documents_;
        restSpace_ = addressSpace();
    }
    return how;
}

Exchanged RendererProcess::whyItEnded(const WaitLimits& limits, const RendererWatch& watch, const CpuBudget& budget) {
    // A process closes its descriptors on its way out, a moment before it has ended; one that has
    // not ended after `kEndingWait` cannot tell why it stopped answering. Both waits are measured
    // on the watch's clock.
    const auto until = watch.now() + kEndingWait;
    // Without a process descriptor (an older kernel) nothing wakes this thread when it ends: it is
    // looked at again, a little longer apart each time.
    auto pause = kFirstEndingLook;
    for (;;) {
        if (limits.cancellation && limits.cancellation->isCancelled()) return Exchanged::stopped;
        siginfo_t end{};
        if (waitid(P_PID, static_cast<id_t>(pid_), &end, WEXITED | WNOHANG | WNOWAIT) != 0) {
            if (errno == EINTR) continue;
            // Not a child to wait for (the kernel takes ended children at once where this program
            // ignores SIGCHLD): its end cannot be told, and its id may name another process now.
            waitedFor_ = true;
            return Exchanged::ended;
        }
        if (end.si_pid == pid_) break;
        const auto now = watch.now();
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(limits.deadline - now);
        if (left <= std::chrono::milliseconds::zero()) return Exchanged::stopped;
        auto wait = std::min(left, std::chrono::ceil<std::chrono::milliseconds>(until - now));
        if (wait <= std::chrono::milliseconds::zero()) return Exchanged::ended;
        if (pidfd_ < 0) {
            wait = std::min(wait, pause);
            pause = std::min(pause * 2, kLongestEndingLook);
        }
        pollfd watched[2] = {{pidfd_, POLLIN, 0}, {limits.cancelled, POLLIN, 0}};
        const int ready =
            poll(watched, limits.cancelled >= 0 ? 2 : 1, static_cast<int>(std::min<long long>(wait.count(), INT_MAX)));
        if (ready < 0 && errno != EINTR) return Exchanged::ended;
        if (ready > 0 && limits.cancelled >= 0 && watched[1].revents != 0) return Exchanged::stopped;
    }
    // Its CPU time is read while it can be: until it is waited for.
    const auto cpu = watch.cpuTime(pid_);
    siginfo_t end{};
    int waited = 0;
    while ((waited = waitid(P_PID, static_cast<id_t>(pid_), &end, WEXITED | WNOHANG)) != 0 && errno == EINTR) {}
    waitedFor_ = true;
    // Taken by another wait of this program's meanwhile: how it ended cannot be told.
    if (waited != 0 || end.si_pid != pid_) return Exchanged::ended;
    if (cpu && budget.spent(*cpu)) return Exchanged::spent;
    if (end.si_code != CLD_KILLED && end.si_code != CLD_DUMPED) return Exchanged::ended;
    // The kernel's own CPU limit lies past the document's budget.
    if (end.si_status == SIGXCPU) return Exchanged::spent;
    return isCrash(end.si_status) ? Exchanged::crashed : Exchanged::ended;
}

void watchRenderersWithoutProcessDescriptorsForTesting(bool without) { withoutProcessDescriptors = without; }

bool RendererProcess::rest() {
    if (restRequest_.empty()) return true;
    // Its socket holds nothing of ours while it is idle: the few bytes go at once, or not at all.
    const ssize_t put = ::send(socket_, restRequest_.data(), restRequest_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    return put == static_cast<ssize_t>(restRequest_.size());
}

bool RendererProcess::endedWhileIdle() const {
    pollfd watched{socket_, POLLIN, 0};
    return poll(&watched, 1, 0) != 0;
}

std::optional<std::int64_t> RendererProcess::addressSpace() const {
    if (waitedFor_) return std::nullopt;
    char text[64];
    const ssize_t length = statm_ < 0 ? -1 : pread(statm_, text, sizeof text - 1, 0);
    if (length <= 0) return std::nullopt;
    text[length] = '\0';
    char* end = nullptr;
    const long long pages = std::strtoll(text, &end, 10);
    if (end == text || pages < 0) return std::nullopt;
    return static_cast<std::int64_t>(pages) * sysconf(_SC_PAGESIZE);
}

}  // namespace UIKit::image::renderer
