#pragma once
// The scans behind forms::Find, each of which a test may choose.

#include <cstddef>  // std::size_t
#include <string_view>
#include <vector>

namespace forms::internal {

/// How many places a step the search looks at: one, sixteen with SSE2 or
/// thirty-two with AVX2.
enum class FindScan { kPortable, kSse2, kAvx2 };

/// The scans this processor can run, the portable one first.
std::vector<FindScan> FindScans();

/// The scan forms::Find takes here.
FindScan FastestFindScan();

/// forms::Find with the given scan, which the processor must be able to run.
std::size_t FindWith(FindScan scan, std::u32string_view text, std::u32string_view word);

}  // namespace forms::internal
