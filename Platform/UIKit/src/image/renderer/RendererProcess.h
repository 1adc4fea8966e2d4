// One vector renderer process (renderer/main.cpp) as the kit holds it: started without a shell with
// a socket for its standard input and output and nothing else of the program's, told what to set
// up and what it may take (RendererBudget.h), then given documents one at a time. Each wait on it
// (for it to be ready, for a document's answer) ends at the caller's deadline or cancellation, or
// once it has spent the CPU time it was given; it is then ended, as it is when dropped, and always
// waited for. The clocks it is watched by are given to each wait (tests replace them).
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "UIKit/ImageDecoding.h"
#include "image/VectorRenderer.h"
#include "image/VectorRendererProtocol.h"
#include "image/renderer/RendererBudget.h"
#include "image/renderer/SharedMemory.h"

namespace UIKit::image::renderer {

using Clock = std::chrono::steady_clock;

// The clocks a renderer is watched by: the wall clock, and a process's CPU time (its threads'
// together), none when it cannot be read.
struct RendererWatch {
    std::function<Clock::time_point()> now;
    std::function<std::optional<CpuTime>(pid_t)> cpuTime;
    // Returns the real clocks.
    static RendererWatch system();
};

// What ends a wait on a renderer besides its answer: the caller's deadline (on the watch's wall
// clock) and cancellation (a descriptor that becomes readable, or none).
struct WaitLimits {
    Clock::time_point deadline;
    int cancelled = -1;
    const Dispatch::CancellationToken* cancellation = nullptr;
};

// How a document's exchange with a renderer ended.
enum class Exchanged {
    answered,  // its answer came whole and was taken; the renderer may draw another
    refused,   // it answered, but not what was asked: the renderer is not to be trusted again
    crashed,   // the renderer ended at a fault of its own while drawing (a crash signal)
    ended,     // the renderer ended before its answer was whole for another cause (a kill the kit
               // did not send, the kernel's out-of-memory killer), or for one that cannot be told
    spent,     // the document spent its CPU time, seen while it was drawn or once the renderer ended
    stopped,   // the caller's deadline or cancellation came first
};

// What is said on a renderer's socket for one request, a step at a time: what is to be sent, and
// what came (the reply, and what follows it).
class Conversation {
public:
    enum class Heard { more, done, ended, refused, stopped };
    virtual ~Conversation() = default;
    virtual bool wantsToSend() const = 0;
    virtual void send() = 0;
    virtual Heard receive() = 0;
};

// Reads what came on `socket` into `into` (`wanted` bytes at most): the bytes read, 0 for none yet,
// none when the socket closed or failed.
std::optional<std::size_t> receiveSome(int socket, void* into, std::size_t wanted);

class RendererProcess {
public:
    // Starts the program at `path` set up for `needs`, with `allowance`, its threads' pool at
    // `threads`, asked to rest by `rest` (none: not asked); none when it cannot be started.
    static std::unique_ptr<RendererProcess> start(const std::string& path, const Needs& needs,
                                                  const ProcessAllowance& allowance, unsigned threads,
                                                  std::span<const std::uint8_t> rest = {});
    RendererProcess(const RendererProcess&) = delete;
    RendererProcess& operator=(const RendererProcess&) = delete;
    // Ends the process and waits for it (ending one that has exited does nothing: it is ours to wait
    // for until then, so its id cannot name another process).
    ~RendererProcess();

    // Waits until the process says it is ready, within `limits` and the CPU time a start may take.
    bool waitUntilReady(const WaitLimits& limits, const RendererWatch& watch);
    // Sends the document with `request` and reads the answer into `out` (the pixels checked against
    // what was asked before they are allocated), within `limits` and `budget` of its CPU time
    // (counted from the send). A renderer that ends before its answer is whole is waited for, within
    // `limits`, and how it ended tells what became of the document (the kit sends no kill while a
    // document is drawn). `sent`, when given, is called once the whole request is on the socket.
    Exchanged draw(const Request& request, std::span<const std::uint8_t> document, const VectorRendering& rendering,
                   const ImageDecoding::DecodeLimits& decodeLimits, const WaitLimits& limits, CpuTime budget,
                   const RendererWatch& watch, std::optional<RenderedVector>& out,
                   const std::function<void()>& sent = {});

