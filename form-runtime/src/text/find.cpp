#include "text/find.h"

#include <bit>      // std::countr_zero
#include <cstddef>  // std::size_t
#include <vector>

#include "forms/text.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>  // SSE2 and AVX2
#define FORMS_FIND_X86_64 1
#endif

// The search looks first for the places where the word's first and last
// characters both match, many places per step, and compares the rest of the
// word only there. That reads the text once at close to memory speed. Texts
// and words that repeat themselves can turn nearly every place into such a
// candidate; once the comparisons cost more than the text passed, the search
// goes on with Knuth, Morris and Pratt's, which is linear in every case. Every
// comparison is of whole code points, so no two characters are ever confused.

namespace forms {
namespace internal {
namespace {

constexpr std::size_t kNone = std::u32string_view::npos;

// Characters the candidate checks may compare beyond the places passed
// before the search counts as defeated by a repetitive word.
constexpr std::size_t kSlack = 1024;

/// The first place of `word` in `text`. It never steps back in the text, so
/// it is linear in text plus word whatever the two repeat.
std::size_t FindLinear(std::u32string_view text, std::u32string_view word) {
  // border[k]: the length of the longest proper prefix of word[0..k] that
  // is also a suffix of it, where a partial match goes on after a mismatch.
  std::vector<std::size_t> border(word.size(), 0);
  for (std::size_t k = 1, length = 0; k < word.size(); ++k) {
    while (length > 0 && word[k] != word[length]) length = border[length - 1];
    if (word[k] == word[length]) ++length;
    border[k] = length;
  }
  for (std::size_t i = 0, matched = 0; i < text.size(); ++i) {
    while (matched > 0 && text[i] != word[matched]) matched = border[matched - 1];
    if (text[i] == word[matched]) ++matched;
    if (matched == word.size()) return i + 1 - word.size();
  }
  return kNone;
}

enum class Outcome { kNoHit, kHit, kTooCostly };

/// The places where a hit may begin, and the checks of the candidates among
/// them, counting the characters compared.
class Candidates {
 public:
  Candidates(std::u32string_view text, std::u32string_view word)
      : text_(text), word_(word), places_(text.size() - word.size() + 1) {}

  std::size_t Places() const { return places_; }
  const char32_t* TextAt(std::size_t place) const { return text_.data() + place; }
  char32_t First() const { return word_.front(); }
  char32_t Last() const { return word_.back(); }
  std::size_t LastOffset() const { return word_.size() - 1; }

  /// Checks a place whose first and last characters match the word's.
  Outcome Check(std::size_t place) {
    std::size_t k = 1;
    while (k + 1 < word_.size() && text_[place + k] == word_[k]) ++k;
    compared_ += k;
    if (k + 1 >= word_.size()) return Outcome::kHit;
    return compared_ > place + kSlack ? Outcome::kTooCostly : Outcome::kNoHit;
  }

 private:
  std::u32string_view text_;
  std::u32string_view word_;
  std::size_t places_;
  std::size_t compared_ = 0;
};

/// One place at a time: the portable scan, and the last places of the others.
class OnePlace {
 public:
  static constexpr std::size_t kWidth = 1;
  OnePlace(char32_t first, char32_t last) : first_(first), last_(last) {}
  unsigned Mask(const char32_t* at, std::size_t last_offset) const {
    return at[0] == first_ && at[last_offset] == last_ ? 1 : 0;
  }

 private:
  char32_t first_;
  char32_t last_;
};

#if FORMS_FIND_X86_64

/// Sixteen places a step with SSE2, which every x86-64 processor has.
class Sse2Places {
 public:
  static constexpr std::size_t kWidth = 16;
  Sse2Places(char32_t first, char32_t last)
      : first_(_mm_set1_epi32(static_cast<int>(first))),
        last_(_mm_set1_epi32(static_cast<int>(last))) {}
  unsigned Mask(const char32_t* at, std::size_t last_offset) const {
    return Four(at, last_offset) | Four(at + 4, last_offset) << 4 | Four(at + 8, last_offset) << 8 |
           Four(at + 12, last_offset) << 12;
  }

 private:
  unsigned Four(const char32_t* at, std::size_t last_offset) const {
    const __m128i starts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i ends = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + last_offset));
    const __m128i both =
        _mm_and_si128(_mm_cmpeq_epi32(starts, first_), _mm_cmpeq_epi32(ends, last_));
    return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(both)));
  }

  __m128i first_;
  __m128i last_;
};

#endif

#if FORMS_FIND_X86_64

/// Thirty-two places a step with AVX2, where the processor has it.
class Avx2Places {
 public:
  static constexpr std::size_t kWidth = 32;
  __attribute__((target("avx2"))) Avx2Places(char32_t first, char32_t last)
      : first_(_mm256_set1_epi32(static_cast<int>(first))),
        last_(_mm256_set1_epi32(static_cast<int>(last))) {}
  __attribute__((target("avx2"))) unsigned Mask(const char32_t* at, std::size_t last_offset) const {
    return Eight(at, last_offset) | Eight(at + 8, last_offset) << 8 |
           Eight(at + 16, last_offset) << 16 | Eight(at + 24, last_offset) << 24;
  }

