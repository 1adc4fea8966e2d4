// APIEvents: connects a back-end endpoint that answers with server-sent events to the app.
//
// An `APIRequest` becomes the connection data (`EventData`), the header provider adds its headers,
// and the event-source client (HTTP/EventSource.h) is configured and started through an event-source
// provider (tests pass one that makes no connection; the live one refuses to run under unit tests).
// GET parameters go into the query, each name and value escaped to the unreserved characters; POST,
// PUT and PATCH send the body override or the parameters as JSON; other methods send neither.
// Two forms:
//   - `APIEvents::perform`: four callbacks on the main queue, and a handle to stop the stream. The
//     handle is returned even when the header provider answers later, and stopping it then also
//     keeps the stream from starting;
//   - `APIEventStreamSession<T>`: an asynchronous stream of `APIStreamEvent<T>` (opened, events,
//     then closed or error last), yielded on the main queue; ending the iteration stops the stream.
// Each stream is one connection: the first closed or error stops it, and it is never reconnected.
// Header names compare without regard to case (a merged name replaces any spelling of it); a null
// header provider means no authentication headers. Dropping a session's stream unread ends it too.
// Every happening is logged in the apiEvents category with the description lines (headers masked,
// personal query values filtered). Thread-safe.
//
//   auto stream = APIEventStreamSession<Delta>::make(request, authenticator, std::nullopt).stream;
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "HTTP/EventSource.h"
#include "HTTP/HTTPMethod.h"
#include "Reactive/AsyncStream.h"
#include "VurizNetworking/APIStreamEvent.hpp"
#include "VurizNetworking/NetworkAuthenticating.hpp"
#include "VurizNetworking/NetworkRequest.hpp"

namespace VurizNetworking {

// The domain of the events module's own errors; code 100: the request's URL text is not a URL.
inline constexpr std::string_view apiEventsErrorDomain = "com.vuriz.networking.APIEvents";

// The connection data taken from an APIRequest.
class EventData {
public:
    // Returns the data of `request`, or null when its URL text is not a URL.
    static std::shared_ptr<EventData> make(const APIRequest& request);

    HTTP::HTTPMethod method;
    std::string url;
    std::map<std::string, std::string> headers;
    std::optional<Parameters> parameters;
    std::optional<APIRequest::BodyOverride> bodyOverride;

    // Sets every entry of `extra` in `headers`, replacing the entry of that name in any spelling.
    void mergeHeaders(const std::map<std::string, std::string>& extra);
    // The lines that describe the connection in log entries.
    std::vector<std::string> descriptionLines() const;
};

// Something that can stop a running stream.
class APIEventStreamTask {
public:
    virtual ~APIEventStreamTask() = default;
    virtual void stop() = 0;
};

// The handle of one started connection.
class APIEventSource : public APIEventStreamTask {
public:
    APIEventSource(std::shared_ptr<HTTP::EventSource> eventSource, std::function<void()> startHandler,
                   std::function<void()> stopHandler);
    // The client's connection, or null (a handle made by a test provider).
    const std::shared_ptr<HTTP::EventSource>& eventSource() const { return eventSource_; }
    void start();
    void stop() override;

private:
    std::shared_ptr<HTTP::EventSource> eventSource_;
    std::function<void()> startHandler_;
    std::function<void()> stopHandler_;
};

// Makes the event source of a configuration; throws what keeps it from being made.
using EventSourceProvider = std::function<std::shared_ptr<APIEventSource>(const HTTP::EventSourceConfiguration&)>;

// The provider that connects for real. Under unit tests (as `isRunningUnitTests` says) it stops the
// process instead.
EventSourceProvider liveEventSourceProvider(std::function<bool()> isRunningUnitTests = nullptr);

// Holds the source of a running session, so ending the iteration can stop it.
class APIEventStreamConnection {
public:
    explicit APIEventStreamConnection(std::shared_ptr<APIEventSource> source) : eventSource_(std::move(source)) {}
    // Stops the held source, if any, and lets go of it.
    void stop();

private:
    std::mutex mutex_;
    std::shared_ptr<APIEventSource> eventSource_;
};

namespace APIEvents {

// Connects `request` with the headers of `prepareHeaders`, reporting on the main queue through
// `handlers`. Returns the handle, or null when the URL text is not a URL (then `onError` gets the
// events-domain error 100).
std::shared_ptr<APIEventStreamTask> perform(const APIRequest& request,
                                            const std::optional<EventSourceProvider>& provider,
                                            const std::shared_ptr<APICustomHeaderProviding>& prepareHeaders,
                                            APIEventSourceHandlers handlers);

namespace detail {
// The preparation of a session: the headers are awaited, then the source is made and started.
class SessionPreparation {
public:
    // Stops the stream: a source not made yet is never made; one already running is stopped.
    void cancel();
    bool isCancelled() const { return cancelled_; }
    void setConnection(std::shared_ptr<APIEventStreamConnection> connection);
    std::shared_ptr<APIEventStreamConnection> connection() const;

private:
    std::atomic<bool> cancelled_{false};
    mutable std::mutex mutex_;
    std::shared_ptr<APIEventStreamConnection> connection_;
};

std::shared_ptr<SessionPreparation> startSession(const APIRequest& request,
                                                 const std::shared_ptr<APICustomHeaderProviding>& prepareHeaders,
                                                 const std::optional<EventSourceProvider>& provider,
                                                 APIEventSourceHandlers handlers);
}  // namespace detail

}  // namespace APIEvents

template <typename T>
struct APIEventStreamSession {
    using Element = APIStreamEvent<T>;
    Reactive::AsyncStream<Element> stream;
    std::shared_ptr<APIEvents::detail::SessionPreparation> preparationTask;

    static APIEventStreamSession make(const APIRequest& request,
                                      const std::shared_ptr<APICustomHeaderProviding>& prepareHeaders,
                                      const std::optional<EventSourceProvider>& provider) {
        auto [stream, continuation] = Reactive::AsyncStream<Element>::makeStream();
        auto preparation = APIEvents::detail::startSession(
            request, prepareHeaders, provider,
            APIEventSourceHandlers{
                .onOpened = [continuation] { continuation.yield(Element::opened()); },
                .onClosed =
                    [continuation] {
                        continuation.yield(Element::closed());
                        continuation.finish();
                    },
                .onEvent = [continuation](const APIEventMessage& m) { continuation.yield(Element::from(m)); },
                .onError =
                    [continuation](const AnyError& e) {
                        continuation.yield(Element::error(e));
                        continuation.finish();
                    },
            });
        continuation.setOnTermination([preparation](Reactive::StreamTermination how) {
            if (how == Reactive::StreamTermination::cancelled) preparation->cancel();
        });
        return {std::move(stream), std::move(preparation)};
    }
};

}  // namespace VurizNetworking
