// The values that come out of a server-sent-events stream of the back end.
//
// `APIEventMessage` is one raw event: its name (`type`) and its data text (`message`, usually a JSON
// document). A caller's event type `T` is made from a message by `decodeEventMessage<T>`: a type
// with its own `static std::optional<T> decode(const APIEventMessage&)` decides itself (the message
// type returns itself); any other type is decoded from the data text as JSON with a new JSON decoder
// in its default configuration (a date is a number of seconds since 2001-01-01, not the back end's
// date text), and a failure gives nothing. `APIStreamEvent<T>`
// is one element of a typed stream: opened, an event (with its raw message), an unrecognised
// message, an error (last element) or closed (last element). `APIEventSourceHandlers` bundles the
// four callbacks of the callback form. `EventStreamRefusal` is the error of a stream the server
// refused with an unsuccessful HTTP status. Values; thread-safe to copy.
//
//   auto element = APIStreamEvent<Delta>::from(APIEventMessage{"delta", R"({"text":"hi"})"});
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "Foundation/NSError.h"
#include "Foundation/JSONDecoder.h"

namespace VurizNetworking {

// Any error, kept with its dynamic type (so a receiver can ask for EventStreamRefusal).
using AnyError = std::shared_ptr<const Foundation::Error>;

struct APIEventMessage {
    std::string type;
    std::string message;

    // The message itself: a stream of raw messages never has an unrecognised one.
    static std::optional<APIEventMessage> decode(const APIEventMessage& eventMessage) { return eventMessage; }

    // Returns the data text's JSON object with the event name added under `typeKey` (the data text's
    // own entry of that key wins), as JSON bytes. Data text that is not a JSON object adds nothing.
    // Throws when the result cannot be written.
    std::vector<std::uint8_t> payloadData(std::string_view typeKey) const;

    friend bool operator==(const APIEventMessage&, const APIEventMessage&) = default;
};

template <typename T>
concept DecodesEventMessageItself = requires(const APIEventMessage& m) {
    { T::decode(m) } -> std::same_as<std::optional<T>>;
};

// Returns the value of `T` made from `eventMessage`, or nothing (see the file comment).
template <typename T>
std::optional<T> decodeEventMessage(const APIEventMessage& eventMessage) {
    if constexpr (DecodesEventMessageItself<T>) {
        return T::decode(eventMessage);
    } else {
        try {
            return Foundation::JSONDecoder().template decode<T>(std::string_view(eventMessage.message));
        } catch (const std::exception&) { return std::nullopt; }
    }
}

template <typename T>
struct APIStreamEvent {
    struct Event {
        T value;
        APIEventMessage rawMessage;
    };
    struct UnrecognizedEvent {
        APIEventMessage message;
    };
    struct Error {
        AnyError error;
    };
    struct Opened {};
    struct Closed {};

    std::variant<Opened, Event, UnrecognizedEvent, Error, Closed> value;

    // The element of a received message: an event when `T` can be made from it, else unrecognised.
    static APIStreamEvent from(const APIEventMessage& message) {
        if (auto decoded = decodeEventMessage<T>(message)) return {Event{std::move(*decoded), message}};
        return {UnrecognizedEvent{message}};
    }
    static APIStreamEvent opened() { return {Opened{}}; }
    static APIStreamEvent closed() { return {Closed{}}; }
    static APIStreamEvent error(AnyError error) { return {Error{std::move(error)}}; }

    template <typename Case>
    const Case* as() const {
        return std::get_if<Case>(&value);
    }
    // Whether this element ends the stream.
    bool isLast() const { return as<Error>() || as<Closed>(); }
};

struct APIEventSourceHandlers {
    std::function<void()> onOpened;
    std::function<void()> onClosed;
    std::function<void(const APIEventMessage&)> onEvent;
    std::function<void(const AnyError&)> onError;
};

// An error of a stream the server refused; `statusCode` is the response's HTTP status.
class EventStreamRefusal : public Foundation::Error {
public:
    virtual int statusCode() const = 0;
};

}  // namespace VurizNetworking
