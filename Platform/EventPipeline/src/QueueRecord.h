// Batch files of the event queue: their names and the records inside them.
//
// A batch file is named "<sequence>-<tag>.open" while it is filled and "<sequence>-<tag>.batch" once
// closed: the sequence is 20 decimal digits (oldest first), the tag 16 lowercase hexadecimal digits
// that the writing queue draws at random, so two processes sharing the folder never pick one name.
// While a process sends a closed batch, an empty file named as the batch but ending in ".sending"
// marks it (see `EventQueue::beginSending`).
// Each record is one line: the CRC-32 of the event's JSON text as 8 lowercase hexadecimal digits, a
// space, the JSON text, a newline. Files of the earlier format ("<16 digits>.open|.batch", one bare
// JSON line per event) are still read. Any other name is not the queue's. Pure functions.
//
//   const auto name = parseBatchName("00000000000000000007-9f0c2a11b3d4e5f6.batch");
//   std::string line = encodeRecord(R"({"type":"track"})");
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace EventPipeline::detail {

// How the records of a batch file are written.
enum class RecordFormat {
    checksummed,  // "<crc> <json>\n" (the current format)
    plain,        // "<json>\n" (files of the earlier format)
};

// Whether a batch is still being filled.
enum class BatchState { open, closed };

struct BatchName {
    std::uint64_t sequence = 0;
    std::string tag;  // empty for the earlier format
    RecordFormat format = RecordFormat::checksummed;
    BatchState state = BatchState::closed;

    friend bool operator==(const BatchName&, const BatchName&) = default;
};

// Returns what the file name `name` says, or none when it is not a name the queue gives.
std::optional<BatchName> parseBatchName(std::string_view name);
// Returns the file name of a batch; `tag` must be 16 lowercase hexadecimal digits. An earlier-format
// name is kept as it was (16 digits, no tag).
std::string batchFileName(const BatchName& name);
// Returns the name of the file that marks the closed batch `name` as being sent.
std::string sendingMarkName(const BatchName& name);
// Returns the closed batch that the file named `name` marks as being sent, or none when it is no
// such mark.
std::optional<BatchName> parseSendingMark(std::string_view name);

// The bytes a record line has before its JSON text: the checksum and a space.
inline constexpr std::size_t recordPrefixSize = 9;

// Returns the record line (newline included) that stores the event `json`.
std::string encodeRecord(std::string_view json);
// Makes a record line of `line`, which holds `recordPrefixSize` bytes of room followed by the JSON
// text: writes the checksum into the room and ends the line. Spares writers that put the JSON text
// together themselves a copy of it.
void completeRecord(std::string& line);
// Appends the record line of `json` to `out`.
void appendRecord(std::string& out, std::string_view json);

// Returns whether `text` is one complete JSON object, with nothing before it and only white space
// after it (no byte-order mark, no NUL).
bool isCompleteJSONObject(std::string_view text);

// Which records of a batch file's text count: those of its format that are whole (end in a newline)
// and intact (their checksum holds, for the current format), and, unless the writer is trusted, that
// are one complete JSON object. A trusted writer is this queue itself: what passes its checksum is
// the JSON text it wrote.
enum class Writer { trusted, other };

// Calls `record` with the JSON text of each record of `text` that counts, in order; returns how many
// lines were skipped.
template <typename F>
std::size_t forEachRecord(std::string_view text, RecordFormat format, Writer writer, F&& record);

// Returns the JSON text of the record line `line` (without its newline), or none when it does not count.
std::optional<std::string_view> recordJSON(std::string_view line, RecordFormat format, Writer writer);

template <typename F>
std::size_t forEachRecord(std::string_view text, RecordFormat format, Writer writer, F&& record) {
    std::size_t skipped = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) {  // a line cut short
            ++skipped;
            break;
        }
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        if (line.empty()) continue;
        if (const auto json = recordJSON(line, format, writer)) {
            record(*json);
        } else {
            ++skipped;
        }
    }
    return skipped;
}

}  // namespace EventPipeline::detail
