// Internal header: not part of the public interface.
//
// bank_runs.hpp - runs of consecutive records of a bank, for the library's
// own readers of many rows (binimg_profile's copy of a rectangle).
//
//   record_run   the records from an index on that lie side by side in
//                one chunk, all within the bank
//
// mem_get_bank checks the handle and the range at every record; a reader
// of a rectangle's rows takes each chunk's run at once and goes back to
// mem_get_bank, whose messages and last-record answers it then gives, only
// where a record lies outside the bank.

#pragma once

#include <cstddef>

namespace ocrutil {

struct record_run {
  const unsigned char *first = nullptr; // record `index`
  std::ptrdiff_t stride = 0;            // bytes from one record to the next
  int records = 0; // 0 when the handle names no bank or `index` lies outside it
};

// Records index .. index + records - 1 of the bank (at most `count`), all
// in the bank and in index's chunk.
record_run records_from(int handle, int index, int count) noexcept;

} // namespace ocrutil
