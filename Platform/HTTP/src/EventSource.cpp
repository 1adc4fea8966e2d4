#include "HTTP/EventSource.h"

#include <mutex>

#include "Dispatch/SerialQueue.h"
#include "Foundation/URLError.h"
#include "HTTP/Session.h"
#include "TransferEngine.h"

namespace HTTP {
namespace {

// One transfer thread serves every event source alive that trusts the system's certificate
// authorities; it ends when the last of them goes. A source that trusts others (tests only) has a
// thread of its own.
std::shared_ptr<detail::TransferEngine> sharedEngine(const std::optional<std::string>& certificateAuthorityFile) {
    if (certificateAuthorityFile) {
        return std::make_shared<detail::TransferEngine>(detail::TransferSettings{
            .certificateAuthorityFile = certificateAuthorityFile, .maximumResponseBytes = defaultMaximumResponseBytes});
    }
    static std::mutex mutex;
    static std::weak_ptr<detail::TransferEngine> current;
    std::lock_guard lock(mutex);
    auto engine = current.lock();
    if (!engine) {
        engine = std::make_shared<detail::TransferEngine>(
            detail::TransferSettings{.maximumResponseBytes = defaultMaximumResponseBytes});
        current = engine;
    }
    return engine;
}

Foundation::NSError bridged(const Foundation::Error& error) { return Foundation::NSError::bridging(error); }

}  // namespace

Foundation::ErrorUserInfo EventSourceError::errorUserInfo() const {
    return {{std::string(Foundation::NSLocalizedDescriptionKey),
             "The event stream was refused with HTTP status " + std::to_string(statusCode_) + "."}};
}

std::optional<int> EventSourceError::statusCode(const Foundation::NSError& error) {
    if (error.domain() != eventSourceErrorDomain) return std::nullopt;
    return static_cast<int>(error.code());
}

struct EventSource::State : std::enable_shared_from_this<State> {
    EventSourceConfiguration configuration;
    std::shared_ptr<Dispatch::Queue> queue;
    std::shared_ptr<detail::TransferEngine> engine;

    std::mutex mutex;
    bool started = false;
    bool ended = false;    // closed, failed or stopped: nothing more is reported
    bool stopped = false;  // ended by `stop`: even reports already queued are dropped
    std::optional<std::uint64_t> transfer;
    // Fed on the engine's thread; finished on `queue` once the transfer ended.
    std::unique_ptr<EventStreamParser> parser;

    // Runs `report` on the queue unless the source was stopped by then.
    template <class F>
    void deliver(F report) {
        queue->async([self = shared_from_this(), report = std::move(report)] {
            std::shared_ptr<EventSourceHandler> handler;
            {
                std::lock_guard lock(self->mutex);
                if (self->stopped) return;
                handler = self->configuration.handler;
            }
            if (handler) report(*handler);
        });
    }

    // Runs the last report, then lets go of the handler: a handler that holds what holds this source
    // (as stream wrappers do) must not keep it alive once it ended.
    template <class F>
    void deliverLast(F report) {
        queue->async([self = shared_from_this(), report = std::move(report)] {
            std::shared_ptr<EventSourceHandler> handler;
            bool stopped = false;
            {
                std::lock_guard lock(self->mutex);
                handler = std::move(self->configuration.handler);
                stopped = self->stopped;
            }
            if (handler && !stopped) report(*handler);
        });
    }

    // Ends the source with `error` unless it already ended.
    void fail(Foundation::NSError error) {
        {
            std::lock_guard lock(mutex);
            if (ended) return;
            ended = true;
        }
        deliverLast([error = std::move(error)](EventSourceHandler& h) { h.onError(error); });
    }

    // An event outgrew the parser's limit: the stream fails and its transfer stops.
    void overflowed() {
        fail(bridged(Foundation::URLError(Foundation::URLError::Code::dataLengthExceedsMaximum, configuration.url)));
        std::lock_guard lock(mutex);
        if (transfer) engine->cancel(*transfer);
    }

