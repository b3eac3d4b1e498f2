#pragma once
// A record of the beeps a test program sounds.

namespace forms::testing {

/// How many times the beep has sounded since the program started.
int BeepCount();

}  // namespace forms::testing
