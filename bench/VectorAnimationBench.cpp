// Drawing animations from outside through the kit, as a player draws them (one frame after another,
// each drawn by the animation renderer in a process of its own, within its budget), beside rlottie
// drawing the same files in this process, as a careful user of it would (one parsed animation, one
// bitmap drawn again for each frame: rlottie clears what it draws, in the renderer too): layers turned in 3-D as motion designers make them
// (full-screen cards and pages turning, cards flipping over, dashes under nested turns, a repeater of
// dashed tiles flipping, a page folding towards the eye), at the sizes the kit draws (64, 160 and 384
// pixels square). The kit should draw every frame rlottie draws, with its ink, for little more CPU.
//
// Each figure is the median over runs of all of an animation's frames drawn once, ours and rlottie's
// in turn (each first on every other run), in CPU time: for ours, this program's and the renderer's
// together (read from its CPU clock while it runs, from the kernel's count of this program's children
// once it ended); rlottie rasterises on threads of its own, counted with the program's. The totals
// over every animation at a size come last: the kit's figure against rlottie's. Ink is the least
// share, over the frames, of rlottie's inked pixels that ours inks.
// First, the round trip of a frame alone: a small animation drawn again and again, where nearly all
// the kit's cost is the request, the reply and the copy.
//   build/release/bench/VectorAnimationBench [runs [round-trip]]
#include <rlottie.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "FigureReporter.h"
#include "TestSupport/ChildrenCPU.h"
#include "TestSupport/TurnedAnimations.h"
#include "VurizEnvironment/VurizMainAppValues.hpp"
#include "VurizUI/UIKitViews/VectorAnimation.h"

