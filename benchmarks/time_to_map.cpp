// Starts a program on the X display and prints the milliseconds from its
// exec until its top-level window is mapped, its peak resident memory in KiB
// once it has gone idle, and the processor milliseconds it took up to then:
// "<milliseconds> <KiB> <processor milliseconds>".
// Usage: time_to_map PROGRAM [ARGUMENT...]

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "x_session.h"

int main(int argc, char** argv) try {
  if (argc < 2) {
    std::fprintf(stderr, "usage: time_to_map PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  using namespace std::chrono_literals;
  bench::XSession x;
  bench::Child child(std::vector<std::string>(argv + 1, argv + argc));
  const auto mapped = x.WaitForMapped([&](Window window) { return x.PidOf(window) == child.pid(); },
                                      bench::Clock::now() + 20s);
  if (!mapped) {
    std::fprintf(stderr, "time_to_map: no window of %s was mapped\n", argv[1]);
    return 1;
  }
  const double milliseconds = bench::MillisecondsBetween(child.exec_time(), mapped->second);
  // The map sets off the first paint, which belongs to the start-up's
  // memory; it is done once the program takes no processor time.
  if (!child.WaitUntilIdle(100ms, bench::Clock::now() + 10s)) {
    std::fprintf(stderr, "time_to_map: %s did not go idle\n", argv[1]);
    return 1;
  }
  const long kib = child.PeakResidentKib();
  std::printf("%.2f %ld %.3f\n", milliseconds, kib, child.EndAndTakeProcessorMilliseconds());
  return 0;
} catch (const std::exception& error) {
  std::fprintf(stderr, "time_to_map: %s\n", error.what());
  return 1;
}
