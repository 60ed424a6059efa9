// first_index_to_code.cpp - the first Index_to_code of a fresh process
// under Unicode text and the BIG5 layout, which is where a process first
// needs code page 950; prints the time it took in nanoseconds and the
// unit it gave.  bench_entry_points runs it in child processes.

#include <chrono>
#include <cstdio>

#include "ocrutil/codes.h"

int main() {
  SetCodeParameter(4, 0);
  const auto start = std::chrono::steady_clock::now();
  const unsigned unit = Index_to_code(1); // BIG5 A440, U+4E00
  const auto stop = std::chrono::steady_clock::now();
  std::printf("%lld %04X\n",
              static_cast<long long>(
                  std::chrono::duration_cast<std::chrono::nanoseconds>(stop - start).count()),
              unit);
  return unit == 0x4E00 ? 0 : 1;
}