 private:
  __attribute__((target("avx2"))) unsigned Eight(const char32_t* at,
                                                 std::size_t last_offset) const {
    const __m256i starts = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i ends = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + last_offset));
    const __m256i both =
        _mm256_and_si256(_mm256_cmpeq_epi32(starts, first_), _mm256_cmpeq_epi32(ends, last_));
    return static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(both)));
  }

  __m256i first_;
  __m256i last_;
};

#endif

/// Scans the places from `at` on, a block of Places::kWidth at a time while a
/// whole block fits, and checks each candidate. On a hit or a defeat `at` is
/// the place checked; at the end it is the first place not yet looked at.
template <typename Places>
[[gnu::always_inline]] inline Outcome ScanBlocks(Candidates& candidates, std::size_t& at) {
  // The loop keeps its place and bounds in locals and writes `at` only on
  // leaving: a store through `at` on every step could change the candidates'
  // fields as far as the compiler knows, so that it would reload them each
  // step. A block without a candidate, nearly every block, goes straight on
  // to the next, so that the compiler lays the steps out in one run of code
  // and the candidates' checks beside it. Both together take a tenth off a
  // search in a text that the caches hold, wherever the linker places the loop.
  const Places block(candidates.First(), candidates.Last());
  const std::size_t places = candidates.Places();
  const std::size_t last_offset = candidates.LastOffset();
  const char32_t* const text = candidates.TextAt(0);
  std::size_t block_at = at;
  for (; block_at + Places::kWidth <= places; block_at += Places::kWidth) {
    unsigned bits = block.Mask(text + block_at, last_offset);
    if (bits == 0) [[likely]]
      continue;
    for (; bits != 0; bits &= bits - 1) {
      const std::size_t place = block_at + static_cast<std::size_t>(std::countr_zero(bits));
      const Outcome outcome = candidates.Check(place);
      if (outcome != Outcome::kNoHit) {
        at = place;
        return outcome;
      }
    }
  }
  at = block_at;
  return Outcome::kNoHit;
}

template <typename Places>
[[gnu::always_inline]] inline Outcome Scan(Candidates& candidates, std::size_t& at) {
  const Outcome outcome = ScanBlocks<Places>(candidates, at);
  if (outcome != Outcome::kNoHit) return outcome;
  return ScanBlocks<OnePlace>(candidates, at);
}

#if FORMS_FIND_X86_64
__attribute__((target("avx2"))) Outcome ScanWithAvx2(Candidates& candidates, std::size_t& at) {
  return Scan<Avx2Places>(candidates, at);
}
#endif

Outcome ScanWith(FindScan scan, Candidates& candidates, std::size_t& at) {
  switch (scan) {
#if FORMS_FIND_X86_64
    case FindScan::kAvx2:
      return ScanWithAvx2(candidates, at);
    case FindScan::kSse2:
      return Scan<Sse2Places>(candidates, at);
#else
    case FindScan::kAvx2:
    case FindScan::kSse2:
#endif
    case FindScan::kPortable:
      break;
  }
  return Scan<OnePlace>(candidates, at);
}

/// The first place of `word` in `text`, which is at least as long.
std::size_t FindFirst(FindScan scan, std::u32string_view text, std::u32string_view word) {
  Candidates candidates(text, word);
  std::size_t at = 0;
  switch (ScanWith(scan, candidates, at)) {
    case Outcome::kHit:
      return at;
    case Outcome::kNoHit:
      return kNone;
    case Outcome::kTooCostly:
      break;
  }
  // No hit begins at or before `at`.
  const std::size_t rest = FindLinear(text.substr(at + 1), word);
  return rest == kNone ? kNone : at + 1 + rest;
}

}  // namespace

std::vector<FindScan> FindScans() {
  std::vector<FindScan> scans = {FindScan::kPortable};
#if FORMS_FIND_X86_64
  scans.push_back(FindScan::kSse2);
  if (__builtin_cpu_supports("avx2")) scans.push_back(FindScan::kAvx2);
#endif
  return scans;
}

std::size_t FindWith(FindScan scan, std::u32string_view text, std::u32string_view word) {
  if (word.empty()) return 0;
  if (word.size() > text.size()) return kNone;
  return FindFirst(scan, text, word);
}

FindScan FastestFindScan() {
#if FORMS_FIND_X86_64
  return __builtin_cpu_supports("avx2") ? FindScan::kAvx2 : FindScan::kSse2;
#else
  return FindScan::kPortable;
#endif
}

}  // namespace internal

std::size_t Find(std::u32string_view text, std::u32string_view word) {
  return internal::FindWith(internal::FastestFindScan(), text, word);
}

}  // namespace forms
