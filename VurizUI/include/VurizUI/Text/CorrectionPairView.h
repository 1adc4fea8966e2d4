// CorrectionPairView: a learner's wrong text, struck through in a muted colour, then its correction
// on a tinted rounded background, in a flow that wraps a long pair onto further lines.
//
// From system 18 on the strike is drawn by `CorrectionStrikethroughRenderer`: a 1.5-point line
// through the middle of the lower-case letters of every laid-out line, exactly as long as the line,
// in a colour fixed for the appearance the pair was built in; before 18 the platform's solid
// strikethrough in the token colour. The struck text is one text that breaks lines where its
// language allows; each of its lines gets its own strike, never over the space that ends a line.
// Main thread only.
//   CorrectionPairView("I goed home", "I went home")
#pragma once

#include <string>
#include <vector>

#include "DeclarativeUI/Canvas.h"
#include "DeclarativeUI/Color.h"
#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Environment.h"
#include "DeclarativeUI/TextRenderer.h"
#include "DeclarativeUI/View.h"

namespace VurizUI {

struct CorrectionStrikethroughRenderer final : DeclarativeUI::TextRenderer {
    // One laid-out line: its origin on the baseline, its width, ascent and descent.
    using Line = DeclarativeUI::TextLayout::Line;
    // One strike: a straight stroke from `from` to `to`.
    struct Stroke {
        DeclarativeUI::CGPoint from;
        DeclarativeUI::CGPoint to;
        DeclarativeUI::CGFloat lineWidth = 0;
        DeclarativeUI::Color color = DeclarativeUI::Color::clear();
        friend bool operator==(const Stroke&, const Stroke&) = default;
    };

    DeclarativeUI::Color color = DeclarativeUI::Color::clear();
    DeclarativeUI::CGFloat baselineOffset = 0;

    static constexpr DeclarativeUI::CGFloat lineWidth = 1.5;

    CorrectionStrikethroughRenderer(DeclarativeUI::Color color, DeclarativeUI::CGFloat baselineOffset)
        : color(std::move(color)), baselineOffset(baselineOffset) {}

    // Returns the strike of each line, in order: from the line's left to its right edge,
    // `baselineOffset` above its baseline.
    std::vector<Stroke> strokes(const std::vector<Line>& lines) const;
    // Strokes those strikes into `context` (the glyphs are already drawn).
    void draw(const DeclarativeUI::TextLayout& layout, DeclarativeUI::GraphicsContext& context) const override;
};

struct CorrectionPairView {
    // How the learner's text is struck in an environment.
    struct StrikeStyle {
        bool usesRenderer = false;                                   // system 18 on
        DeclarativeUI::Color color = DeclarativeUI::Color::clear();  // fixed with the renderer, else adaptive
        DeclarativeUI::CGFloat lineWidth = 1;       // 1.5 with the renderer; the platform's line otherwise
        DeclarativeUI::CGFloat baselineOffset = 0;  // half the x-height of the medium 16 font
    };

    std::string original;
    std::string correction;

    CorrectionPairView(std::string original, std::string correction)
        : original(std::move(original)), correction(std::move(correction)) {}

    // Returns the strike for the system version and appearance of `environment`.
    static StrikeStyle strikeStyle(const DeclarativeUI::EnvironmentValues& environment);

    static DeclarativeUI::View strikethroughLabel(const std::string& original, const StrikeStyle& strike);
    static DeclarativeUI::View correctionLabel(const std::string& correction);

    DeclarativeUI::View body(DeclarativeUI::Context& context) const;
};

}  // namespace VurizUI
