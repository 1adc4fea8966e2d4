/*
 * Measures text by counting characters, each as wide as a fixed fraction of the point size, so the
 * results need no real glyphs. It also keeps the sizing that standard() hands out: a StandardScope
 * installs another one for its lifetime and puts the former back, and with none installed the
 * fixed metric serves.
 */
#include "UIKit/UITextSizing.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>
#include <vector>

#include "Foundation/Unicode.h"

namespace UIKit {

namespace {

class FixedMetricSizing final : public UITextSizing {
public:
    UITextSizingResult size(const UITextSizingRequest& r) const override {
        const double advance = fixedAdvanceRatio(r.font.weight()) * r.font.pointSize();
        const bool wraps = r.maxWidth && std::isfinite(*r.maxWidth) && advance > 0;
        // At 8 points a character, a width of 100 holds 12. The tiny addition keeps an exact fit
        // from losing a character to rounding, and the minimum of 1 lets the loop that cuts long
        // words end.
        const std::size_t capacity =
            wraps ? std::max<std::size_t>(1, static_cast<std::size_t>(std::floor(*r.maxWidth / advance + 1e-9))) : 0;
        std::vector<std::size_t> lines;  // characters per line
        std::string_view rest = r.text;
        // Runs once per paragraph, and so once for empty text; a trailing newline adds an empty
        // line.
        while (true) {
            const auto newline = rest.find('\n');
            const std::string_view paragraph = rest.substr(0, newline);
            if (!wraps) {
                lines.push_back(Foundation::Unicode::graphemeCount(paragraph));
            } else {
                // Greedy wrapping by words, measured in characters.
                std::size_t current = 0;
                bool any = false;
                std::size_t start = 0;
                // The comparison includes the end, so an empty paragraph or a trailing space still
                // yields a word of length 0.
                while (start <= paragraph.size()) {
                    auto space = paragraph.find(' ', start);
                    if (space == std::string_view::npos) space = paragraph.size();
                    std::size_t word = Foundation::Unicode::graphemeCount(paragraph.substr(start, space - start));
                    // The extra 1 is the space between words. With a capacity of 10, "hello big
                    // world" breaks after 9 characters, because adding the last word would need
                    // 15.
                    const std::size_t needed = any ? current + 1 + word : word;
                    if (any && needed > capacity) {
                        lines.push_back(current);
                        current = 0;
                        any = false;
                    }
                    // A word this long has already pushed out the line before it. With a capacity
                    // of 4, a word of 10 fills two lines and leaves 2 on the current one.
                    while (word > capacity) {
                        lines.push_back(capacity);
                        word -= capacity;
                    }
                    current = any ? current + 1 + word : word;
                    any = true;
                    start = space + 1;
                }
                lines.push_back(current);
            }
            if (newline == std::string_view::npos) break;
            rest = rest.substr(newline + 1);
        }
        UITextSizingResult result;
        // A missing, zero or negative maxLines means no limit.
        const std::size_t limit = r.maxLines && *r.maxLines > 0 ? static_cast<std::size_t>(*r.maxLines) : lines.size();
        result.truncated = lines.size() > limit;
        lines.resize(std::min(lines.size(), limit));
        std::size_t widest = 0;
        for (auto n : lines) widest = std::max(widest, n);
        double width = static_cast<double>(widest) * advance;
        // Needed when even one character is wider than the limit, since a line holds at least one.
        if (wraps) width = std::min(width, *r.maxWidth);
        result.lineCount = static_cast<int>(lines.size());
        result.size = {width, r.text.empty() ? 0 : result.lineCount * r.font.lineHeight()};
        // Empty text went through the loop as one line but is reported as no lines and no height.
        if (r.text.empty()) result.lineCount = 0;
        return result;
    }
};

}  // namespace

// A fraction of the point size: medium at 20 points gives 10.4 per character.
double UITextSizing::fixedAdvanceRatio(UIFont::Weight weight) {
    using W = UIFont::Weight;
    switch (weight) {
        case W::ultraLight:
        case W::thin:
        case W::light:
        case W::regular:
            return 0.5;
        case W::medium:
            return 0.52;
        case W::semibold:
            return 0.54;
        case W::bold:
            return 0.56;
        case W::heavy:
        case W::black:
            return 0.58;
    }
    return 0.5;
}

std::shared_ptr<const UITextSizing> UITextSizing::fixedMetric() {
    static const auto shared = std::make_shared<const FixedMetricSizing>();
    return shared;
}

namespace {

// The sizing of open scopes. Never destroyed: a view made by a static's destructor at exit may still
// ask for it.
struct TextSizingStandard {
    std::mutex mutex;
    std::shared_ptr<const UITextSizing> sizing;
};

TextSizingStandard& textSizingStandard() {
    static auto* standard = new TextSizingStandard();
    return *standard;
}

std::shared_ptr<const UITextSizing> exchangeTextSizingStandard(std::shared_ptr<const UITextSizing> sizing) {
    auto& standard = textSizingStandard();
    std::lock_guard lock(standard.mutex);
    // One swap serves both installing and restoring, as the caller gets the former value back.
    std::swap(standard.sizing, sizing);
    return sizing;
}

}  // namespace

std::shared_ptr<const UITextSizing> UITextSizing::standard() {
    auto& standard = textSizingStandard();
    std::lock_guard lock(standard.mutex);
    // The shared pointer is copied under the lock, so the result stays valid after the scope that
    // installed it ends.
    return standard.sizing ? standard.sizing : fixedMetric();
}

UITextSizing::StandardScope::StandardScope(std::shared_ptr<const UITextSizing> sizing)
    : previous_(exchangeTextSizingStandard(std::move(sizing))) {}

// Each scope restores what it found, so nested scopes have to end in the reverse order of their
// start.
UITextSizing::StandardScope::~StandardScope() { exchangeTextSizingStandard(std::move(previous_)); }

}  // namespace UIKit
