// A decorated paragraph of 60, 120 or 240 different words with fills, highlights, underlines, colour and weight
// overrides and a gloss, shrinking on (down to half size) in a box too small for it at full size (as
// high as the words need), so the fitting container tries several scales. Two costs a user meets:
//  - the first display: a new host with a measurer whose cache is empty lays the paragraph out, and
//    the frames its decorated words publish come back for the second evaluation that draws the bars
//    (the main queue run until idle), so every word's measurement is new;
//  - the re-evaluation: the same host evaluates the paragraph again (an animation frame, a tap), every
//    measurement cached.
// The peer is what a careful pango user does to show the same text once: a fresh layout of the
// paragraph's plain text, on a pango context made once, in the same font (Inter 17 at 72 dpi, metrics
// unhinted, as our measurer sets its contexts), at the box's width. Ends with one figure line for each
// cost against the plain layout, and one for each cost's growth from 60 to 240 words against the word
// count's. Ours and the peer are timed in alternating rounds and each side's figure is the median of its
// rounds (CPU time of the one thread all of it runs on): a shared machine's speed drifts over the
// seconds a benchmark takes.
#include <benchmark/benchmark.h>

#include <pango/pangocairo.h>

#include <algorithm>
#include <ctime>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "FigureReporter.h"

#include "DeclarativeUI/DeclarativeUI.h"
#include "DeclarativeUI/PangoTextMeasurer.h"
#include "Dispatch/MainQueue.h"
#include "VurizUI/Text/DecoratedText.h"

using namespace DeclarativeUI;
using VurizUI::DecoratedText;
using VurizUI::IntRange;
using Decoration = DecoratedText::Decoration;

