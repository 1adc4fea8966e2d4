// TextRenderer: draws over the laid-out lines of the texts inside a view.
//
// A text whose environment holds a renderer (`TextRendererKey`) is drawn as usual, glyphs first;
// then the renderer's `draw` gets the text's lines and a graphics context in the text's own
// coordinates and adds what it draws (a strike per line, a mark). Sizing is never changed. Main
// thread only.
//   text.environment<TextRendererKey>(std::make_shared<const MyStrike>())
#pragma once

#include <memory>
#include <vector>

#include "DeclarativeUI/Canvas.h"
#include "DeclarativeUI/Geometry.h"

namespace DeclarativeUI {

// The lines of a laid-out text, top to bottom.
struct TextLayout {
    struct Line {
        // The line's start on its baseline, in the text's coordinates.
        CGPoint origin;
        // From the first glyph to the end of the last one that is not white space.
        CGFloat width = 0;
        CGFloat ascent = 0;
        // Below the baseline, positive.
        CGFloat descent = 0;
        friend bool operator==(const Line&, const Line&) = default;
    };
    std::vector<Line> lines;
};

class TextRenderer {
public:
    virtual ~TextRenderer();
    // Draws over the text's lines (the glyphs are already drawn).
    virtual void draw(const TextLayout& layout, GraphicsContext& context) const = 0;
};

// The environment key holding the renderer of the texts inside a view (none by default).
struct TextRendererKey {
    using Value = std::shared_ptr<const TextRenderer>;
    static Value defaultValue() { return nullptr; }
};

}  // namespace DeclarativeUI
