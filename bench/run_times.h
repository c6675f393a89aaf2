// A benchmark reporter that keeps each run's time so that a program can print its ratios to the peers.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// Prints through the library's own display reporter (so --benchmark_color, --benchmark_format
// and the rest hold as without it) and keeps each benchmark's time per iteration, so that a
// program can print its ratios to the peers at the end. Made after benchmark::Initialize.
class run_time_reporter : public benchmark::BenchmarkReporter {
public:
    run_time_reporter() : display_(benchmark::CreateDefaultDisplayReporter()) {}
    bool ReportContext(const Context& context) override {
        display_->SetOutputStream(&GetOutputStream());
        display_->SetErrorStream(&GetErrorStream());
        return display_->ReportContext(context);
    }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        display_->ReportRuns(runs);
    }
    void Finalize() override { display_->Finalize(); }
    // The time of the first run whose name begins with prefix; -1 when none ran.
    double time_of(const std::string& prefix) const {
        for (const auto& [name, t] : times)
            if (name.rfind(prefix, 0) == 0) return t;
        return -1.0;
    }
    std::map<std::string, double> times;

private:
    benchmark::BenchmarkReporter* display_;
};
