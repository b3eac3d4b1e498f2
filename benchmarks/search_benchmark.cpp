// Measures SearchPosition on a text of 32-bit characters against three
// baselines on that same text: std::u32string_view::find on its characters,
// std::string_view::find on its bytes, and memchr reading its bytes once;
// then on words and texts that repeat themselves, where a naive search is
// quadratic. Each time is printed beside its baselines with the ratios. Cases and baselines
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

// Reads every byte of the text once with memchr, as fast as the C library
// can: the least any search of it can cost once it no longer fits in the
// caches.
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

void BM_U32StringViewFind(benchmark::State& state, std::size_t size, bool hit) {
  const std::u32string text = Wide(TextFor(size, hit));
  const std::u32string word = Wide(hit ? kAtEnd : kAbsent);
  for (auto _ : state) benchmark::DoNotOptimize(std::u32string_view(text).find(word));
}

// The text's and the word's bytes, four to a character: a byte search finds
// the word only where it starts on a character.
std::string_view BytesOf(const std::u32string& text) {
  return {reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char32_t)};
}

void BM_StringViewFind(benchmark::State& state, std::size_t size, bool hit) {
  const std::u32string text = Wide(TextFor(size, hit));
  const std::u32string word = Wide(hit ? kAtEnd : kAbsent);
  for (auto _ : state) benchmark::DoNotOptimize(BytesOf(text).find(BytesOf(word)));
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
      benchmark::RegisterBenchmark(("BM_U32StringViewFind" + args).c_str(), BM_U32StringViewFind,
                                   size, hit)
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(("BM_StringViewFind" + args).c_str(), BM_StringViewFind, size,
                                   hit)
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(("BM_ReadOnce" + args).c_str(), BM_ReadOnce, size, hit)
          ->Unit(benchmark::kMicrosecond);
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
    std::printf("\nEach baseline on the same text of 32-bit characters, four bytes each:\n");
    std::printf("%-38s %16s %24s %24s %24s\n", "case", "SearchPosition", "u32string_view::find",
                "string_view::find, bytes", "memchr, bytes");
    for (const auto& [name, time] : TimesOf("BM_SearchPosition/")) {
      const bool hit = name.back() == '1';
      const std::string label = name.substr(0, name.find('/')) +
                                (hit ? " characters, hit at end" : " characters, no hit");
      std::printf("%-38s %13.1f us", label.c_str(), time);
      for (const char* baseline : {"BM_U32StringViewFind/", "BM_StringViewFind/", "BM_ReadOnce/"}) {
        const auto found = times_.find(baseline + name);
        if (found == times_.end()) {
          std::printf(" %24s", "-");
        } else {
          std::printf(" %11.1f us x%-9.2f", found->second, time / found->second);
        }
      }
      std::printf("\n");
    }
    std::printf("(x: SearchPosition's time over the baseline's)\n");
    std::printf("\n%-45s %16s %16s %8s %14s\n", "worst case, no hit", "SearchPosition",
                "memchr, bytes", "ratio", "per character");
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
