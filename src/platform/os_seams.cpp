// os_seams.cpp - the allocation-failure seam shared by both OS layers.
//
// Each layer asks allocation_allowed() before it allocates a platform block
// and reports every block it hands out and takes back, so tests can fail
// the k-th allocation and then check that nothing is left live.

#include "platform/os.hpp"

namespace ocrutil::os {
namespace {
long countdown = 0;   // allocations left before the failing one; 0 = off
bool sticky = false;  // keep failing once the countdown has run out
bool failing = false; // the countdown has run out and `sticky` is set
long live = 0;
} // namespace

void testing::fail_allocation(long nth, bool and_after) noexcept {
  countdown = nth > 0 ? nth : 0;
  sticky = and_after;
  failing = false;
}

long testing::live_blocks() noexcept { return live; }

bool detail::allocation_allowed() noexcept {
  if (failing)
    return false;
  if (countdown == 0)
    return true;
  if (--countdown > 0)
    return true;
  failing = sticky;
  return false;
}

void detail::note_allocated() noexcept { ++live; }
void detail::note_released() noexcept { --live; }

} // namespace ocrutil::os
