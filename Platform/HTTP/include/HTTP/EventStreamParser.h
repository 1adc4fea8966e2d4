// EventStreamParser: reads the text/event-stream format (server-sent events) from bytes fed in any
// chunks, so an event split across chunk boundaries parses the same as one fed whole.
//
// Lines end with CRLF, LF or CR (a CR that ends one chunk and an LF that starts the next are one line
// end). One UTF-8 byte-order mark at the very start is skipped. A line starting with ":" is a comment
// (its text after the colon, one leading space removed); other lines are "field: value" (one space
// after the colon removed; a line without a colon is a field with an empty value). Fields: "event"
// sets the type, "data" adds a line to the data (lines joined with "\n"), "id" sets the last event id
// (ignored when it contains NUL), "retry" (ASCII digits only) sets the reconnection time; others are
// ignored. A blank line dispatches the event: its type is "message" when none was given, and an event
// without data is not dispatched. The last event id carries over to later events. At the end of the
// stream an unfinished event is dropped. The stream is read as UTF-8: every ill-formed sequence
// (each maximal subpart, also one split across chunks) becomes U+FFFD in every field, comment and
// value, so handlers only ever see well-formed UTF-8. A line, and an event's data, may hold at most
// `maximumEventBytes` (16 MiB unless set): past that the parser calls `onOverflow` once and reads
// nothing more until `finish`. Not synchronised: feed from one thread at a time.
//
//   HTTP::EventStreamParser parser({.onEvent = [](const HTTP::EventStreamEvent& e) { ... }});
//   parser.feed("event: delta\ndata: {\"text\":\"hi\"}\n\n");
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace HTTP {

struct EventStreamEvent {
    std::string type;         // "message" unless the event named one
    std::string data;         // the data lines joined with "\n"
    std::string lastEventId;  // the last id seen on the stream so far

    friend bool operator==(const EventStreamEvent&, const EventStreamEvent&) = default;
};

class EventStreamParser {
public:
    struct Handlers {
        std::function<void(const EventStreamEvent&)> onEvent;
        std::function<void(std::string_view)> onComment;
        // A "retry" field with a valid number of milliseconds.
        std::function<void(std::uint64_t)> onRetry;
        // A line or an event's data grew past the limit; the rest of the stream is ignored.
        std::function<void()> onOverflow;
    };

    // The default limit of one line and of one event's data, in bytes.
    static constexpr std::size_t defaultMaximumEventBytes = std::size_t{16} << 20;

    explicit EventStreamParser(Handlers handlers, std::size_t maximumEventBytes = defaultMaximumEventBytes);

    // Reads `bytes`, calling the handlers for every complete line.
    void feed(std::string_view bytes);
    // Ends the stream: a partial line and an undispatched event are dropped; the parser starts over
    // (also after an overflow).
    void finish();

    const std::string& lastEventId() const { return event_.lastEventId; }
    std::optional<std::uint64_t> reconnectionTime() const { return reconnectionTime_; }

private:
    // Returns the position after the line end at `end` of `bytes` (after both bytes of a CRLF).
    std::size_t afterLineEnd(std::string_view bytes, std::size_t end);
    // Reads the complete lines of `lines`, which ends with a line end; `mayBeInvalid` when not all
    // of it is well-formed UTF-8.
    void completeLines(std::string_view lines, bool mayBeInvalid);
    // Reads one complete line; `mayBeInvalid` when it holds a byte above 0x7F.
    void completeLine(std::string_view line, bool mayBeInvalid);
    void processLine(std::string_view line);
    void addData(std::string_view value);
    void setId(std::string_view value);
    void dispatch();
    void overflow();

    Handlers handlers_;
    std::size_t maximumEventBytes_;
    std::string pending_;   // bytes of a line not yet ended
    std::string repaired_;  // a line with its ill-formed sequences replaced
    // The event being read, built in place so that its buffers serve every event: its type once
    // `hasType_`, its data once `hasData_`, and always the stream's last event id.
    EventStreamEvent event_;
    bool hasType_ = false;
    bool hasData_ = false;
    std::optional<std::uint64_t> reconnectionTime_;
    std::uint8_t bomMatched_ = 0;       // bytes of the byte-order mark seen at the start
    bool atStart_ = true;               // nothing but (part of) a byte-order mark read yet
    bool skipLineFeed_ = false;         // the last byte was a CR: an LF right after it ends no new line
    bool pendingMayBeInvalid_ = false;  // `pending_` holds a byte above 0x7F
    bool overflowed_ = false;           // a limit was passed: nothing more is read until `finish`
};

}  // namespace HTTP
