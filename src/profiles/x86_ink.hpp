// Internal header: not part of the public interface.
//
// x86_ink.hpp - the ink of bytes by the processor's own instructions, for
// the counters that are compiled for them and chosen at run time (the row
// counter and the rows' shared ink).  Each helper is inlined into a
// function compiled for the instruction set it names.
//
//   popcnt_word, popcnt_byte   one instruction (POPCNT)
//   add_byte_ink               the ink of 32 bytes, each nibble's looked
//                              up by a byte shuffle, added into four
//                              64-bit lanes (AVX2)
//   lane_total                 the sum of those lanes
//
// OCRUTIL_X86_INK is defined where these exist (GCC or Clang on x86).

#pragma once

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>

#include <cstdint>

#define OCRUTIL_X86_INK 1

namespace ocrutil {

__attribute__((target("popcnt"), always_inline)) inline int popcnt_word(std::uint64_t w) noexcept {
  return __builtin_popcountll(w);
}
__attribute__((target("popcnt"), always_inline)) inline int popcnt_byte(std::uint8_t b) noexcept {
  return __builtin_popcount(b);
}

// Vectors go by reference, so that none crosses a call of the default
// instruction set.
__attribute__((target("avx2"), always_inline)) inline void add_byte_ink(__m256i &sums,
                                                                        const __m256i &v) noexcept {
  const __m256i nibble_ink = _mm256_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4, 0, 1,
                                              1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4);
  const __m256i low_nibble = _mm256_set1_epi8(0x0F);
  const __m256i low = _mm256_and_si256(v, low_nibble);
  const __m256i high = _mm256_and_si256(_mm256_srli_epi16(v, 4), low_nibble);
  const __m256i ink =
      _mm256_add_epi8(_mm256_shuffle_epi8(nibble_ink, low), _mm256_shuffle_epi8(nibble_ink, high));
  sums = _mm256_add_epi64(sums, _mm256_sad_epu8(ink, _mm256_setzero_si256()));
}

__attribute__((target("avx2"), always_inline)) inline int lane_total(const __m256i &sums) noexcept {
  alignas(32) std::uint64_t lanes4[4];
  _mm256_store_si256(reinterpret_cast<__m256i *>(lanes4), sums);
  return static_cast<int>(lanes4[0] + lanes4[1] + lanes4[2] + lanes4[3]);
}

} // namespace ocrutil
#endif
