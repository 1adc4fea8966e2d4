// Costs behind the formatter design: building a formatter against reusing a kept one, the per-call
// copy behind the compact day stamp, and one-off duration and number texts.
#include <benchmark/benchmark.h>

#include "Foundation/Date.h"
#include "Foundation/DateComponentsFormatter.h"
#include "Foundation/DateFormatter.h"
#include "Foundation/Locale.h"
#include "Foundation/NumberFormatter.h"
#include "VurizFoundation/DateExt.h"

namespace {

// Times formatting calls on constant inputs, so runs differ only by the work of the formatter. The
// two month-and-year benchmarks share one builder function and form a pair: subtracting the kept
// figure from the built one gives the cost of constructing and configuring a formatter.
const Foundation::Date kDate = Foundation::Date::withTimeIntervalSince1970(1'709'632'800);

Foundation::DateFormatter monthAndYear() {
    Foundation::DateFormatter formatter;
    formatter.setLocale(Foundation::Locale("ko_KR"));
    formatter.setLocalizedDateFormatFromTemplate("MMMMy");
    return formatter;
}

void DateFormatterBuiltEachTime(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(monthAndYear().string(kDate));
}
BENCHMARK(DateFormatterBuiltEachTime);

void DateFormatterKept(benchmark::State& state) {
    // Built before the loop, so locale and template setup stay out of the timing.
    const Foundation::DateFormatter formatter = monthAndYear();
    for (auto _ : state) benchmark::DoNotOptimize(formatter.string(kDate));
}
BENCHMARK(DateFormatterKept);

void CompactDayString(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(VurizFoundation::DateExt::compactDayString(kDate));
}
BENCHMARK(CompactDayString);

void DurationText(benchmark::State& state) {
    Foundation::DateComponentsFormatter formatter;
    formatter.setAllowedUnits({Foundation::Calendar::Component::hour, Foundation::Calendar::Component::minute});
    // 5400 seconds is 1 hour 30 minutes, two nonzero units, so the limit of one unit has something
    // to drop.
    formatter.setMaximumUnitCount(1);
    for (auto _ : state) benchmark::DoNotOptimize(formatter.string(5400));
}
BENCHMARK(DurationText);

void PercentKept(benchmark::State& state) {
    Foundation::NumberFormatter formatter;
    formatter.setNumberStyle(Foundation::NumberFormatter::Style::percent);
    // Rounding down matters for the input below: 0.999 is 99.9 percent, which must not read as 100
    // percent.
    formatter.setRoundingMode(Foundation::NumberFormatter::RoundingMode::down);
    for (auto _ : state) benchmark::DoNotOptimize(formatter.string(0.999));
}
BENCHMARK(PercentKept);

}  // namespace
