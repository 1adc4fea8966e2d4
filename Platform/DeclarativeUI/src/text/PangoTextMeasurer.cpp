#include <pango/pangocairo.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "DeclarativeUI/PangoTextMeasurer.h"
#include "text/PangoFonts.h"
#include "text/PangoMeasure.h"

namespace DeclarativeUI {

namespace {

// The numbers of a request, as raw bytes at the start of its cache key; the text follows, after the numbers of
// its runs. Padding bytes are zeroed: they are part of the key. Sizes are the whole pango units a font
// description holds: sizes that differ by less are one font to pango and measure alike, so a search that
// tries them finds the measurement made. The language is the one the text is shaped in: pango keeps one
// value for each language for the life of the process.
struct KeyNumbers {
    double tracking, maxWidth;
    PangoLanguage* language;
    int sizeUnits, weight, design, maxLines;
    std::size_t runCount;
    bool italic, monospacedDigit;
};
struct KeyRunNumbers {
    std::size_t start, length;
    int sizeUnits, weight, design;
    bool italic;
};

// The longest text estimated at other sizes: a line of several hundred characters, far more than a text
// that shrinks onto one line shows.
constexpr std::size_t kEstimatedTextBytes = 1024;

// Hashes and compares keys as views, so a key is looked up without copying it.
struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

class PangoTextMeasurer final : public TextMeasurer {
public:
    PangoTextMeasurer() : context_(detail::newPangoContext()), oneLine_(context_) {}
    ~PangoTextMeasurer() override { g_object_unref(context_); }
    PangoTextMeasurer(const PangoTextMeasurer&) = delete;
    PangoTextMeasurer& operator=(const PangoTextMeasurer&) = delete;

    TextMeasurement measure(const TextMeasureRequest& r) const override {
        KeyNumbers n;
        std::memset(&n, 0, sizeof n);
        n.language = detail::shapingLanguage(r.language);
        n.sizeUnits = detail::pangoSizeUnits(r.font.pointSize());
        n.tracking = r.tracking;
        n.maxWidth = r.maxWidth ? *r.maxWidth : -1.0;
        n.weight = static_cast<int>(r.font.weight());
        n.design = static_cast<int>(r.font.design());
        n.maxLines = r.maxLines.value_or(0);
        n.italic = r.italic;
        n.monospacedDigit = r.monospacedDigit;
        n.runCount = r.runs.size();
        std::lock_guard lock(mutex_);
        // The key is written into a buffer kept for the next request: a string is made only for a new entry.
        key_.resize(sizeof(KeyNumbers) + r.runs.size() * sizeof(KeyRunNumbers) + r.text.size());
        std::memcpy(key_.data(), &n, sizeof n);
        std::size_t at = sizeof n;
        for (const TextRunFont& run : r.runs) {
            KeyRunNumbers rn;
            std::memset(&rn, 0, sizeof rn);
            rn.start = run.start;
            rn.length = run.length;
            rn.sizeUnits = detail::pangoSizeUnits(run.font.pointSize());
            rn.weight = static_cast<int>(run.font.weight());
            rn.design = static_cast<int>(run.font.design());
            rn.italic = run.italic;
            std::memcpy(key_.data() + at, &rn, sizeof rn);
            at += sizeof rn;
        }
        if (!r.text.empty()) std::memcpy(key_.data() + at, r.text.data(), r.text.size());
        if (auto it = cache_.find(std::string_view(key_)); it != cache_.end()) return it->second;
        // The text is itemized and shaped in its language, with or without a layout.
        pango_context_set_language(context_, n.language);
        TextMeasurement m;
        if (const std::optional<TextMeasurement> line = knownOneLine(r, n)) {
            m = *line;
        } else if (const std::optional<TextMeasurement> natural = unconstrainedOneLine(r)) {
            m = *natural;
        } else {
            m = detail::measureWithLayout(context_, r);
        }
        remember(key_, m);
        return m;
    }

