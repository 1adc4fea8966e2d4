#include "HTTP/EventStreamParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using HTTP::EventStreamEvent;
using namespace std::string_literals;

struct Parsed {
    std::vector<EventStreamEvent> events;
    std::vector<std::string> comments;
    std::vector<std::uint64_t> retries;
    friend bool operator==(const Parsed&, const Parsed&) = default;
};

// Feeds `chunks` in order, then ends the stream.
Parsed parse(const std::vector<std::string_view>& chunks) {
    Parsed out;
    HTTP::EventStreamParser parser({
        .onEvent = [&](const EventStreamEvent& e) { out.events.push_back(e); },
        .onComment = [&](std::string_view c) { out.comments.emplace_back(c); },
        .onRetry = [&](std::uint64_t ms) { out.retries.push_back(ms); },
    });
    for (auto chunk : chunks) parser.feed(chunk);
    parser.finish();
    return out;
}

struct Case {
    const char* name;
    std::string stream;
    std::vector<EventStreamEvent> events;
    std::vector<std::string> comments = {};
    std::vector<std::uint64_t> retries = {};
};

std::vector<Case> cases() {
    return {
        {"plain", "data: hi\n\n", {{"message", "hi", ""}}},
        {"typedWithId", "event: delta\nid: 7\ndata: {\"a\":1}\n\n", {{"delta", "{\"a\":1}", "7"}}},
        {"crlf", "event: x\r\ndata: a\r\ndata: b\r\n\r\n", {{"x", "a\nb", ""}}},
        {"crOnly", "data: a\rdata: b\r\rdata: c\r\r", {{"message", "a\nb", ""}, {"message", "c", ""}}},
        {"mixedEnds", "data: a\r\ndata: b\rdata: c\n\r\n", {{"message", "a\nb\nc", ""}}},
        {"bom",
         "\xEF\xBB\xBF"
         "data: x\n\n",
         {{"message", "x", ""}}},
        {"secondBomIsText",
         "\xEF\xBB\xBF\xEF\xBB\xBF"
         "data: x\n\n",
         {}},
        {"multiByte", "data: caf\xC3\xA9 \xE2\x9C\x93\n\n", {{"message", "caf\xC3\xA9 \xE2\x9C\x93", ""}}},
        {"noSpaceAndTwoSpaces", "data:a\ndata:  b\n\n", {{"message", "a\n b", ""}}},
        {"fieldWithoutColon", "data\ndata\n\n", {{"message", "\n", ""}}},
        {"emptyDataLine", "data:\n\n", {{"message", "", ""}}},
        {"noDataNotDispatched", "event: ping\n\ndata: z\n\n", {{"message", "z", ""}}},
        {"comment", ": keep-alive\n:x\ndata: y\n\n", {{"message", "y", ""}}, {"keep-alive", "x"}},
        {"idCarriesOverAndNulIgnored",
         "id: 1\ndata: a\n\nid: 2\0x\ndata: b\n\nid\ndata: c\n\n"s,
         {{"message", "a", "1"}, {"message", "b", "1"}, {"message", "c", ""}}},
        {"retry", "retry: 1500\nretry: 12x\nretry:\ndata: r\n\n", {{"message", "r", ""}}, {}, {1500}},
        {"unknownFieldIgnored", "foo: bar\ndata: d\n\n", {{"message", "d", ""}}},
        {"unfinishedEventDropped", "data: a\n\ndata: b\n", {{"message", "a", ""}}},
        {"lastLineWithoutEnd", "data: a\n\ndata: b", {{"message", "a", ""}}},
        {"fieldWithoutColonNamesNoType", "event\ndata: x\n\n", {{"message", "x", ""}}},
        // Ill-formed UTF-8 becomes U+FFFD per maximal subpart, in every field.
        {"truncatedSequenceIsOneReplacement", "data: a\xE2\x82\n\n", {{"message", "a\uFFFD", ""}}},
        {"surrogateIsThreeReplacements", "data: \xED\xA0\x80!\n\n", {{"message", "\uFFFD\uFFFD\uFFFD!", ""}}},
        {"overlongNulIsTwoReplacements", "data: \xC0\x80\n\n", {{"message", "\uFFFD\uFFFD", ""}}},
        {"loneContinuationAndBadLeads",
         "data: \x80\xF5\xFF"
         "z\n\n",
         {{"message", "\uFFFD\uFFFD\uFFFDz", ""}}},
        {"truncatedBeforeCR",
         "data: \xF0\x9F\x98\rdata: \xF0\x9F\x98\x80\r\r",
         {{"message", "\uFFFD\n\U0001F600", ""}}},
        {"eventTypeAndIdDecoded",
         "event: \xFF"
         "e\nid: \xC3\ndata: x\n\n",
         {{"\uFFFDe", "x", "\uFFFD"}}},
        {"commentDecoded", ":\xE2\x9C\n", {}, {"\uFFFD"}},
        {"eventTypeResets", "event: e\ndata: 1\n\ndata: 2\n\n", {{"e", "1", ""}, {"message", "2", ""}}},
        {"emptyEventTypeIsMessage", "event: e\nevent:\ndata: 1\n\n", {{"message", "1", ""}}},
        // Line ends on either side of 16- and 32-byte blocks.
        {"longLines",
         "data: " + std::string(9, 'a') + "\rdata: " + std::string(10, 'b') + "\r\ndata: " + std::string(11, 'c') +
             "\ndata: " + std::string(26, 'd') + "\r\r",
         {{"message",
           std::string(9, 'a') + "\n" + std::string(10, 'b') + "\n" + std::string(11, 'c') + "\n" +
               std::string(26, 'd'),
           ""}}},
    };
}

