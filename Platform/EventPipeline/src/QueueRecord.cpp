/*
 * Translates between batch files' names and their parsed form, and between events' JSON text and
 * the record lines that store it. A name's length and suffix decide its format and state, and the
 * format then decides how its lines are checked. Sending marks reuse the batch name code, so both
 * follow the same rules. Reading a line checks its layout first, then its checksum, and parses the
 * JSON only where the checksum is not enough.
 */
#include "QueueRecord.h"

#include <libdeflate.h>

#include <algorithm>
#include <charconv>
#include <cstdio>

#include <nlohmann/json.hpp>

namespace EventPipeline::detail {

namespace {

constexpr std::string_view kOpenSuffix = ".open";
constexpr std::string_view kBatchSuffix = ".batch";
constexpr std::string_view kSendingSuffix = ".sending";
// Twenty digits hold any 64-bit sequence, so zero-padded names of this format sort as text in
// sequence order.
constexpr std::size_t kSequenceDigits = 20;
constexpr std::size_t kEarlierSequenceDigits = 16;
constexpr std::size_t kTagDigits = 16;
constexpr std::size_t kChecksumDigits = 8;

bool allOf(std::string_view text, bool (*accepted)(char)) { return std::all_of(text.begin(), text.end(), accepted); }
bool isDecimal(char c) { return c >= '0' && c <= '9'; }
bool isLowerHex(char c) { return isDecimal(c) || (c >= 'a' && c <= 'f'); }

// The CRC-32 (the zlib polynomial) of `bytes`, computed with the processor's carry-less multiply
// where it has one: every record is checksummed when written and again when read.
std::uint32_t checksum(std::string_view bytes) { return ::libdeflate_crc32(0, bytes.data(), bytes.size()); }

// Ties the room callers leave in front of the JSON text to what is written there: 8 digits and a
// space, 9 bytes.
static_assert(recordPrefixSize == kChecksumDigits + 1);

void writeHex(char* text, std::uint32_t value) {
    static constexpr char digits[] = "0123456789abcdef";
    // Fills from the right, lowest four bits first, so leading zeros are kept: 0x1a2b becomes
    // "00001a2b".
    for (int i = kChecksumDigits - 1; i >= 0; --i) {
        text[i] = digits[value & 0xf];
        value >>= 4;
    }
}

void appendHex(std::string& out, std::uint32_t value) {
    char text[kChecksumDigits];
    writeHex(text, value);
    out.append(text, kChecksumDigits);
}

}  // namespace

std::optional<BatchName> parseBatchName(std::string_view name) {
    BatchName result;
    if (name.ends_with(kOpenSuffix)) {
        result.state = BatchState::open;
        name.remove_suffix(kOpenSuffix.size());
    } else if (name.ends_with(kBatchSuffix)) {
        result.state = BatchState::closed;
        name.remove_suffix(kBatchSuffix.size());
    } else {
        return std::nullopt;
    }
    std::string_view digits = name;
    // Length tells the formats apart: 20 + 1 + 16 = 37 characters with a dash at index 20 is the
    // current one, exactly 16 the earlier one.
    if (name.size() == kSequenceDigits + 1 + kTagDigits && name[kSequenceDigits] == '-') {
        digits = name.substr(0, kSequenceDigits);
        const std::string_view tag = name.substr(kSequenceDigits + 1);
        if (!allOf(tag, isLowerHex)) return std::nullopt;
        result.tag = std::string(tag);
        result.format = RecordFormat::checksummed;
    } else if (name.size() == kEarlierSequenceDigits) {
        result.format = RecordFormat::plain;
    } else {
        return std::nullopt;
    }
    if (!allOf(digits, isDecimal)) return std::nullopt;
    // Twenty digits can exceed the range: "99999999999999999999" passes the digit check but is
    // refused here.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), result.sequence);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;  // beyond 64 bits
    return result;
}

std::string batchFileName(const BatchName& name) {
    char digits[32];
    if (name.format == RecordFormat::plain) {
        std::snprintf(digits, sizeof digits, "%016llu", static_cast<unsigned long long>(name.sequence));
    } else {
        std::snprintf(digits, sizeof digits, "%020llu", static_cast<unsigned long long>(name.sequence));
    }
    std::string result(digits);
    if (name.format == RecordFormat::checksummed) result += "-" + name.tag;
    result += name.state == BatchState::open ? kOpenSuffix : kBatchSuffix;
    return result;
}

std::string sendingMarkName(const BatchName& name) {
    BatchName closed = name;
    // The mark is the same whatever state was passed in, and the name is sure to end in the suffix
    // replaced below.
    closed.state = BatchState::closed;
    std::string result = batchFileName(closed);
    result.replace(result.size() - kBatchSuffix.size(), kBatchSuffix.size(), kSendingSuffix);
    return result;
}

std::optional<BatchName> parseSendingMark(std::string_view name) {
    if (!name.ends_with(kSendingSuffix)) return std::nullopt;
    name.remove_suffix(kSendingSuffix.size());
    // The batch parser checks the rest. A mark made from an open name fails there: "<37
    // characters>.open.sending" leaves 42 characters before ".batch", a length of neither format.
    return parseBatchName(std::string(name) + std::string(kBatchSuffix));
}

void appendRecord(std::string& out, std::string_view json) {
    // Eight digits, a space and a newline surround the JSON text, so a 7-byte text adds 17 bytes.
    out.reserve(out.size() + kChecksumDigits + json.size() + 2);
    appendHex(out, checksum(json));
    out += ' ';
    out += json;
    out += '\n';
}

void completeRecord(std::string& line) {
    // `line` must already hold at least the 9 bytes of room. The checksum is taken before the
    // newline is added, as it covers the JSON text alone.
    writeHex(line.data(), checksum(std::string_view(line).substr(recordPrefixSize)));
    line[kChecksumDigits] = ' ';
    line += '\n';
}

std::string encodeRecord(std::string_view json) {
    std::string line;
    appendRecord(line, json);
    return line;
}

bool isCompleteJSONObject(std::string_view text) {
    // The parser stops at a NUL as if the text ended there: a NUL is never part of a record.
    if (text.empty() || text.front() != '{' || text.find('\0') != std::string_view::npos) return false;
    // Checks the syntax without building a value, and answers false on malformed text instead of
    // throwing.
    return nlohmann::json::accept(text);
}

std::optional<std::string_view> recordJSON(std::string_view line, RecordFormat format, Writer writer) {
    std::string_view json = line;
    if (format == RecordFormat::checksummed) {
        // The shortest line let through has 10 bytes, so at least one byte of JSON follows the
        // space.
        if (line.size() < kChecksumDigits + 2 || line[kChecksumDigits] != ' ') return std::nullopt;
        std::uint32_t stored = 0;
        const auto [end, error] = std::from_chars(line.data(), line.data() + kChecksumDigits, stored, 16);
        // The number parser also takes uppercase digits, so the lowercase check is needed to
        // accept only the form that is written.
        if (error != std::errc() || end != line.data() + kChecksumDigits ||
            !allOf(line.substr(0, kChecksumDigits), isLowerHex)) {
            return std::nullopt;
        }
        json = line.substr(kChecksumDigits + 1);
        if (checksum(json) != stored) return std::nullopt;
        if (writer == Writer::trusted) return json;
    }
    // Lines of the plain format have no checksum, so they are parsed whoever the writer is.
    if (!isCompleteJSONObject(json)) return std::nullopt;
    return json;
}

}  // namespace EventPipeline::detail
