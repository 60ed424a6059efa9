// Internal header: not part of the public interface.
//
// memory_seam.hpp - the allocation-failure seam of the counted memory, for
// tests: it fails the nth OCR_malloc or OCR_realloc that would allocate
// (a positive size) as if the platform had refused it, message and
// tallies included, while every other platform allocation goes through.
// The platform's own seam (os.hpp) fails allocations of every kind.

#pragma once

namespace ocrutil::memory_testing {

// Makes the nth counted allocation from now fail (1 = the next one); with
// `and_after`, every later one fails too.  0 switches failures off.
void fail_counted_allocation(long nth, bool and_after = false) noexcept;
// Counted allocations asked for since the last fail_counted_allocation
// call, failed ones included.
long counted_allocations_asked() noexcept;

} // namespace ocrutil::memory_testing
