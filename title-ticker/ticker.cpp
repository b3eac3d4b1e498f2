#include "ticker.h"

namespace {

// The trailing blanks keep the title from running empty as soon as the words
// have left it.
constexpr std::size_t kTrailingBlanks = 50;

}  // namespace

std::u32string TickerLine() {
  return U"    Meine neue Werbung" + std::u32string(kTrailingBlanks, U' ');
}

std::u32string TickerStep(std::u32string_view title) {
  if (title.empty()) return {};
  return std::u32string(title.substr(1));
}
