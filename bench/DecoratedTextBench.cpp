// One evaluation (evaluate and lay out) of a decorated paragraph of 60 words with fills, highlights,
// underlines, colour and weight overrides and a gloss, shrinking on (down to half size) in a box
// too small for it at full size, so the fitting container tries several scales.
#include <benchmark/benchmark.h>

#include <string>

#include "DeclarativeUI/DeclarativeUI.h"
#include "VurizUI/Text/DecoratedText.h"

using namespace DeclarativeUI;
using VurizUI::DecoratedText;
using VurizUI::IntRange;
using Decoration = DecoratedText::Decoration;

namespace {

DecoratedText paragraph() {
    static const char* const words[] = {"Ayer",   "fuimos", "al",        "mercado", "con",  "mi",
                                        "abuela", "y",      "compramos", "tomates", "rojos"};
    std::string text;
    std::vector<DecoratedText::DecoratedSpan> spans;
    for (int i = 0; i < 60; ++i) {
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

void evaluate(benchmark::State& state, std::shared_ptr<const TextMeasurer> measurer) {
    const DecoratedText text = paragraph();
    ViewHost host(View(text), {.proposal = {340, 200}, .textMeasurer = std::move(measurer)});
    for (auto _ : state) {
        host.setRootView(View(text));
        host.update();
        benchmark::DoNotOptimize(host.size());
    }
}

void BM_DecoratedParagraphFixedMetrics(benchmark::State& state) {
    evaluate(state, std::make_shared<const FixedMetricTextMeasurer>());
}
void BM_DecoratedParagraphPango(benchmark::State& state) { evaluate(state, makePangoTextMeasurer()); }

}  // namespace

BENCHMARK(BM_DecoratedParagraphFixedMetrics)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecoratedParagraphPango)->Unit(benchmark::kMillisecond);
