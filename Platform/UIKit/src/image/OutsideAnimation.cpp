#include "UIKit/OutsideAnimation.h"

#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <tuple>
#include <utility>

#include "Dispatch/Cancellation.h"
#include "image/AnimationRendererProtocol.h"
#include "image/renderer/PassedDescriptor.h"
#include "image/renderer/RendererPool.h"
#include "image/renderer/RendererPrograms.h"

namespace UIKit {
namespace {

namespace protocol = image::renderer;
using image::renderer::Conversation;
using image::renderer::CpuTime;
using image::renderer::Exchanged;
using image::renderer::RendererPool;
using image::renderer::RendererProcess;

// Sends `bytes` on a renderer's socket, without waiting: the bytes sent, none when the renderer
// stopped reading (what it answers then tells the rest). `descriptor`, when not -1, goes with the
// first byte.
std::optional<std::size_t> sendSome(int socket, const void* bytes, std::size_t size, int descriptor = -1) {
    const ssize_t put =
        image::renderer::sendWithDescriptor(socket, bytes, size, descriptor, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (put >= 0) return static_cast<std::size_t>(put);
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return 0;
    return std::nullopt;
}

// One request and its reply: the request, and what follows it (the animation's text; a descriptor
// with its first byte), then the reply, and what follows that (the markers).
class AnimationExchange final : public Conversation {
public:
    AnimationExchange(int socket, const protocol::AnimationRequest& request, std::string_view text, int descriptor)
        : socket_(socket), request_(request), text_(text), descriptor_(descriptor) {}

    bool wantsToSend() const override { return sent_ < sizeof request_ + text_.size(); }

    void send() override {
        const bool inHeader = sent_ < sizeof request_;
        const char* from =
            inHeader ? reinterpret_cast<const char*>(&request_) + sent_ : text_.data() + (sent_ - sizeof request_);
        const std::size_t length = inHeader ? sizeof request_ - sent_ : sizeof request_ + text_.size() - sent_;
        const auto put = sendSome(socket_, from, length, sent_ == 0 ? descriptor_ : -1);
        if (!put) {
            sent_ = sizeof request_ + text_.size();
        } else {
            sent_ += *put;
        }
    }

    Heard receive() override {
        if (got_ < sizeof reply_) {
            const auto got =
                image::renderer::receiveSome(socket_, reinterpret_cast<char*>(&reply_) + got_, sizeof reply_ - got_);
            if (!got) return Heard::ended;
            got_ += *got;
            if (got_ < sizeof reply_) return Heard::more;
            // An answer before the whole request was sent is not one to a whole request.
            if (wantsToSend() || !accept()) return Heard::refused;
        } else {
            // Held as it comes, so that what a reply says follows costs nothing until it is sent.
            const std::size_t before = markers_.size();
            const std::size_t wanted =
                static_cast<std::size_t>(std::min<std::uint64_t>(kMarkersChunk, reply_.markerBytes - before));
            markers_.resize(before + wanted);
            const auto got = image::renderer::receiveSome(socket_, markers_.data() + before, wanted);
            markers_.resize(before + got.value_or(0));
            if (!got) return Heard::ended;
        }
        return markers_.size() == reply_.markerBytes ? Heard::done : Heard::more;
    }

    const protocol::AnimationReply& reply() const { return reply_; }
    const std::string& markers() const { return markers_; }

private:
    // Checks the reply against the request before what follows it is read.
    bool accept() {
        if (reply_.magic != protocol::kAnimationReplyMagic) return false;
        const bool nothingFollows = reply_.markers == 0 && reply_.markerBytes == 0;
        if (request_.step == protocol::AnimationStep::draw) {
            return nothingFollows && (reply_.outcome == protocol::AnimationOutcome::drawn ||
                                      reply_.outcome == protocol::AnimationOutcome::unknown ||
                                      reply_.outcome == protocol::AnimationOutcome::failed);
        }
        if (reply_.outcome == protocol::AnimationOutcome::notAnAnimation) return nothingFollows;
        if (reply_.outcome != protocol::AnimationOutcome::loaded) return false;
        // The markers and their names come from the text: there are no more of them than it holds
        // (the renderer refuses an animation of more), and their names together are no longer.
        const std::uint64_t headers = reply_.markers * sizeof(protocol::AnimationMarker);
        return reply_.markers <= text_.size() / protocol::kLeastMarkerBytes && reply_.markerBytes >= headers &&
               reply_.markerBytes - headers <= text_.size();
    }

    // The most bytes of markers received at once.
    static constexpr std::size_t kMarkersChunk = 64 * 1024;

    int socket_;
    protocol::AnimationRequest request_;
    std::string_view text_;
    int descriptor_;
    std::size_t sent_ = 0;
    protocol::AnimationReply reply_;
    std::size_t got_ = 0;  // of the reply
    std::string markers_;
};

// Returns the markers of a load's reply; none when they do not read as the reply says.
std::optional<std::vector<OutsideAnimation::Marker>> markersOf(const AnimationExchange& exchange) {
    std::vector<OutsideAnimation::Marker> markers;
    std::string_view left = exchange.markers();
    for (std::uint64_t i = 0; i < exchange.reply().markers; ++i) {
        protocol::AnimationMarker marker;
        if (left.size() < sizeof marker) return std::nullopt;
        std::memcpy(&marker, left.data(), sizeof marker);
        left.remove_prefix(sizeof marker);
        if (marker.nameBytes > left.size()) return std::nullopt;
        markers.push_back({std::string(left.substr(0, static_cast<std::size_t>(marker.nameBytes))), marker.startFrame,
                           marker.endFrame});
        left.remove_prefix(static_cast<std::size_t>(marker.nameBytes));
    }
    if (!left.empty()) return std::nullopt;
    return markers;
}

bool validLimits(const OutsideAnimationLimits& limits) {
    return limits.loadCPUSeconds > 0 && limits.frameCPUSeconds > 0 && limits.rendererBytes > 0;
}

}  // namespace

struct OutsideAnimation::State {
    std::string text;
    std::uint64_t number = 0;
    std::mutex mutex;
    // The renderer that has answered nothing but this animation's load, if any (by its serial).
    std::uint64_t loadedOnlyInto = 0;
    // The renderers it was loaded into last (by their serials), which may keep it still: at most as
    // many as run at once.
    std::vector<std::uint64_t> loadedInto;
    // The frames refused for the animation's own causes (past the last: the last), at the sizes asked
    // for.
    std::set<std::tuple<std::size_t, int, int>> refused;
};

namespace {

// The animations' numbers, which the renderers keep them under.
std::uint64_t nextAnimationNumber() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1);
}

// The most threads rlottie rasterises on in a renderer, besides the one that asks them: one a
// processor. The renderer, which may open no file to read the system's count, counts those it may
// use; never more than the system has online, counted here.
unsigned rlottieThreads() {
    static const unsigned threads = std::max(std::thread::hardware_concurrency(), 1U);
    return threads;
}

// What one call does with the renderers: takes one, says what it asks, and tells how it went.
class Call {
public:
    Call(const OutsideAnimationLimits& limits, std::string program)
        : limits_(limits),
          program_(std::move(program)),
          pool_(image::renderer::rendererPool()),
          watch_(pool_.watch()),
          wait_(watch_, limits.waitSeconds, limits.cancellation) {}

