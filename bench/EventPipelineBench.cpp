// Benchmarks of the event pipeline: events tracked per second as a user of the pipeline gets them
// kept, each written to its batch file before `track` returns (a killed process loses none) and on
// disk within a second of its batch closing (the deferred sync of each batch, on the pipeline's own
// sync thread, runs inside the timed figure: the clock stops once every batch is closed and synced);
// and the CPU time the process spends per event delivered to a loopback collector (queueing,
// batching, the HTTP exchange and the collector's own reading all count, as they share the process),
// with the events per second delivered end to end. It ends with one line per figure.
//
//   build/release/bench/EventPipelineBench
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Dispatch/Scheduler.h"
#include "EventPipeline/Pipeline.h"
#include "HTTP/Testing/TestServer.h"

namespace {

using Foundation::AnyValue;

// The figures of the last run of each benchmark, printed at the end.
double trackedPerSecond = 0;
double trackedPerCPUSecond = 0;
double deliveredPerSecond = 0;
double cpuMicrosecondsPerDelivered = 0;

// The folders of every run, removed when the program ends: removing thousands of files between runs
// would make the file system search past the recently freed inodes for each batch file the next run
// creates, a cost of the benchmark's own clean-up rather than of the queue.
std::vector<std::string> folders;

std::string freshFolder() {
    auto path = std::filesystem::temp_directory_path() /
                ("vuriz-pipeline-bench-" + std::to_string(::getpid()) + "-" + std::to_string(folders.size() + 1));
    std::filesystem::remove_all(path);
    folders.push_back(path.string());
    return path.string();
}

double processCPUSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

struct Collector {
    HTTP::Testing::TestServer server;
    Collector() {
        server.server().Post("/v1/batch", [](const httplib::Request&, httplib::Response& r) { r.status = 200; });
        server.server().Get(R"(/v1/projects/([^/]+)/settings)",
                            [](const httplib::Request&, httplib::Response& r) { r.status = 404; });
        server.start();
    }
    std::string host() const { return "127.0.0.1:" + std::to_string(server.port()) + "/v1"; }
};

EventPipeline::Configuration configuration(const std::string& host, const std::string& folder) {
    EventPipeline::Configuration c;
    c.writeKey = "bench-key";
    c.apiHost = host;
    c.cdnHost = host;
    c.storageDirectory = folder;
    c.flushAt = 0;
    c.flushInterval = std::chrono::milliseconds(0);
    c.maximumQueueBytes = 1ull << 34;
    c.scheduler = std::make_shared<Dispatch::ManualScheduler>();
    c.logHandler = [](EventPipeline::LogLevel, const std::string&) {};
    return c;
}

AnyValue::Dictionary properties(std::int64_t i) {
    return AnyValue::Dictionary{{"lessonId", "lesson-42"}, {"step", i}, {"correct", true}, {"language", "ko"}};
}

// Events per second tracked, written before `track` returns and on disk within a second: the pipeline
// runs as an app runs it (the system scheduler, so each closed batch is synced a second later on the
// pipeline's sync thread; nothing is sent meanwhile). The timed figure ends once the pipeline has
// ended: its last batch closed, the syncs still waiting run, and a sync running on its sync thread
// finished (the pipeline's end waits for its own files, and only those).
void BM_TrackWrittenAndOnDiskWithinASecond(benchmark::State& state) {
    static Collector collector;  // answers the settings request only
    const std::string folder = freshFolder();
    auto c = configuration(collector.host(), folder);
    c.scheduler = nullptr;
    auto pipeline = EventPipeline::Pipeline::create(c);
    while (!pipeline->isRunning()) std::this_thread::yield();
    std::int64_t i = 0;
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = processCPUSeconds();
    for (auto _ : state) pipeline->track("Lesson Step Completed", properties(i++));
    pipeline.reset();
    const double cpu = processCPUSeconds() - cpuStart;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    trackedPerSecond = static_cast<double>(state.iterations()) / seconds;
    trackedPerCPUSecond = cpu > 0 ? static_cast<double>(state.iterations()) / cpu : 0;
    state.counters["events/s"] = trackedPerSecond;
}
BENCHMARK(BM_TrackWrittenAndOnDiskWithinASecond)->UseRealTime();

// CPU seconds of the whole process per event delivered: track N events, flush, wait for every batch.
void BM_DeliverToCollector(benchmark::State& state) {
    Collector collector;
    const auto events = state.range(0);
    double cpu = 0;
    double wall = 0;
    std::int64_t delivered = 0;
    for (auto _ : state) {
        const std::string folder = freshFolder();
        auto pipeline = EventPipeline::Pipeline::create(configuration(collector.host(), folder));
        while (!pipeline->isRunning()) std::this_thread::yield();
        const double start = processCPUSeconds();
        const auto wallStart = std::chrono::steady_clock::now();
        for (std::int64_t i = 0; i < events; ++i) pipeline->track("Lesson Step Completed", properties(i));
        std::promise<EventPipeline::FlushReport> done;
        pipeline->flush([&done](EventPipeline::FlushReport report) { done.set_value(report); });
        const auto report = done.get_future().get();
        cpu += processCPUSeconds() - start;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        if (report.keptBatches == 0) delivered += events;
        pipeline.reset();
    }
    state.counters["cpu_us/event"] = delivered > 0 ? cpu / static_cast<double>(delivered) * 1e6 : 0;
    state.counters["events"] = static_cast<double>(delivered);
    state.counters["delivered/s"] = wall > 0 ? static_cast<double>(delivered) / wall : 0;
    cpuMicrosecondsPerDelivered = delivered > 0 ? cpu / static_cast<double>(delivered) * 1e6 : 0;
    deliveredPerSecond = wall > 0 ? static_cast<double>(delivered) / wall : 0;
}
BENCHMARK(BM_DeliverToCollector)->Arg(10'000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& folder : folders) std::filesystem::remove_all(folder);
    std::printf("events tracked, written before track returns and on disk within a second: ours %.0f events/s\n",
                trackedPerSecond);
    // The same per second of the whole process's CPU (the sync thread's included): what a machine
    // whose cores are all taken leaves of the figure above.
    std::printf("events tracked, written and on disk within a second, per CPU second: ours %.0f events/s\n",
                trackedPerCPUSecond);
    std::printf("events delivered end to end: ours %.0f events/s\n", deliveredPerSecond);
    std::printf("CPU per delivered event: ours %.1f us\n", cpuMicrosecondsPerDelivered);
    return 0;
}
