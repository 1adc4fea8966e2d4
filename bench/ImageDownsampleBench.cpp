// Downsampling a 4000 × 3000 JPEG held in memory to fit 400 × 400 pixels: the image cache's decoder
// beside libvips' thumbnail call (the same work: compressed bytes in, the small image's pixels out).
//
// Time: both in this process, in pairs (ours, then libvips), after one warm-up call each; libvips'
// operation cache is off so every call does the work, and it runs as many worker threads as the
// cores this process may run on (its default is eight whatever the pin). The figures are the medians of the pairs.
// Peak memory: each side once in a fresh child of this program, which has loaded both libraries and
// the photo before it notes its peak resident set; the figure is how far the call raises that peak.
// Usage: ImageDownsampleBench [PAIRS]
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vips/vips.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ImageCache/ImageIO.h"
#include "ImageCache/Testing/ImageFixtures.h"

extern char** environ;

namespace {

constexpr int kBox = 400;

bool ours(const std::vector<std::uint8_t>& photo) {
    const auto image = ImageCache::ImageIO::downsample(photo, kBox);
    return image && image->size().width > 0;
}

bool libvips(const std::vector<std::uint8_t>& photo) {
    VipsImage* thumbnail = nullptr;
    if (vips_thumbnail_buffer(const_cast<std::uint8_t*>(photo.data()), photo.size(), &thumbnail, kBox, "height", kBox,
                              nullptr) != 0) {
        return false;
    }
    // The thumbnail is computed when its pixels are asked for.
    std::size_t size = 0;
    void* pixels = vips_image_write_to_memory(thumbnail, &size);
    g_object_unref(thumbnail);
    g_free(pixels);
    return pixels != nullptr && size > 0;
}

double secondsOf(bool (*work)(const std::vector<std::uint8_t>&), const std::vector<std::uint8_t>& photo) {
    const auto start = std::chrono::steady_clock::now();
    if (!work(photo)) {
        std::fprintf(stderr, "ImageDownsampleBench: a downsample failed\n");
        std::exit(1);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

long peakKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return 0;
}

std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(std::filesystem::file_size(path));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// The child: loads the photo, notes the peak, downsamples once and prints how far the peak rose (KiB).
int childMain(const std::string& side, const std::string& path) {
    const auto photo = readFile(path);
    const long before = peakKiB();
    if (!(side == "ours" ? ours(photo) : libvips(photo))) return 1;
    std::printf("%ld\n", peakKiB() - before);
    return 0;
}

long childPeakRise(const std::string& side, const std::filesystem::path& photo) {
    const std::string command =
        "'" + std::filesystem::canonical("/proc/self/exe").string() + "' --child " + side + " '" + photo.string() + "'";
    long rise = -1;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        if (std::fscanf(pipe, "%ld", &rise) != 1) rise = -1;
        if (pclose(pipe) != 0) rise = -1;
    }
    if (rise < 0) {
        std::fprintf(stderr, "ImageDownsampleBench: the %s child failed\n", side.c_str());
        std::exit(1);
    }
    return rise;
}

// Returns how many cores this process may run on (all of them unless pinned, as by taskset).
int allowedCores() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) != 0) return 1;
    return std::max(1, CPU_COUNT(&cores));
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (VIPS_INIT(argv[0]) != 0) return 1;
    vips_cache_set_max(0);
    vips_concurrency_set(allowedCores());
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0) return childMain(argv[2], argv[3]);
    const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;

    const auto photo = ImageCache::Testing::makePhotoJPEG(4000, 3000);
    secondsOf(ours, photo);
    secondsOf(libvips, photo);
    std::vector<double> oursTimes, peerTimes, ratios;
    for (int i = 0; i < pairs; ++i) {
        oursTimes.push_back(secondsOf(ours, photo));
        peerTimes.push_back(secondsOf(libvips, photo));
        ratios.push_back(oursTimes.back() / peerTimes.back());
    }

    const auto folder = std::filesystem::temp_directory_path() / ("vuriz-downsample-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const auto photoPath = folder / "photo.jpg";
    std::ofstream(photoPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(photo.data()), static_cast<std::streamsize>(photo.size()));
    std::vector<double> oursPeaks, peerPeaks;
    for (int i = 0; i < 5; ++i) {
        oursPeaks.push_back(static_cast<double>(childPeakRise("ours", photoPath)));
        peerPeaks.push_back(static_cast<double>(childPeakRise("libvips", photoPath)));
    }
    std::filesystem::remove_all(folder);

    const double oursPeak = median(oursPeaks) / 1024, peerPeak = median(peerPeaks) / 1024;
    std::printf("downsample 4000x3000 JPEG to 400 px (median of %d pairs): ours %.1f ms, libvips %.1f ms, ratio %.2f\n",
                pairs, median(oursTimes) * 1e3, median(peerTimes) * 1e3, median(ratios));
    std::printf("peak memory of one downsample: ours %.1f MiB, libvips %.1f MiB, ratio %.2f\n", oursPeak, peerPeak,
                peerPeak > 0 ? oursPeak / peerPeak : 0.0);
    vips_shutdown();
    return 0;
}
