// Internal header: not part of the public interface.
//
// counters.hpp - the two tallies reported by get_unfreed_memory_buffer.
// Both count calls, not live objects: the allocation counter moves only in
// OCR_malloc and OCR_free, the bank counter only in the bank calls.

#pragma once

#include <cstdint>

namespace ocrutil {

extern std::int32_t allocation_counter;
extern std::int32_t bank_counter;

// Releases a counted block whose holder has just been handed null for it
// by a resize to 0 bytes (OCR_realloc keeps the old block then, for callers
// that keep the old address).  The allocation counter is not touched, as no
// resize touches it, so the tally reads as if the resize had released the
// block; null does nothing.
void release_resized_to_nothing(void *block) noexcept;

} // namespace ocrutil
