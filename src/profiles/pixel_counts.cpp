// pixel_counts.cpp - counted pixels per column and per row of a rectangle
// of a one-bit bitmap, a machine word at a time.
//
// Rows: the rectangle's part of a row is its masked first byte, its masked
// last byte and the whole bytes between, which are counted eight at a time:
// on x86 with AVX2 or POPCNT (found at run time) by the processor's own
// instructions, else as eight byte counts in the lanes of a word.  White pixels are the rectangle's
// width less its ink.
//
// Columns: a table spreads a byte into a 64-bit word with each pixel in an
// 8-bit lane of its own (pixel 0, the leftmost, in the lowest lane), so
// one addition counts eight columns at once.  A lane holds at most 255, so
// the rows are taken in bands of 255; within a band, the rectangle's bytes
// are taken in strips whose accumulators live on the stack, and at the end
// of a band each strip's lanes are added into the counts.  Only lanes of
// pixels inside x0..x1 are read out, so the edge bytes need no mask, and
// white pixels are the band's rows less the lane's ink.
//
//   count_columns, count_rows

#include "profiles/pixel_counts.hpp"

#include <algorithm>
#include <cstring>
#include <span>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#endif

namespace ocrutil {
namespace {

using lanes = std::uint64_t;
constexpr int lane_bits = 8;
// Rows per band: the most an 8-bit lane can count.
constexpr int band_rows = (1 << lane_bits) - 1;
// Byte columns per strip; the strip's accumulators (8 bytes each) stay in
// the first-level cache.
constexpr int strip_bytes = 64;

constexpr std::array<lanes, 256> spread_table = [] {
  std::array<lanes, 256> table{};
  for (unsigned byte = 0; byte < 256; ++byte)
    for (int pixel = 0; pixel < pixels_per_byte; ++pixel)
      if ((byte >> (pixel_in_byte - pixel)) & 1u)
        table[byte] |= lanes{1} << (lane_bits * pixel);
  return table;
}();
static_assert(spread_table[0x80] == 0x01 && spread_table[0x01] == lanes{1} << 56 &&
              spread_table[0xFF] == 0x0101010101010101);

// The ink of n whole bytes.  Each 64-bit word is reduced to the ink of
// its bytes, one per 8-bit lane (at most 8), and the lanes are summed
// across words; a horizontal sum is needed only once per block of words,
// before a lane could pass 255.  The loop has no carried multiply, so a
// compiler can run it on vector registers.
constexpr std::uint64_t pairs = 0x5555555555555555;
constexpr std::uint64_t nibbles = 0x3333333333333333;
constexpr std::uint64_t low_nibbles = 0x0F0F0F0F0F0F0F0F;
constexpr std::uint64_t low_bytes = 0x00FF00FF00FF00FF;
constexpr std::uint64_t ones16 = 0x0001000100010001;
constexpr int words_per_block = 255 / pixels_per_byte; // 31 words of at most 8 a lane

constexpr std::uint64_t ink_per_byte(std::uint64_t x) noexcept {
  x -= (x >> 1) & pairs;
  x = (x & nibbles) + ((x >> 2) & nibbles);
  return (x + (x >> 4)) & low_nibbles;
}
// The sum of a word's 8-bit lanes.
constexpr int lane_sum(std::uint64_t lanes8) noexcept {
  const std::uint64_t lanes16 = (lanes8 & low_bytes) + ((lanes8 >> 8) & low_bytes);
  return static_cast<int>((lanes16 * ones16) >> 48);
}
static_assert(lane_sum(ink_per_byte(~std::uint64_t{0})) == 64 &&
              lane_sum(ink_per_byte(0x8001000000000003)) == 4);

int portable_ink_of_bytes(const std::uint8_t *bytes, std::ptrdiff_t n) noexcept {
  int ink = 0;
  std::ptrdiff_t i = 0;
  while (i + 8 <= n) {
    const std::ptrdiff_t words = std::min<std::ptrdiff_t>((n - i) / 8, words_per_block);
    std::uint64_t lanes8 = 0;
    for (std::ptrdiff_t w = 0; w < words; ++w) {
      std::uint64_t word;
      std::memcpy(&word, bytes + i + 8 * w, sizeof word);
      lanes8 += ink_per_byte(word);
    }
    ink += lane_sum(lanes8);
    i += 8 * words;
  }
  for (; i < n; ++i)
    ink += ink_count(bytes[i]);
  return ink;
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// x86 processors since about 2008 count a word's bits in one instruction,
// which the portable build may not assume; this copy is compiled for it
// and chosen at run time when the processor reports it.
__attribute__((target("popcnt"))) int popcnt_ink_of_bytes(const std::uint8_t *bytes,
                                                          std::ptrdiff_t n) noexcept {
  int ink = 0;
  std::ptrdiff_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes + i, sizeof word);
    ink += __builtin_popcountll(word);
  }
  for (; i < n; ++i)
    ink += __builtin_popcount(bytes[i]);
  return ink;
}

// With AVX2, 32 bytes at a time: each nibble's ink looked up in a
// 16-entry table by a byte shuffle, and the 32 byte counts summed into four
// 64-bit lanes.  Twice the population-count loop's speed on a text page.
__attribute__((target("avx2,popcnt"))) int avx2_ink_of_bytes(const std::uint8_t *bytes,
                                                             std::ptrdiff_t n) noexcept {
  const __m256i nibble_ink = _mm256_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4, 0, 1,
                                              1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4);
  const __m256i low_nibble = _mm256_set1_epi8(0x0F);
  __m256i sums = _mm256_setzero_si256();
  std::ptrdiff_t i = 0;
  for (; i + 32 <= n; i += 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(bytes + i));
    const __m256i low = _mm256_and_si256(v, low_nibble);
    const __m256i high = _mm256_and_si256(_mm256_srli_epi16(v, 4), low_nibble);
    const __m256i ink = _mm256_add_epi8(_mm256_shuffle_epi8(nibble_ink, low),
                                        _mm256_shuffle_epi8(nibble_ink, high));
    sums = _mm256_add_epi64(sums, _mm256_sad_epu8(ink, _mm256_setzero_si256()));
  }
  alignas(32) std::uint64_t lanes4[4];
  _mm256_store_si256(reinterpret_cast<__m256i *>(lanes4), sums);
  return static_cast<int>(lanes4[0] + lanes4[1] + lanes4[2] + lanes4[3]) +
         popcnt_ink_of_bytes(bytes + i, n - i);
}

