/*
 * Works out where text decorations are drawn. One half cuts a token's fills, highlights,
 * underlines and strikethroughs into frames inside the token's rectangle. The other sorts coloured
 * rectangles into rows and joins close neighbours of one colour into continuous bars. Both deal in
 * bleed, the distance a decoration reaches past its sides: the first half grants it at the token's
 * edges, the second widens finished bars by it.
 */
#include "VurizUI/Text/TokenFrames.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace VurizUI {

std::vector<TokenFrame> DecoratedText::tokenFrames(const DecoratedTextTokenizer::Token& token,
                                                   const DecorationCoverage& coverage, const CGRect& rect,
                                                   const DeclarativeUI::TextMeasurer& measurer) const {
    const int lo = token.range.lowerBound;
    const int hi = token.range.upperBound;
    const bool wholeWords = source.kind() == DecoratedTextTokenizer::Source::Kind::explicitWords;
    std::vector<TokenFrame> frames;
    // Adds the frame of one decoration; `bleed` is how far it reaches into a gap it runs on across.
    const auto add = [&](const std::string& kind, std::size_t k, const IntRange& range, CGFloat bleed,
                         const std::function<void(TokenFrame&)>& look) {
        const IntRange clamped = range.clamped(token.range);
        if (clamped.isEmpty()) return;
        CGFloat offset = 0;
        CGFloat width = rect.width();
        // A decoration over the full token, or one in a source of explicit words, takes the whole
        // rectangle unmeasured. Otherwise the bounds are made relative to the token: for a token
        // from 10 to 15, a decoration from 12 to 20 is clamped to 12 to 15, so a = 2 and b = 5.
        // The text before a gives the offset, the text from a to b the width.
        if (!(clamped == token.range) && !wholeWords) {
            const int a = clamped.lowerBound - lo;
            const int b = clamped.upperBound - lo;
            offset = textWidth(token.text, {0, a}, coverage.weightOverrides, offsetUnit(), measurer);
            width = textWidth(token.text, {a, b}, coverage.weightOverrides, offsetUnit(), measurer);
        }
        // Measured text may come out wider than the token's rectangle, so the frame is cut at the
        // right edge and dropped if no width is left.
        width = std::min(width, rect.width() - offset);
        if (width <= 0) return;
        TokenFrame frame;
        // The kind keeps ids apart when two lists use the same index: the second highlight of
        // token 7 becomes "7-highlight-1".
        frame.id = std::to_string(token.id) + "-" + kind + "-" + std::to_string(k);
        frame.range = clamped;
        frame.rect = CGRect(rect.minX() + offset, rect.minY(), width, rect.height());
        // An end that falls inside the token gets no bleed, or the decoration would spill over
        // characters it does not cover.
        frame.bleed = {clamped.lowerBound == lo ? bleed : 0, clamped.upperBound == hi ? bleed : 0};
        look(frame);
        frames.push_back(std::move(frame));
    };
    for (std::size_t k = 0; k < coverage.fills.size(); ++k) {
        const auto& f = coverage.fills[k];
        add("fill", k, f.range, 2, [&](TokenFrame& t) { t.fill = f.box; });
    }
    for (std::size_t k = 0; k < coverage.highlights.size(); ++k) {
        const auto& h = coverage.highlights[k];
        add("highlight", k, h.range, 4, [&](TokenFrame& t) { t.highlight = h.color; });
    }
    for (std::size_t k = 0; k < coverage.underlines.size(); ++k) {
        const auto& u = coverage.underlines[k];
        add("underline", k, u.range, 2, [&](TokenFrame& t) { t.underline = u.underline; });
    }
    for (std::size_t k = 0; k < coverage.strikethroughs.size(); ++k) {
        const auto& s = coverage.strikethroughs[k];
        add("strikethrough", k, s.range, 2, [&](TokenFrame& t) { t.strikethrough = s.strikethrough; });
    }
    return frames;
}

namespace TextOverlayBarLayout {

// After sorting by vertical middle, an input joins the last row if its middle is less than half
// its own height from that of the row's first member. At height 20, middles 100 and 108 share a
// row, while 110 starts a new one. Comparing with the first member stops a row from drifting down
// step by step. Each row is then sorted left to right, the order mergedBars needs.
std::vector<std::vector<TextOverlayBarInput>> rows(const std::vector<TextOverlayBarInput>& inputs) {
    std::vector<TextOverlayBarInput> sorted = inputs;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& l, const auto& r) { return l.rect.midY() < r.rect.midY(); });
    std::vector<std::vector<TextOverlayBarInput>> out;
    for (const auto& input : sorted) {
        if (!out.empty() && std::abs(input.rect.midY() - out.back().front().rect.midY()) < input.rect.height() / 2) {
            out.back().push_back(input);
        } else {
            out.push_back({input});
        }
    }
    for (auto& row : out) {
        std::stable_sort(row.begin(), row.end(),
                         [](const auto& l, const auto& r) { return l.rect.minX() < r.rect.minX(); });
    }
    return out;
}

// Goes through the row once with one open run, closing it when the colour changes or the gap is
// too wide. The row must be sorted by left edge. Gaps are measured between the rectangles before
// bleed: with maxGap 12, a run ending at x = 50 takes in an input of its colour at 62 but not at
// 63. Overlapping inputs have a negative gap and merge too.
std::vector<TextOverlayBar> mergedBars(const std::vector<TextOverlayBarInput>& row, CGFloat defaultBleed,
                                       CGFloat maxGap) {
    std::vector<TextOverlayBar> bars;
    if (row.empty()) return bars;
    struct Run {
        std::string id;
        DeclarativeUI::Color color;
        CGRect rect;
        CGFloat leading;
        CGFloat trailing;
    };
    const auto start = [&](const TextOverlayBarInput& input) {
        const EdgeBleed bleed = input.bleed.value_or(EdgeBleed{defaultBleed, defaultBleed});
        return Run{input.id, input.color, input.rect, bleed.leading, bleed.trailing};
    };
    // Bleed is added at the outer ends alone: a run from 10 to 50 with bleeds of 2 and 4 becomes a
    // bar at 8 with width 46, ending at 54.
    const auto close = [&](const Run& run) {
        bars.push_back({"bar-" + run.id,
                        CGRect(run.rect.minX() - run.leading, run.rect.minY(),
                               run.rect.width() + run.leading + run.trailing, run.rect.height()),
                        run.color});
    };
    Run run = start(row.front());
    for (std::size_t i = 1; i < row.size(); ++i) {
        const auto& input = row[i];
        if (input.color == run.color && input.rect.minX() - run.rect.maxX() <= maxGap) {
            run.rect = run.rect.unionWith(input.rect);
            // The run keeps the leading bleed of its first input and takes the trailing bleed of
            // the one added last.
            run.trailing = input.bleed ? input.bleed->trailing : defaultBleed;
        } else {
            close(run);
            run = start(input);
        }
    }
    close(run);
    return bars;
}

std::vector<TextOverlayBar> bars(const std::vector<TextOverlayBarInput>& inputs, CGFloat defaultBleed) {
    std::vector<TextOverlayBar> out;
    for (const auto& row : rows(inputs)) {
        auto merged = mergedBars(row, defaultBleed, 12);
        out.insert(out.end(), merged.begin(), merged.end());
    }
    return out;
}

}  // namespace TextOverlayBarLayout
}  // namespace VurizUI