    bool valid() const { return wait_.valid(); }

    // Takes a renderer (a fresh one when asked) for one load and one frame, waiting for one to be
    // free no longer than `longestWait` where given; one that `prefer` holds for first.
    std::optional<RendererPool::Taken> take(bool fresh, OutsideAnimationFailure& failure,
                                            std::optional<Dispatch::Duration> longestWait = std::nullopt,
                                            std::function<bool(const RendererProcess&)> prefer = {}) {
        // The program's own hard limits, read once: they only ever come lower, and a renderer keeps
        // within those it inherits whatever it is asked for.
        static const auto inherited = image::renderer::InheritedLimits::ofThisProcess();
        const RendererPool::Ask ask{.program = program_,
                                    .allowance = image::renderer::processAllowance(limits_.rendererBytes, inherited),
                                    .budget = image::renderer::callerSeconds(limits_.loadCPUSeconds) +
                                              image::renderer::callerSeconds(limits_.frameCPUSeconds),
                                    .threads = rlottieThreads(),
                                    .fresh = fresh,
                                    .longestWait = longestWait,
                                    .prefer = std::move(prefer)};
        RendererPool::Refusal refusal = RendererPool::Refusal::unavailable;
        auto taken = pool_.take(ask, wait_.limits(), &refusal);
        if (!taken) {
            failure = refusal == RendererPool::Refusal::stopped ? OutsideAnimationFailure::stopped
                                                                : OutsideAnimationFailure::unavailable;
        }
        return taken;
    }

