// The event-stream parser reads whatever a server sends: arbitrary bytes, split anywhere. The input's
// first eight bytes choose where the rest is split; the events, comments and retries must be the
// same as for the stream fed whole, every text handed out must be well-formed UTF-8, and a line or
// event past the limit must end the stream once, wherever the splits fall.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/Unicode.h"
#include "HTTP/EventStreamParser.h"

namespace {

struct Parsed {
    std::vector<std::string> lines;  // "event …", "comment …", "retry …", "overflow"
    friend bool operator==(const Parsed&, const Parsed&) = default;
};

void requireWellFormed(std::string_view text) {
    if (!Foundation::Unicode::isValidUTF8(text)) {
        std::fprintf(stderr, "the parser handed out ill-formed UTF-8\n");
        std::abort();
    }
}

Parsed parse(std::string_view stream, std::uint64_t splits) {
    Parsed out;
    HTTP::EventStreamParser parser(
        {.onEvent =
             [&](const HTTP::EventStreamEvent& e) {
                 requireWellFormed(e.type);
                 requireWellFormed(e.data);
                 requireWellFormed(e.lastEventId);
                 out.lines.push_back("event " + e.type + "\n" + e.data + "\n" + e.lastEventId);
             },
         .onComment =
             [&](std::string_view comment) {
                 requireWellFormed(comment);
                 out.lines.push_back("comment " + std::string(comment));
             },
         .onRetry = [&](std::uint64_t ms) { out.lines.push_back("retry " + std::to_string(ms)); },
         .onOverflow = [&] { out.lines.push_back("overflow"); }},
        256);
    std::size_t at = 0;
    while (at < stream.size()) {
        // A chunk of 0 to 15 bytes (an empty feed must do nothing), or the rest when no splits are left.
        const std::size_t length = splits == 0 ? stream.size() - at : static_cast<std::size_t>(splits % 16);
        splits /= 16;
        parser.feed(stream.substr(at, length));
        at += length;
    }
    parser.finish();
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8) return 0;
    std::uint64_t splits = 0;
    for (std::size_t i = 0; i < 8; ++i) splits = splits << 8 | data[i];
    const std::string_view stream(reinterpret_cast<const char*>(data + 8), size - 8);
    if (parse(stream, 0) != parse(stream, splits)) {
        std::fprintf(stderr, "splitting the stream changed what it says\n");
        std::abort();
    }
    return 0;
}
