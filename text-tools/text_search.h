#pragma once
// The search of the "Suchen" button, on plain texts.

#include <cstdint>  // std::int32_t
#include <string_view>

/// The 1-based position of the first occurrence of `search_text` in `text`,
/// comparing exact character codes; 0 when there is none or `text` is empty,
/// 1 when `search_text` is empty.
std::int32_t SearchPosition(std::u32string_view text, std::u32string_view search_text);