#define OCRUTIL_POPCNT_PATH 1
#endif

// The counters this processor can run, the portable one first; count_rows
// uses the last.
struct counter_list {
  std::array<ink_counter, 3> all{};
  std::size_t size = 0;
};
const counter_list counters = [] {
  counter_list list;
  list.all[list.size++] = portable_ink_of_bytes;
#ifdef OCRUTIL_POPCNT_PATH
  // Called in a static initialiser, so the feature bits may not be read yet.
  __builtin_cpu_init();
  if (__builtin_cpu_supports("popcnt"))
    list.all[list.size++] = popcnt_ink_of_bytes;
  if (__builtin_cpu_supports("popcnt") && __builtin_cpu_supports("avx2"))
    list.all[list.size++] = avx2_ink_of_bytes;
#endif
  return list;
}();
const ink_counter ink_of_bytes = counters.all[counters.size - 1];

// Adds the lanes of one strip (bytes first..last) to the counts of the
// columns inside x0..x1; with invert, rows - ink.
void add_strip(const lanes *acc, int first, int last, const BOX &rect, bool invert, int rows,
               std::int32_t *counts) noexcept {
  for (int b = first; b <= last; ++b) {
    const lanes word = acc[b - first];
    const int x_first = std::max(rect.x0, b * pixels_per_byte);
    const int x_last = std::min(rect.x1, b * pixels_per_byte + pixel_in_byte);
    for (int x = x_first; x <= x_last; ++x) {
      const int ink = static_cast<int>((word >> (lane_bits * (x - b * pixels_per_byte))) & 0xFFu);
      counts[x] += invert ? rows - ink : ink;
    }
  }
}

} // namespace

std::span<const ink_counter> ink_counters() noexcept {
  return {counters.all.data(), counters.size};
}

void count_columns(const bitmap_view &bitmap, const BOX &rect, bool invert,
                   std::int32_t *counts) noexcept {
  const int b0 = rect.x0 >> byte_shift;
  const int b1 = rect.x1 >> byte_shift;
  for (int band = rect.y0; band <= rect.y1; band += band_rows) {
    const int band_last = band + std::min(band_rows - 1, rect.y1 - band);
    for (int first = b0; first <= b1; first += strip_bytes) {
      const int last = first + std::min(strip_bytes - 1, b1 - first);
      const int width = last - first + 1;
      lanes acc[strip_bytes] = {};
      for (int y = band; y <= band_last; ++y) {
        const std::uint8_t *row = bitmap.row(y) + first;
        for (int j = 0; j < width; ++j)
          acc[j] += spread_table[row[j]];
      }
      add_strip(acc, first, last, rect, invert, band_last - band + 1, counts);
    }
  }
}

void count_rows(const bitmap_view &bitmap, const BOX &rect, bool invert,
                std::int32_t *counts) noexcept {
  const int b0 = rect.x0 >> byte_shift;
  const int b1 = rect.x1 >> byte_shift;
  const std::uint8_t left = left_edge_mask[static_cast<std::size_t>(rect.x0 & pixel_in_byte)];
  const std::uint8_t right = right_edge_mask[static_cast<std::size_t>(rect.x1 & pixel_in_byte)];
  const int width = rect.x1 - rect.x0 + 1;
  for (int y = rect.y0; y <= rect.y1; ++y) {
    const std::uint8_t *row = bitmap.row(y);
    int ink;
    if (b0 == b1)
      ink = ink_count(static_cast<std::uint8_t>(row[b0] & left & right));
    else
      ink = ink_count(static_cast<std::uint8_t>(row[b0] & left)) +
            ink_of_bytes(row + b0 + 1, b1 - b0 - 1) +
            ink_count(static_cast<std::uint8_t>(row[b1] & right));
    counts[y] += invert ? width - ink : ink;
  }
}

} // namespace ocrutil
