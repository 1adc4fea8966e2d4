#include <algorithm>
#include <cmath>
#include <vector>

#include "DeclarativeUI/TextMeasurer.h"
#include "Foundation/Unicode.h"
#include "UIKit/UITextSizing.h"

namespace DeclarativeUI {

TextMeasurer::~TextMeasurer() = default;

// UIKit's text views measure with the same fixed metric.
CGFloat FixedMetricTextMeasurer::advanceRatio(UIKit::UIFont::Weight weight) {
    return UIKit::UITextSizing::fixedAdvanceRatio(weight);
}

namespace {

// Splits text into paragraphs of words, each word as a count of characters (grapheme clusters:
// "e" + combining accent or an emoji sequence is one character). Pure ASCII skips the break iterator.
std::vector<std::vector<std::size_t>> paragraphs(std::string_view text) {
    std::vector<std::vector<std::size_t>> out(1);
    std::size_t word = 0;
    bool inWord = false;
    auto visit = [&](std::string_view cluster) {
        if (cluster == "\n" || cluster == "\r\n" || cluster == "\r") {
            if (inWord) out.back().push_back(word);
            out.emplace_back();
            word = 0;
            inWord = false;
        } else if (cluster == " ") {
            if (inWord) out.back().push_back(word);
            word = 0;
            inWord = false;
        } else {
            ++word;
            inWord = true;
        }
    };
    const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0x80) == 0; });
    if (ascii) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                visit(text.substr(i, 2));
                ++i;
            } else {
                visit(text.substr(i, 1));
            }
        }
    } else {
        for (std::string_view cluster : Foundation::Unicode::graphemes(text)) visit(cluster);
    }
    if (inWord) out.back().push_back(word);
    return out;
}

}  // namespace

TextMeasurement FixedMetricTextMeasurer::measure(const TextMeasureRequest& r) const {
    const CGFloat advance = advanceRatio(r.font.weight()) * r.font.pointSize() + r.tracking;
    const CGFloat lineHeight = r.font.lineHeight();
    const bool wraps = r.maxWidth.has_value() && std::isfinite(*r.maxWidth);
    const CGFloat maxWidth = wraps ? *r.maxWidth : 0;
    // Line lengths in characters.
    std::vector<std::size_t> lines;
    std::size_t capacity = 0;
    if (wraps) {
        capacity = advance > 0 ? static_cast<std::size_t>(std::max(0.0, std::floor(maxWidth / advance + 1e-9))) : SIZE_MAX;
        capacity = std::max<std::size_t>(capacity, 1);
    }
    for (const auto& words : paragraphs(r.text)) {
        if (!wraps) {
            std::size_t n = 0;
            for (std::size_t i = 0; i < words.size(); ++i) n += words[i] + (i > 0 ? 1 : 0);
            lines.push_back(n);
            continue;
        }
        std::size_t current = 0;
        bool open = false;
        for (std::size_t w : words) {
            if (open && current + 1 + w <= capacity) {
                current += 1 + w;
                continue;
            }
            if (open) lines.push_back(current);
            // A word longer than a line is broken across lines.
            while (w > capacity) {
                lines.push_back(capacity);
                w -= capacity;
            }
            current = w;
            open = true;
        }
        lines.push_back(open ? current : 0);
    }
    TextMeasurement m;
    if (r.maxLines && static_cast<int>(lines.size()) > std::max(1, *r.maxLines)) {
        lines.resize(static_cast<std::size_t>(std::max(1, *r.maxLines)));
        m.truncated = true;
    }
    std::size_t longest = 0;
    for (std::size_t n : lines) longest = std::max(longest, n);
    CGFloat w = static_cast<CGFloat>(longest) * advance;
    if (wraps && w > maxWidth) {
        w = maxWidth;
        m.truncated = true;
    }
    m.lineCount = static_cast<int>(lines.size());
    m.size = {w, static_cast<CGFloat>(lines.size()) * lineHeight};
    m.firstBaseline = r.font.ascender();
    m.lastBaseline = static_cast<CGFloat>(std::max<std::size_t>(lines.size(), 1) - 1) * lineHeight + r.font.ascender();
    return m;
}

}  // namespace DeclarativeUI
