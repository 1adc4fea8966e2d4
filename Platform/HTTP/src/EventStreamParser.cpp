#include "HTTP/EventStreamParser.h"

#include <algorithm>
#include <bit>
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

// Values, ids and types are a few bytes to a few dozen: the helpers below handle them in words
// (overlapping at the end, never reading outside the bytes given) instead of a byte loop or a
// library call, either of which costs more than the work.
inline std::uint64_t load64(const char* p) {
    std::uint64_t word = 0;
    std::memcpy(&word, p, 8);
    return word;
}

inline std::uint32_t load32(const char* p) {
    std::uint32_t word = 0;
    std::memcpy(&word, p, 4);
    return word;
}

// Returns whether any byte of `word` is zero.
constexpr bool hasZeroByte(std::uint64_t word) {
    return ((word - 0x0101010101010101) & ~word & 0x8080808080808080) != 0;
}

// Returns whether `text` holds a NUL byte.
inline bool holdsNul(std::string_view text) {
    const char* const p = text.data();
    const std::size_t size = text.size();
    if (size >= 8) {
        for (std::size_t at = 0; at + 8 < size; at += 8) {
            if (hasZeroByte(load64(p + at))) return true;
        }
        return hasZeroByte(load64(p + size - 8));
    }
    if (size >= 4) return hasZeroByte(load32(p) | std::uint64_t{load32(p + size - 4)} << 32);
    for (std::size_t at = 0; at < size; ++at) {
        if (p[at] == '\0') return true;
    }
    return false;
}

// Returns whether the `size` bytes at `a` and at `b` are the same.
inline bool sameBytes(const char* a, const char* b, std::size_t size) {
    if (size >= 8) {
        for (std::size_t at = 0; at + 8 < size; at += 8) {
            if (load64(a + at) != load64(b + at)) return false;
        }
        return load64(a + size - 8) == load64(b + size - 8);
    }
    if (size >= 4) return load32(a) == load32(b) && load32(a + size - 4) == load32(b + size - 4);
    for (std::size_t at = 0; at < size; ++at) {
        if (a[at] != b[at]) return false;
    }
    return true;
}

// Assigns `value` to `target` unless it already holds it (an event type usually repeats). Types are
// a few bytes: an inline comparison costs less than a library call.
void assignIfChanged(std::string& target, std::string_view value) {
    if (target.size() == value.size() && sameBytes(target.data(), value.data(), value.size())) return;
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

// A bit for each CR or LF among 64 bytes of a chunk, and how many there are.
struct LineEnds {
    std::uint64_t mask;
    int count;
};

// Returns the CRs and LFs among the 64 bytes of `text` from `at` (fewer at its end), so a chunk's
// line ends are found in one pass rather than by a scan restarted for every line. They are counted
// with the comparisons (a sum of bytes) rather than from the mask: x86-64 without POPCNT counts bits
// by a library call.
[[gnu::always_inline]] inline LineEnds lineEnds(std::string_view text, std::size_t at) {
    const char* const p = text.data() + at;
    const std::size_t count = std::min<std::size_t>(64, text.size() - at);
#if defined(__SSE2__)
    if (count == 64) {
        const __m128i lineFeed = _mm_set1_epi8('\n');
        const __m128i carriageReturn = _mm_set1_epi8('\r');
        std::uint64_t mask = 0;
        __m128i total = _mm_setzero_si128();  // minus the line ends in each byte position
#pragma GCC unroll 4
        for (int block = 0; block < 4; ++block) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + block * 16));
            const __m128i found = _mm_or_si128(_mm_cmpeq_epi8(bytes, lineFeed), _mm_cmpeq_epi8(bytes, carriageReturn));
            mask |= std::uint64_t{static_cast<std::uint32_t>(_mm_movemask_epi8(found))} << (block * 16);
            total = _mm_add_epi8(total, found);
        }
        const __m128i sums = _mm_sad_epu8(_mm_sub_epi8(_mm_setzero_si128(), total), _mm_setzero_si128());
        return {mask, _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4)};
    }
#endif
    std::uint64_t mask = 0;
    int found = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (p[i] == '\n' || p[i] == '\r') {
            mask |= std::uint64_t{1} << i;
            ++found;
        }
    }
    return {mask, found};
}

// Copies `value` into `target`. Most values fit in what the string holds already (an id usually
// has the length of the one before, a data line is as often shorter as longer): those are copied
// inline, in overlapping 16-byte blocks, and the string only shortened, where the library's assign
// spends more on its checks and its copy call than the copy itself costs.
[[gnu::always_inline]] inline void copyInto(std::string& target, std::string_view value) {
    const std::size_t size = value.size();
    if (size > target.size()) {
        target.assign(value);
        return;
    }
    char* const to = target.data();
    const char* const from = value.data();
#if defined(__SSE2__)
    if (size >= 16) {
        for (std::size_t at = 0; at + 16 < size; at += 16) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at)));
        }
        // The last block ends with the value, overlapping the one before.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + size - 16),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + size - 16)));
        target.erase(size);
        return;
    }
