#include "plist/PlistReader.h"

#include <algorithm>

namespace Foundation::detail {

namespace {

// Returns `bytes` in whole MiB when it is a multiple of one, else in bytes.
std::string sizeText(std::uint64_t bytes) {
    constexpr std::uint64_t kMiB = 1024 * 1024;
    if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace

void TreeBudget::refuse() const {
    throw PropertyListException({PropertyListError::Kind::limitExceeded,
                                 "property list needs more than " + sizeText(limit_) + " of memory to read"});
}

void DeadlineCheck::look() const {
    if (deadline_ == Dispatch::Instant::max() || Dispatch::MonotonicClock::now() < deadline_) return;
    throw PropertyListException(
        {PropertyListError::Kind::timedOut, "the deadline came before the property list was read or written"});
}

namespace {

// Sums what reading a tree costs, value by value.
class ReadingMeasure {
public:
    ReadingMeasure(PropertyListFormat form, Dispatch::Instant deadline) : form_(form), deadline_(deadline) {}

    // Adds `value`, standing at `depth`; its room in its container is its container's.
    void add(const PlistValue& value, int depth) {
        deadline_.step();
        reading_.depth = std::max(reading_.depth, depth);
        if (const auto* text = value.asString()) {
            reading_.cost += TreeCost::string(text->size());
        } else if (const auto* bytes = value.asData()) {
            reading_.cost += TreeCost::data(bytes->size());
        } else if (const auto* items = value.asArray()) {
            reading_.cost += TreeCost::array(room(items->size()));
            for (const auto& item : *items) add(item, depth + 1);
        } else if (const auto* entries = value.asDictionary()) {
            addEntries(*entries, depth);
        }
    }

    // Adds the entries of a dictionary standing at `depth`.
    void addEntries(const PlistValue::Dictionary& entries, int depth) {
        if (entries.empty()) return;
        reading_.cost += TreeCost::dictionary();
        for (const auto& [key, item] : entries) {
            reading_.cost += TreeCost::entry(key.size());
            add(item, depth + 1);
        }
    }

    TreeReading reading() const { return reading_; }

private:
    // The room an array of `count` values takes once read: the binary reader makes it exactly; the
    // XML reader grows it from 4 by doubling.
    std::uint64_t room(std::uint64_t count) const {
        if (form_ == PropertyListFormat::binary || count == 0) return count;
        std::uint64_t room = 4;
        while (room < count) room *= 2;
        return room;
    }

    PropertyListFormat form_;
    DeadlineCheck deadline_;
    TreeReading reading_;
};

}  // namespace

TreeReading readingOf(const PlistValue& value, PropertyListFormat form, Dispatch::Instant deadline) {
    ReadingMeasure measure(form, deadline);
    measure.add(value, 0);
    return measure.reading();
}

TreeReading readingOf(const PlistValue::Dictionary& entries, PropertyListFormat form, Dispatch::Instant deadline) {
    ReadingMeasure measure(form, deadline);
    measure.addEntries(entries, 0);
    return measure.reading();
}

void refuseUnreadable(const TreeReading& reading, const PropertyListReadLimits& limits) {
    if (reading.depth > limits.maximumDepth) refuseTooDeep(limits);
    TreeBudget(limits.maximumBytesAllocated).expect(reading.cost);
}

void refuseTooDeep(const PropertyListReadLimits& limits) {
    throw PropertyListException(
        {PropertyListError::Kind::limitExceeded,
         "property list nested deeper than " + std::to_string(limits.maximumDepth) + " levels"});
}

}  // namespace Foundation::detail