TEST(EventStreamParserTest, GivesTheSameEventsForEverySplitOfTheStream) {
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.name);
        const Parsed expected{c.events, c.comments, c.retries};
        const std::string_view s = c.stream;
        EXPECT_EQ(parse({s}), expected);
        for (std::size_t i = 0; i <= s.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(parse({s.substr(0, i), s.substr(i)}), expected);
        }
        std::vector<std::string_view> bytes;
        for (std::size_t i = 0; i < s.size(); ++i) bytes.push_back(s.substr(i, 1));
        EXPECT_EQ(parse(bytes), expected);
    }
}

// The parser keeps its type, id and data buffers from event to event and reads a chunk's line ends a
// window at a time: values growing and shrinking through every length, ids with a NUL anywhere, many
// line ends in a row and a CRLF split by a window's end must read as they would one by one.
TEST(EventStreamParserTest, ReadsValuesOfEveryLengthAndLinesAcrossItsWindows) {
    // The CR of the first line's CRLF ends the first 4096 bytes; its LF is no empty line, which would
    // dispatch the first data line alone.
    std::string stream = "data: " + std::string(4089, 'x') + "\r\ndata: y\n";
    stream += std::string(70, '\n') + std::string(40, '\r') + "\r\n\r\n";
    Parsed expected;
    expected.events.push_back({"message", std::string(4089, 'x') + "\ny", ""});
    std::string lastId;
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n <= 40; ++n) lengths.push_back(n);
    for (std::size_t n = 40; n-- > 0;) lengths.push_back(n);
    for (const std::size_t n : lengths) {
        // Three types of one length: the second differs from the first in its last byte, the third
        // from the second in its first.
        for (int variant = 0; variant < 3; ++variant) {
            std::string type(n, 't');
            if (n > 0 && variant >= 1) type.back() = 'u';
            if (n > 0 && variant == 2) type.front() = 's';
            std::string id(n, static_cast<char>('0' + n % 10));
            if (n > 0) id.back() = static_cast<char>('a' + variant);
            const std::string data(n + static_cast<std::size_t>(variant), static_cast<char>('A' + n % 26));
            stream += "event: " + type + "\nid: " + id + "\ndata: " + data + "\n\n";
            lastId = id;  // an empty id empties it
            expected.events.push_back({type.empty() ? "message" : type, data, id});
        }
        const std::string id(n, static_cast<char>('0' + n % 10));
        const std::string data(n, static_cast<char>('A' + n % 26));
        // An id with a NUL anywhere leaves the last one.
        for (std::size_t nul = 0; nul < n; ++nul) {
            std::string withNul = id;
            withNul[nul] = '\0';
            stream += "id: " + withNul + "\ndata: " + data + "\r\n\r\n";
            expected.events.push_back({"message", data, lastId});
        }
    }
    const std::string_view s = stream;
    EXPECT_EQ(parse({s}), expected);
    for (const std::size_t size : {std::size_t{7}, std::size_t{64}, std::size_t{4097}}) {
        SCOPED_TRACE(size);
        std::vector<std::string_view> chunks;
        for (std::size_t at = 0; at < s.size(); at += size) chunks.push_back(s.substr(at, size));
        EXPECT_EQ(parse(chunks), expected);
    }
}

TEST(EventStreamParserTest, EndsTheStreamOnceWhenALineOrAnEventOutgrowsTheLimit) {
    struct Limit {
        const char* name;
        std::vector<std::string_view> chunks;
        std::vector<std::string> data;  // the events dispatched before the overflow
        int overflows;
    };
    const std::vector<Limit> limits{
        {"lineWithinLimit", {"data: 0123456789\n\n"}, {"0123456789"}, 0},
        {"lineInOneFeed", {"data: 0123456789ab\n\ndata: after\n\n"}, {}, 1},
        {"lineAcrossFeeds", {"data: 012345", "6789ab", "cdef\n\n", "data: after\n\n"}, {}, 1},
        {"lineWithoutEnd", {"data: 01234567", "89abcdef", "0123"}, {}, 1},
        {"dataAcrossLines",
         {"data: 0123456\ndata: 7\n\n", "data: 0123456\ndata: 789abcd\ndata: ef\n\n"},
         {"0123456\n7"},
         1},
    };
    for (const auto& c : limits) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> data;
        int overflows = 0;
        HTTP::EventStreamParser parser(
            {.onEvent = [&](const EventStreamEvent& e) { data.push_back(e.data); }, .onOverflow = [&] { ++overflows; }},
            16);
        for (auto chunk : c.chunks) parser.feed(chunk);
        EXPECT_EQ(data, c.data);
        EXPECT_EQ(overflows, c.overflows);
        // After the end of the stream the parser reads a new one.
        parser.finish();
        parser.feed("data: new\n\n");
        EXPECT_EQ(data.back(), "new");
    }
}

TEST(EventStreamParserTest, KeepsTheLastIdAndRetryForTheConnection) {
    HTTP::EventStreamParser parser({});
    parser.feed("id: abc\nretry: 250\n\n");
    EXPECT_EQ(parser.lastEventId(), "abc");
    EXPECT_EQ(parser.reconnectionTime(), 250u);
}

}  // namespace
