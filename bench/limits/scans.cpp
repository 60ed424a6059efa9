// scans.cpp - see scans.hpp.  Built with -mpopcnt; the 32-byte read is
// compiled for AVX2 and chosen when this processor has it.

#include "scans.hpp"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#ifndef __POPCNT__
#error "scans.cpp is built with -mpopcnt: the popcnt scan stands for the instruction"
#endif

namespace bench_limits {

// Both bounds are inclusive, so counts needs y1 - y0 + 1 entries. Edge bytes count whole,
// including bits outside a box that starts or ends inside them. Pixels 203 to 402 give bytes 25 to
// 50, n = 26: three 8-byte words, then two single bytes.
void popcnt_scan(const rectangle &r, std::int32_t *counts) {
  const int n = r.b1 - r.b0 + 1;
  for (int y = r.y0; y <= r.y1; ++y) {
    const std::uint8_t *row = r.bits + static_cast<std::ptrdiff_t>(y) * r.bytes_per_row + r.b0;
    int ink = 0, i = 0;
    for (; i + 8 <= n; i += 8) {
      // Going through memcpy keeps the read valid at any alignment, since row + i follows b0.
      std::uint64_t word;
      std::memcpy(&word, row + i, sizeof word);
      ink += __builtin_popcountll(word);
    }
    for (; i < n; ++i)
      ink += __builtin_popcount(row[i]);
    counts[y - r.y0] = ink;
  }
}

namespace {

std::uint64_t word_read(const rectangle &r) {
  const int n = r.b1 - r.b0 + 1;
  std::uint64_t acc = 0;
  for (int y = r.y0; y <= r.y1; ++y) {
    const std::uint8_t *row = r.bits + static_cast<std::ptrdiff_t>(y) * r.bytes_per_row + r.b0;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, row + i, sizeof word);
      acc ^= word;
    }
    for (; i < n; ++i)
      acc ^= row[i];
  }
  return acc;
}

#if defined(__x86_64__) || defined(__i386__)
// Only this function is compiled for AVX2, so the caller must check the processor first. A
// 310-byte row takes nine 32-byte reads, two words and six bytes.
__attribute__((target("avx2"))) std::uint64_t avx2_read(const rectangle &r) {
  const int n = r.b1 - r.b0 + 1;
  __m256i acc = _mm256_setzero_si256();
  std::uint64_t tail = 0;
  for (int y = r.y0; y <= r.y1; ++y) {
    const std::uint8_t *row = r.bits + static_cast<std::ptrdiff_t>(y) * r.bytes_per_row + r.b0;
    int i = 0;
    for (; i + 32 <= n; i += 32)
      acc = _mm256_xor_si256(acc, _mm256_loadu_si256(reinterpret_cast<const __m256i *>(row + i)));
    for (; i + 8 <= n; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, row + i, sizeof word);
      tail ^= word;
    }
    for (; i < n; ++i)
      tail ^= row[i];
  }
  // The aligned store needs this 32-byte alignment. Folding the four lanes gives the same value as
  // word_read, because 32-byte steps keep every word at the same multiple of 8.
  alignas(32) std::uint64_t lanes[4];
  _mm256_store_si256(reinterpret_cast<__m256i *>(lanes), acc);
  return lanes[0] ^ lanes[1] ^ lanes[2] ^ lanes[3] ^ tail;
}
#endif

} // namespace

std::uint64_t read_once_scan(const rectangle &r) {
#if defined(__x86_64__) || defined(__i386__)
  // Tested at run time, so one binary also runs on x86 processors without AVX2.
  if (__builtin_cpu_supports("avx2"))
    return avx2_read(r);
#endif
  return word_read(r);
}

} // namespace bench_limits
