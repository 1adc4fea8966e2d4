// The console reporter of Google Benchmark, keeping each run's time and counters so a benchmark's
// main can print its closing figure lines:
//   "<figure>: ours <value> <unit>, <peer> <value> <unit>, ratio <r>" or "<figure>: ours <value> <unit>".
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace VurizBench {

class FigureReporter : public benchmark::ConsoleReporter {
public:
    struct Result {
        double time = 0;  // per iteration, in the benchmark's time unit
        std::map<std::string, double> counters;
    };

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            Result& r = results_[run.benchmark_name()];
            r.time = run.GetAdjustedRealTime();
            for (const auto& [name, counter] : run.counters) r.counters[name] = counter.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The result of the benchmark named `name` (as printed), or null when it did not run.
    const Result* result(const std::string& name) const {
        const auto it = results_.find(name);
        return it == results_.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, Result> results_;
};

inline void printFigure(const std::string& figure, double ours, const std::string& unit) {
    std::printf("%s: ours %.3g %s\n", figure.c_str(), ours, unit.c_str());
}

inline void printFigure(const std::string& figure, double ours, const std::string& peer, double theirs,
                        const std::string& unit) {
    std::printf("%s: ours %.3g %s, %s %.3g %s, ratio %.2f\n", figure.c_str(), ours, unit.c_str(), peer.c_str(), theirs,
                unit.c_str(), theirs != 0 ? ours / theirs : 0.0);
}

}  // namespace VurizBench
