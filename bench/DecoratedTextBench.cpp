// One evaluation (evaluate and lay out) of a decorated paragraph of 60, 120 or 240 words with fills,
// highlights, underlines, colour and weight overrides and a gloss, shrinking on (down to half size) in
// a box too small for it at full size (as high as the words need), so the fitting container tries
// several scales. The peer is one pango layout of the paragraph's plain text at the box's width. Ends
// with the figures: the time per evaluation of 60 words against the plain layout, and the growth from
// 60 to 240 words against the word count's. The growth is timed in pairs: a shared machine's speed
// drifts over the seconds each length's benchmark takes, so rounds time both lengths back to back and
// the figure is the median of the rounds' ratios.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "FigureReporter.h"

#include "DeclarativeUI/DeclarativeUI.h"
#include "VurizUI/Text/DecoratedText.h"

using namespace DeclarativeUI;
using VurizUI::DecoratedText;
using VurizUI::IntRange;
using Decoration = DecoratedText::Decoration;

namespace {

DecoratedText paragraph(int wordCount) {
    static const char* const words[] = {"Ayer",   "fuimos", "al",        "mercado", "con",  "mi",
                                        "abuela", "y",      "compramos", "tomates", "rojos"};
    std::string text;
    std::vector<DecoratedText::DecoratedSpan> spans;
    for (int i = 0; i < wordCount; ++i) {
        if (!text.empty()) text += ' ';
        const int start = static_cast<int>(text.size());
        text += words[i % 11];
        const IntRange range{start, static_cast<int>(text.size())};
        switch (i % 6) {
            case 0:
                spans.push_back({range, Decoration::fill(Color(1, 0.5, 0.3, 0.25), 4)});
                break;
            case 1:
                spans.push_back({range, Decoration::highlight(Color(1, 0.9, 0.7))});
                break;
            case 2:
                spans.push_back({range, Decoration::underline(
                                            {Color(1, 0.5, 0.3), 3, DecoratedText::UnderlineStyle::dotted(6), 2})});
                break;
            case 3:
                spans.push_back({{start, start + 1}, Decoration::colorOverride(Color(0.1, 0.3, 1))});
                break;
            case 4:
                spans.push_back({range, Decoration::fontWeight(Font::Weight::bold)});
                break;
            default:
                break;
        }
    }
    spans.push_back({{0, 11}, Decoration::gloss({"Yesterday we went", {}})});
    return DecoratedText{.textStyle = VurizDesignTokens::VurizTextStyle::regular17(),
                         .source = DecoratedText::makeSource(text, DecoratedText::DecorationOffsets::character),
                         .spans = std::move(spans),
                         .glossStyle = {.textStyle = VurizDesignTokens::VurizTextStyle::semibold22(),
                                        .background = Color(0.87, 0.89, 1),
                                        .cornerRadius = 8,
                                        .horizontalPadding = 4,
                                        .spacing = 4},
                         .highlightCornerRadius = 2,
                         .minimumScaleFactor = 0.5};
}

std::string plainText(int wordCount) {
    const DecoratedText text = paragraph(wordCount);
    return *text.source.asString();
}

// A host showing the paragraph of one length, evaluated again on each call.
class Evaluation {
public:
    Evaluation(int words, std::shared_ptr<const TextMeasurer> measurer)
        : text_(paragraph(words)),
          // The box grows with the paragraph, so every length fits at the same scale and tries as many.
          host_(View(text_), {.proposal = {340, 200.0 * words / 60}, .textMeasurer = std::move(measurer)}) {}

    void once() {
        host_.setRootView(View(text_));
        host_.update();
        benchmark::DoNotOptimize(host_.size());
    }
    // Returns the milliseconds per evaluation over `count` evaluations after a first one untimed (the
    // other length's evaluations have taken its memory out of the caches).
    double time(int count) {
        once();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < count; ++i) once();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / count;
    }

private:
    DecoratedText text_;
    ViewHost host_;
};

void evaluate(benchmark::State& state, std::shared_ptr<const TextMeasurer> measurer) {
    Evaluation evaluation(static_cast<int>(state.range(0)), std::move(measurer));
    for (auto _ : state) evaluation.once();
}

// The median, over rounds that time both lengths back to back, of 240 words' time per evaluation
// over 60 words'.
double pairedGrowth(const std::shared_ptr<const TextMeasurer>& measurer) {
    Evaluation sixty(60, measurer);
    Evaluation twoForty(240, measurer);
    for (int i = 0; i < 10; ++i) {
        sixty.once();
        twoForty.once();
    }
    // Rounds of about a tenth of a second: short beside the drift, long beside the cache refill.
    std::vector<double> ratios;
    for (int round = 0; round < 61; ++round) {
        const double small = sixty.time(40);
        ratios.push_back(twoForty.time(10) / small);
    }
    std::nth_element(ratios.begin(), ratios.begin() + 30, ratios.end());
    return ratios[30];
}

void BM_DecoratedParagraphFixedMetrics(benchmark::State& state) {
    evaluate(state, std::make_shared<const FixedMetricTextMeasurer>());
}
void BM_DecoratedParagraphPango(benchmark::State& state) { evaluate(state, makePangoTextMeasurer()); }

// One pango layout of the plain paragraph at the box's width in the body font, through the pango
// measurer; a number at the end makes every text new, so the measurer's cache never answers.
void BM_PlainParagraphPangoLayout(benchmark::State& state) {
    const std::string text = plainText(static_cast<int>(state.range(0)));
    const auto measurer = makePangoTextMeasurer();
    const UIKit::UIFont font = UIKit::UIFont::systemFont(17);
    long n = 0;
    for (auto _ : state) {
        const std::string varied = text + ' ' + std::to_string(n++);
        benchmark::DoNotOptimize(measurer->measure({.text = varied, .font = font, .maxWidth = 340}).size);
    }
}

}  // namespace

BENCHMARK(BM_DecoratedParagraphFixedMetrics)->Arg(60)->Arg(120)->Arg(240)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecoratedParagraphPango)->Arg(60)->Arg(120)->Arg(240)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainParagraphPangoLayout)->Arg(60)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    VurizBench::FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto* plain = reporter.result("BM_PlainParagraphPangoLayout/60");
    for (const char* kind : {"Pango", "FixedMetrics"}) {
        const std::string name = std::string("BM_DecoratedParagraph") + kind;
        const auto* sixty = reporter.result(name + "/60");
        const auto* twoForty = reporter.result(name + "/240");
        const std::string label = std::string("decorated paragraph, ") + (kind[0] == 'P' ? "pango" : "fixed metrics");
        if (sixty && plain) {
            VurizBench::printFigure(label + ", 60 words", sixty->time, "one plain pango layout", plain->time, "ms");
        } else if (sixty) {
            VurizBench::printFigure(label + ", 60 words", sixty->time, "ms");
        }
        if (sixty && twoForty) {
            const auto measurer =
                kind[0] == 'P' ? makePangoTextMeasurer() : std::make_shared<const FixedMetricTextMeasurer>();
            VurizBench::printFigure(label + ", growth from 60 to 240 words (median of 61 paired rounds)",
                                    pairedGrowth(measurer), "word count", 4, "times");
        }
    }
    return 0;
}