    // Carries one request on with `process`, within `budget` of its CPU time.
    Exchanged exchange(RendererProcess& process, AnimationExchange& exchange, double seconds, CpuTime most) {
        pool_.tell(image::renderer::RendererEvent::documentGiven, process.id());
        return process.exchange(exchange, wait_.limits(), std::min(image::renderer::callerSeconds(seconds), most),
                                watch_);
    }

    RendererPool& pool() { return pool_; }

private:
    const OutsideAnimationLimits& limits_;
    std::string program_;
    RendererPool& pool_;
    image::renderer::RendererWatch watch_;
    image::renderer::CallerWait wait_;
};

// What became of a request in one renderer.
enum class Outcome {
    done,    // answered as asked
    own,     // not done, for the animation's own cause: asking again gives the same
    again,   // not done, perhaps for what the renderer did before: to be asked of a fresh one
    failed,  // not done, for another cause: the failure is set
};

// What a request that got no answer means: a budget spent, or a crash, where the renderer had done
// nothing else for the animation is the animation's doing; in a renderer that had done other work
// it may be that work's (its heap grown, or damaged), and is asked of a fresh renderer; a renderer
// that ended for another cause (a kill the kit did not send) or answered what was not asked, or that
// no request reached, is not known to be the animation's.
Outcome outcomeOf(Exchanged how, bool clean, OutsideAnimationFailure& failure) {
    switch (how) {
        case Exchanged::answered:
            return Outcome::done;
        case Exchanged::spent:
            return clean ? Outcome::own : Outcome::again;
        case Exchanged::crashed:
            return clean ? Outcome::own : Outcome::again;
        case Exchanged::stopped:
            failure = OutsideAnimationFailure::stopped;
            return Outcome::failed;
        default:
            failure = OutsideAnimationFailure::unavailable;
            return Outcome::failed;
    }
}

// Loads the animation into the renderer: the reply and its markers, in `exchange`, when answered.
Exchanged loadInto(Call& call, RendererPool::Taken& taken, OutsideAnimation::State& state,
                   const OutsideAnimationLimits& limits, std::optional<AnimationExchange>& exchange) {
    const protocol::AnimationRequest request{
        .step = protocol::AnimationStep::load, .animation = state.number, .documentBytes = state.text.size()};
    exchange.emplace(taken.process->socket(), request, state.text, -1);
    const Exchanged how = call.exchange(*taken.process, *exchange, limits.loadCPUSeconds, taken.budget);
    if (how == Exchanged::answered && exchange->reply().outcome == protocol::AnimationOutcome::loaded) {
        const std::lock_guard lock(state.mutex);
        if (taken.process->documents() == 1) state.loadedOnlyInto = taken.process->serial();
        std::erase(state.loadedInto, taken.process->serial());
        if (state.loadedInto.size() >= image::renderer::kMostRenderers)
            state.loadedInto.erase(state.loadedInto.begin());
        state.loadedInto.push_back(taken.process->serial());
    }
    return how;
}

// Whether the renderer has done nothing but load the animation: a frame's cost there is its own.
bool onlyLoaded(const RendererProcess& process, OutsideAnimation::State& state) {
    if (process.documents() == 0) return true;
    const std::lock_guard lock(state.mutex);
    return process.documents() == 1 && state.loadedOnlyInto == process.serial();
}

// Gives the renderer memory for a bitmap of `bytes`, made anew where it has none large enough; false
// when none can be made.
bool shareMemory(RendererProcess& process, std::size_t bytes) {
    if (process.sharedMemory() && process.sharedMemory()->bytes() >= bytes) return true;
    auto memory = image::renderer::SharedMemory::make(bytes);
    if (!memory) return false;
    process.setSharedMemory(std::move(memory));
    return true;
}

// A frame asked for, and the bitmap it is drawn into.
struct FrameAsked {
    std::size_t frame;
    int width;
    int height;
    std::size_t bytes() const { return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4; }
};

// Draws the frame in the renderer taken, loading the animation first where the renderer keeps none
// (a new one, or one that let it go); gives the renderer back or ends it.
Outcome drawIn(Call& call, RendererPool::Taken& taken, OutsideAnimation::State& state, const FrameAsked& asked,
               const OutsideAnimationLimits& limits, std::optional<UIImagePixels>& pixels,
               OutsideAnimationFailure& failure) {
    RendererProcess& process = *taken.process;
    const bool clean = onlyLoaded(process, state);
    const auto end = [&](Outcome outcome) {
        call.pool().drop(std::move(taken.process));
        return outcome;
    };
    // Loads the animation: none when it was loaded.
    const auto load = [&]() -> std::optional<Outcome> {
        std::optional<AnimationExchange> exchange;
        const Exchanged how = loadInto(call, taken, state, limits, exchange);
        if (how != Exchanged::answered) return end(outcomeOf(how, clean, failure));
        if (exchange->reply().outcome != protocol::AnimationOutcome::loaded) return end(Outcome::own);
        return std::nullopt;
    };
    bool loaded = false;
    if (process.documents() == 0) {
        if (const auto failed = load()) return *failed;
        loaded = true;
    }
    if (!shareMemory(process, asked.bytes())) {
        call.pool().giveBack(std::move(taken.process));
        failure = OutsideAnimationFailure::unavailable;
        return Outcome::failed;
    }
    for (;;) {
        image::renderer::SharedMemory& memory = *process.sharedMemory();
        const protocol::AnimationRequest request{.step = protocol::AnimationStep::draw,
                                                 .animation = state.number,
                                                 .frame = asked.frame,
                                                 .width = asked.width,
                                                 .height = asked.height,
                                                 .newSharedBytes = memory.given() ? 0 : memory.bytes()};
        AnimationExchange draw(process.socket(), request, {}, memory.given() ? -1 : memory.descriptor());
        const Exchanged how = call.exchange(process, draw, limits.frameCPUSeconds, taken.budget);
        if (how != Exchanged::answered) return end(outcomeOf(how, clean, failure));
        memory.setGiven();
        switch (draw.reply().outcome) {
            case protocol::AnimationOutcome::drawn: {
                // Copied once, into the bitmap handed over: no other is made or cleared for it.
                const std::size_t words = asked.bytes() / sizeof(std::uint32_t);
                pixels = UIImagePixels{.width = asked.width,
                                       .height = asked.height,
                                       .argb = std::vector<std::uint32_t>(memory.words(), memory.words() + words)};
                call.pool().giveBack(std::move(taken.process));
                return Outcome::done;
            }
            case protocol::AnimationOutcome::unknown:
                // It let the animation go: loaded again (a renderer that says so of one it has just
                // loaded answers wrongly).
                if (loaded) return end(Outcome::own);
                if (const auto failed = load()) return *failed;
                loaded = true;
                continue;
            default:
                failure = OutsideAnimationFailure::unavailable;
                return end(Outcome::failed);
        }
    }
}

}  // namespace

