// Lays out a widget-sized card (about 40 views, most of them text) again and again.
// Reports the time of one layout pass, and of one evaluation plus layout.
#include <benchmark/benchmark.h>

#include <string>

#include "DeclarativeUI/DeclarativeUI.h"

using namespace DeclarativeUI;

namespace {

// Times a ViewHost on one fixed card under a fixed size proposal. One benchmark builds the tree
// before its loop and repeats only the layout; the other builds a new tree in each iteration, so
// the gap between them is the price of evaluation. Both run with fixed metrics and with Pango,
// which shows how much of a pass goes to measuring text.
View dayColumn(int i) {
    // `i` must be 0 to 6, as it indexes the seven day letters. Days 0 to 3 get an orange circle, 4
    // to 6 a gray one.
    return VStack({.spacing = 4},
                  {Text(std::string(1, "MTWTFSS"[i])).font(Font::caption2()).foregroundColor(Color::secondary()),
                   View(Circle().fill(i < 4 ? Color::orange() : Color::gray())).frame(18, 18),
                   Image::systemName("checkmark.circle.fill").font(Font::caption2())});
}

View card() {
    std::vector<View> days;
    for (int i = 0; i < 7; ++i) days.push_back(dayColumn(i));
    return VStack({.alignment = HorizontalAlignment::leading, .spacing = 8},
                  {HStack({Image::systemName("flame.fill").font(Font::title3()),
                           Text("12").font(Font::system(34, Font::Weight::bold, Font::Design::rounded)), Spacer(),
                           Text("day streak").font(Font::footnote()).lineLimit(1)}),
                   Text("Keep going: one lesson today keeps your streak alive.")
                       .font(Font::subheadline())
                       .lineLimit(2)
                       .minimumScaleFactor(0.8),
                   HStack({.spacing = 6}, std::move(days)),
                   HStack({Text("Up next").font(Font::headline()), Spacer(),
                           Image::systemName("chevron.right").font(Font::footnote())})})
        .padding(16)
        .frame({.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::topLeading()})
        .background(View(LinearGradient{Gradient({Color::white(), Color::blue()})}));
}

ViewHost::Options options(std::shared_ptr<const TextMeasurer> measurer) {
    ViewHost::Options o;
    // The card's infinite maximum frame fills this proposal; its padding of 16 on each side leaves
    // 306 by 126 for the content.
    o.proposal = {338, 158};
    o.textMeasurer = std::move(measurer);
    return o;
}

void layoutOnly(benchmark::State& state, std::shared_ptr<const TextMeasurer> measurer) {
    ViewHost host(card(), options(std::move(measurer)));
    for (auto _ : state) {
        host.layout();
        benchmark::DoNotOptimize(host.size());
    }
}

void evaluateAndLayout(benchmark::State& state, std::shared_ptr<const TextMeasurer> measurer) {
    ViewHost host(card(), options(std::move(measurer)));
    for (auto _ : state) {
        // Building the card is inside the timed loop on purpose: its strings and vectors count as
        // evaluation.
        host.setRootView(card());
        host.update();
        benchmark::DoNotOptimize(host.size());
    }
}

}  // namespace

// The measurer expression is evaluated on each call of the benchmark function, before its timed
// loop starts.
BENCHMARK_CAPTURE(layoutOnly, fixedMetrics, std::make_shared<const FixedMetricTextMeasurer>());
BENCHMARK_CAPTURE(layoutOnly, pango, makePangoTextMeasurer());
BENCHMARK_CAPTURE(evaluateAndLayout, fixedMetrics, std::make_shared<const FixedMetricTextMeasurer>());
BENCHMARK_CAPTURE(evaluateAndLayout, pango, makePangoTextMeasurer());
