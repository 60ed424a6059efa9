// scans.hpp - the memory limits the profiles benchmark is measured
// against, each over the whole bytes of a rectangle of a one-bit bitmap:
// the ink of every row with the processor's population-count instruction,
// and one read of every byte.  scans.cpp is compiled for that instruction
// (-mpopcnt), which the library itself may not assume.

#pragma once

#include <cstdint>

namespace bench_limits {

// Rows y0..y1, bytes b0..b1 of each (row y at bits + y * bytes_per_row).
struct rectangle {
  const std::uint8_t *bits;
  int bytes_per_row;
  int b0, b1, y0, y1;
};

// counts[y - y0] = the ink of row y's bytes b0..b1, 64 bits at a time.
void popcnt_scan(const rectangle &r, std::int32_t *counts);
// Every byte of the rectangle read once, as wide as this processor reads
// (32 bytes with AVX2); returns their exclusive or so that nothing is
// dropped.
std::uint64_t read_once_scan(const rectangle &r);

} // namespace bench_limits
