#include <pango/pangocairo.h>

#include <cmath>
#include <mutex>
#include <cstring>
#include <string>
#include <unordered_map>

#include "DeclarativeUI/PangoTextMeasurer.h"
#include "text/PangoFonts.h"

namespace DeclarativeUI {

namespace {

class PangoTextMeasurer final : public TextMeasurer {
public:
    PangoTextMeasurer() : context_(detail::newPangoContext()) {}
    ~PangoTextMeasurer() override { g_object_unref(context_); }

    TextMeasurement measure(const TextMeasureRequest& r) const override {
        // A binary key: the numbers as raw bytes, then the text.
        struct Numbers {
            double size, tracking, maxWidth;
            int weight, design, maxLines;
            std::size_t runCount;
            bool italic, monospacedDigit;
        } n;
        std::memset(&n, 0, sizeof n);  // padding bytes are part of the key
        n.size = r.font.pointSize();
        n.tracking = r.tracking;
        n.maxWidth = r.maxWidth ? *r.maxWidth : -1.0;
        n.weight = static_cast<int>(r.font.weight());
        n.design = static_cast<int>(r.font.design());
        n.maxLines = r.maxLines.value_or(0);
        n.italic = r.italic;
        n.monospacedDigit = r.monospacedDigit;
        n.runCount = r.runs.size();
        // Then each run's numbers.
        struct RunNumbers {
            std::size_t start, length;
            double size;
            int weight, design;
            bool italic;
        };
        std::string key(sizeof(Numbers) + r.runs.size() * sizeof(RunNumbers) + r.text.size(), '\0');
        std::memcpy(key.data(), &n, sizeof(Numbers));
        std::size_t at = sizeof(Numbers);
        for (const TextRunFont& run : r.runs) {
            RunNumbers rn;
            std::memset(&rn, 0, sizeof rn);
            rn.start = run.start;
            rn.length = run.length;
            rn.size = run.font.pointSize();
            rn.weight = static_cast<int>(run.font.weight());
            rn.design = static_cast<int>(run.font.design());
            rn.italic = run.italic;
            std::memcpy(key.data() + at, &rn, sizeof rn);
            at += sizeof rn;
        }
        std::memcpy(key.data() + at, r.text.data(), r.text.size());
        std::lock_guard lock(mutex_);
        if (auto it = cache_.find(key); it != cache_.end()) return it->second;
        TextMeasurement m;
        if (const TextMeasurement* line = knownOneLine(r, n, key)) {
            m = *line;
        } else {
            m = measureLocked(r);
        }
        if (cache_.size() > 4096) cache_.clear();
        cache_.emplace(std::move(key), m);
        return m;
    }

private:
    // Returns the cached measurement of the request's text without width or line limit when it is one
    // line no wider than the request's width, else null: such a line lays out the same within the
    // width and the limit (no break, no ellipsis, left-aligned at x 0), so no layout is made for it. A
    // flow sizes every word unconstrained first and then places it at that size. `key` is the
    // request's key, `numbers` its leading numbers.
    template <class Numbers>
    const TextMeasurement* knownOneLine(const TextMeasureRequest& r, const Numbers& numbers,
                                        const std::string& key) const {
        if (!r.maxWidth || !std::isfinite(*r.maxWidth) || r.maxLines.value_or(1) < 1) return nullptr;
        Numbers unconstrained = numbers;
        unconstrained.maxWidth = -1.0;
        unconstrained.maxLines = 0;
        std::string naturalKey = key;
        std::memcpy(naturalKey.data(), &unconstrained, sizeof(Numbers));
        const auto it = cache_.find(naturalKey);
        if (it == cache_.end()) return nullptr;
        const TextMeasurement& natural = it->second;
        return natural.lineCount == 1 && !natural.truncated && natural.size.width <= *r.maxWidth ? &natural : nullptr;
    }

    TextMeasurement measureLocked(const TextMeasureRequest& r) const {
        PangoLayout* layout = detail::newBoundedPangoLayout(context_, r);
        const bool wraps = r.maxWidth.has_value() && std::isfinite(*r.maxWidth);
        const CGFloat maxWidth = wraps ? *r.maxWidth : 0;
        TextMeasurement m;
        const int lineCount = pango_layout_get_line_count(layout);
        m.lineCount = lineCount;
        m.truncated = pango_layout_is_ellipsized(layout);
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        m.size = {logical.width / double(PANGO_SCALE), logical.height / double(PANGO_SCALE)};
        if (r.maxLines && lineCount > *r.maxLines) {
            // Without a width pango cannot ellipsize; cut the lines off here.
            m.truncated = true;
            m.lineCount = *r.maxLines;
            PangoLayoutIter* it = pango_layout_get_iter(layout);
            for (int i = 0; i < *r.maxLines - 1; ++i) pango_layout_iter_next_line(it);
            int y0 = 0, y1 = 0;
            pango_layout_iter_get_line_yrange(it, &y0, &y1);
            m.size.height = y1 / double(PANGO_SCALE);
            pango_layout_iter_free(it);
        }
        if (wraps && m.size.width > maxWidth) {
            // Within one letter spacing the line still fits: that is the spacing after its last character.
            if (m.size.width > maxWidth + std::max<CGFloat>(0, r.tracking)) m.truncated = true;
            m.size.width = maxWidth;
        }
        m.firstBaseline = pango_layout_get_baseline(layout) / double(PANGO_SCALE);
        PangoLayoutIter* it = pango_layout_get_iter(layout);
        int baseline = pango_layout_iter_get_baseline(it);
        for (int i = 1; i < m.lineCount && pango_layout_iter_next_line(it); ++i)
            baseline = pango_layout_iter_get_baseline(it);
        m.lastBaseline = baseline / double(PANGO_SCALE);
        pango_layout_iter_free(it);
        g_object_unref(layout);
        return m;
    }

    PangoContext* context_;
    mutable std::mutex mutex_;
    mutable std::unordered_map<std::string, TextMeasurement> cache_;
};

}  // namespace

std::shared_ptr<const TextMeasurer> makePangoTextMeasurer() {
    static const std::shared_ptr<const TextMeasurer> shared = newPangoTextMeasurer();
    return shared;
}

std::shared_ptr<const TextMeasurer> newPangoTextMeasurer() { return std::make_shared<PangoTextMeasurer>(); }

}  // namespace DeclarativeUI
