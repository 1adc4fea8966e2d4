// EventSource: the server-sent-events client. One EventSource is one connection: `start` sends the
// request, the answer's body is read as an event stream (EventStreamParser.h) as it arrives, and the
// handler hears, on the client's own serial queue and in order: opened (a successful head arrived),
// each message and comment, then at most one of closed (the server ended the stream) or error (an
// unsuccessful status — an EventSourceError carrying it —, a transport failure, or no bytes for the
// idle time-out, or an event or a whole body past its limit: the URL error "data length exceeds
// maximum"). It never reconnects: after closed, error or `stop` it stays ended, and after `stop`
// the handler hears nothing more. Once ended (after the last report) the source lets go of its
// handler, so a handler may hold what holds the source. `stop` works in any state, also before the answer's head arrived.
// Transfers run on the HTTP client's transfer thread (one for all event sources of the process).
// Thread-safe.
//
//   auto source = HTTP::EventSource::create({.handler = handler, .url = "https://api.example/v1/stream"});
//   source->start();
//   ...
//   source->stop();
#pragma once

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/NSError.h"
#include "HTTP/EventStreamParser.h"

namespace Dispatch {
class Queue;
}  // namespace Dispatch

namespace HTTP {

// What an event source reports. Every call runs on the source's queue; the defaults do nothing.
class EventSourceHandler {
public:
    virtual ~EventSourceHandler() = default;
    virtual void onOpened() {}
    virtual void onClosed() {}
    // A dispatched event; `eventType` is the event's type ("message" when it named none).
    virtual void onMessage(const std::string& /*eventType*/, const EventStreamEvent& /*event*/) {}
    virtual void onComment(const std::string& /*comment*/) {}
    virtual void onError(const Foundation::NSError& /*error*/) {}
};

// The domain of the error for an answer with an unsuccessful HTTP status; its code is the status.
inline constexpr std::string_view eventSourceErrorDomain = "HTTP.EventSourceError";

class EventSourceError final : public Foundation::Error, public std::exception {
public:
    explicit EventSourceError(int statusCode) : statusCode_(statusCode) {}
    int statusCode() const { return statusCode_; }

    std::string errorDomain() const override { return std::string(eventSourceErrorDomain); }
    std::int64_t errorCode() const override { return statusCode_; }
    Foundation::ErrorUserInfo errorUserInfo() const override;
    const char* what() const noexcept override { return "The event stream was refused."; }

    // Returns the status of a bridged EventSourceError, or nothing for any other error.
    static std::optional<int> statusCode(const Foundation::NSError& error);

private:
    int statusCode_;
};

struct EventSourceConfiguration {
    std::shared_ptr<EventSourceHandler> handler;
    std::string url;
    std::string method = "GET";
    std::optional<std::vector<std::uint8_t>> body;
    // Sent as given; "Accept: text/event-stream" and "Cache-Control: no-cache" are added unless set.
    std::map<std::string, std::string> headers;
    // Seconds without any bytes after which the stream fails with the "timed out" URL error.
    double idleTimeout = 30;
    // Longest line and longest event data, in bytes; a longer one fails the stream. The whole body
    // is held to the session's default maximum response size.
    std::size_t maximumEventBytes = EventStreamParser::defaultMaximumEventBytes;
    // The queue the handler runs on; a new serial queue when null.
    std::shared_ptr<Dispatch::Queue> queue;
    // A PEM file of certificate authorities to trust instead of the system's (tests only); peers are
    // verified against it all the same.
    std::optional<std::string> certificateAuthorityFile;
};

class EventSource {
public:
    static std::shared_ptr<EventSource> create(EventSourceConfiguration configuration);
    ~EventSource();
    EventSource(const EventSource&) = delete;
    EventSource& operator=(const EventSource&) = delete;

    const EventSourceConfiguration& configuration() const;
    // Connects; does nothing when already started or ended.
    void start();
    // Ends the connection; the handler hears nothing more. Does nothing when already ended.
    void stop();

    struct State;

private:
    explicit EventSource(std::shared_ptr<State> state);
    std::shared_ptr<State> state_;
};

}  // namespace HTTP