    bool responseArrived(const HTTPURLResponse& response) {
        if (response.statusCode < 200 || response.statusCode > 299) {
            fail(bridged(EventSourceError(response.statusCode)));
            return false;
        }
        {
            std::lock_guard lock(mutex);
            if (ended) return false;
        }
        deliver([](EventSourceHandler& h) { h.onOpened(); });
        return true;
    }

    void dataArrived(std::string_view bytes) {
        {
            std::lock_guard lock(mutex);
            if (ended) return;
        }
        parser->feed(bytes);
    }

    void finished(const detail::TransferOutcome& outcome) {
        if (outcome.cancelled) return;
        using Code = Foundation::URLError::Code;
        if (outcome.curlCode != 0 || !outcome.response) {
            const auto code = outcome.timedOut   ? Code::timedOut
                              : outcome.tooLarge ? Code::dataLengthExceedsMaximum
                              : outcome.curlCode == 0 || outcome.answeredEarly
                                  ? Code::badServerResponse
                                  : Foundation::URLError::codeForTransportFailure(outcome.curlCode,
                                                                                  static_cast<int>(outcome.osErrno));
            fail(bridged(Foundation::URLError(code, configuration.url)));
            return;
        }
        {
            std::lock_guard lock(mutex);
            if (ended) return;
            ended = true;
        }
        parser->finish();  // an event the server did not finish is dropped
        deliverLast([](EventSourceHandler& h) { h.onClosed(); });
    }
};

std::shared_ptr<EventSource> EventSource::create(EventSourceConfiguration configuration) {
    auto state = std::make_shared<State>();
    state->queue = configuration.queue ? configuration.queue : Dispatch::SerialQueue::create("HTTP.EventSource");
    state->configuration = std::move(configuration);
    return std::shared_ptr<EventSource>(new EventSource(std::move(state)));
}

EventSource::EventSource(std::shared_ptr<State> state) : state_(std::move(state)) {}

EventSource::~EventSource() { stop(); }

const EventSourceConfiguration& EventSource::configuration() const { return state_->configuration; }

void EventSource::start() {
    std::lock_guard lock(state_->mutex);
    if (state_->started || state_->ended) return;
    state_->started = true;
    const auto& c = state_->configuration;
    URLRequest request{
        .url = c.url, .method = HTTPMethod{c.method}, .httpBody = c.body, .timeoutInterval = c.idleTimeout};
    for (const auto& [name, value] : c.headers) request.headers.add(name, value);
    if (!request.headers.contains("Accept")) request.headers.add("Accept", "text/event-stream");
    if (!request.headers.contains("Cache-Control")) request.headers.add("Cache-Control", "no-cache");

    std::weak_ptr<State> weak = state_;
    state_->parser = std::make_unique<EventStreamParser>(
        EventStreamParser::Handlers{
            .onEvent =
                [weak](const EventStreamEvent& event) {
                    if (auto s = weak.lock()) {
                        s->deliver([event](EventSourceHandler& h) { h.onMessage(event.type, event); });
                    }
                },
            .onComment =
                [weak](std::string_view comment) {
                    if (auto s = weak.lock()) {
                        s->deliver([comment = std::string(comment)](EventSourceHandler& h) { h.onComment(comment); });
                    }
                },
            .onOverflow =
                [weak] {
                    if (auto s = weak.lock()) s->overflowed();
                },
        },
        c.maximumEventBytes);
    state_->engine = sharedEngine(c.certificateAuthorityFile);
    // The transfer holds the state until it ends, so a source dropped while running still stops cleanly.
    auto self = state_;
    state_->transfer = state_->engine->start(
        std::move(request), state_->queue, [self](detail::TransferOutcome outcome) { self->finished(outcome); },
        detail::TransferStream{
            .onResponse = [self](const HTTPURLResponse& response) { return self->responseArrived(response); },
            .onData = [self](std::string_view bytes) { self->dataArrived(bytes); },
        });
}

void EventSource::stop() {
    std::shared_ptr<EventSourceHandler> handler;  // released outside the lock
    std::lock_guard lock(state_->mutex);
    state_->stopped = true;
    handler = std::move(state_->configuration.handler);
    if (state_->ended) return;
    state_->ended = true;
    if (state_->transfer) state_->engine->cancel(*state_->transfer);
}

}  // namespace HTTP
