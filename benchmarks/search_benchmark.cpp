// Measures SearchPosition against std::string_view::find on the same text
// and prints each time beside its baseline with the ratio.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>

#include "text_search.h"

namespace {

// German-looking text: lower-case letters and blanks, the same every run.
const std::string& Letters(std::size_t size) {
  static std::map<std::size_t, std::string> texts;
  std::string& text = texts[size];
  if (text.empty()) {
    std::mt19937 random(42);
    std::uniform_int_distribution<int> letter(0, 26);
    text.resize(size);
    for (char& c : text) {
      const int pick = letter(random);
      c = pick == 26 ? ' ' : static_cast<char>('a' + pick);
    }
  }
  return text;
}

// A 20-character word that the text lacks, and one that ends it.
const std::string kAbsent = "wohlschmeckendesBier";
const std::string kAtEnd = "zzzzzzzzzzzzzzzzzzzz";

std::string TextFor(std::size_t size, bool hit) {
  std::string text = Letters(size);
  if (hit) text.replace(text.size() - kAtEnd.size(), kAtEnd.size(), kAtEnd);
  return text;
}

std::u32string Wide(const std::string& text) { return std::u32string(text.begin(), text.end()); }

void BM_SearchPosition(benchmark::State& state) {
  const bool hit = state.range(1) != 0;
  const std::u32string text = Wide(TextFor(static_cast<std::size_t>(state.range(0)), hit));
  const std::u32string word = Wide(hit ? kAtEnd : kAbsent);
  for (auto _ : state) benchmark::DoNotOptimize(SearchPosition(text, word));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_StringViewFind(benchmark::State& state) {
  const bool hit = state.range(1) != 0;
  const std::string text = TextFor(static_cast<std::size_t>(state.range(0)), hit);
  const std::string word = hit ? kAtEnd : kAbsent;
  for (auto _ : state) benchmark::DoNotOptimize(std::string_view(text).find(word));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void SearchSizes(benchmark::internal::Benchmark* benchmark) {
  for (std::int64_t size = 1 << 10; size <= 100'000'000; size = size < 100'000'000 / 10 ? size * 10 : 100'000'000) {
    benchmark->Args({size, 1})->Args({size, 0});
    if (size == 100'000'000) break;
  }
  benchmark->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_SearchPosition)->Apply(SearchSizes);
BENCHMARK(BM_StringViewFind)->Apply(SearchSizes);

// Keeps each run's time per iteration so that the ratios can be printed.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
        times_[run.benchmark_name()] = run.GetAdjustedRealTime();
      }
    }
  }

  void PrintRatios() const {
    std::printf("\n%-26s %16s %16s %8s\n", "case", "SearchPosition", "string_view", "ratio");
    for (const auto& [name, time] : times_) {
      if (name.rfind("BM_SearchPosition/", 0) != 0) continue;
      const std::string args = name.substr(std::string("BM_SearchPosition/").size());
      const auto baseline = times_.find("BM_StringViewFind/" + args);
      if (baseline == times_.end()) continue;
      const bool hit = args.back() == '1';
      const std::string label =
          args.substr(0, args.find('/')) + (hit ? " bytes, hit at end" : " bytes, no hit");
      std::printf("%-26s %13.1f us %13.1f us %8.2f\n", label.c_str(), time, baseline->second,
                  time / baseline->second);
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
