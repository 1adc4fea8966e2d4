// Our own vector glyphs for system symbol names (private). Paths are in a unit square.
#pragma once

#include <optional>
#include <string_view>

#include "CoreGraphics/CGPath.h"

namespace DeclarativeUI::detail {

struct SymbolGlyph {
    CoreGraphics::CGPath fill;    // filled (even-odd)
    CoreGraphics::CGPath stroke;  // stroked with `lineWidth` (unit square)
    double lineWidth = 0;
    CoreGraphics::CGPath cut;  // stroked with `cutWidth`, removing what fill and stroke drew
    double cutWidth = 0;
};

// Returns the glyph for `name` in the unit square, or nullopt for names we do not draw.
std::optional<SymbolGlyph> symbolGlyph(std::string_view name);

}  // namespace DeclarativeUI::detail
