// Bundle entries and the limited-availability wrapper.
#include "WidgetKit/WidgetBundle.h"

namespace WidgetKit {

// Finds an entry's kind by asking whichever configuration it holds, and drops an entry when the
// running system is older than its minimum.
std::string AnyWidget::kind() const {
    return std::visit([](const auto& entry) { return entry.kind(); }, value_);
}

std::optional<AnyWidget> limitedAvailability(Foundation::OperatingSystemVersion minimum, AnyWidget entry) {
    if (!Foundation::ProcessInfo::processInfo().isOperatingSystemAtLeast(minimum)) return std::nullopt;
    return entry;
}

}  // namespace WidgetKit
