// A text that shrinks to fit, measured with pango: the scale it is drawn at, and the font sizes its fit
// costs.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "DeclarativeUI/DeclarativeUI.h"
#include "DeclarativeUI/PangoTextMeasurer.h"

namespace DeclarativeUI {
namespace {

// The pango measurer, recording the font sizes it was asked to measure at (and those it was asked to set in
// a width at), its
// estimates passed on as they are, left out (every scale tried is then measured), or made wider than they
// are (they then mislead the search).
class RecordingTextMeasurer final : public TextMeasurer {
public:
    enum class Estimates { passed, none, wider };
    explicit RecordingTextMeasurer(Estimates estimates) : estimates_(estimates) {}
    TextMeasurement measure(const TextMeasureRequest& request) const override {
        sizes.insert(request.font.pointSize());
        if (request.maxWidth) sizesInWidth.insert(request.font.pointSize());
        return pango_->measure(request);
    }
    std::optional<TextMeasurement> estimateScaled(const TextMeasureRequest& request, double scale) const override {
        if (estimates_ == Estimates::none) return std::nullopt;
        std::optional<TextMeasurement> estimate = pango_->estimateScaled(request, scale);
        if (estimate && estimates_ == Estimates::wider) {
            estimate->size.width += 2;
            estimate->truncated = estimate->truncated || (request.maxWidth && estimate->size.width > *request.maxWidth);
        }
        return estimate;
    }
    mutable std::set<double> sizes;
    mutable std::set<double> sizesInWidth;

private:
    Estimates estimates_;
    std::shared_ptr<const TextMeasurer> pango_ = newPangoTextMeasurer();
};

struct FittedText {
    ViewRef::DrawnText drawn;
    std::size_t sizesMeasured = 0;
    std::size_t sizesMeasuredInWidth = 0;
};

// Lays out `text` on one line at 22 pt semibold, shrinking to half its size, in `width`.
FittedText fitOneLine(const std::string& text, CGFloat width, RecordingTextMeasurer::Estimates estimates) {
    const auto measurer = std::make_shared<RecordingTextMeasurer>(estimates);
    ViewHost::Options options;
    options.proposal = ProposedViewSize{width, 100};
    options.textMeasurer = measurer;
    ViewHost host(Text(text).font(Font::system(22, Font::Weight::semibold)).lineLimit(1).minimumScaleFactor(0.5),
                  options);
    const auto drawn = host.root().findText(text)->drawnText();
    if (!drawn) ADD_FAILURE() << "no drawn text";
    return {drawn.value_or(ViewRef::DrawnText{}), measurer->sizes.size(), measurer->sizesInWidth.size()};
}

// A one-line text that shrinks is drawn at the scale that measuring every scale tried finds, in several
// scripts (Latin digits among other letters too), at widths from one it is cut in at half its size to one it
// nearly fits whole. Where the estimates are right a fit that shrinks the text measures it at three sizes
// (its own, and the two the search ends between), setting it in the width at two of them (the larger of
// the two is told too wide by its natural width); where they mislead, it still ends at that scale.
TEST(TextFit, AOneLineTextShrinksAsMeasuringEveryScaleFindsAtThreeSizes) {
    const char* const texts[] = {"10000 Tage in Serie", "Chu\u1ed7i 10000 ng\u00e0y", "\uc5f0\uc18d 10000\uc77c"};
    using E = RecordingTextMeasurer::Estimates;
    const auto natural = newPangoTextMeasurer();
    for (const char* text : texts) {
        const CGFloat whole =
            natural->measure({.text = text, .font = UIKit::UIFont::systemFont(22, UIKit::UIFont::Weight::semibold)})
                .size.width;
        for (const double share : {0.45, 0.7, 0.95}) {
            SCOPED_TRACE(::testing::Message() << text << " in " << share << " of its width");
            const CGFloat width = whole * share;
            const FittedText everyScale = fitOneLine(text, width, E::none);
            const FittedText estimated = fitOneLine(text, width, E::passed);
            const FittedText misled = fitOneLine(text, width, E::wider);
            for (const FittedText* fitted : {&estimated, &misled}) {
                EXPECT_EQ(fitted->drawn.scale, everyScale.drawn.scale);
                EXPECT_EQ(fitted->drawn.measurement.size, everyScale.drawn.measurement.size);
                EXPECT_EQ(fitted->drawn.measurement.truncated, everyScale.drawn.measurement.truncated);
            }
            EXPECT_EQ(everyScale.drawn.measurement.truncated, share < 0.5);
            if (share > 0.5) {
                EXPECT_LT(everyScale.drawn.scale, 1);
                EXPECT_EQ(estimated.sizesMeasured, 3u);
                EXPECT_EQ(estimated.sizesMeasuredInWidth, 2u);
                EXPECT_GT(everyScale.sizesMeasured, 10u);
            }
        }
    }
}

}  // namespace
}  // namespace DeclarativeUI
