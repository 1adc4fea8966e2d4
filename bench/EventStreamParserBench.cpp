// Parse throughput of the event-stream parser on a recorded stream (see event_stream_bench.sh, which
// makes the file and runs the JavaScript parser on the same bytes). The file is fed in 16 KiB chunks,
// as the transfer thread hands them over.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "HTTP/EventStreamParser.h"

namespace {

const std::string& recordedStream() {
    static const std::string bytes = [] {
        const char* path = std::getenv("VURIZ_EVENT_STREAM_FILE");
        if (!path) return std::string();
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

void BM_ParseRecordedStream(benchmark::State& state) {
    const std::string& bytes = recordedStream();
    if (bytes.empty()) {
        state.SkipWithError("set VURIZ_EVENT_STREAM_FILE (bench/event_stream_bench.sh does)");
        return;
    }
    constexpr std::size_t chunk = 16 * 1024;
    std::size_t events = 0;
    for (auto _ : state) {
        HTTP::EventStreamParser parser({.onEvent = [&](const HTTP::EventStreamEvent& e) {
            benchmark::DoNotOptimize(e.data.data());
            ++events;
        }});
        for (std::size_t at = 0; at < bytes.size(); at += chunk) {
            parser.feed(std::string_view(bytes).substr(at, chunk));
        }
        parser.finish();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    state.counters["events"] = static_cast<double>(events) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ParseRecordedStream)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
