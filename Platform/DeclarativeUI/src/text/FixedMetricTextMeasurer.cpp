#include <algorithm>
#include <cmath>
#include <vector>

#include "DeclarativeUI/TextMeasurer.h"
#include "Foundation/Unicode.h"
#include "UIKit/UITextSizing.h"

namespace DeclarativeUI {

TextMeasurer::~TextMeasurer() = default;

std::optional<TextMeasurement> TextMeasurer::estimateScaled(const TextMeasureRequest&, double) const {
    return std::nullopt;
}

// UIKit's text views measure with the same fixed metric.
CGFloat FixedMetricTextMeasurer::advanceRatio(UIKit::UIFont::Weight weight) {
    return UIKit::UITextSizing::fixedAdvanceRatio(weight);
}

namespace {

// A stretch of characters: how many, and their advance. Widths of plain text are counts times the
// one advance, so they come out exactly as that product.
struct FixedSpan {
    std::size_t count = 0;
    CGFloat width = 0;
};

// A word: its characters' advances, and the advance of the space that follows it.
struct FixedWord {
    std::vector<CGFloat> advances;
    CGFloat spaceAfter = 0;
};

// Splits text into paragraphs of words, each character (grapheme cluster: "e" + combining accent or
// an emoji sequence) with the advance of the font its first byte lies in. Pure ASCII skips the
// break iterator.
std::vector<std::vector<FixedWord>> paragraphs(const TextMeasureRequest& r, CGFloat baseAdvance) {
    auto advanceAt = [&](std::size_t offset) {
        for (const TextRunFont& run : r.runs) {
            if (offset >= run.start && offset - run.start < run.length) {
                return FixedMetricTextMeasurer::advanceRatio(run.font.weight()) * run.font.pointSize() + r.tracking;
            }
        }
        return baseAdvance;
    };
    std::vector<std::vector<FixedWord>> out(1);
    FixedWord word;
    auto endWord = [&](CGFloat space) {
        if (word.advances.empty()) return;
        word.spaceAfter = space;
        out.back().push_back(std::move(word));
        word = {};
    };
    auto visit = [&](std::string_view cluster, std::size_t offset) {
        if (cluster == "\n" || cluster == "\r\n" || cluster == "\r") {
            endWord(0);
            out.emplace_back();
        } else if (cluster == " ") {
            endWord(advanceAt(offset));
        } else {
            word.advances.push_back(advanceAt(offset));
        }
    };
    const std::string_view text = r.text;
    const bool ascii =
        std::all_of(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0x80) == 0; });
    if (ascii) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                visit(text.substr(i, 2), i);
                ++i;
            } else {
                visit(text.substr(i, 1), i);
            }
        }
    } else {
        for (std::string_view cluster : Foundation::Unicode::graphemes(text)) {
            visit(cluster, static_cast<std::size_t>(cluster.data() - text.data()));
        }
    }
    endWord(0);
    return out;
}

}  // namespace

TextMeasurement FixedMetricTextMeasurer::measure(const TextMeasureRequest& r) const {
    const CGFloat advance = advanceRatio(r.font.weight()) * r.font.pointSize() + r.tracking;
    CGFloat lineHeight = r.font.lineHeight();
    CGFloat ascender = r.font.ascender();
    for (const TextRunFont& run : r.runs) {
        lineHeight = std::max(lineHeight, run.font.lineHeight());
        ascender = std::max(ascender, run.font.ascender());
    }
    const bool uniform = r.runs.empty();
    const bool wraps = r.maxWidth.has_value() && std::isfinite(*r.maxWidth);
    const CGFloat maxWidth = wraps ? *r.maxWidth : 0;
    // Plain text fits by its count of characters; text in several fonts by its width.
    std::size_t capacity = SIZE_MAX;
    if (wraps && uniform) {
        capacity =
            advance > 0 ? static_cast<std::size_t>(std::max(0.0, std::floor(maxWidth / advance + 1e-9))) : SIZE_MAX;
        capacity = std::max<std::size_t>(capacity, 1);
    }
    auto fits = [&](const FixedSpan& span) {
        if (!wraps) return true;
        if (uniform) return span.count <= capacity;
        return span.width <= maxWidth + 1e-9 * std::max<CGFloat>(advance, 0);
    };
    std::vector<FixedSpan> lines;
    for (const auto& words : paragraphs(r, advance)) {
        FixedSpan current;
        bool open = false;
        CGFloat gap = 0;
        for (const FixedWord& w : words) {
            CGFloat width = 0;
            for (CGFloat a : w.advances) width += a;
            const FixedSpan together{current.count + 1 + w.advances.size(), current.width + gap + width};
            if (open && fits(together)) {
                current = together;
                gap = w.spaceAfter;
                continue;
            }
            if (open) lines.push_back(current);
            // A word longer than a line is broken across lines.
            current = {};
            for (CGFloat a : w.advances) {
                const FixedSpan longer{current.count + 1, current.width + a};
                if (current.count > 0 && !fits(longer)) {
                    lines.push_back(current);
                    current = {1, a};
                } else {
                    current = longer;
                }
            }
            open = true;
            gap = w.spaceAfter;
        }
        lines.push_back(open ? current : FixedSpan{});
    }
    TextMeasurement m;
    if (r.maxLines && static_cast<int>(lines.size()) > std::max(1, *r.maxLines)) {
        lines.resize(static_cast<std::size_t>(std::max(1, *r.maxLines)));
        m.truncated = true;
    }
    CGFloat w = 0;
    for (const FixedSpan& line : lines) {
        w = std::max(w, uniform ? static_cast<CGFloat>(line.count) * advance : line.width);
    }
    if (wraps && w > maxWidth) {
        w = maxWidth;
        m.truncated = true;
    }
    m.lineCount = static_cast<int>(lines.size());
    m.size = {w, static_cast<CGFloat>(lines.size()) * lineHeight};
    m.firstBaseline = ascender;
    m.lastBaseline = static_cast<CGFloat>(std::max<std::size_t>(lines.size(), 1) - 1) * lineHeight + ascender;
    return m;
}

}  // namespace DeclarativeUI
