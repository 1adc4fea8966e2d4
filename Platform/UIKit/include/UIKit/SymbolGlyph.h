// Our own vector glyphs for system symbol names, shared by the symbol images (`UIImage`'s
// `systemImageNamed`) and the declarative framework's symbols. Paths are in a unit square.
#pragma once

#include <optional>
#include <string_view>

#include "CoreGraphics/CGPath.h"

typedef struct _cairo cairo_t;

namespace UIKit {

struct SymbolGlyph {
    CoreGraphics::CGPath fill;    // filled (even-odd)
    CoreGraphics::CGPath stroke;  // stroked with `lineWidth` (unit square)
    double lineWidth = 0;
    CoreGraphics::CGPath cut;  // stroked with `cutWidth`, removing what fill and stroke drew
    double cutWidth = 0;
};

// Returns the glyph for `name` in the unit square, or nullopt for names we do not draw.
std::optional<SymbolGlyph> symbolGlyph(std::string_view name);

// Appends `path` to the current path of `cr`.
void addCairoPath(cairo_t* cr, const CoreGraphics::CGPath& path);

// Draws `glyph` in the unit square of `cr`'s user space with its current source.
void drawSymbolGlyph(cairo_t* cr, const SymbolGlyph& glyph);

}  // namespace UIKit
