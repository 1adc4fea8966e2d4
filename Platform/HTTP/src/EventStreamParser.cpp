#include "HTTP/EventStreamParser.h"

#include <algorithm>
#include <cstring>

#include "Foundation/Unicode.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace HTTP {
namespace {

constexpr char bom[] = "\xEF\xBB\xBF";

// Returns the position of the first CR or LF in `text` at or after `from`, or npos; sets `highBit` when
// a byte above 0x7F was seen on the way (possibly a little past the line end). Lines of a stream are
// short, so one pass looking for both bytes 16 at a time beats two memchr calls per line, and noting
// non-ASCII bytes on the way spares well-formed ASCII lines a separate UTF-8 check.
std::size_t findLineEnd(std::string_view text, std::size_t from, bool& highBit) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* p = begin + from;
#if defined(__SSE2__)
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    for (; end - p >= 16; p += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        if (_mm_movemask_epi8(block) != 0) highBit = true;
        const int found =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, lineFeed), _mm_cmpeq_epi8(block, carriageReturn)));
        if (found != 0) return static_cast<std::size_t>(p - begin) + static_cast<std::size_t>(__builtin_ctz(found));
    }
#endif
    for (; p < end; ++p) {
        if (*p == '\n' || *p == '\r') return static_cast<std::size_t>(p - begin);
        if (static_cast<unsigned char>(*p) > 0x7F) highBit = true;
    }
    return std::string_view::npos;
}

// Returns whether `text` is `name`, comparing inline (the names are a few bytes; a library compare
// costs more than the comparison).
template <std::size_t N>
bool is(std::string_view text, const char (&name)[N]) {
    if (text.size() != N - 1) return false;
    for (std::size_t i = 0; i + 1 < N; ++i) {
        if (text[i] != name[i]) return false;
    }
    return true;
}

// Assigns `value` to `target` unless it already holds it (an event type usually repeats). Types are
// a few bytes: an inline comparison costs less than a library call.
void assignIfChanged(std::string& target, std::string_view value) {
    if (target.size() == value.size()) {
        std::size_t same = 0;
        while (same < value.size() && target[same] == value[same]) ++same;
        if (same == value.size()) return;
    }
    target.assign(value);
}

// Returns whether `text` is well-formed UTF-8, skipping its ASCII start 16 bytes at a time.
bool isWellFormed(std::string_view text) {
    std::size_t at = 0;
#if defined(__SSE2__)
    for (; at + 16 <= text.size(); at += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
        if (_mm_movemask_epi8(block) != 0) break;
    }
#endif
    return Foundation::Unicode::isValidUTF8(text.substr(at));
}

// Returns a bit for each CR or LF among the 64 bytes of `text` from `at` (fewer at its end), so a
// chunk's line ends are found in one pass rather than by a scan restarted for every line.
[[gnu::always_inline]] inline std::uint64_t lineEnds(std::string_view text, std::size_t at) {
    const char* const p = text.data() + at;
    const std::size_t count = std::min<std::size_t>(64, text.size() - at);
#if defined(__SSE2__)
    if (count == 64) {
        const __m128i lineFeed = _mm_set1_epi8('\n');
        const __m128i carriageReturn = _mm_set1_epi8('\r');
        std::uint64_t mask = 0;
        for (int block = 0; block < 4; ++block) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + block * 16));
            const auto found = static_cast<std::uint32_t>(_mm_movemask_epi8(
                _mm_or_si128(_mm_cmpeq_epi8(bytes, lineFeed), _mm_cmpeq_epi8(bytes, carriageReturn))));
            mask |= std::uint64_t{found} << (block * 16);
        }
        return mask;
    }
#endif
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (p[i] == '\n' || p[i] == '\r') mask |= std::uint64_t{1} << i;
    }
    return mask;
}

// Returns whether `text` starts with `prefix` (a few bytes, compared inline).
template <std::size_t N>
bool startsWith(std::string_view text, const char (&prefix)[N]) {
    return text.size() >= N - 1 && std::memcmp(text.data(), prefix, N - 1) == 0;
}

// Returns the value after a field name and its colon, its one leading space removed.
[[gnu::always_inline]] inline std::string_view valueFrom(std::string_view line, std::size_t at) {
    std::string_view value = line.substr(at);
    if (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    return value;
}

}  // namespace

EventStreamParser::EventStreamParser(Handlers handlers, std::size_t maximumEventBytes)
    : handlers_(std::move(handlers)), maximumEventBytes_(maximumEventBytes) {}

void EventStreamParser::feed(std::string_view bytes) {
    if (overflowed_) return;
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
    // A line begun in an earlier chunk ends here first; it is checked on its own.
    if (!pending_.empty() && position < bytes.size()) {
        bool highBit = false;
        const std::size_t end = findLineEnd(bytes, position, highBit);
        const std::string_view piece = bytes.substr(position, std::min(end, bytes.size()) - position);
        if (pending_.size() + piece.size() > maximumEventBytes_) {
            overflow();
            return;
        }
        pending_.append(piece);
        pendingMayBeInvalid_ = pendingMayBeInvalid_ || highBit;
        if (end == std::string_view::npos) return;
        std::string line;
        line.swap(pending_);
        const bool mayBeInvalid = pendingMayBeInvalid_;
        pendingMayBeInvalid_ = false;
        completeLine(line, mayBeInvalid);
        // Give the buffer back, so a stream of split lines reuses one allocation.
        line.clear();
        pending_.swap(line);
        position = afterLineEnd(bytes, end);
        if (overflowed_) return;
    }
    if (position >= bytes.size()) return;
    // The complete lines of the chunk run up to its last line end; the bytes after it start a line.
    std::size_t last = bytes.size();
    while (last > position && bytes[last - 1] != '\n' && bytes[last - 1] != '\r') --last;
    if (last > position) {
        // Line ends are ASCII and never inside a multi-byte sequence, so the lines are well-formed
        // when their bytes together are; only a chunk holding an ill-formed sequence is checked line by line.
        const std::string_view lines = bytes.substr(position, last - position);
        completeLines(lines, !Foundation::Unicode::isValidUTF8(lines));
        if (overflowed_) return;
        if (bytes[last - 1] == '\r' && last == bytes.size()) skipLineFeed_ = true;
    }
    const std::string_view rest = bytes.substr(last);
    if (rest.empty()) return;
    if (rest.size() > maximumEventBytes_) {
        overflow();
        return;
    }
    pending_.assign(rest);
    pendingMayBeInvalid_ = false;
    for (const char c : rest) {
        if (static_cast<unsigned char>(c) > 0x7F) {
            pendingMayBeInvalid_ = true;
            break;
        }
    }
}