OutsideAnimation::OutsideAnimation(std::unique_ptr<State> state, Facts facts)
    : state_(std::move(state)), facts_(std::move(facts)) {}

OutsideAnimation::~OutsideAnimation() = default;

std::shared_ptr<const OutsideAnimation> OutsideAnimation::load(std::string text, const OutsideAnimationLimits& limits,
                                                               OutsideAnimationFailure* failure) {
    OutsideAnimationFailure why = OutsideAnimationFailure::refused;
    const auto fail = [&](OutsideAnimationFailure reason) -> std::shared_ptr<const OutsideAnimation> {
        if (failure) *failure = reason;
        return nullptr;
    };
    if (text.empty() || text.size() > protocol::kMostAnimationBytes || !validLimits(limits)) {
        return fail(OutsideAnimationFailure::refused);
    }
    if (!(limits.waitSeconds > 0) || (limits.cancellation && limits.cancellation->isCancelled())) {
        return fail(OutsideAnimationFailure::stopped);
    }
    const std::string program = image::renderer::rendererProgram(protocol::kAnimationProgramName, "vector animations");
    if (program.empty()) return fail(OutsideAnimationFailure::notInstalled);
    auto state = std::make_unique<State>();
    state->text = std::move(text);
    state->number = nextAnimationNumber();
    Call call(limits, program);
    if (!call.valid()) return fail(OutsideAnimationFailure::unavailable);
    // A budget spent, or a crash, in a renderer that had drawn before is tried once more in a fresh
    // one: only there is it the animation's own.
    for (const bool fresh : {false, true}) {
        auto taken = call.take(fresh, why);
        if (!taken) return fail(why);
        const bool clean = taken->process->documents() == 0;
        std::optional<AnimationExchange> exchange;
        const Exchanged how = loadInto(call, *taken, *state, limits, exchange);
        if (how != Exchanged::answered) {
            call.pool().drop(std::move(taken->process));
            switch (outcomeOf(how, clean, why)) {
                case Outcome::again:
                    continue;
                case Outcome::failed:
                    return fail(why);
                default:
                    return fail(OutsideAnimationFailure::refused);
            }
        }
        if (exchange->reply().outcome != protocol::AnimationOutcome::loaded) {
            call.pool().giveBack(std::move(taken->process));
            return fail(OutsideAnimationFailure::refused);
        }
        auto markers = markersOf(*exchange);
        if (!markers) {
            // The renderer answered what no animation is: not the animation's doing.
            call.pool().drop(std::move(taken->process));
            return fail(OutsideAnimationFailure::unavailable);
        }
        call.pool().giveBack(std::move(taken->process));
        const protocol::AnimationReply& reply = exchange->reply();
        Facts facts{.frameRate = reply.frameRate,
                    .totalFrames = static_cast<std::size_t>(reply.totalFrames),
                    .width = static_cast<std::size_t>(reply.width),
                    .height = static_cast<std::size_t>(reply.height),
                    .markers = std::move(*markers)};
        return std::shared_ptr<const OutsideAnimation>(new OutsideAnimation(std::move(state), std::move(facts)));
    }
    return fail(OutsideAnimationFailure::refused);
}

