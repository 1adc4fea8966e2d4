// Tooltip anchors: a view marked with a text id publishes its frame in global coordinates upwards,
// so a tooltip of the kit given the same id can point at it.
//
// Entries travel as one dictionary under `TooltipAnchorPreferenceKey`; among anchors with the same id
// the later one in view order wins. Every entry is stamped with the environment's anchor generation,
// so raising the generation makes every anchor report again without any of them moving. A view
// marked with no id publishes nothing. Main thread only.
//   Text("word").modifier(TooltipAnchorModifier{"decoratedTextActiveWord"})
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "CoreGraphics/CGGeometry.h"
#include "DeclarativeUI/View.h"

namespace DeclarativeUI {
class Context;
}

namespace VurizUI {

// An anchor's frame in the global coordinate space and the anchor generation it was drawn under.
struct TooltipAnchorFrame {
    CoreGraphics::CGRect frame;
    int generation = 0;
    friend bool operator==(const TooltipAnchorFrame&, const TooltipAnchorFrame&) = default;
};

// Anchor id → frame; the later entry in view order replaces an earlier one with the same id.
struct TooltipAnchorPreferenceKey {
    using Value = std::map<std::string, TooltipAnchorFrame>;
    static Value defaultValue() { return {}; }
    static void reduce(Value& value, const std::function<Value()>& nextValue) {
        for (auto& [id, frame] : nextValue()) value[id] = frame;
    }
};

// The environment's anchor generation (0 unless a caller sets it).
struct TooltipAnchorGenerationKey {
    using Value = int;
    static Value defaultValue() { return 0; }
};

// Marks the modified view as the anchor `id` (none: publishes nothing).
struct TooltipAnchorModifier {
    std::optional<std::string> id;
    DeclarativeUI::View body(DeclarativeUI::View content, DeclarativeUI::Context& context) const;
};

namespace ViewExt {
// Returns `view` marked as the anchor `id` (none: publishes nothing).
DeclarativeUI::View tooltipAnchor(const DeclarativeUI::View& view, std::optional<std::string> id);
}  // namespace ViewExt

}  // namespace VurizUI
