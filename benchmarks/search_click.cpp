// Times Morlingo's search click from outside, through real X input, with
// what the program draws seen through XDamage: 1 MB of lines pasted into
// Text1 before its own text, whose "Bier" then ends it; each run puts the
// caret at the start, clicks "Suchen", types "Bier" into the input box and
// presses Return, and prints the milliseconds from Return's press to the
// last drawing into the window before the program goes idle, beside the
// milliseconds SearchPosition takes on the same text in this process and
// those to the first drawing after Return, and the processor time the
// program took from Return on:
// "<click ms> <SearchPosition ms> <first drawing ms> <processor ms>". The
// first run is a warm-up.
// Usage: search_click --lines FILE      writes the lines to paste
//        search_click [--runs N] PROGRAM   the clipboard holding those lines
// Needs a window manager to give the windows the keyboard focus.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <random>
#include <string>

#include "forms/text.h"  // forms::kPasteLimit
#include "text_search.h"
#include "x_session.h"

namespace {

using namespace std::chrono_literals;
using bench::Clock;

int Fail(const char* what) { return bench::Failed("search_click", what); }

// Lines of 63 lower-case letters and blanks, as many as Text1 takes before
// its own text; a line break counts as two characters there.
std::string Lines() {
  std::string lines;
  std::mt19937 random(42);
  std::uniform_int_distribution<int> letter(0, 26);
  while ((lines.size() / 64 + 1) * 65 < forms::kPasteLimit - 1000) {
    for (int i = 0; i < 63; ++i) {
      const int pick = letter(random);
      lines.push_back(pick == 26 ? ' ' : static_cast<char>('a' + pick));
    }
    lines += '\n';
  }
  return lines;
}

// Text1's text once the lines are pasted before its own.
std::u32string BoxText() {
  std::u32string text;
  for (char c : Lines()) {
    if (c == '\n') text += U'\r';
    text += static_cast<char32_t>(c);
  }
  return text + U"Was gibt es schon Besseres als gutes Essen und ein wohlschmeckendes Bier.";
}

}  // namespace

int main(int argc, char** argv) try {
  if (argc == 3 && std::string(argv[1]) == "--lines") {
    std::ofstream(argv[2], std::ios::binary) << Lines();
    return 0;
  }
  int runs = 10;
  int next = 1;
  if (argc == 4 && std::string(argv[1]) == "--runs") {
    runs = std::atoi(argv[2]);
    next = 3;
  }
  if (argc - next != 1) {
    std::fprintf(stderr, "usage: search_click --lines FILE | search_click [--runs N] PROGRAM\n");
    return 2;
  }
  const std::string title = "Text formatieren";
  bench::XSession x;
  bench::Child child({argv[next]});
  const auto own = [&](Window window) { return x.PidOf(window) == child.pid(); };
  const auto window =
      x.WaitForMapped([&](Window w) { return own(w) && x.Title(w) == title; }, Clock::now() + 20s);
  if (!window) return Fail("the program's window was not mapped");
  const Window main_window = window->first;
  if (!x.WaitForFocus(main_window, Clock::now() + 10s)) return Fail("the window got no focus");
  if (!child.WaitUntilIdle(100ms, Clock::now() + 10s)) return Fail("the program did not go idle");
  // Text1 has the focus at start.
  x.Tap("ctrl+Home");
  x.Tap("ctrl+v");
  if (!child.WaitUntilIdle(300ms, Clock::now() + 120s)) return Fail("the paste did not end");
  const std::u32string text = BoxText();
  x.WatchDamage(main_window);

  for (int run = 0; run <= runs; ++run) {
    // From the top, so that every search scrolls to the end.
    x.Tap("ctrl+Home");
    if (!child.WaitUntilIdle(100ms, Clock::now() + 10s)) return Fail("the program did not go idle");
    x.Click(main_window, 56, 176);  // "Suchen"
    const auto box = x.WaitForMapped([&](Window w) { return own(w) && x.Title(w) != title; },
                                     Clock::now() + 10s);
    if (!box) return Fail("no input box came after the click");
    if (!x.WaitForFocus(box->first, Clock::now() + 10s)) return Fail("the box got no focus");
    for (const char* key : {"shift+b", "i", "e", "r"}) x.Tap(key);
    if (!child.WaitUntilIdle(100ms, Clock::now() + 10s)) return Fail("the program did not go idle");
    const double ran_before = child.RunMilliseconds();
    const Clock::time_point pressed = x.Tap("Return");
    const auto drawn = x.WaitForLastDamage(main_window, child, 100ms, Clock::now() + 10s);
    if (!drawn) return Fail("the window was not drawn into after Return");
    if (!x.WaitForGone(box->first, Clock::now() + 10s)) return Fail("Return left the box open");
    const double ran = child.RunMilliseconds() - ran_before;
    const Clock::time_point search_start = Clock::now();
    const std::int32_t found = SearchPosition(text, U"Bier");
    const Clock::time_point search_end = Clock::now();
    // 1-based, in "Bier." at the end.
    if (found != static_cast<std::int32_t>(text.size()) - 4) {
      return Fail("the search did not find the last Bier");
    }
    if (run > 0) {
      std::printf("%.3f %.3f %.3f %.3f\n", bench::MillisecondsBetween(pressed, drawn->second),
                  bench::MillisecondsBetween(search_start, search_end),
                  bench::MillisecondsBetween(pressed, drawn->first), ran);
    }
  }
  return 0;
} catch (const std::exception& error) {
  std::fprintf(stderr, "search_click: %s\n", error.what());
  return 1;
}