namespace {

// An animation of `width` × `height` of one card of `cardWidth` × `cardHeight` drawn from its layer's
// origin, anchored at (`ax`, `ay`), put at (`px`, `py`) and turned about the y axis to `degrees`;
// `paint` paints it.
std::string card(int width, int height, int cardWidth, int cardHeight, double ax, double ay, double px, double py,
                 double degrees, const std::string& paint) {
    const auto number = [](double v) { return std::to_string(v); };
    return R"({"v":"5.7.4","fr":30,"ip":0,"op":60,"w":)" + std::to_string(width) + R"(,"h":)" + std::to_string(height) +
           R"(,"ddd":1,"layers":[{"ddd":1,"ind":1,"ty":4,"ip":0,"op":60,"st":0,"ks":{)" +
           R"("o":{"k":100},"rx":{"k":0},"ry":)" + TestSupport::vectorAnimationEased(degrees) +
           R"(,"rz":{"k":0},"p":{"k":[)" + number(px) + "," + number(py) + R"(,0]},"a":{"k":[)" + number(ax) + "," +
           number(ay) + R"(,0]},"s":{"k":[100,100,100]}},"shapes":[{"ty":"gr","it":[{"ty":"rc","d":1,"s":{"k":[)" +
           std::to_string(cardWidth) + "," + std::to_string(cardHeight) + R"(]},"p":{"k":[)" + number(cardWidth / 2.0) +
           "," + number(cardHeight / 2.0) + R"(]},"r":{"k":24}},)" + paint +
           R"(,{"ty":"tr","p":{"k":[0,0]},"a":{"k":[0,0]},"s":{"k":[100,100]},"r":{"k":0},"o":{"k":100}}]}]}]})";
}

const std::string kFill = R"({"ty":"fl","c":{"k":[0.2,0.6,0.9,1]},"o":{"k":100}})";

double processCPUMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

std::size_t inked(const std::vector<std::uint32_t>& pixels) {
    return static_cast<std::size_t>(
        std::count_if(pixels.begin(), pixels.end(), [](std::uint32_t p) { return p != 0; }));
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// rlottie drawing every frame of its animation at `size` into one bitmap (it clears what it draws).
void drawAllTheirs(rlottie::Animation& animation, int size, std::vector<std::uint32_t>& buffer) {
    for (std::size_t frame = 0; frame < animation.totalFrame(); ++frame) {
        rlottie::Surface surface(buffer.data(), static_cast<std::size_t>(size), static_cast<std::size_t>(size),
                                 static_cast<std::size_t>(size) * 4);
        animation.renderSync(frame, surface, true);
    }
}

// The round trip of a frame: a rectangle moving, 64 pixels square, drawn `frames` times through the
// kit (this program's CPU time and the renderer's) and by rlottie here, each first every other round.
void roundTrip(int rounds, int frames) {
    const std::string json =
        R"({"v":"5.7.4","fr":30,"ip":0,"op":60,"w":100,"h":100,"layers":[{"ty":4,"ip":0,"op":60,"st":0,"ks":{"p":)"
        R"({"a":1,"k":[{"t":0,"s":[20,20],"i":{"x":[1],"y":[1]},"o":{"x":[0],"y":[0]}},{"t":59,"s":[80,80]}]}},)"
        R"("shapes":[{"ty":"rc","p":{"k":[0,0]},"s":{"k":[30,20]},"r":{"k":4}},)"
        R"({"ty":"fl","c":{"k":[0.9,0.2,0.1,1]},"o":{"k":100}}]}]})";
    const auto ours = VurizUI::VectorAnimation::fromJSON(json, "a rectangle moving");
    const auto theirs = rlottie::Animation::loadFromData(json, "a rectangle moving", "", false);
    if (!ours || !theirs) return;
    std::vector<std::uint32_t> buffer(64 * 64);
    std::vector<double> program, renderer, peer;
    for (int round = 0; round < rounds; ++round) {
        const auto timeOurs = [&] {
            const auto before = TestSupport::cpuWithChildren();
            for (int i = 0; i < frames; ++i) (void)ours->render(i % 60, 64, 64);
            const auto after = TestSupport::cpuWithChildren();
            program.push_back(((after.programSeconds - before.programSeconds) * 1e3) / frames);
            renderer.push_back(((after.childrenSeconds - before.childrenSeconds) * 1e3) / frames);
        };
        const auto timeTheirs = [&] {
            const double before = processCPUMilliseconds();
            for (int i = 0; i < frames; ++i) {
                rlottie::Surface surface(buffer.data(), 64, 64, 64 * 4);
                theirs->renderSync(static_cast<std::size_t>(i % 60), surface, true);
            }
            peer.push_back((processCPUMilliseconds() - before) / frames);
        };
        if (round % 2 == 0) {
            timeOurs();
            timeTheirs();
        } else {
            timeTheirs();
            timeOurs();
        }
    }
    const double p = median(program), r = median(renderer);
    VurizBench::printFigure("the round trip of a frame (a rectangle moving at 64 px), CPU of this program " +
                                std::to_string(p * 1e3).substr(0, 5) + " us and the renderer " +
                                std::to_string(r * 1e3).substr(0, 5) + " us",
                            (p + r) * 1e3, "rlottie in process", median(peer) * 1e3, "us");
}

}  // namespace

int main(int argc, char** argv) {
    // A frame refused is logged, and the logger reads the build's flags.
    VurizEnvironment::registerMainAppValuesProvider([] { return VurizEnvironment::VurizMainAppValues{}; });
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    roundTrip(runs, 2000);
    if (argc > 2 && std::string(argv[2]) == "round-trip") return 0;
    const std::string gradient = R"({"ty":"gf","o":{"k":100},"r":1,"t":1,"s":{"k":[0,0]},"e":{"k":[900,1600]},)"
                                 R"("g":{"p":3,"k":{"k":[0,0.1,0.3,0.9,0.5,0.6,0.2,0.8,1,0.9,0.5,0.1]}}})";
    const struct {
        const char* name;
        std::string json;
    } animations[] = {
        {"1000 x 1800 card turning to 40 degrees about its centre on a full screen",
         card(1080, 1920, 1000, 1800, 500, 900, 540, 960, 40, kFill)},
        {"full-screen layer turning to 40 degrees about its corner",
         card(1080, 1920, 1080, 1920, 0, 0, 0, 0, 40, kFill)},
        {"375 x 812 page turning to 80 degrees about its left edge",
         card(375, 812, 375, 812, 0, 406, 0, 406, 80, kFill)},
        {"100 x 140 card with a dashed border flipping over",
         card(200, 200, 100, 140, 50, 70, 100, 100, 180, kFill + "," + TestSupport::kVectorAnimationDashedBorder)},
        {"900 x 1600 gradient card flipping over on a full screen",
         card(1080, 1920, 900, 1600, 450, 800, 540, 960, 180, gradient)},
        {"dashes under three nested turns", TestSupport::vectorAnimationDashesUnderNestedTurns()},
        {"repeater of six dashed tiles flipping", TestSupport::vectorAnimationFlippingDashedTiles()},
        {"page folding to 35 degrees", TestSupport::vectorAnimationFoldingPage(35, false)},
        {"page framed in dashes folding to 35 degrees", TestSupport::vectorAnimationFoldingPage(35, true)},
        {"page folding to 70 degrees", TestSupport::vectorAnimationFoldingPage(70, false)},
        {"page framed in dashes folding to 70 degrees", TestSupport::vectorAnimationFoldingPage(70, true)},
    };
    struct Totals {
        double ours = 0, program = 0, theirs = 0;
        std::size_t blank = 0, frames = 0;
    };
    std::map<int, Totals> totals;
    for (const auto& animation : animations) {
        const auto ours = VurizUI::VectorAnimation::fromJSON(animation.json, animation.name);
        const auto theirs = rlottie::Animation::loadFromData(animation.json, animation.name, "", false);
        if (!ours || !theirs || !ours->isDrawnOutside()) {
            std::printf("%s: not read\n", animation.name);
            return 1;
        }
        const std::size_t frames = theirs->totalFrame();
        for (const int size : {64, 160, 384}) {
            std::vector<std::uint32_t> buffer(static_cast<std::size_t>(size) * size);
            const auto drawAllOurs = [&] {
                for (std::size_t frame = 0; frame < frames; ++frame) {
                    (void)ours->render(static_cast<double>(frame), size, size);
                }
            };
            // What each draws, once, untimed.
            double leastInk = 1;
            std::size_t blank = 0;
            for (std::size_t frame = 0; frame < frames; ++frame) {
                const auto drawn = ours->render(static_cast<double>(frame), size, size);
                std::fill(buffer.begin(), buffer.end(), 0);
                rlottie::Surface surface(buffer.data(), static_cast<std::size_t>(size), static_cast<std::size_t>(size),
                                         static_cast<std::size_t>(size) * 4);
                theirs->renderSync(frame, surface, true);
                const std::size_t mine = inked(drawn.argb);
                const std::size_t peer = inked(buffer);
                if (mine == 0) ++blank;
                if (peer > 0) leastInk = std::min(leastInk, static_cast<double>(mine) / static_cast<double>(peer));
            }
            std::vector<double> oursMilliseconds, programMilliseconds, theirMilliseconds;
            for (int run = 0; run < runs; ++run) {
                const auto timeOurs = [&] {
                    const auto before = TestSupport::cpuWithChildren();
                    drawAllOurs();
                    const auto after = TestSupport::cpuWithChildren();
                    oursMilliseconds.push_back((after.totalSeconds() - before.totalSeconds()) * 1e3);
                    programMilliseconds.push_back((after.programSeconds - before.programSeconds) * 1e3);
                };
                const auto timeTheirs = [&] {
                    const double before = processCPUMilliseconds();
                    drawAllTheirs(*theirs, size, buffer);
                    theirMilliseconds.push_back(processCPUMilliseconds() - before);
                };
                if (run % 2 == 0) {
                    timeOurs();
                    timeTheirs();
                } else {
                    timeTheirs();
                    timeOurs();
                }
            }
            const double o = median(oursMilliseconds) / static_cast<double>(frames);
            const double p = median(programMilliseconds) / static_cast<double>(frames);
            const double t = median(theirMilliseconds) / static_cast<double>(frames);
            std::printf(
                "%s at %d px: ours %.3f ms a frame (this program %.3f, the renderer %.3f), rlottie %.3f ms, ratio "
                "%.2f; blank frames %zu of %zu, least ink %.0f%% of rlottie's\n",
                animation.name, size, o, p, o - p, t, o / t, blank, frames, leastInk * 100);
            Totals& total = totals[size];
            total.ours += o * static_cast<double>(frames);
            total.program += p * static_cast<double>(frames);
            total.theirs += t * static_cast<double>(frames);
            total.blank += blank;
            total.frames += frames;
        }
    }
    for (const auto& [size, total] : totals) {
        VurizBench::printFigure("every frame of every animation at " + std::to_string(size) +
                                    " px, CPU of this program and the renderer (the program's share " +
                                    std::to_string(static_cast<int>(100 * total.program / total.ours)) +
                                    " %; blank frames " + std::to_string(total.blank) + " of " +
                                    std::to_string(total.frames) + ")",
                                total.ours, "rlottie in process", total.theirs, "ms");
    }
    return 0;
}
