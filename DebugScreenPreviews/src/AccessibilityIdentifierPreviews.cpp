// Identifier rules of the controls and sheets-and-states catalogue pages.
#include "DebugScreenPreviews/AccessibilityIdentifierPreviews.h"

#include <algorithm>

#include "DeclarativeUI/Modifiers.h"
#include "DeclarativeUI/ViewRef.h"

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

std::vector<std::string> renderedAccessibilityIdentifiers(const DeclarativeUI::ViewRef& root) {
    std::vector<std::string> identifiers;
    for (const auto& view : root.findAll([](const DeclarativeUI::ViewRef&) { return true; }))
        for (const auto* tag : view.modifiersOf<DeclarativeUI::AccessibilityIdentifierModifier>())
            identifiers.push_back(tag->identifier);
    return identifiers;
}

std::vector<std::string> identifiersMissingFrom(const DeclarativeUI::ViewRef& root,
                                                std::span<const std::string_view> list) {
    const auto rendered = renderedAccessibilityIdentifiers(root);
    std::vector<std::string> missing;
    for (const auto identifier : list)
        if (std::find(rendered.begin(), rendered.end(), identifier) == rendered.end())
            missing.emplace_back(identifier);
    return missing;
}

}  // namespace DebugScreenPreviews
