// SPDX-License-Identifier: GPL-3.0-or-later
// Runs every registered benchmark, then prints each benchmark "X" that has a
// "X_baseline" beside it as a ratio of their real times per iteration, measured in this
// same run: "X: ratio = 1.07"; and each counter "c" a benchmark "X" sets as "X: c = 12.30".

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0) {
                _seconds[run.run_name.function_name] = run.real_accumulated_time / double(run.iterations);
                for (const auto& [counter, value] : run.counters)
                    _counters[run.run_name.function_name + ": " + counter] = value.value;
            }
        }
    }

    void printRatios() const {
        const std::string suffix = "_baseline";
        for (const auto& [name, seconds] : _seconds) {
            const auto baseline = _seconds.find(name + suffix);
            if (baseline != _seconds.end() && baseline->second > 0)
                std::printf("%s: ratio = %.2f\n", name.c_str(), seconds / baseline->second);
        }
        for (const auto& [name, value] : _counters)
            std::printf("%s = %.2f\n", name.c_str(), value);
    }

private:
    std::map<std::string, double> _seconds;
    std::map<std::string, double> _counters;
};

} // namespace

// Benchmarks linking kivora_bench_gui get a QGuiApplication instead.
std::unique_ptr<QCoreApplication> makeBenchApplication(int& argc, char** argv) __attribute__((weak));
std::unique_ptr<QCoreApplication> makeBenchApplication(int& argc, char** argv) {
    return std::make_unique<QCoreApplication>(argc, argv);
}

int main(int argc, char** argv) {
    const std::unique_ptr<QCoreApplication> app = makeBenchApplication(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
