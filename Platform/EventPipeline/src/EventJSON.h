// The wire form of an event written straight to JSON text, once per event: the text the queue stores
// and the collector receives, the same as the JSON of `Event::toJSON()`. The context every event
// starts from may be given already written, and is then copied as it is when the event's context is
// still that one.
#pragma once

#include <string>

#include "EventPipeline/Event.h"

namespace EventPipeline::detail {

// A context and its JSON text.
struct WrittenContext {
    Foundation::AnyValue value;
    std::string text;
};

// Appends the JSON text of `event` to `out`. Throws Foundation::JSONSerializationError when a value
// cannot be written as JSON.
void appendEventJSON(std::string& out, const Event& event, const WrittenContext* baseContext = nullptr);

}  // namespace EventPipeline::detail
