#include "plist/PlistReader.h"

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

void refuseTooDeep(const PropertyListReadLimits& limits) {
    throw PropertyListException(
        {PropertyListError::Kind::limitExceeded,
         "property list nested deeper than " + std::to_string(limits.maximumDepth) + " levels"});
}

}  // namespace Foundation::detail
