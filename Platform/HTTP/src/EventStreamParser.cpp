#include "HTTP/EventStreamParser.h"

#include <cstring>

namespace HTTP {
namespace {

constexpr char bom[] = "\xEF\xBB\xBF";

// Returns the position of the first CR or LF in `text` at or after `from`, or npos.
std::size_t findLineEnd(std::string_view text, std::size_t from) {
    const char* begin = text.data() + from;
    const std::size_t length = text.size() - from;
    const void* lf = std::memchr(begin, '\n', length);
    const std::size_t lfAt = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - begin) : length;
    const void* cr = std::memchr(begin, '\r', lfAt);
    if (cr) return from + static_cast<std::size_t>(static_cast<const char*>(cr) - begin);
    return lf ? from + lfAt : std::string_view::npos;
}

}  // namespace

EventStreamParser::EventStreamParser(Handlers handlers) : handlers_(std::move(handlers)) {}

void EventStreamParser::feed(std::string_view bytes) {
    // The byte-order mark may itself be split across chunks.
    while (atStart_ && !bytes.empty()) {
        if (static_cast<unsigned char>(bytes.front()) == static_cast<unsigned char>(bom[bomMatched_])) {
            bytes.remove_prefix(1);
            if (++bomMatched_ == 3) atStart_ = false;
        } else {
            atStart_ = false;
            // A partial mark was ordinary text after all.
            if (bomMatched_ > 0) {
                const std::string_view partial(bom, bomMatched_);
                bomMatched_ = 0;
                feed(partial);
            }
        }
    }
    std::size_t position = 0;
    if (skipLineFeed_ && !bytes.empty()) {
        skipLineFeed_ = false;
        if (bytes.front() == '\n') position = 1;
    }
    while (position < bytes.size()) {
        const std::size_t end = findLineEnd(bytes, position);
        if (end == std::string_view::npos) {
            pending_.append(bytes.substr(position));
            return;
        }
        if (pending_.empty()) {
            processLine(bytes.substr(position, end - position));
        } else {
            pending_.append(bytes.substr(position, end - position));
            std::string line;
            line.swap(pending_);
            processLine(line);
        }
        position = end + 1;
        if (bytes[end] == '\r') {
            if (position == bytes.size()) {
                skipLineFeed_ = true;
            } else if (bytes[position] == '\n') {
                ++position;
            }
        }
    }
}

void EventStreamParser::finish() {
    pending_.clear();
    data_.clear();
    type_.clear();
    skipLineFeed_ = false;
    atStart_ = true;
    bomMatched_ = 0;
}

void EventStreamParser::processLine(std::string_view line) {
    if (line.empty()) {
        dispatch();
        return;
    }
    if (line.front() == ':') {
        if (handlers_.onComment) {
            line.remove_prefix(1);
            if (!line.empty() && line.front() == ' ') line.remove_prefix(1);
            handlers_.onComment(line);
        }
        return;
    }
    std::string_view field = line;
    std::string_view value;
    if (const auto colon = line.find(':'); colon != std::string_view::npos) {
        field = line.substr(0, colon);
        value = line.substr(colon + 1);
        if (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    }
    if (field == "data") {
        data_.append(value);
        data_.push_back('\n');
    } else if (field == "event") {
        type_.assign(value);
    } else if (field == "id") {
        if (value.find('\0') == std::string_view::npos) lastEventId_.assign(value);
    } else if (field == "retry") {
        if (value.empty() || value.size() > 19) return;
        std::uint64_t milliseconds = 0;
        for (const char c : value) {
            if (c < '0' || c > '9') return;
            milliseconds = milliseconds * 10 + static_cast<std::uint64_t>(c - '0');
        }
        reconnectionTime_ = milliseconds;
        if (handlers_.onRetry) handlers_.onRetry(milliseconds);
    }
}

void EventStreamParser::dispatch() {
    if (data_.empty()) {
        type_.clear();
        return;
    }
    // The event's strings are assigned, not made afresh, so their buffers serve the next events too.
    if (type_.empty()) {
        event_.type.assign("message");
    } else {
        event_.type.swap(type_);
    }
    event_.data.assign(data_, 0, data_.size() - 1);  // without the "\n" after the last data line
    event_.lastEventId.assign(lastEventId_);
    data_.clear();
    type_.clear();
    if (handlers_.onEvent) handlers_.onEvent(event_);
}

}  // namespace HTTP
