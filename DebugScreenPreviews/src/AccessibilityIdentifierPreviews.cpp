// Identifier rules of the controls and sheets-and-states catalogue pages.
#include "DebugScreenPreviews/AccessibilityIdentifierPreviews.h"

namespace DebugScreenPreviews {

std::optional<std::string> controlChipIdentifier(std::string_view chipID) {
    if (chipID == "untagged") return std::nullopt;
    return "debug.controls.filter-chip." + std::string(chipID);
}

std::string controlPillIdentifier(std::string_view pill) { return "debug.controls.pill." + std::string(pill); }

std::string controlSegmentIdentifier(int segment) { return "debug.controls.segment." + std::to_string(segment); }

SheetSearchIdentifiers sheetSearchIdentifiers(std::string_view base) {
    const std::string b(base);
    return {b + ".button", b + ".field", b + ".clear", b + ".close"};
}

}  // namespace DebugScreenPreviews
