// Drawing animations of layers turned in 3-D through the kit (each frame weighed, then drawn by the
// renderer), beside the renderer drawing the same file itself: full-screen cards and pages turning,
// cards flipping over, at the sizes the kit draws (64, 160 and 384 pixels square). The kit should
// draw every frame the renderer draws, with its ink, in about its time.
//
// Each figure is the median over runs of all of an animation's frames drawn once, ours and the
// renderer's in turn, in CPU time of the process (the renderer draws on threads of its own); ink
// is the least share, over the frames, of the renderer's inked pixels that ours inks.
#include <rlottie.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "VurizUI/UIKitViews/VectorAnimation.h"

namespace {

// A number property running from 0 at the first frame to `to` at the last (60 frames), eased.
std::string turning(double to) {
    return R"({"a":1,"k":[{"t":0,"s":[0],"i":{"x":[0.4],"y":[1]},"o":{"x":[0.6],"y":[0]}},{"t":59,"s":[)" +
           std::to_string(to) + "]}]}";
}

// An animation of `width` × `height` of one card of `cardWidth` × `cardHeight` drawn from its layer's
// origin, anchored at (`ax`, `ay`), put at (`px`, `py`) and turned about the y axis to `degrees`;
// `paint` paints it.
std::string card(int width, int height, int cardWidth, int cardHeight, double ax, double ay, double px, double py,
                 double degrees, const std::string& paint) {
    const auto number = [](double v) { return std::to_string(v); };
    return R"({"v":"5.7.4","fr":30,"ip":0,"op":60,"w":)" + std::to_string(width) + R"(,"h":)" + std::to_string(height) +
           R"(,"ddd":1,"layers":[{"ddd":1,"ind":1,"ty":4,"ip":0,"op":60,"st":0,"ks":{)" +
           R"("o":{"k":100},"rx":{"k":0},"ry":)" + turning(degrees) + R"(,"rz":{"k":0},"p":{"k":[)" + number(px) + "," +
           number(py) + R"(,0]},"a":{"k":[)" + number(ax) + "," + number(ay) +
           R"(,0]},"s":{"k":[100,100,100]}},"shapes":[{"ty":"gr","it":[{"ty":"rc","d":1,"s":{"k":[)" +
           std::to_string(cardWidth) + "," + std::to_string(cardHeight) + R"(]},"p":{"k":[)" + number(cardWidth / 2.0) +
           "," + number(cardHeight / 2.0) + R"(]},"r":{"k":24}},)" + paint +
           R"(,{"ty":"tr","p":{"k":[0,0]},"a":{"k":[0,0]},"s":{"k":[100,100]},"r":{"k":0},"o":{"k":100}}]}]}]})";
}

const std::string kFill = R"({"ty":"fl","c":{"k":[0.2,0.6,0.9,1]},"o":{"k":100}})";

// CPU time of the process, all threads.
double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::size_t inked(const std::vector<std::uint32_t>& pixels) {
    return static_cast<std::size_t>(
        std::count_if(pixels.begin(), pixels.end(), [](std::uint32_t p) { return p != 0; }));
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string gradient = R"({"ty":"gf","o":{"k":100},"r":1,"t":1,"s":{"k":[0,0]},"e":{"k":[900,1600]},)"
                                 R"("g":{"p":3,"k":{"k":[0,0.1,0.3,0.9,0.5,0.6,0.2,0.8,1,0.9,0.5,0.1]}}})";
    const std::string dashedBorder = kFill +
                                     R"(,{"ty":"st","c":{"k":[0.1,0.1,0.1,1]},"o":{"k":100},"w":{"k":6},"lc":2,"lj":2,)"
                                     R"("d":[{"n":"d","v":{"k":12}},{"n":"g","v":{"k":8}},{"n":"o","v":{"k":0}}]})";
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
         card(200, 200, 100, 140, 50, 70, 100, 100, 180, dashedBorder)},
        {"900 x 1600 gradient card flipping over on a full screen",
         card(1080, 1920, 900, 1600, 450, 800, 540, 960, 180, gradient)},
    };
    for (const auto& animation : animations) {
        const auto ours = VurizUI::VectorAnimation::fromJSON(animation.json, animation.name);
        const auto theirs = rlottie::Animation::loadFromData(animation.json, animation.name, "", false);
        if (!ours || !theirs) {
            std::printf("%s: not read\n", animation.name);
            return 1;
        }
        const std::size_t frames = theirs->totalFrame();
        for (const int size : {64, 160, 384}) {
            std::vector<double> oursSeconds, theirSeconds;
            double leastInk = 1;
            std::size_t blank = 0;
            std::vector<std::uint32_t> buffer(static_cast<std::size_t>(size) * size);
            for (int run = 0; run < runs; ++run) {
                double o = 0, t = 0;
                for (std::size_t frame = 0; frame < frames; ++frame) {
                    UIKit::UIImagePixels drawn;
                    const auto drawOurs = [&] {
                        const double start = cpuSeconds();
                        drawn = ours->render(static_cast<double>(frame), size, size);
                        o += cpuSeconds() - start;
                    };
                    const auto drawTheirs = [&] {
                        std::fill(buffer.begin(), buffer.end(), 0);
                        rlottie::Surface surface(buffer.data(), static_cast<std::size_t>(size),
                                                 static_cast<std::size_t>(size), static_cast<std::size_t>(size) * 4);
                        const double start = cpuSeconds();
                        theirs->renderSync(frame, surface, true);
                        t += cpuSeconds() - start;
                    };
                    // Each first on every other run, so that neither is charged the other's tail.
                    if (run % 2 == 0) {
                        drawOurs();
                        drawTheirs();
                    } else {
                        drawTheirs();
                        drawOurs();
                    }
                    if (run > 0) continue;
                    const std::size_t mine = inked(drawn.argb);
                    const std::size_t peer = inked(buffer);
                    if (mine == 0) ++blank;
                    if (peer > 0) leastInk = std::min(leastInk, static_cast<double>(mine) / static_cast<double>(peer));
                }
                oursSeconds.push_back(o / static_cast<double>(frames));
                theirSeconds.push_back(t / static_cast<double>(frames));
            }
            const double o = median(oursSeconds);
            const double t = median(theirSeconds);
            std::printf(
                "%s at %d px: ours %.3f ms a frame, rlottie %.3f ms, ratio %.2f; blank frames %zu of %zu, "
                "least ink %.0f%% of rlottie's\n",
                animation.name, size, o * 1e3, t * 1e3, o / t, blank, frames, leastInk * 100);
        }
    }
    return 0;
}
