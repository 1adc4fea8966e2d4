/*
 * Works out and draws the marks that go with a line of text: fills, highlights, underlines and
 * strikethroughs. styledLineShapes gathers the token frames that share a decoration, lets
 * TextOverlayBarLayout turn them into bars, and derives each shape's size and centre from the bar,
 * the font metrics and the reveal amount. styledLineLayers then draws the four lists in one stack,
 * and DotRow provides the path for dotted underlines. Shapes and frames share one coordinate
 * space, measured from the top left.
 */
#include "VurizUI/Text/StyledLine.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "DeclarativeUI/Views.h"
#include "VurizUI/Text/UIFontExt.h"

namespace VurizUI {

using DeclarativeUI::Color;

// Spreads the dots so that the first touches the left edge and the last the right, which stretches
// the pitch to fit. With width 20, diameter 2 and pitch 4, the span is 18, floor(18 / 4) is 4, so
// there are 5 dots, 4.5 apart.
CoreGraphics::CGPath DotRow::path(const CGRect& rect) const {
    CoreGraphics::CGMutablePath path;
    const CGFloat d = dotDiameter;
    const CGFloat span = rect.width() - d;
    // A pitch smaller than the diameter is raised to the diameter, so that the nominal spacing
    // doesn't make dots overlap.
    const CGFloat spacing = std::max(d, nominalPitch);
    // A row shorter than one dot has no dots; without a positive diameter or pitch there is no
    // spacing to divide by, so there are no dots either.
    if (span < 0 || !(spacing > 0)) return path;
    // More dots than `maximumDotCount` would be too small to tell apart anyway; the cap keeps a
    // hostile diameter and pitch from building millions of path elements.
    const double n = std::floor(span / spacing);
    // The clamp works on the double, before the cast, so a huge quotient can't overflow the
    // integer. The lower bound of 2 keeps `dots - 1` from being zero in the division below: with
    // width 5, diameter 2 and pitch 4 the quotient floors to 0, and two dots are drawn with a step
    // of 3.
    const long dots = static_cast<long>(std::clamp(n + 1, 2.0, static_cast<double>(maximumDotCount)));
    const CGFloat step = span / static_cast<CGFloat>(dots - 1);
    for (long i = 0; i < dots; ++i) {
        // Shapes draw in their own frame: a frame at the origin gives dots from x 0, and a renderer that
        // hands the frame in place gets them where the frame is.
        path.addPath(CoreGraphics::CGPath::ellipse(
            CGRect(rect.minX() + static_cast<CGFloat>(i) * step, rect.midY() - d / 2, d, d)));
    }
    return path;
}

namespace {

// Returns the values of `values` without repeats, in first-seen order.
template <class T>
std::vector<T> styledLineDistinct(const std::vector<T>& values) {
    // Compares each value with those already kept, so T needs only equality, not a hash or an
    // order. First-seen order also fixes the indices that the callers put into shape keys.
    std::vector<T> out;
    for (const T& v : values) {
        if (std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
    }
    return out;
}

std::vector<TextOverlayBar> styledLineBars(const std::vector<const TokenFrame*>& frames, const Color& color) {
    std::vector<TextOverlayBarInput> inputs;
    inputs.reserve(frames.size());
    // The frames are held by pointer, so the vector they point into must stay alive and unchanged
    // while the groups are in use.
    for (const TokenFrame* f : frames) inputs.push_back({f->id, f->rect, color, f->bleed});
    return TextOverlayBarLayout::bars(inputs, 2);
}

// Splits frames by a key (ascending, -1 first), keeping frame order inside each group.
std::map<int, std::vector<const TokenFrame*>> styledLineGroups(const std::vector<const TokenFrame*>& frames,
                                                               const std::function<int(const TokenFrame&)>& key) {
    std::map<int, std::vector<const TokenFrame*>> groups;
    for (const TokenFrame* f : frames) groups[key(*f)].push_back(f);
    return groups;
}

}  // namespace

StyledLineLayers styledLineShapes(const DecoratedText& text, const std::vector<TokenFrame>& frames) {
    StyledLineLayers layers;
    const UIKit::UIFont font = UIFontExt::textStyle(text.textStyle);
    const CGFloat ps = font.pointSize();
    // Added to the top of a bar, this gives the baseline from which highlights and strikethroughs
    // are placed.
    const CGFloat ascender = font.ascender();

    // Fills: one set of bars per distinct box and insertion, growing with the insertion's reveal.
    std::vector<FillBox> boxes;
    for (const auto& f : frames) {
        if (f.fill) boxes.push_back(*f.fill);
    }
    boxes = styledLineDistinct(boxes);
    for (std::size_t b = 0; b < boxes.size(); ++b) {
        std::vector<const TokenFrame*> members;
        for (const auto& f : frames) {
            if (f.fill && *f.fill == boxes[b]) members.push_back(&f);
        }
        // Tokens with an equal box are split again by insertion, because each insertion has its
        // own reveal and a bar spanning two of them could not grow at two rates.
        for (const auto& [key, group] :
             styledLineGroups(members, [&](const TokenFrame& f) { return text.insertionIndex(f.range); })) {
            // A negative key means the token lies in no insertion; its fill is shown at full
            // width.
            const CGFloat reveal = key < 0 ? 1 : text.insertions[static_cast<std::size_t>(key)].reveal;
            for (const auto& bar : styledLineBars(group, boxes[b].color)) {
                // Only the width is scaled, and the centre follows it, so the left edge stays put.
                // A bar at x 10 with width 40 and reveal 0.5 gets width 20 and centre 20, covering
                // 10 to 30.
                const CGFloat width = reveal * bar.rect.width();
                // The key includes the box and insertion numbers, so that bars from different
                // groups stay distinct even if their ids are equal.
                layers.fills.push_back({.id = bar.id,
                                        .key = "fill-" + std::to_string(b) + "-" + std::to_string(key) + "-" + bar.id,
                                        .kind = StyledLineShape::Kind::roundedRectangle,
                                        .centerX = bar.rect.minX() + width / 2,
                                        .centerY = bar.rect.midY(),
                                        .width = width,
                                        .height = bar.rect.height(),
                                        .color = bar.color,
                                        .cornerRadius = boxes[b].cornerRadius});
            }
        }
    }

    // Highlights: a band from 0.22 × size above the baseline to 0.13 × size below it.
    std::vector<TextOverlayBarInput> highlightInputs;
    for (const auto& f : frames) {
        if (f.highlight) highlightInputs.push_back({f.id, f.rect, *f.highlight, f.bleed});
    }
    // All highlights go through the layout in one call, each input with its own colour, unlike the
    // other decorations, which are grouped first.
    for (const auto& bar : TextOverlayBarLayout::bars(highlightInputs, 2)) {
        // The centre is the top of the band plus half its height of 0.35 × size. At size 20 the
        // top is 4.4 above the baseline and the height is 7, so the centre lies 0.9 above the
        // baseline and the bottom 2.6 below it.
        layers.highlights.push_back({.id = bar.id,
                                     .key = bar.id,
                                     .kind = StyledLineShape::Kind::roundedRectangle,
                                     .centerX = bar.rect.midX(),
                                     .centerY = bar.rect.minY() + ascender - 0.22 * ps + 0.175 * ps,
                                     .width = bar.rect.width(),
                                     .height = 0.35 * ps,
                                     .color = bar.color,
                                     .cornerRadius = text.highlightCornerRadius});
    }

    // Underlines: inset 2 points at each end, growing with the line reveal.
    std::vector<DecoratedText::Underline> underlines;
    for (const auto& f : frames) {
        if (f.underline) underlines.push_back(*f.underline);
    }
    underlines = styledLineDistinct(underlines);
    for (std::size_t u = 0; u < underlines.size(); ++u) {
        const auto& underline = underlines[u];
        std::vector<const TokenFrame*> members;
        for (const auto& f : frames) {
            if (f.underline && *f.underline == underline) members.push_back(&f);
        }
        // The colour passed here is a placeholder: the shape takes its colour from the underline,
        // not from the bar.
        for (const auto& bar : styledLineBars(members, Color::clear())) {
            // The inset is taken off before the reveal is applied, and a bar narrower than 4 gives
            // width 0 instead of a negative one. A bar at x 10 with width 44 and reveal 0.5 gets
            // width 20 and centre 22, covering 12 to 32.
            const CGFloat width = std::max(bar.rect.width() - 4, CGFloat(0)) * text.lineReveal;
            // Null means the underline is not dotted. Otherwise it points to the pitch, and the
            // line width below serves as both the dot diameter and the frame height, so the dots
            // fill the frame.
            const CGFloat* pitch = underline.style.asDotted();
            layers.underlines.push_back({.id = bar.id,
                                         .key = "underline-" + std::to_string(u) + "-" + bar.id,
                                         .kind = pitch ? StyledLineShape::Kind::dotRow : StyledLineShape::Kind::capsule,
                                         .centerX = bar.rect.minX() + 2 + width / 2,
                                         .centerY = bar.rect.maxY() + underline.underlineCenterOffset,
                                         .width = width,
                                         .height = underline.lineWidth,
                                         .color = underline.color,
                                         .dotDiameter = underline.lineWidth,
                                         .pitch = pitch ? *pitch : 0});
        }
    }

    // Strikethroughs: through the middle of the lowercase letters, past the text by the overhang.
    std::vector<IntRange> strikeSpans;
    for (const auto& span : text.spans) {
        if (span.decoration.asStrikethrough()) strikeSpans.push_back(span.range);
    }
    std::vector<DecoratedText::Strikethrough> strikes;
    for (const auto& f : frames) {
        if (f.strikethrough) strikes.push_back(*f.strikethrough);
    }
    strikes = styledLineDistinct(strikes);
    for (const auto& strike : strikes) {
        std::vector<const TokenFrame*> members;
        for (const auto& f : frames) {
            if (f.strikethrough && *f.strikethrough == strike) members.push_back(&f);
        }
        // Separates struck spans that look the same, so that each gets its own bars and overhang.
        // A token that overlaps several spans belongs to the first, and one that overlaps none
        // gets -1.
        const auto spanKey = [&](const TokenFrame& f) {
            for (std::size_t i = 0; i < strikeSpans.size(); ++i) {
                if (f.range.overlaps(strikeSpans[i])) return static_cast<int>(i);
            }
            return -1;
        };
        for (const auto& [key, group] : styledLineGroups(members, spanKey)) {
            for (const auto& bar : styledLineBars(group, Color::clear())) {
                // A strikethrough with its own reveal uses it; the others follow the reveal of the
                // line.
                const CGFloat reveal = strike.reveal.value_or(text.lineReveal);
                // The overhang is added at both ends before scaling, and the shape starts that far
                // left of the bar. A bar at x 10 with width 40 and overhang 3 gets width 46 when
                // fully revealed, covering 7 to 53.
                const CGFloat width = (bar.rect.width() + 2 * strike.overhang) * reveal;
                layers.strikethroughs.push_back({.id = bar.id,
                                                 .key = bar.id,
                                                 .kind = StyledLineShape::Kind::capsule,
                                                 .centerX = bar.rect.minX() - strike.overhang + width / 2,
                                                 .centerY = bar.rect.minY() + ascender - font.xHeight() / 2,
                                                 .width = width,
                                                 .height = strike.lineWidth,
                                                 .color = strike.color});
            }
        }
    }
    return layers;
}

DeclarativeUI::View DecoratedText::styledLineLayers(const std::vector<TokenFrame>& frames) const {
    using namespace DeclarativeUI;
    const StyledLineLayers layers = styledLineShapes(*this, frames);
    // ForEach identifies the shapes by their key, so keys must not repeat within one layer.
    const auto draw = [](const std::vector<StyledLineShape>& shapes) {
        return ForEach(
            shapes, [](const StyledLineShape& s) { return ViewID(s.key); },
            [](const StyledLineShape& s) {
                View shape;
                switch (s.kind) {
                    case StyledLineShape::Kind::roundedRectangle:
                        shape = RoundedRectangle(s.cornerRadius, RoundedCornerStyle::continuous).fill(s.color);
                        break;
                    case StyledLineShape::Kind::capsule:
                        shape = Capsule(RoundedCornerStyle::continuous).fill(s.color);
                        break;
                    case StyledLineShape::Kind::dotRow:
                        shape = DotRow(s.dotDiameter, s.pitch).fill(s.color);
                        break;
                }
                // The frame fixes the size first, then the position places its centre, which is
                // why the shapes store centres and not corners.
                return shape.frame(s.width, s.height).position(s.centerX, s.centerY);
            });
    };
    // The list runs from fills to strikethroughs, so strikethroughs are stacked over the other
    // marks.
    return ZStack(Alignment::topLeading(),
                  {draw(layers.fills), draw(layers.highlights), draw(layers.underlines), draw(layers.strikethroughs)});
}

}  // namespace VurizUI
