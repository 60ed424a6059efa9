// os_seams.cpp - the allocation-failure seam shared by both OS layers.
//
// Each layer asks allocation_allowed() before it allocates a platform block
// and reports every block it hands out and takes back, so tests can fail
// the k-th allocation and then check that nothing is left live.

#include "platform/os.hpp"

namespace ocrutil::os {
namespace {
testing::allocation_countdown platform_failures;
long live = 0;
} // namespace

void testing::fail_allocation(long nth, bool and_after) noexcept {
  platform_failures.arm(nth, and_after);
}

long testing::allocations_asked() noexcept { return platform_failures.asked(); }

long testing::live_blocks() noexcept { return live; }

bool detail::allocation_allowed() noexcept { return platform_failures.allowed(); }

void detail::note_allocated() noexcept { ++live; }
void detail::note_released() noexcept { --live; }

} // namespace ocrutil::os
