// Drawing a list page (40 cards of text, each with two small drop shadows, as the kit's list cards
// have) to pixels at 1×, 2× and 3×, beside the same page without shadows (the floor: what the rest of
// the drawing costs). A shadow is blurred only where it can land, so its cost follows the cards'
// pixels, not the page's: the page with shadows stays within a small factor of the page without, and
// from 1× to 3× the time grows no faster than the pixel count (9×).
//
// Each figure is the median of paired runs (one page with shadows, one without, alternately), in
// CPU time of the drawing.
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "DeclarativeUI/DeclarativeUI.h"

using namespace DeclarativeUI;

namespace {

View card(int i, bool shadows) {
    View content = VStack({.alignment = HorizontalAlignment::leading, .spacing = 6},
                          {Text("Lesson " + std::to_string(i + 1)).font(Font::headline()),
                           Text("Ordering at a café, with twelve new words and a short dialogue.")
                               .font(Font::subheadline())
                               .foregroundColor(Color::secondary())})
                       .padding(16)
                       .frame({.maxWidth = infinity, .alignment = Alignment::leading()})
                       .background(View(RoundedRectangle(16).fill(Color::white())));
    if (!shadows) return content;
    return content.shadow(Color::black().opacity(0.08), 2, 0, 1).shadow(Color::black().opacity(0.05), 1, 0, 0);
}

View page(bool shadows) {
    std::vector<View> cards;
    for (int i = 0; i < 40; ++i) cards.push_back(card(i, shadows));
    return VStack({.spacing = 12}, std::move(cards)).padding(16).background(View(Color(0.95, 0.96, 0.98)));
}

// CPU time of the process (user and system), which load from other programs on the machine does not
// stretch as it stretches wall time.
double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double seconds(bool shadows, double scale) {
    ViewHost host(page(shadows), {.proposal = {390, std::nullopt}, .textMeasurer = makePangoTextMeasurer()});
    host.update();
    const double start = cpuSeconds();
    const auto pixels = renderToPixels(host, {.scale = scale});
    const double s = cpuSeconds() - start;
    if (pixels.width <= 0) std::abort();
    return s;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    struct Figures {
        double scale, ours, floor, ratio;
    };
    std::vector<Figures> figures;
    for (double scale : {1.0, 2.0, 3.0}) {
        std::vector<double> ours, floor, ratios;
        for (int i = 0; i < runs; ++i) {
            ours.push_back(seconds(true, scale));
            floor.push_back(seconds(false, scale));
            ratios.push_back(ours.back() / floor.back());
        }
        figures.push_back({scale, median(ours), median(floor), median(ratios)});
    }
    for (const auto& f : figures) {
        std::printf("list page with shadows at %gx: ours %.1f ms, without shadows %.1f ms, ratio %.2f\n", f.scale,
                    f.ours * 1e3, f.floor * 1e3, f.ratio);
    }
    const double growth = figures[2].ours / figures[0].ours;
    std::printf("time from 1x to 3x: ours %.2f times, pixel count 9.00 times, ratio %.2f\n", growth, growth / 9);
    return 0;
}
