// Downsampling a 4000 × 3000 JPEG to fit 400 × 400: the image cache's decoder beside vipsthumbnail.
//
// Google Benchmark times the in-process downsample. After it, each side runs as its own process
// (this program with --child, and /usr/bin/vipsthumbnail) so wall time and peak memory (the
// child's maximum resident set) are measured the same way; a run on an 8 × 8 picture measures each
// program's start-up, which is subtracted for the work-only ratio. Run through
// bench/image_downsample.sh, which installs vipsthumbnail when it is missing.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ImageCache/ImageIO.h"
#include "ImageCache/Testing/ImageFixtures.h"

extern char** environ;

namespace {

constexpr double kBox = 400;
std::vector<std::uint8_t> gPhoto;

std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(std::filesystem::file_size(path));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
}

void BM_ImageCacheDownsample(benchmark::State& state) {
    for (auto _ : state) {
        auto image = ImageCache::ImageIO::downsample(gPhoto, kBox);
        if (!image) state.SkipWithError("no thumbnail");
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_ImageCacheDownsample)->Unit(benchmark::kMillisecond);

struct Run {
    double seconds = 0;
    long peakKiB = 0;
    bool ok = false;
};

// Runs the program and waits for it; measures wall time and its maximum resident set.
Run spawnAndWait(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    Run run;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        run.peakKiB = usage.ru_maxrss;
        run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

// Runs the program through a fresh, small copy of this program (--launch). Linux keeps a process's
// peak resident set across exec, and a child started from this (large) process would report this
// process's peak; started from the small launcher it reports its own.
Run launch(const std::vector<std::string>& args) {
    std::string command = "'" + std::filesystem::canonical("/proc/self/exe").string() + "' --launch";
    for (const auto& a : args) command += " '" + a + "'";
    Run run;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        int ok = 0;
        if (std::fscanf(pipe, "%lf %ld %d", &run.seconds, &run.peakKiB, &ok) == 3) run.ok = ok == 1;
        pclose(pipe);
    }
    return run;
}

// Returns the shortest time (the run least disturbed by other load on the machine) and the largest
// peak of `count` runs.
Run measure(const std::vector<std::string>& args, int count) {
    std::vector<double> times;
    Run out{0, 0, true};
    for (int i = 0; i < count; ++i) {
        const Run r = launch(args);
        out.ok = out.ok && r.ok;
        out.peakKiB = std::max(out.peakKiB, r.peakKiB);
        times.push_back(r.seconds);
    }
    out.seconds = *std::min_element(times.begin(), times.end());
    return out;
}

int childMain(const std::string& path) {
    const auto bytes = readFile(path);
    const auto image = ImageCache::ImageIO::downsample(bytes, kBox);
    if (!image) return 1;
    std::printf("%g x %g\n", image->size().width, image->size().height);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0) return childMain(argv[2]);
    if (argc >= 3 && std::strcmp(argv[1], "--launch") == 0) {
        const Run run = spawnAndWait(std::vector<std::string>(argv + 2, argv + argc));
        std::printf("%.6f %ld %d\n", run.seconds, run.peakKiB, run.ok ? 1 : 0);
        return 0;
    }

    const auto folder = std::filesystem::temp_directory_path() / ("vuriz-downsample-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    gPhoto = ImageCache::Testing::makePhotoJPEG(4000, 3000);
    const auto photoPath = folder / "photo.jpg", tinyPath = folder / "tiny.jpg";
    writeFile(photoPath, gPhoto);
    writeFile(tinyPath, ImageCache::Testing::makePhotoJPEG(8, 8));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    const std::string vips = "/usr/bin/vipsthumbnail";
    const int runs = 15;
    const Run ours = measure({self, "--child", photoPath.string()}, runs);
    const Run oursStart = measure({self, "--child", tinyPath.string()}, runs);
    std::printf("\nProcess runs (shortest of %d; peak = largest maximum resident set):\n", runs);
    std::printf("  image cache   %7.1f ms  peak %6.1f MiB   (8x8 picture: %5.1f ms, %5.1f MiB)\n", ours.seconds * 1e3,
                ours.peakKiB / 1024.0, oursStart.seconds * 1e3, oursStart.peakKiB / 1024.0);
    if (access(vips.c_str(), X_OK) != 0) {
        std::printf("  vipsthumbnail not installed: run bench/image_downsample.sh\n");
        std::filesystem::remove_all(folder);
        return ours.ok ? 0 : 1;
    }
    const Run peer = measure({vips, photoPath.string(), "-s", "400x400", "-o", (folder / "vips.jpg").string()}, runs);
    const Run peerStart = measure({vips, tinyPath.string(), "-s", "400x400", "-o", (folder / "tiny-vips.jpg").string()}, runs);
    std::printf("  vipsthumbnail %7.1f ms  peak %6.1f MiB   (8x8 picture: %5.1f ms, %5.1f MiB)\n", peer.seconds * 1e3,
                peer.peakKiB / 1024.0, peerStart.seconds * 1e3, peerStart.peakKiB / 1024.0);
    const double workOurs = ours.seconds - oursStart.seconds, workPeer = peer.seconds - peerStart.seconds;
    std::printf("Ratio image cache / vipsthumbnail: %.2f (whole process)", ours.seconds / peer.seconds);
    if (workOurs > 0 && workPeer > 0) {
        std::printf(", %.2f (work only, start-up subtracted: %.1f ms / %.1f ms)\n", workOurs / workPeer, workOurs * 1e3,
                    workPeer * 1e3);
    } else {
        std::printf(", work only not measurable (start-up varied more than the work)\n");
    }
    std::printf("Peak memory above start-up: image cache %.1f MiB, vipsthumbnail %.1f MiB; the decoded source would "
                "be %.1f MiB, the 400 x 300 result %.2f MiB\n",
                (ours.peakKiB - oursStart.peakKiB) / 1024.0, (peer.peakKiB - peerStart.peakKiB) / 1024.0,
                4000.0 * 3000 * 4 / (1 << 20), 400.0 * 300 * 4 / (1 << 20));
    std::filesystem::remove_all(folder);
    return ours.ok && peer.ok ? 0 : 1;
}
