// Measures SearchPosition against std::string_view::find on the same text
// and, from 10 MB up, against reading the text's bytes once; then on words
// and texts that repeat themselves, where a naive search is quadratic. Each
// time is printed beside its baseline with the ratio. Cases and baselines
// run interleaved, size by size, so that a busy machine slows both alike.

#include <benchmark/benchmark.h>

#include <algorithm>  // std::stable_sort
#include <cstdio>
#include <cstring>  // std::memchr
#include <map>
#include <random>
#include <string>
#include <vector>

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

std::u32string Times(std::size_t count, std::u32string_view piece) {
  std::u32string text;
  text.reserve(count * piece.size());
  for (std::size_t i = 0; i < count; ++i) text += piece;
  return text;
}

// Reads every byte of the text once, as fast as the C library can: the
// least any search of it can cost once it no longer fits in the caches.
void ReadOnce(benchmark::State& state, const std::u32string& text) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::memchr(text.data(), 0xFF, text.size() * sizeof(char32_t)));
  }
}

void BM_SearchPosition(benchmark::State& state, std::size_t size, bool hit) {
  const std::u32string text = Wide(TextFor(size, hit));
  const std::u32string word = Wide(hit ? kAtEnd : kAbsent);
  for (auto _ : state) benchmark::DoNotOptimize(SearchPosition(text, word));
}

void BM_StringViewFind(benchmark::State& state, std::size_t size, bool hit) {
  const std::string text = TextFor(size, hit);
  const std::string word = hit ? kAtEnd : kAbsent;
  for (auto _ : state) benchmark::DoNotOptimize(std::string_view(text).find(word));
}

void BM_ReadOnce(benchmark::State& state, std::size_t size, bool hit) {
  ReadOnce(state, Wide(TextFor(size, hit)));
}

// Words and texts that defeat a search which compares the word at every
// place where it might begin: each place matches all but one character.
struct WorstCase {
  std::string name;
  std::u32string text;
  std::u32string word;
};

// The longest word a paste can give, 1,048,576 × "z", in `copies` times
// 1,048,575 × "z" and a "y"; and "abcdefghij" repeated, with one letter
// changed in the middle of the word.
std::vector<WorstCase> WorstCases() {
  std::vector<WorstCase> cases;
  for (std::size_t copies : {2, 8}) {
    const std::u32string almost = std::u32string(1'048'575, U'z') + U'y';
    cases.push_back({"1048576 x z in " + std::to_string(copies * almost.size()) + " characters",
                     Times(copies, almost), std::u32string(1'048'576, U'z')});
  }
  for (std::size_t count : {200'000, 800'000}) {
    cases.push_back({"abcdefghij x 100001 in " + std::to_string(count * 10) + " characters",
                     Times(count, U"abcdefghij"),
                     Times(50'000, U"abcdefghij") + U"abcdefghix" + Times(50'000, U"abcdefghij")});
  }
  return cases;
}

void RegisterBenchmarks(const std::vector<WorstCase>& worst_cases) {
  std::vector<std::size_t> sizes;
  for (std::size_t size = 1 << 10; size < 100'000'000; size *= 10) sizes.push_back(size);
  sizes.push_back(100'000'000);
  for (const std::size_t size : sizes) {
    for (const bool hit : {false, true}) {
      const std::string args = "/" + std::to_string(size) + "/" + (hit ? "1" : "0");
      benchmark::RegisterBenchmark(("BM_SearchPosition" + args).c_str(), BM_SearchPosition, size,
                                   hit)
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(("BM_StringViewFind" + args).c_str(), BM_StringViewFind, size,
                                   hit)
          ->Unit(benchmark::kMicrosecond);
      if (size >= 10'000'000) {
        benchmark::RegisterBenchmark(("BM_ReadOnce" + args).c_str(), BM_ReadOnce, size, hit)
            ->Unit(benchmark::kMicrosecond);
      }
    }
  }
  for (const WorstCase& worst : worst_cases) {
    benchmark::RegisterBenchmark(("BM_WorstCase/" + worst.name).c_str(), [&worst](benchmark::State&
                                                                                      state) {
      for (auto _ : state) {
        benchmark::DoNotOptimize(SearchPosition(worst.text, worst.word));
      }
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BM_WorstCaseReadOnce/" + worst.name).c_str(),
                                 [&worst](benchmark::State& state) { ReadOnce(state, worst.text); })
        ->Unit(benchmark::kMicrosecond);
  }
}

// Keeps each run's processor time per iteration so that the ratios can be
// printed; the benchmarks are single-threaded, and processor time leaves out
// the waits of a machine shared with other work.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
        times_[run.benchmark_name()] = run.GetAdjustedCPUTime();
      }
    }
  }

  void PrintRatios() const {
    std::printf("\n%-26s %16s %16s %8s %16s %8s\n", "case", "SearchPosition", "string_view",
                "ratio", "read once", "ratio");
    for (const auto& [name, time] : TimesOf("BM_SearchPosition/")) {
      const auto baseline = times_.find("BM_StringViewFind/" + name);
      if (baseline == times_.end()) continue;
      const bool hit = name.back() == '1';
      const std::string label =
          name.substr(0, name.find('/')) + (hit ? " bytes, hit at end" : " bytes, no hit");
      std::printf("%-26s %13.1f us %13.1f us %8.2f", label.c_str(), time, baseline->second,
                  time / baseline->second);
      const auto read = times_.find("BM_ReadOnce/" + name);
      if (read != times_.end()) {
        std::printf(" %13.1f us %8.2f", read->second, time / read->second);
      }
      std::printf("\n");
    }
    std::printf("\n%-45s %16s %16s %8s %14s\n", "worst case, no hit", "SearchPosition", "read once",
                "ratio", "per character");
    for (const auto& [name, time] : TimesOf("BM_WorstCase/")) {
      const auto read = times_.find("BM_WorstCaseReadOnce/" + name);
      if (read == times_.end()) continue;
      const double characters = std::stod(name.substr(name.rfind(" in ") + 4));
      std::printf("%-45s %13.1f us %13.1f us %8.2f %11.2f ns\n", name.c_str(), time, read->second,
                  time / read->second, time * 1000.0 / characters);
    }
  }

 private:
  // The times of the benchmarks whose names begin with `prefix`, by the rest
  // of their names, in numeric order of sizes.
  std::vector<std::pair<std::string, double>> TimesOf(const std::string& prefix) const {
    std::vector<std::pair<std::string, double>> found;
    for (const auto& [name, time] : times_) {
      if (name.rfind(prefix, 0) == 0) found.emplace_back(name.substr(prefix.size()), time);
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first.size() < b.first.size(); });
    return found;
  }

  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const std::vector<WorstCase> worst_cases = WorstCases();
  RegisterBenchmarks(worst_cases);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
