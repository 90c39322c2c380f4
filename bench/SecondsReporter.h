#pragma once

#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <vector>

namespace Bench {

// The console report, keeping the real seconds of every run by benchmark name (whatever unit the
// benchmark reports in) for the ratio a benchmark prints against its peer.
class SecondsReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            seconds[run.benchmark_name()] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            cpuSeconds[run.benchmark_name()]
                = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
    // The same in processor time of the benchmark's thread, which a shared machine distorts less.
    std::map<std::string, double> cpuSeconds;
};

} // namespace Bench