namespace {

constexpr double kBoxWidth = 340;

// `count` different words, as a paragraph of a lesson has (one sentence repeated would find most
// of its words measured already): "Ayer fuimos", then words of one to three syllables made from a
// fixed sequence, none twice.
std::vector<std::string> distinctWords(int count) {
    static constexpr std::string_view consonants = "bcdfglmnprstvz";
    static constexpr std::string_view vowels = "aeiou";
    std::vector<std::string> words{"Ayer", "fuimos"};
    std::set<std::string> seen(words.begin(), words.end());
    for (std::uint32_t i = 1; static_cast<int>(words.size()) < count; ++i) {
        std::uint32_t bits = i * 2654435761u;  // a fixed scramble of the index
        std::string word;
        for (std::uint32_t syllable = 0, syllables = 1 + bits % 3; syllable < syllables; ++syllable) {
            bits /= 3;
            word += consonants[bits % consonants.size()];
            bits /= static_cast<std::uint32_t>(consonants.size());
            word += vowels[bits % vowels.size()];
            bits /= static_cast<std::uint32_t>(vowels.size());
        }
        if (bits % 2 == 1) word += 's';
        if (seen.insert(word).second) words.push_back(std::move(word));
    }
    words.resize(static_cast<std::size_t>(count));
    return words;
}

DecoratedText paragraph(int wordCount) {
    static const std::vector<std::string> words = distinctWords(240);
    std::string text;
    std::vector<DecoratedText::DecoratedSpan> spans;
    for (int i = 0; i < wordCount; ++i) {
        if (!text.empty()) text += ' ';
        const int start = static_cast<int>(text.size());
        text += words[static_cast<std::size_t>(i)];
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

// The box grows with the paragraph, so every length fits at the same scale and tries as many.
ProposedViewSize box(int words) { return {kBoxWidth, 200.0 * words / 60}; }

void runMainQueue() { Dispatch::MainQueue::shared()->runUntilIdle(); }

// The first display of a paragraph: a new host and a new measurer (an empty cache), until the
// decorations are drawn.
class FirstDisplay {
public:
    explicit FirstDisplay(int words) : text_(paragraph(words)), box_(box(words)) {}
    void once() const {
        ViewHost host(View(text_), {.proposal = box_, .textMeasurer = newPangoTextMeasurer()});
        runMainQueue();
        benchmark::DoNotOptimize(host.size());
    }

private:
    DecoratedText text_;
    ProposedViewSize box_;
};

// A host showing the paragraph, evaluated again on each call with its measurements cached.
class ReEvaluation {
public:
    explicit ReEvaluation(int words)
        : text_(paragraph(words)),
          host_(View(text_), {.proposal = box(words), .textMeasurer = newPangoTextMeasurer()}) {
        runMainQueue();
    }
    void once() {
        host_.setRootView(View(text_));
        host_.update();
        runMainQueue();
        benchmark::DoNotOptimize(host_.size());
    }

private:
    DecoratedText text_;
    ViewHost host_;
};

// A careful pango user's display of the paragraph's plain text: one context, set up once as our
// measurer sets its own, and a fresh layout of the text at the box's width for every display.
class PlainLayout {
public:
    explicit PlainLayout(int words)
        : text_(*paragraph(words).source.asString()),
          context_(pango_font_map_create_context(pango_cairo_font_map_get_default())),
          font_(pango_font_description_from_string("Inter,Noto Sans,Noto Sans CJK SC,sans-serif")) {
        pango_cairo_context_set_resolution(context_, 72);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        pango_cairo_context_set_font_options(context_, options);
        cairo_font_options_destroy(options);
        pango_font_description_set_absolute_size(font_, 17 * PANGO_SCALE);
    }
    ~PlainLayout() {
        pango_font_description_free(font_);
        g_object_unref(context_);
    }
    PlainLayout(const PlainLayout&) = delete;
    PlainLayout& operator=(const PlainLayout&) = delete;

    void once() const {
        PangoLayout* layout = pango_layout_new(context_);
        pango_layout_set_font_description(layout, font_);
        pango_layout_set_width(layout, static_cast<int>(kBoxWidth * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_text(layout, text_.data(), static_cast<int>(text_.size()));
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        benchmark::DoNotOptimize(logical);
        g_object_unref(layout);
    }

private:
    std::string text_;
    PangoContext* context_;
    PangoFontDescription* font_;
};

template <class Subject>
void run(benchmark::State& state) {
    Subject subject(static_cast<int>(state.range(0)));
    for (auto _ : state) subject.once();
}
void BM_FirstDisplay(benchmark::State& state) { run<FirstDisplay>(state); }
void BM_ReEvaluation(benchmark::State& state) { run<ReEvaluation>(state); }
void BM_PlainPangoLayout(benchmark::State& state) { run<PlainLayout>(state); }

// Returns this thread's CPU time in seconds: on a machine shared with other work the wall time of a
// pinned benchmark counts the other programs' turns too.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Returns the milliseconds of CPU time per call of `once` over about `seconds`, after one untimed call
// (the other side's calls have taken its memory out of the caches).
double millisecondsPerCall(const std::function<void()>& once, double seconds) {
    once();
    const double start = threadSeconds();
    int calls = 0;
    double elapsed = 0;
    do {
        once();
        ++calls;
        elapsed = threadSeconds() - start;
    } while (elapsed < seconds);
    return elapsed * 1000 / calls;
}

double median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// The medians, over rounds that time `a` and `b` back to back for about `seconds` each, of each one's
// milliseconds per call.
std::pair<double, double> paired(const std::function<void()>& a, const std::function<void()>& b, double seconds) {
    std::vector<double> as, bs;
    for (int round = 0; round < 21; ++round) {
        as.push_back(millisecondsPerCall(a, seconds));
        bs.push_back(millisecondsPerCall(b, seconds));
    }
    return {median(as), median(bs)};
}

}  // namespace

BENCHMARK(BM_FirstDisplay)->Arg(60)->Arg(120)->Arg(240)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReEvaluation)->Arg(60)->Arg(120)->Arg(240)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPangoLayout)->Arg(60)->Arg(240)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    VurizBench::FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const FirstDisplay firstSixty(60), firstTwoForty(240);
    ReEvaluation againSixty(60), againTwoForty(240);
    const PlainLayout plainSixty(60);
    const auto first = [&] { firstSixty.once(); };
    const auto again = [&] { againSixty.once(); };
    const auto plain = [&] { plainSixty.once(); };

    const auto [firstMs, firstPlainMs] = paired(first, plain, 0.05);
    VurizBench::printFigure("decorated paragraph of 60 words, first display (new host, empty measurement cache)",
                            firstMs, "one plain pango layout of the same text", firstPlainMs, "ms");
    const auto [againMs, againPlainMs] = paired(again, plain, 0.05);
    VurizBench::printFigure("decorated paragraph of 60 words, re-evaluation (same host, measurements cached)", againMs,
                            "one plain pango layout of the same text", againPlainMs, "ms");
    const auto [firstLong, firstShort] = paired([&] { firstTwoForty.once(); }, first, 0.1);
    VurizBench::printFigure("decorated paragraph, first display, growth from 60 to 240 words", firstLong / firstShort,
                            "word count", 4, "times");
    const auto [againLong, againShort] = paired([&] { againTwoForty.once(); }, again, 0.1);
    VurizBench::printFigure("decorated paragraph, re-evaluation, growth from 60 to 240 words", againLong / againShort,
                            "word count", 4, "times");
    return 0;
}
