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

} // namespace ocrutil
