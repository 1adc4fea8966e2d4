/*
 * Shifts the system time by an optional process-wide offset. One atomic double holds the offset,
 * with NaN standing for none, so readers need no lock.
 */
#include "VurizFoundation/DebugDateOffset.h"

#include <cmath>
#include <limits>

#include "Foundation/Clock.h"

namespace VurizFoundation {

double DebugDateOffset::noOffset() { return std::numeric_limits<double>::quiet_NaN(); }

DebugDateOffset& DebugDateOffset::shared() {
    static DebugDateOffset* instance = new DebugDateOffset();  // kept until the process ends
    return *instance;
}

std::optional<Foundation::TimeInterval> DebugDateOffset::offset() const {
    const double value = offset_.load(std::memory_order_relaxed);
    if (std::isnan(value)) return std::nullopt;
    return value;
}

void DebugDateOffset::setOffset(std::optional<Foundation::TimeInterval> offset) {
    // NaN and infinities are stored as no offset, so shifted() never adds a non-finite value.
    offset_.store(offset && std::isfinite(*offset) ? *offset : noOffset(), std::memory_order_relaxed);
}

Foundation::Date DebugDateOffset::shifted(Foundation::Date systemDate) const {
    // Loaded once, so the test and the addition use the same value during a concurrent change.
    const auto shift = offset();
    return shift ? systemDate + *shift : systemDate;
}

Foundation::Date DebugDateOffset::now() { return shared().shifted(systemNow()); }

Foundation::Date DebugDateOffset::systemNow() { return Foundation::Clock::system().now(); }

}  // namespace VurizFoundation
