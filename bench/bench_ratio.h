#pragma once
// Keeps the best real time per iteration of each benchmark over its repetitions (so that other
// work on the machine disturbs a comparison less) and prints the ratio of two of them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
      const double s = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
      const std::string name = r.run_name.function_name;
      const auto it = seconds.find(name);
      if (it == seconds.end() || s < it->second) seconds[name] = s;
    }
  }
  // "label: a ms, label: b ms, ratio r (goal)" for b / a; false when either did not run.
  bool PrintRatio(const char* baseline, const char* measured, const char* goal) const {
    const auto a = seconds.find(baseline), b = seconds.find(measured);
    if (a == seconds.end() || b == seconds.end() || a->second <= 0) return false;
    std::printf("%s: %.3f ms, %s: %.3f ms, ratio %.2f (%s)\n", baseline, a->second * 1e3, measured, b->second * 1e3,
                b->second / a->second, goal);
    return true;
  }
  std::map<std::string, double> seconds;
};
