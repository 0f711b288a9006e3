#pragma once
// The console reporter that also keeps each benchmark's time (the median with
// repetitions), so that a benchmark program can print the ratios it is about.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // With repetitions the median comes after the single runs and wins.
    for (const Run& r : runs)
      if (!r.error_occurred && (r.run_type == Run::RT_Iteration || r.aggregate_name == "median"))
        times_[r.run_name.function_name] = r.GetAdjustedRealTime();
  }
  // One line "label  a/b"; nothing when either did not run.
  void PrintRatio(const char* label, const char* a, const char* b, int width = 8) const {
    auto ia = times_.find(a), ib = times_.find(b);
    if (ia != times_.end() && ib != times_.end() && ib->second > 0)
      std::printf("  %-*s %8.2f\n", width, label, ia->second / ib->second);
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace bench