std::optional<UIImagePixels> OutsideAnimation::frame(std::size_t frame, int width, int height,
                                                     const OutsideAnimationLimits& limits,
                                                     OutsideAnimationFailure* failure) const {
    OutsideAnimationFailure why = OutsideAnimationFailure::refused;
    const auto fail = [&](OutsideAnimationFailure reason) -> std::optional<UIImagePixels> {
        if (failure) *failure = reason;
        return std::nullopt;
    };
    if (width <= 0 || height <= 0 || static_cast<std::int64_t>(width) * height > protocol::kMostAnimationFramePixels ||
        !validLimits(limits)) {
        return fail(OutsideAnimationFailure::refused);
    }
    // Past the last frame is the last, as the renderer draws it: one key for all of them.
    frame = std::min(frame, facts_.totalFrames > 0 ? facts_.totalFrames - 1 : 0);
    const auto key = std::make_tuple(frame, width, height);
    {
        const std::lock_guard lock(state_->mutex);
        if (state_->refused.contains(key)) return fail(OutsideAnimationFailure::refused);
    }
    if (!(limits.waitSeconds > 0) || (limits.cancellation && limits.cancellation->isCancelled())) {
        return fail(OutsideAnimationFailure::stopped);
    }
    const std::string program = image::renderer::rendererProgram(protocol::kAnimationProgramName, "vector animations");
    if (program.empty()) return fail(OutsideAnimationFailure::notInstalled);
    Call call(limits, program);
    if (!call.valid()) return fail(OutsideAnimationFailure::unavailable);
    const FrameAsked asked{.frame = frame, .width = width, .height = height};
    // A frame that spends its budget, or crashes, in a renderer that did other work before is asked
    // once more of a fresh one, whose answer is its own: a looping player then pays for a heavy frame
    // once, however light the frame before it, and no frame costs more than two budgets. Each waits
    // for a free renderer no longer than its budget, on the wall clock (a player asks for its next
    // frame by then): it is left blank, and asked for again the next time. A renderer that keeps the
    // animation is taken first: it need not be loaded again.
    const auto keeps = [state = state_.get()](const RendererProcess& renderer) {
        const std::lock_guard lock(state->mutex);
        return std::ranges::find(state->loadedInto, renderer.serial()) != state->loadedInto.end();
    };
    for (const bool fresh : {false, true}) {
        auto taken = call.take(fresh, why, image::renderer::callerSeconds(limits.frameCPUSeconds), keeps);
        if (!taken) return fail(why);
        std::optional<UIImagePixels> pixels;
        switch (drawIn(call, *taken, *state_, asked, limits, pixels, why)) {
            case Outcome::done:
                return pixels;
            case Outcome::own: {
                const std::lock_guard lock(state_->mutex);
                state_->refused.insert(key);
                return fail(OutsideAnimationFailure::refused);
            }
            case Outcome::again:
                continue;
            case Outcome::failed:
                return fail(why);
        }
    }
    return fail(OutsideAnimationFailure::unavailable);
}

std::optional<std::vector<std::string>> missingAnimationRenderer() {
    return image::renderer::missingRendererProgram(protocol::kAnimationProgramName);
}

ScopedAnimationRendererProgram::ScopedAnimationRendererProgram(std::string program)
    : previous_(image::renderer::overrideRendererProgram(protocol::kAnimationProgramName, std::move(program))) {}

ScopedAnimationRendererProgram::~ScopedAnimationRendererProgram() {
    image::renderer::overrideRendererProgram(protocol::kAnimationProgramName, std::move(previous_));
}

}  // namespace UIKit