std::size_t EventStreamParser::afterLineEnd(std::string_view bytes, std::size_t end) {
    std::size_t position = end + 1;
    if (bytes[end] == '\r') {
        if (position == bytes.size()) {
            skipLineFeed_ = true;
        } else if (bytes[position] == '\n') {
            ++position;
        }
    }
    return position;
}

void EventStreamParser::completeLines(std::string_view lines, bool mayBeInvalid) {
    // `lines` ends with a line end, so a bit is always left to find while a line remains.
    std::size_t block = 0;
    std::uint64_t ends = lineEnds(lines, 0);
    std::size_t start = 0;
    while (start < lines.size() && !overflowed_) {
        while (ends == 0) {
            block += 64;
            ends = lineEnds(lines, block);
        }
        const std::size_t end = block + static_cast<std::size_t>(__builtin_ctzll(ends));
        ends &= ends - 1;
        if (end < start) continue;  // the LF of a CRLF
        const std::string_view line = lines.substr(start, end - start);
        // A line of a well-formed chunk needs no check of its own.
        if (mayBeInvalid || line.size() > maximumEventBytes_) {
            completeLine(line, mayBeInvalid);
        } else {
            processLine(line);
        }
        start = end + 1;
        if (lines[end] == '\r' && start < lines.size() && lines[start] == '\n') ++start;
    }
}

void EventStreamParser::finish() {
    pending_.clear();
    pendingMayBeInvalid_ = false;
    overflowed_ = false;
    hasData_ = false;
    hasType_ = false;
    skipLineFeed_ = false;
    atStart_ = true;
    bomMatched_ = 0;
}

void EventStreamParser::overflow() {
    overflowed_ = true;
    pending_.clear();
    pending_.shrink_to_fit();
    event_.data.clear();
    event_.data.shrink_to_fit();
    hasData_ = false;
    if (handlers_.onOverflow) handlers_.onOverflow();
}

void EventStreamParser::completeLine(std::string_view line, bool mayBeInvalid) {
    if (line.size() > maximumEventBytes_) {
        overflow();
        return;
    }
    // Line ends are ASCII and never part of a multi-byte sequence, so repairing each line on its own
    // gives what decoding the whole stream would: a sequence cut by a line end is ill-formed either way.
    if (mayBeInvalid && !isWellFormed(line)) {
        repaired_ = Foundation::Unicode::repairingUTF8(line);
        processLine(repaired_);
        return;
    }
    processLine(line);
}

void EventStreamParser::processLine(std::string_view line) {
    if (line.empty()) {
        dispatch();
        return;
    }
    // The fields a stream sends are told by their first bytes, before any search for the colon.
    if (startsWith(line, "data:")) {
        addData(valueFrom(line, 5));
        return;
    }
    if (startsWith(line, "id:")) {
        setId(valueFrom(line, 3));
        return;
    }
    if (startsWith(line, "event:")) {
        assignIfChanged(event_.type, valueFrom(line, 6));
        hasType_ = true;
        return;
    }
    if (line.front() == ':') {
        if (handlers_.onComment) handlers_.onComment(valueFrom(line, 1));
        return;
    }
    std::string_view field = line;
    std::string_view value = line.substr(line.size());  // empty, but never a null pointer
    for (std::size_t colon = 0; colon < line.size(); ++colon) {
        if (line[colon] == ':') {
            field = line.substr(0, colon);
            value = valueFrom(line, colon + 1);
            break;
        }
    }
    if (is(field, "data")) {
        addData(value);
    } else if (is(field, "event")) {
        assignIfChanged(event_.type, value);
        hasType_ = true;
    } else if (is(field, "id")) {
        setId(value);
    } else if (is(field, "retry")) {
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

void EventStreamParser::addData(std::string_view value) {
    if (hasData_ && event_.data.size() + 1 + value.size() > maximumEventBytes_) {
        overflow();
    } else if (hasData_) {
        event_.data.push_back('\n');
        event_.data.append(value);
    } else {
        event_.data.assign(value);
        hasData_ = true;
    }
}

void EventStreamParser::setId(std::string_view value) {
    // An id holding NUL is ignored (lines are short: an inline loop beats a library search).
    for (const char c : value) {
        if (c == '\0') return;
    }
    event_.lastEventId.assign(value);
}

void EventStreamParser::dispatch() {
    const bool dispatches = hasData_;
    hasData_ = false;
    // An event that named no type (or an empty one) is a "message".
    if (!hasType_ || event_.type.empty()) assignIfChanged(event_.type, "message");
    hasType_ = false;
    if (dispatches && handlers_.onEvent) handlers_.onEvent(event_);
}

}  // namespace HTTP
