// memory.cpp - counted, zero-filled memory: OCR_malloc, OCR_realloc,
// OCR_free and the report of both tallies.
//
// Blocks are movable global blocks locked once, so their address stays
// fixed until they are resized or released; the block is found again from
// its address.  The allocation counter is a tally of calls: every
// OCR_malloc adds 1 (also for failed, zero and negative sizes), OCR_free of
// a non-null address subtracts 1, OCR_realloc never touches it.
//
// A resize to 0 bytes or fewer is refused like a failed resize, without a
// message: null comes back and the old block stays allocated, unchanged and
// the caller's.  So a caller that keeps the null result can OCR_free it
// harmlessly, a caller that keeps the old address can still release it, and
// the tally keeps counting a block that really is live.

#include <cstddef>

#include "frame/counters.hpp"
#include "frame/memory_seam.hpp"
#include "ocrutil/frame.h"
#include "platform/os.hpp"

namespace ocrutil {

std::int32_t allocation_counter = 0;
std::int32_t bank_counter = 0;

namespace {

os::testing::allocation_countdown counted_failures;

// A new movable zero-filled block, locked; null when it cannot be had.
void *new_locked_block(int size) noexcept {
  if (!counted_failures.allowed())
    return nullptr;
  os::mem_handle handle = os::global_alloc(static_cast<std::size_t>(size));
  if (handle == nullptr)
    return nullptr;
  void *address = os::global_lock(handle);
  if (address == nullptr)
    os::global_free(handle);
  return address;
}

} // namespace

void memory_testing::fail_counted_allocation(long nth, bool and_after) noexcept {
  counted_failures.arm(nth, and_after);
}

long memory_testing::counted_allocations_asked() noexcept { return counted_failures.asked(); }

} // namespace ocrutil

using namespace ocrutil;

extern "C" void *OCR_malloc(int size) noexcept {
  void *address = nullptr;
  if (size > 0) {
    address = new_locked_block(size);
    if (address == nullptr)
      ErrorMessage("OCR_malloc Fail (size=%d)", size);
  }
  ++allocation_counter;
  return address;
}

extern "C" void *OCR_realloc(void *block, int size) noexcept {
  if (size <= 0)
    return nullptr;
  void *address = nullptr;
  if (block == nullptr) {
    address = new_locked_block(size);
  } else {
    os::mem_handle handle = os::global_handle(block);
    os::global_unlock(handle);
    os::mem_handle resized = counted_failures.allowed()
                                 ? os::global_realloc(handle, static_cast<std::size_t>(size))
                                 : nullptr;
    if (resized != nullptr) {
      // Locking a live block only fails for one of no bytes, which a
      // positive size never makes.
      address = os::global_lock(resized);
    } else {
      // The old block stays the caller's, locked at its old address.
      os::global_lock(handle);
    }
  }
  if (address == nullptr)
    ErrorMessage("OCR_realloc Fail (size=%d)", size);
  return address;
}

extern "C" void *OCR_free(void *block) noexcept {
  if (block == nullptr)
    return nullptr;
  --allocation_counter;
  os::mem_handle handle = os::global_handle(block);
  os::global_unlock(handle);
  os::global_free(handle);
  return nullptr;
}

extern "C" int get_unfreed_memory_buffer(int *bank_count, int *alloc_count) noexcept {
  if (bank_count != nullptr)
    *bank_count = bank_counter;
  if (alloc_count != nullptr)
    *alloc_count = allocation_counter;
  return 1;
}
