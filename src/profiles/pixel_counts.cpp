// pixel_counts.cpp - counted pixels per row of a rectangle of a one-bit
// bitmap, a machine word at a time (the columns are counted in
// column_counts.cpp).
//
// The rectangle's part of a row is its masked first byte, its masked last
// byte and the whole bytes between, which are counted eight at a time: on
// x86 with AVX2 or POPCNT (found at run time) by the processor's own
// instructions, else as eight byte counts in the lanes of a word.  White
// pixels are the rectangle's width less its ink.  Each form of the row
// counter is compiled with its counter inlined into the loop over the rows
// and chosen once a call, so a row costs no call of its own.
//
//   count_rows, row_counters, ink_counters

#include "profiles/pixel_counts.hpp"

#include <algorithm>
#include <cstring>
#include <span>

#include "profiles/counter_choice.hpp"

#include "profiles/x86_ink.hpp"

namespace ocrutil {
namespace {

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

[[gnu::always_inline]] inline int portable_ink(const std::uint8_t *bytes,
                                               std::ptrdiff_t n) noexcept {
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

// The rows of a rectangle, each its masked edge bytes and the whole bytes
// between, counted by one form of the counter (`Form::byte`, `Form::bytes`)
// inlined into the loop over the rows, so that a row costs no call: on a
// word-sized rectangle two calls a row cost as much as its counting.
template <class Form>
[[gnu::always_inline]] inline void rows_with(const bitmap_view &bitmap, const BOX &rect,
                                             bool invert, std::int32_t *counts) noexcept {
  const int b0 = rect.x0 >> byte_shift;
  const int b1 = rect.x1 >> byte_shift;
  const std::uint8_t left = first_byte_mask(rect.x0);
  const std::uint8_t right = last_byte_mask(rect.x1);
  const int width = rect.x1 - rect.x0 + 1;
  const std::ptrdiff_t between = b1 - b0 - 1; // whole bytes between the edge bytes
  for (int y = rect.y0; y <= rect.y1; ++y) {
    const std::uint8_t *row = bitmap.row(y) + b0;
    int ink;
    if (between < 0)
      ink = Form::byte(static_cast<std::uint8_t>(row[0] & left & right));
    else
      ink = Form::byte(static_cast<std::uint8_t>(row[0] & left)) + Form::bytes(row + 1, between) +
            Form::byte(static_cast<std::uint8_t>(row[between + 1] & right));
    counts[y] += invert ? width - ink : ink;
  }
}

struct portable_form {
  static int byte(std::uint8_t b) noexcept { return ink_count(b); }
  static int bytes(const std::uint8_t *p, std::ptrdiff_t n) noexcept { return portable_ink(p, n); }
};

int portable_ink_of_bytes(const std::uint8_t *bytes, std::ptrdiff_t n) noexcept {
  return portable_ink(bytes, n);
}
void portable_rows(const bitmap_view &bitmap, const BOX &rect, bool invert,
                   std::int32_t *counts) noexcept {
  rows_with<portable_form>(bitmap, rect, invert, counts);
}

#ifdef OCRUTIL_X86_INK
// x86 processors since about 2008 count a word's bits in one instruction,
// which the portable build may not assume; this copy is compiled for it
// and chosen at run time when the processor reports it.
__attribute__((target("popcnt"), always_inline)) inline int popcnt_ink(const std::uint8_t *bytes,
                                                                       std::ptrdiff_t n) noexcept {
  int ink = 0;
  std::ptrdiff_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes + i, sizeof word);
    ink += popcnt_word(word);
  }
  for (; i < n; ++i)
    ink += popcnt_byte(bytes[i]);
  return ink;
}

// With AVX2, 32 bytes at a time: twice the population-count loop's speed
// on a text page.  Fewer than 32 bytes go to the population-count loop.
__attribute__((target("avx2,popcnt"), always_inline)) inline int
avx2_ink(const std::uint8_t *bytes, std::ptrdiff_t n) noexcept {
  if (n < 32)
    return popcnt_ink(bytes, n);
  __m256i sums = _mm256_setzero_si256();
  std::ptrdiff_t i = 0;
  for (; i + 32 <= n; i += 32)
    add_byte_ink(sums, _mm256_loadu_si256(reinterpret_cast<const __m256i *>(bytes + i)));
  return lane_total(sums) + popcnt_ink(bytes + i, n - i);
}

struct popcnt_form {
  __attribute__((target("popcnt"))) static int byte(std::uint8_t b) noexcept {
    return popcnt_byte(b);
  }
  __attribute__((target("popcnt"))) static int bytes(const std::uint8_t *p,
                                                     std::ptrdiff_t n) noexcept {
    return popcnt_ink(p, n);
  }
};
struct avx2_form {
  __attribute__((target("popcnt"))) static int byte(std::uint8_t b) noexcept {
    return popcnt_byte(b);
  }
  __attribute__((target("avx2,popcnt"))) static int bytes(const std::uint8_t *p,
                                                          std::ptrdiff_t n) noexcept {
    return avx2_ink(p, n);
  }
};

__attribute__((target("popcnt"))) int popcnt_ink_of_bytes(const std::uint8_t *bytes,
                                                          std::ptrdiff_t n) noexcept {
  return popcnt_ink(bytes, n);
}
__attribute__((target("avx2,popcnt"))) int avx2_ink_of_bytes(const std::uint8_t *bytes,
                                                             std::ptrdiff_t n) noexcept {
  return avx2_ink(bytes, n);
}
__attribute__((target("popcnt"))) void popcnt_rows(const bitmap_view &bitmap, const BOX &rect,
                                                   bool invert, std::int32_t *counts) noexcept {
  rows_with<popcnt_form>(bitmap, rect, invert, counts);
}
__attribute__((target("avx2,popcnt"))) void avx2_rows(const bitmap_view &bitmap, const BOX &rect,
                                                      bool invert, std::int32_t *counts) noexcept {
  rows_with<avx2_form>(bitmap, rect, invert, counts);
}

#endif

// The counters this processor can run, each with the row counter built on
// it; count_rows uses the last.
struct ink_forms {
  counter_choice<ink_counter, 3> bytes;
  counter_choice<row_counter, 3> rows;
};

const ink_forms &counters() noexcept {
  static const ink_forms forms = [] {
    ink_forms f;
    f.bytes.add(portable_ink_of_bytes);
    f.rows.add(portable_rows);
#ifdef OCRUTIL_X86_INK
    __builtin_cpu_init();
    if (__builtin_cpu_supports("popcnt")) {
      f.bytes.add(popcnt_ink_of_bytes);
      f.rows.add(popcnt_rows);
    }
    if (__builtin_cpu_supports("popcnt") && __builtin_cpu_supports("avx2")) {
      f.bytes.add(avx2_ink_of_bytes);
      f.rows.add(avx2_rows);
    }
#endif
    return f;
  }();
  return forms;
}

} // namespace

std::span<const ink_counter> ink_counters() noexcept { return counters().bytes.all(); }

std::span<const row_counter> row_counters() noexcept { return counters().rows.all(); }

void count_rows(const bitmap_view &bitmap, const BOX &rect, bool invert,
                std::int32_t *counts) noexcept {
  counters().rows.chosen()(bitmap, rect, invert, counts);
}

} // namespace ocrutil
