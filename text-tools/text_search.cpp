/*
 * Turns a search hit's offset into a 1-based character position, keeping 0 for no hit.
 */
#include "text_search.h"

#include "forms/text.h"

std::int32_t SearchPosition(std::u32string_view text, std::u32string_view search_text) {
  if (text.empty()) return 0;
  const std::size_t hit = forms::Find(text, search_text);
  if (hit == std::u32string_view::npos) return 0;
  return forms::Len(text.substr(0, hit)) + 1;
}
