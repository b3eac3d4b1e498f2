// Starts a program on the X display, which needs a window manager to give
// its window the keyboard focus, and types a key at it again and again:
// prints, one line a run, the milliseconds from the key's press until the
// program's box titled BOX_TITLE is mapped. Return closes each box; the
// first box is a warm-up and is not printed.
// Usage: key_to_box [--runs N] [--after KEY] PROGRAM BOX_TITLE KEY
//   --after KEY: typed once each box has closed, to undo what KEY changed
//   (such as the focus it moved) before the next run.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "x_session.h"

namespace {

using namespace std::chrono_literals;
using bench::Clock;

int Fail(const char* what) { return bench::Failed("key_to_box", what); }

}  // namespace

int main(int argc, char** argv) try {
  int runs = 10;
  std::string after;
  int next = 1;
  for (; next + 1 < argc && argv[next][0] == '-'; next += 2) {
    const std::string option = argv[next];
    if (option == "--runs") {
      runs = std::atoi(argv[next + 1]);
    } else if (option == "--after") {
      after = argv[next + 1];
    } else {
      break;
    }
  }
  if (argc - next != 3) {
    std::fprintf(stderr, "usage: key_to_box [--runs N] [--after KEY] PROGRAM BOX_TITLE KEY\n");
    return 2;
  }
  const std::string box_title = argv[next + 1];
  const std::string key = argv[next + 2];

  bench::XSession x;
  bench::Child child({argv[next]});
  const auto own = [&](Window window) { return x.PidOf(window) == child.pid(); };
  const auto window = x.WaitForMapped([&](Window w) { return own(w) && x.Title(w) != box_title; },
                                      Clock::now() + 20s);
  if (!window) return Fail("the program's window was not mapped");
  const Window main_window = window->first;
  if (!x.WaitForFocus(main_window, Clock::now() + 10s)) {
    return Fail("the program's window did not get the focus");
  }
  if (!child.WaitUntilIdle(100ms, Clock::now() + 10s)) return Fail("the program did not go idle");

  for (int run = 0; run <= runs; ++run) {
    const Clock::time_point pressed = x.Tap(key);
    const auto box = x.WaitForMapped([&](Window w) { return own(w) && x.Title(w) == box_title; },
                                     Clock::now() + 10s);
    if (!box) return Fail("no box came after the key");
    if (run > 0) std::printf("%.2f\n", bench::MillisecondsBetween(pressed, box->second));
    if (!x.WaitForFocus(box->first, Clock::now() + 10s)) return Fail("the box got no focus");
    x.Tap("Return");
    if (!x.WaitForGone(box->first, Clock::now() + 10s)) return Fail("Return left the box open");
    if (!x.WaitForFocus(main_window, Clock::now() + 10s)) {
      return Fail("the window did not get the focus back");
    }
    if (!after.empty()) x.Tap(after);
    // The focus moving inside the window shows nothing on the display; the
    // program has handled all of it once it takes no processor time.
    if (!child.WaitUntilIdle(100ms, Clock::now() + 10s)) {
      return Fail("the program did not go idle");
    }
  }
  return 0;
} catch (const std::exception& error) {
  std::fprintf(stderr, "key_to_box: %s\n", error.what());
  return 1;
}