    // Estimates a one-line text in one font without tracking from its glyphs shaped once at the request's
    // size: no font is loaded at the new size. A text that would wrap at the new size is not estimated; one
    // cut at a one-line limit is estimated only as cut. A text longer than a line of a widget holds is left to
    // measurement, which lays out only as much of it as its lines show.
    std::optional<TextMeasurement> estimateScaled(const TextMeasureRequest& r, double scale) const override {
        if (!r.runs.empty() || r.tracking != 0 || !(scale > 0) || (r.maxLines && *r.maxLines < 1) ||
            r.text.size() > kEstimatedTextBytes) {
            return std::nullopt;
        }
        PangoLanguage* const language = detail::shapingLanguage(r.language);
        std::lock_guard lock(mutex_);
        const detail::ScalableLine* line = scalableLine(r, language);
        if (line == nullptr) return std::nullopt;
        TextMeasurement m = line->at(detail::pangoSizeUnits(r.font.pointSize() * scale));
        if (r.maxWidth && std::isfinite(*r.maxWidth) && m.size.width > *r.maxWidth) {
            if (r.maxLines != 1) return std::nullopt;
            m.size.width = *r.maxWidth;
            m.truncated = true;
        }
        return m;
    }

private:
    // Returns the request's text shaped in `language` for estimates, kept for the next request of the same text,
    // font and language (a search asks for one text at many scales); nullptr for a text the one-line measurer
    // leaves to a layout.
    const detail::ScalableLine* scalableLine(const TextMeasureRequest& r, PangoLanguage* language) const {
        const int units = detail::pangoSizeUnits(r.font.pointSize());
        if (!shaped_ || shaped_->text != r.text || shaped_->language != language || shaped_->sizeUnits != units ||
            shaped_->weight != r.font.weight() || shaped_->design != r.font.design() || shaped_->italic != r.italic) {
            pango_context_set_language(context_, language);
            shaped_ = Shaped{std::string(r.text),
                             language,
                             units,
                             r.font.weight(),
                             r.font.design(),
                             r.italic,
                             oneLine_.scalable(r.text, r.font, r.italic)};
        }
        return shaped_->line ? &*shaped_->line : nullptr;
    }

    void remember(std::string_view key, const TextMeasurement& m) const {
        if (cache_.size() > 4096) cache_.clear();
        cache_.emplace(std::string(key), m);
    }

    // Returns the measurement of a request without width or line limit, in one font without tracking, that a
    // layout sets on one line, made from the text's shaped glyphs without a layout; else nullopt.
    // With `ignoringLimits`, the measurement of the request's text without its width and line limit.
    std::optional<TextMeasurement> unconstrainedOneLine(const TextMeasureRequest& r,
                                                        bool ignoringLimits = false) const {
        if ((!ignoringLimits && ((r.maxWidth && std::isfinite(*r.maxWidth)) || r.maxLines.value_or(1) < 1)) ||
            !r.runs.empty() || r.tracking != 0) {
            return std::nullopt;
        }
        return oneLine_.measure(r.text, r.font, r.italic);
    }

    // Returns the measurement of the request's text without width or line limit when it is one line no
    // wider than the request's width, else nullopt: such a line lays out the same within the width and
    // the limit (no break, no ellipsis, left-aligned at x 0), so no layout is made for it. A flow sizes
    // every word unconstrained first and then places it at that size; a text of up to a line's length not
    // measured unconstrained before is measured so now, where no layout is needed for it (a text that
    // shrinks to fit is measured at sizes of its own). `numbers` are the request's leading numbers, and
    // the request's key is in `key_`; it is left there.
    std::optional<TextMeasurement> knownOneLine(const TextMeasureRequest& r, const KeyNumbers& numbers) const {
        if (!r.maxWidth || !std::isfinite(*r.maxWidth) || r.maxLines.value_or(1) < 1) return std::nullopt;
        KeyNumbers unconstrained = numbers;
        unconstrained.maxWidth = -1.0;
        unconstrained.maxLines = 0;
        std::memcpy(key_.data(), &unconstrained, sizeof unconstrained);
        std::optional<TextMeasurement> natural;
        if (const auto it = cache_.find(std::string_view(key_)); it != cache_.end()) {
            natural = it->second;
        } else if (r.text.size() <= kEstimatedTextBytes && (natural = unconstrainedOneLine(r, true))) {
            // Measured without a layout (a layout at a size not set before would also load the font's
            // metrics): kept for the unconstrained request too.
            remember(key_, *natural);
        }
        std::memcpy(key_.data(), &numbers, sizeof numbers);
        if (natural && natural->lineCount == 1 && !natural->truncated && natural->size.width <= *r.maxWidth) {
            return natural;
        }
        return std::nullopt;
    }

    PangoContext* context_;
    mutable std::mutex mutex_;
    // Guarded by the mutex, as the context is.
    mutable detail::OneLineMeasurer oneLine_;
    mutable std::string key_;
    mutable std::unordered_map<std::string, TextMeasurement, KeyHash, std::equal_to<>> cache_;
    // The text last shaped for estimates, its language and font, and what the shaping kept (nothing for a text
    // left to a layout).
    struct Shaped {
        std::string text;
        PangoLanguage* language;
        int sizeUnits;
        UIKit::UIFont::Weight weight;
        UIKit::UIFont::Design design;
        bool italic;
        std::optional<detail::ScalableLine> line;
    };
    mutable std::optional<Shaped> shaped_;
};

}  // namespace

std::shared_ptr<const TextMeasurer> makePangoTextMeasurer() {
    static const std::shared_ptr<const TextMeasurer> shared = newPangoTextMeasurer();
    return shared;
}

std::shared_ptr<const TextMeasurer> newPangoTextMeasurer() { return std::make_shared<PangoTextMeasurer>(); }

}  // namespace DeclarativeUI
