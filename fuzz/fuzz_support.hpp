// fuzz_support.hpp - what every fuzz target checks with.
//
//   require            stops the run at a broken promise: libFuzzer keeps
//                      the input, the replay test fails
//   allocation_count   the counted allocations outstanding (from the
//                      suites' support/tallies.hpp)
//
// A broken promise traps rather than throwing or returning, so that
// libFuzzer sees a crash and a replayed input ends its test with a signal
// under every build, Wine included.

#pragma once

#include "support/tallies.hpp"

namespace fuzz {

inline void require(bool holds) {
  if (!holds)
    __builtin_trap();
}

using ocrutil::test::allocation_count;

} // namespace fuzz
