#include "text_search.h"

#include <algorithm>   // std::search
#include <functional>  // std::boyer_moore_searcher

std::int32_t SearchPosition(std::u32string_view text, std::u32string_view search_text) {
  if (text.empty()) return 0;
  if (search_text.empty()) return 1;
  // Boyer-Moore keeps a search for an absent word linear in the text.
  const auto hit = std::search(text.begin(), text.end(),
                               std::boyer_moore_searcher(search_text.begin(), search_text.end()));
  if (hit == text.end()) return 0;
  return static_cast<std::int32_t>(hit - text.begin()) + 1;
}