#endif
    if (size >= 8) {
        const std::uint64_t first = load64(from);
        const std::uint64_t last = load64(from + size - 8);
        std::memcpy(to, &first, 8);
        std::memcpy(to + size - 8, &last, 8);
    } else if (size >= 4) {
        const std::uint32_t first = load32(from);
        const std::uint32_t last = load32(from + size - 4);
        std::memcpy(to, &first, 4);
        std::memcpy(to + size - 4, &last, 4);
    } else {
        for (std::size_t at = 0; at < size; ++at) to[at] = from[at];
    }
    target.erase(size);
}

// Returns whether `text` starts with `prefix` (a few bytes, compared inline).
template <std::size_t N>
bool startsWith(std::string_view text, const char (&prefix)[N]) {
    return text.size() >= N - 1 && std::memcmp(text.data(), prefix, N - 1) == 0;
}

// Returns the value after a field name and its colon, its one leading space removed.
// `at` is at most the line's length.
[[gnu::always_inline]] inline std::string_view valueFrom(std::string_view line, std::size_t at) {
    if (at < line.size() && line[at] == ' ') ++at;
    return {line.data() + at, line.size() - at};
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
    // The line ends of a window of the chunk are listed first, a 64-byte block at a time with no
    // branch per line end (each block's first four are written whether there or not), and the lines
    // between them read after: a line no longer waits on a search that stops where it ends.
    constexpr std::size_t window = 4096;
    std::uint16_t ends[window + 4];
    std::size_t start = 0;
    // A line of a well-formed chunk no longer than the limit needs no check of its own.
    const bool checkEach = mayBeInvalid || lines.size() > maximumEventBytes_;
    for (std::size_t base = 0; base < lines.size() && !overflowed_; base += window) {
        const std::string_view part = lines.substr(base, window);
        std::size_t count = 0;
        for (std::size_t block = 0; block < part.size(); block += 64) {
            auto [mask, found] = lineEnds(part, block);
            std::uint16_t* const out = ends + count;
#pragma GCC unroll 4
            for (int k = 0; k < 4; ++k) {
                out[k] = static_cast<std::uint16_t>(block + static_cast<std::size_t>(std::countr_zero(mask)));
                mask &= mask - 1;
            }
            for (int k = 4; k < found; ++k) {
                out[k] = static_cast<std::uint16_t>(block + static_cast<std::size_t>(std::countr_zero(mask)));
                mask &= mask - 1;
            }
            count += static_cast<std::size_t>(found);
        }
        for (std::size_t i = 0; i < count && !overflowed_; ++i) {
            const std::size_t end = base + ends[i];
            if (end < start) continue;  // the LF of a CRLF
            const std::string_view line(lines.data() + start, end - start);
            if (checkEach) [[unlikely]] {
                completeLine(line, mayBeInvalid);
            } else {
                processLine(line);
            }
            start = end + 1;
            if (lines[end] == '\r' && start < lines.size() && lines[start] == '\n') ++start;
        }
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

[[gnu::always_inline]] inline void EventStreamParser::processLine(std::string_view line) {
    if (line.empty()) {
        dispatch();
        return;
    }
    // The fields a stream sends are told by their first bytes, before any search for the colon.
    switch (line.front()) {
        case 'd':
            if (startsWith(line, "data:")) {
                addData(valueFrom(line, 5));
                return;
            }
            break;
        case 'i':
            if (startsWith(line, "id:")) {
                setId(valueFrom(line, 3));
                return;
            }
            break;
        case 'e':
            if (startsWith(line, "event:")) {
                assignIfChanged(event_.type, valueFrom(line, 6));
                hasType_ = true;
                return;
            }
            break;
        case ':':
            if (handlers_.onComment) handlers_.onComment(valueFrom(line, 1));
            return;
        default:
            break;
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

[[gnu::always_inline]] inline void EventStreamParser::addData(std::string_view value) {
    if (hasData_ && event_.data.size() + 1 + value.size() > maximumEventBytes_) {
        overflow();
    } else if (hasData_) {
        event_.data.push_back('\n');
        event_.data.append(value);
    } else {
        copyInto(event_.data, value);
        hasData_ = true;
    }
}

[[gnu::always_inline]] inline void EventStreamParser::setId(std::string_view value) {
    // An id holding NUL is ignored.
    if (holdsNul(value)) return;
    copyInto(event_.lastEventId, value);
}

[[gnu::always_inline]] inline void EventStreamParser::dispatch() {
    const bool dispatches = hasData_;
    hasData_ = false;
    // An event that named no type (or an empty one) is a "message".
    if (!hasType_ || event_.type.empty()) assignIfChanged(event_.type, "message");
    hasType_ = false;
    if (dispatches && handlers_.onEvent) handlers_.onEvent(event_);
}

}  // namespace HTTP