    // Carries one request and its answer on, `conversation`, within `limits` and `budget` of its CPU
    // time (counted from the request), its limits for a document set as for `draw`.
    Exchanged exchange(Conversation& conversation, const WaitLimits& limits, CpuTime budget,
                       const RendererWatch& watch);

    // Returns whether it ended, or said something unasked, since its last answer: it is not to be
    // given a document.
    bool endedWhileIdle() const;
    // Whether it is asked to rest once idle for a while.
    bool rests() const { return !restRequest_.empty(); }
    // Asks it, idle, to give the memory its documents left back to the system (it answers nothing);
    // false when the request could not be written whole: it is not to be given a document.
    bool rest();
    // Returns its CPU time so far, as `watch` reads it; none when it cannot be read.
    std::optional<CpuTime> cpuTime(const RendererWatch& watch) const {
        if (waitedFor_) return std::nullopt;
        return watch.cpuTime(pid_);
    }
    // Returns its CPU time as read when it last answered (it has been idle since); none when it has
    // not answered since it was last given a request.
    std::optional<CpuTime> cpuTimeAtRest() const { return cpuAtRest_; }
    // Returns the bytes of address space it holds; none when they cannot be read.
    std::optional<std::int64_t> addressSpace() const;
    // Lets the process go without ending it or waiting for it: it is not this process's child (a
    // copy of the kit's state in a forked process).
    void abandon();

    pid_t id() const { return pid_; }
    // A number no other renderer of this program has had (a process id may be given again).
    std::uint64_t serial() const { return serial_; }
    // The socket its requests go out on and its answers come in by.
    int socket() const { return socket_; }
    // The memory it draws into that this program shares with it, if any.
    SharedMemory* sharedMemory() const { return shared_.get(); }
    void setSharedMemory(std::unique_ptr<SharedMemory> memory) { shared_ = std::move(memory); }
    // The program it runs.
    const std::string& program() const { return program_; }
    const Needs& needs() const { return needs_; }
    const ProcessAllowance& allowance() const { return allowance_; }
    // The most threads it draws on at once besides its own.
    unsigned threads() const { return threads_; }
    // The documents it has answered.
    int documents() const { return documents_; }
    // The address space it held once ready, and once it last answered.
    std::optional<std::int64_t> addressSpaceWhenReady() const { return readySpace_; }
    std::optional<std::int64_t> addressSpaceAtRest() const { return restSpace_; }

private:
    RendererProcess(std::string program, pid_t pid, int socket, const Needs& needs, const ProcessAllowance& allowance,
                    unsigned threads, std::span<const std::uint8_t> rest);
    // Waits for the process, which closed its end of the socket, to end, and returns what its end
    // tells of the document drawn within `budget`.
    Exchanged whyItEnded(const WaitLimits& limits, const RendererWatch& watch, const CpuBudget& budget);

    std::string program_;
    std::uint64_t serial_;
    pid_t pid_;
    int socket_;
    int pidfd_;
    int statm_;  // its memory's figures, read again for each answer
    Needs needs_;
    ProcessAllowance allowance_;
    unsigned threads_;
    std::vector<std::uint8_t> restRequest_;
    bool waitedFor_ = false;  // its id may name another process now
    int documents_ = 0;
    std::optional<std::int64_t> readySpace_;
    std::optional<std::int64_t> restSpace_;
    std::optional<CpuTime> cpuAtRest_;
    // The soft limits it was given last (a request whose limits are the same sets none).
    std::optional<rlim_t> cpuLimit_;
    std::optional<rlim_t> addressSpaceLimit_;
    std::unique_ptr<SharedMemory> shared_;
};

// For tests: watches the renderers started from now on as on a kernel without process descriptors
// (true), or as the kernel allows (false).
void watchRenderersWithoutProcessDescriptorsForTesting(bool without);

}  // namespace UIKit::image::renderer
