// Starts a program whose title runs out one character a tick, clicks the
// point X,Y of its window's client area, takes the title that the click puts
// up as the line, and prints for each TICKS how many milliseconds after TICKS
// seconds from the click the title became the line less its first TICKS
// characters, one figure a line.
// Usage: ticker_drift PROGRAM X Y TICKS...

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "x_session.h"

namespace {

using namespace std::chrono_literals;
using bench::Clock;

int Fail(const char* what) { return bench::Failed("ticker_drift", what); }

// The UTF-8 text less its first `count` characters.
std::string WithoutFirst(const std::string& text, int count) {
  std::size_t at = 0;
  for (int dropped = 0; dropped < count && at < text.size(); ++dropped) {
    do {
      ++at;
    } while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80);
  }
  return text.substr(at);
}

}  // namespace

int main(int argc, char** argv) try {
  if (argc < 5) {
    std::fprintf(stderr, "usage: ticker_drift PROGRAM X Y TICKS...\n");
    return 2;
  }
  const int x_point = std::atoi(argv[2]);
  const int y_point = std::atoi(argv[3]);
  std::vector<int> ticks;
  for (int index = 4; index < argc; ++index) ticks.push_back(std::atoi(argv[index]));

  bench::XSession x;
  bench::Child child({argv[1]});
  const auto window =
      x.WaitForMapped([&](Window w) { return x.PidOf(w) == child.pid(); }, Clock::now() + 20s);
  if (!window) return Fail("the program's window was not mapped");
  const Window main_window = window->first;
  // A click while the program still paints would be handled late.
  if (!child.WaitUntilIdle(100ms, Clock::now() + 10s)) return Fail("the program did not go idle");

  const std::string greeting = x.Title(main_window);
  const Clock::time_point clicked = x.Click(main_window, x_point, y_point);
  if (!x.WaitForTitle(
          main_window, [&](const std::string& t) { return t != greeting; }, Clock::now() + 5s)) {
    return Fail("the click did not change the title");
  }
  const std::string line = x.Title(main_window);
  for (const int tick : ticks) {
    const std::string expected = WithoutFirst(line, tick);
    const auto due = clicked + std::chrono::seconds(tick);
    const auto shown = x.WaitForTitle(
        main_window, [&](const std::string& t) { return t == expected; }, due + 5s);
    if (!shown) return Fail("the title did not run out as expected");
    std::printf("%.2f\n", bench::MillisecondsBetween(due, *shown));
  }
  return 0;
} catch (const std::exception& error) {
  std::fprintf(stderr, "ticker_drift: %s\n", error.what());
  return 1;
}
