// DebugDateOffset: a process-wide shift of "now", so the main app can try date-dependent features
// without changing the device clock.
//
// The shared instance starts without a shift. Code that must follow the shift asks
// `DebugDateOffset::now()` instead of the system clock; `systemNow()` is never shifted. The offset
// is atomic: it may be set on one thread while others read the date, and a change is seen by the
// next read. A non-finite offset is stored as no shift.
//
//   DebugDateOffset::shared().setOffset(86'400);   // one day ahead
//   auto today = DebugDateOffset::now();
#pragma once

#include <atomic>
#include <optional>

#include "Foundation/Date.h"

namespace VurizFoundation {

class DebugDateOffset {
public:
    // Makes an instance without a shift (the process uses `shared()`).
    DebugDateOffset() = default;
    DebugDateOffset(const DebugDateOffset&) = delete;
    DebugDateOffset& operator=(const DebugDateOffset&) = delete;

    // Returns the shared instance, made at the first call.
    static DebugDateOffset& shared();

    // Returns the shift in seconds; none when there is no shift.
    std::optional<Foundation::TimeInterval> offset() const;
    // Sets the shift; none (or a value that is not finite) removes it.
    void setOffset(std::optional<Foundation::TimeInterval> offset);
    // Returns `systemDate` moved by this instance's shift.
    Foundation::Date shifted(Foundation::Date systemDate) const;

    // Returns the system clock's date moved by the shared instance's shift.
    static Foundation::Date now();
    // Returns the system clock's date, never shifted.
    static Foundation::Date systemNow();

private:
    // NaN stands for "no shift", so the optional fits in one atomic double.
    std::atomic<double> offset_{noOffset()};
    static double noOffset();
};

}  // namespace VurizFoundation
