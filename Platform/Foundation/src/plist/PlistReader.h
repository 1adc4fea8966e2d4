// Our own readers of the two property-list file forms (private to Foundation). Each builds
// `PlistValue`'s tree directly and keeps to `PropertyListReadLimits` while it builds: nesting, and
// the memory the tree allocates, charged to a `TreeBudget` before each allocation is made (a shared
// object at every reference). Sizes read from the bytes are checked against the input before
// anything is allocated. Both throw `PropertyListException` (kind `malformedData`,
// `unsupportedValue` or `limitExceeded`) and never abort.
#pragma once

#include "Foundation/PropertyList.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace Foundation::detail {

// What the parts of a tree take from the allocator. Each block the tree allocates is counted as the
// process's allocator (glibc's malloc, 64-bit) really lays it out: the bytes asked for, an 8-byte
// header, rounded up to 16, at least 32; a block of 128 KiB or more (which malloc maps on its own
// pages unless it has raised that threshold) rounded up to whole pages. The blocks are the standard
// library's layouts (a test holds these figures against a counting allocator). A value is 16 bytes
// wherever it stands; the payload of a string, data, array or dictionary that is not empty is one
// block of its own type, plus the heap block of that type.
namespace TreeCost {

// Text of up to this many bytes is kept inside its `std::string`.
inline constexpr std::uint64_t kInlineText = 15;
// A dictionary's node: its colour and three links, then the key and the value.
inline constexpr std::uint64_t kDictionaryNode = 4 * sizeof(void*) + sizeof(PlistValue::Dictionary::value_type);

static_assert(sizeof(PlistValue) == 16, "a value is 16 bytes wherever it stands; the budget's figures assume it");

// What the allocator takes for a block of `bytes` (none for no block).
constexpr std::uint64_t block(std::uint64_t bytes) {
    if (bytes == 0) return 0;
    constexpr std::uint64_t kHeader = 8;
    constexpr std::uint64_t kMapped = 128 * 1024;
    constexpr std::uint64_t kPage = 4096;
    const std::uint64_t chunk = std::max<std::uint64_t>(32, (bytes + kHeader + 15) & ~std::uint64_t{15});
    return bytes < kMapped ? chunk : (chunk + kHeader + kPage - 1) & ~(kPage - 1);
}
// The heap block of text of `length` bytes (a string's or a key's), with its terminating NUL.
constexpr std::uint64_t heapText(std::uint64_t length) { return length > kInlineText ? block(length + 1) : 0; }
// A string value's payload.
constexpr std::uint64_t string(std::uint64_t length) {
    return length == 0 ? 0 : block(sizeof(std::string)) + heapText(length);
}
// A data value's payload.
constexpr std::uint64_t data(std::uint64_t length) {
    return length == 0 ? 0 : block(sizeof(PlistValue::Data)) + block(length);
}
// An array's payload with room for `capacity` values.
constexpr std::uint64_t array(std::uint64_t capacity) {
    return capacity == 0 ? 0 : block(sizeof(PlistValue::Array)) + block(capacity * sizeof(PlistValue));
}
// A dictionary's payload, without its entries (charged one by one: `entry`).
constexpr std::uint64_t dictionary() { return block(sizeof(PlistValue::Dictionary)); }
// A dictionary's entry with a key of `keyLength` bytes, its value's own payload apart.
constexpr std::uint64_t entry(std::uint64_t keyLength) { return block(kDictionaryNode) + heapText(keyLength); }

}  // namespace TreeCost

// What reading `value` back from the form costs a reader: the bytes its tree is charged (as the
// readers of that form charge them: the XML reader grows an array by doubling its room) and how deep
// its deepest value stands (the top value at 0). Looks at `deadline` as `DeadlineCheck` does.
struct TreeReading {
    std::uint64_t cost = 0;
    int depth = 0;
};
TreeReading readingOf(const PlistValue& value, PropertyListFormat form,
                      Dispatch::Instant deadline = Dispatch::Instant::max());
// As above, for a dictionary of `entries` at the top.
TreeReading readingOf(const PlistValue::Dictionary& entries, PropertyListFormat form,
                      Dispatch::Instant deadline = Dispatch::Instant::max());

// Throws `limitExceeded` when the readers would refuse a tree of `reading` within `limits`: nested
// too deeply, or past the memory bound.
void refuseUnreadable(const TreeReading& reading, const PropertyListReadLimits& limits);

// Looks at the clock every few thousand steps of work (values read, built or written): throws
// `timedOut` once `deadline` on `Dispatch::MonotonicClock` has passed.
class DeadlineCheck {
public:
    explicit DeadlineCheck(Dispatch::Instant deadline) : deadline_(deadline) {}

    void step() {
        if (++steps_ % kStepsBetweenLooks == 0) look();
    }
    // Looks at the clock now.
    void look() const;

private:
    static constexpr std::uint32_t kStepsBetweenLooks = 4096;
    Dispatch::Instant deadline_;
    std::uint32_t steps_ = 0;
};

// The memory a reader may still allocate for the tree. `charge` is called before each allocation.
class TreeBudget {
public:
    explicit TreeBudget(std::uint64_t limit) : limit_(limit) {}

    // Counts `bytes` about to be allocated; throws `limitExceeded` when they pass the limit.
    void charge(std::uint64_t bytes) {
        expect(bytes);
        spent_ += bytes;
    }
    // Counts `bytes` charged before as let go.
    void refund(std::uint64_t bytes) { spent_ -= std::min(bytes, spent_); }
    // Throws `limitExceeded` when `bytes` more would pass the limit; counts nothing.
    void expect(std::uint64_t bytes) const {
        if (bytes > limit_ - spent_) refuse();
    }

    // Returns the bytes charged so far.
    std::uint64_t spent() const { return spent_; }

private:
    [[noreturn]] void refuse() const;

    std::uint64_t limit_;
    std::uint64_t spent_ = 0;
};

// Whether `text` is ASCII, as nearly every key and string is: told in one pass, before the check
// other text needs.
inline bool isPlainASCII(std::string_view text) {
    unsigned high = 0;
    for (const char c : text) high |= static_cast<unsigned char>(c);
    return high < 0x80;
}

// Puts `value` under `key` in `entries`, the later of two values under one key kept; a key past
// every key already there, as writers sort them, goes at the end without a search.
inline void insertEntry(PlistValue::Dictionary& entries, std::string&& key, PlistValue&& value) {
    if (entries.empty() || entries.rbegin()->first < key) {
        entries.emplace_hint(entries.end(), std::move(key), std::move(value));
    } else {
        entries.insert_or_assign(std::move(key), std::move(value));
    }
}

// Throws `limitExceeded` for a list nested deeper than `limits.maximumDepth`.
[[noreturn]] void refuseTooDeep(const PropertyListReadLimits& limits);

// Reads a binary list ("bplist00"): its trailer, offset table and objects, read directly. When
// `charged` is given, it receives the bytes the tree was charged.
PlistValue readBinaryPropertyList(std::string_view bytes, const PropertyListReadLimits& limits,
                                  std::uint64_t* charged = nullptr);

// Reads an XML list with libxml2 (its own limits on), building the tree from the parser's events.
// When `charged` is given, it receives the bytes the tree was charged.
PlistValue readXMLPropertyList(std::string_view bytes, const PropertyListReadLimits& limits,
                               std::uint64_t* charged = nullptr);

}  // namespace Foundation::detail
