// Benchmarks of the event pipeline: events tracked per second into the durable queue (each event
// written to its batch file before `track` returns), and the CPU time the process spends per event
// delivered to a loopback collector (queueing, batching, the HTTP exchange and the collector's
// own reading all count, as they share the process), with the events per second delivered end to end.
// Each event is serialised once and its record (checksum included) written before `track` returns.
// It ends with one line per figure.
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
double queuedPerSecond = 0;
double queuedPerCPUSecond = 0;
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

double threadCPUSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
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

// Events per second into the durable queue (nothing is sent while tracking).
void BM_TrackIntoDurableQueue(benchmark::State& state) {
    const std::string folder = freshFolder();
    {
        auto pipeline = EventPipeline::Pipeline::create(configuration("collector.invalid/v1", folder));
        std::int64_t i = 0;
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = threadCPUSeconds();
        for (auto _ : state) pipeline->track("Lesson Step Completed", properties(i++));
        const double cpu = threadCPUSeconds() - cpuStart;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        queuedPerSecond = static_cast<double>(state.iterations()) / seconds;
        queuedPerCPUSecond = cpu > 0 ? static_cast<double>(state.iterations()) / cpu : 0;
        state.counters["events/s"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    }
}
BENCHMARK(BM_TrackIntoDurableQueue)->UseRealTime();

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
    std::printf("events queued durably: ours %.0f events/s\n", queuedPerSecond);
    // The same per second of the tracking thread's CPU: what a machine whose cores are all taken
    // leaves of the figure above.
    std::printf("events queued durably per CPU second: ours %.0f events/s\n", queuedPerCPUSecond);
    std::printf("events delivered end to end: ours %.0f events/s\n", deliveredPerSecond);
    std::printf("CPU per delivered event: ours %.1f us\n", cpuMicrosecondsPerDelivered);
    return 0;
}
