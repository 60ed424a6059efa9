// column_counts.cpp - counted pixels per column of a rectangle of a
// one-bit bitmap, at about the speed the rectangle can be read.
//
// Method.  A column's count is kept in binary across bit planes: plane p
// holds bit p of the count of every column of a strip of bytes, one
// machine word per plane (64 columns; 256 with AVX2).  Rows are added
// sixteen at a time by a tree of carry-save adders, as in Harley and
// Seal's population count: each adder takes three words of one weight and
// gives their sum bits (same weight) and carry bits (twice the weight),
// five logical operations, so that the running ones, twos, fours and
// eights planes take a round of sixteen rows with fifteen adders and hand
// one plane of sixteens on, which is added into the higher planes by a
// ripple of carries.  That is about six logical operations per word of a
// row, against a table load and an add per byte for the simple count.
// After the rows the planes are read out, a byte at a time, through a
// table that spreads a byte into a 64-bit word with each pixel in an 8-bit
// lane of its own (pixel 0, the leftmost, in the lowest lane), so eight
// columns' counts are summed at once.
//
// Strips follow each other from the rectangle's first byte; the last one
// ends at its last byte and may overlap the one before, whose columns it
// does not count again, so no byte outside the rectangle's bytes is read.
// Only columns inside x0..x1 are read out, so the edge bytes need no
// mask, and white pixels are the rows less a column's ink.  The strips are
// taken in blocks of 512 bytes across by one round of rows down, which
// each strip of the block reads in turn while it is in the first-level
// cache.  Rows are taken in passes of at most 65535, the most sixteen
// planes count; a rectangle narrower than one 64-bit word is counted with
// the spreading table row by row.
//
// Each counter is a function of its own; the AVX2 one is compiled for that
// instruction set and chosen on first use when the processor has it (the
// portable one is listed first, and the tests hold both to the pixels).
//
//   count_columns, column_counters

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <type_traits>

#include "profiles/column_counts.hpp"
#include "profiles/counter_choice.hpp"
#include "profiles/pixel_counts.hpp"

namespace ocrutil {
namespace {

using lanes = std::uint64_t;
constexpr int lane_bits = 8;
constexpr unsigned lane_mask = 0xFF;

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

// ---- Narrow rectangles: the spreading table row by row -----------------------

// Rows per band: the most an 8-bit lane can count.
constexpr int spread_rows = (1 << lane_bits) - 1;

void add_lanes(const lanes *acc, int first, int last, const BOX &rect, bool invert, int rows,
               std::int32_t *counts) noexcept {
  for (int b = first; b <= last; ++b) {
    const lanes word = acc[b - first];
    const int x_first = std::max(rect.x0, b * pixels_per_byte);
    const int x_last = std::min(rect.x1, b * pixels_per_byte + pixel_in_byte);
    for (int x = x_first; x <= x_last; ++x) {
      const int ink =
          static_cast<int>((word >> (lane_bits * (x - b * pixels_per_byte))) & lane_mask);
      counts[x] += invert ? rows - ink : ink;
    }
  }
}

// Bytes b0..b1 (fewer than max_bytes of them), one table load and add per
// byte and row, in bands of 255 rows.
template <int max_bytes>
void spread_columns(const bitmap_view &bitmap, const BOX &rect, bool invert,
                    std::int32_t *counts) noexcept {
  const int b0 = rect.x0 >> byte_shift;
  const int b1 = rect.x1 >> byte_shift;
  const int width = b1 - b0 + 1;
  // Bands are stepped in 64 bits and rows counted within a band, so a
  // rectangle that ends at the largest int overflows nothing.
  for (std::int64_t next = rect.y0; next <= rect.y1; next += spread_rows) {
    const int band = static_cast<int>(next);
    const int rows = std::min(spread_rows - 1, rect.y1 - band) + 1;
    lanes acc[max_bytes] = {};
    for (int k = 0; k < rows; ++k) {
      const std::uint8_t *row = bitmap.row(band + k) + b0;
      for (int j = 0; j < width; ++j)
        acc[j] += spread_table[row[j]];
    }
    add_lanes(acc, b0, b1, rect, invert, rows, counts);
  }
}

// ---- Bit planes ----------------------------------------------------------------

constexpr int round_rows = 16;
constexpr int low_planes = 4; // ones, twos, fours, eights
constexpr int max_planes = 16;
// Rows per pass: counts below 2^16 fit sixteen planes.
constexpr int pass_rows = (1 << max_planes) - 1;
// Bytes across and rows down of the block of a pass counted at a time,
// 8 KiB, which each strip of the block reads in turn: one round of rows,
// which measured best on a page (the planes of the block's strips stay in
// the first-level cache beside it).
constexpr int chunk_bytes = 512;
constexpr int band_rows = round_rows;

// A word of columns is a std::uint64_t, or a vector of the compiler's for
// AVX2; both have the bitwise operators.  Words go by reference, so that a
// vector never crosses a call of the default instruction set (these are
// all inlined into the counter compiled for AVX2).
template <class W> [[gnu::always_inline]] inline void load(W &w, const std::uint8_t *p) noexcept {
  if constexpr (std::is_integral_v<W>) {
    std::memcpy(&w, p, sizeof w);
  } else {
    // One unaligned load of the whole vector (a copy may be split in two).
    typedef W unaligned __attribute__((aligned(1), may_alias));
    w = *reinterpret_cast<const unaligned *>(p);
  }
}

// The carry and sum of three words of one weight (sum may be a).
template <class W>
[[gnu::always_inline]] inline void carry_save(W &carry, W &sum, const W &a, const W &b,
                                              const W &c) noexcept {
  const W u = a ^ b;
  carry = (a & b) | (u & c);
  sum = u ^ c;
}

// Adds the rows at p and p + stride to the ones; their carry goes to twos.
template <class W>
[[gnu::always_inline]] inline void add_two_rows(W &twos, W &ones, const std::uint8_t *p,
                                                std::ptrdiff_t stride) noexcept {
  W a, b;
  load(a, p);
  load(b, p + stride);
  carry_save(twos, ones, ones, a, b);
}

// Adds one word of weight 2^first to planes first..count-1.
template <class W>
[[gnu::always_inline]] inline void ripple(W *planes, int first, int count, const W &word) noexcept {
  W carry = word;
  for (int p = first; p < count; ++p) {
    const W next = planes[p] & carry;
    planes[p] ^= carry;
    carry = next;
  }
}

// Adds the eight rows from p on to ones, twos and fours; their carry of
// weight eight goes to `eights`.
template <class W>
[[gnu::always_inline]] inline void add_eight_rows(W &eights, W &ones, W &twos, W &fours,
                                                  const std::uint8_t *p,
                                                  std::ptrdiff_t s) noexcept {
  W twos_a, twos_b, fours_a, fours_b;
  add_two_rows(twos_a, ones, p, s);
  add_two_rows(twos_b, ones, p + 2 * s, s);
  carry_save(fours_a, twos, twos, twos_a, twos_b);
  add_two_rows(twos_a, ones, p + 4 * s, s);
  add_two_rows(twos_b, ones, p + 6 * s, s);
  carry_save(fours_b, twos, twos, twos_a, twos_b);
  carry_save(eights, fours, fours, fours_a, fours_b);
}

// Adds rows y0 .. y0 + rows - 1 of the strip that starts at byte `first`
// into planes[0 .. planes_used - 1]; the sum of any column stays below
// 2^planes_used.
template <class W>
[[gnu::always_inline]] inline void add_rows(const bitmap_view &bitmap, int first, int y0, int rows,
                                            W *planes, int planes_used) noexcept {
  const std::uint8_t *p = bitmap.row(y0) + first;
  const std::ptrdiff_t s = bitmap.bytes_per_row;
  W ones = planes[0], twos = planes[1], fours = planes[2], eights = planes[3];
  int k = 0;
  for (; k + round_rows <= rows; k += round_rows, p += round_rows * s) {
    W eights_a, eights_b, sixteens;
    add_eight_rows(eights_a, ones, twos, fours, p, s);
    add_eight_rows(eights_b, ones, twos, fours, p + 8 * s, s);
    carry_save(sixteens, eights, eights, eights_a, eights_b);
    ripple(planes, low_planes, planes_used, sixteens);
  }
  planes[0] = ones;
  planes[1] = twos;
  planes[2] = fours;
  planes[3] = eights;
  for (; k < rows; ++k, p += s) {
    W row;
    load(row, p);
    ripple(planes, 0, planes_used, row);
  }
}

// Adds the counts of the strip's columns from byte `from` on that lie in
// x0..x1 to counts (with invert, rows less each count).
template <class W>
[[gnu::always_inline]] inline void read_out(const W *planes, int planes_used, int first, int from,
                                            const BOX &rect, bool invert, int rows,
                                            std::int32_t *counts) noexcept {
  constexpr int bytes = sizeof(W);
  std::uint8_t plane_bytes[max_planes][bytes];
  for (int p = 0; p < planes_used; ++p)
    std::memcpy(plane_bytes[p], &planes[p], bytes);
  for (int j = from - first; j < bytes; ++j) {
    // Planes 0..7 into the lanes of `low`, 8..15 into those of `high`:
    // each lane sums at most 255.
    lanes low = 0, high = 0;
    for (int p = 0; p < planes_used; ++p) {
      const lanes spread = spread_table[plane_bytes[p][j]];
      if (p < lane_bits)
        low += spread << p;
      else
        high += spread << (p - lane_bits);
    }
    const int b = first + j;
    const int x_first = std::max(rect.x0, b * pixels_per_byte);
    const int x_last = std::min(rect.x1, b * pixels_per_byte + pixel_in_byte);
    for (int x = x_first; x <= x_last; ++x) {
      const int shift = lane_bits * (x - b * pixels_per_byte);
      const int ink = static_cast<int>((low >> shift) & lane_mask) +
                      (static_cast<int>((high >> shift) & lane_mask) << lane_bits);
      counts[x] += invert ? rows - ink : ink;
    }
  }
}

// The rectangle in strips of sizeof(W) bytes (it has at least as many),
// taken in chunks of strips across and bands of rows down, so that a
// band of a chunk stays in the first-level cache while each of its strips
// reads it.
template <class W>
[[gnu::always_inline]] inline void plane_columns(const bitmap_view &bitmap, const BOX &rect,
                                                 bool invert, std::int32_t *counts) noexcept {
  constexpr int bytes = sizeof(W);
  constexpr int chunk_strips = chunk_bytes / bytes;
  const int b0 = rect.x0 >> byte_shift;
  const int b1 = rect.x1 >> byte_shift;
  for (std::int64_t next = rect.y0; next <= rect.y1; next += pass_rows) {
    const int y0 = static_cast<int>(next);
    const int rows = std::min(pass_rows - 1, rect.y1 - y0) + 1;
    const int planes_used =
        std::max(low_planes, static_cast<int>(std::bit_width(static_cast<unsigned>(rows))));
    // `from` is the first byte a strip counts, `first` the first it reads:
    // the last strip ends at b1.
    for (int chunk = b0; chunk <= b1; chunk += chunk_strips * bytes) {
      const int strips = std::min(chunk_strips, (b1 - chunk) / bytes + 1);
      W planes[chunk_strips][max_planes];
      int first[chunk_strips];
      for (int i = 0; i < strips; ++i) {
        first[i] = std::min(chunk + i * bytes, b1 - bytes + 1);
        for (int p = 0; p < planes_used; ++p)
          planes[i][p] = W{};
      }
      for (int band = 0; band < rows; band += band_rows)
        for (int i = 0; i < strips; ++i)
          add_rows(bitmap, first[i], y0 + band, std::min(band_rows, rows - band), planes[i],
                   planes_used);
      for (int i = 0; i < strips; ++i)
        read_out(planes[i], planes_used, first[i], chunk + i * bytes, rect, invert, rows, counts);
    }
  }
}

// 64 columns a word; 128 in a vector of the compiler's (SSE2 registers on
// x86-64, where every processor has them, pairs of words elsewhere).
using pair_word = unsigned long long __attribute__((vector_size(16)));

// The widest word the rectangle's bytes hold, from W down.
template <class W>
[[gnu::always_inline]] inline void widest_columns(const bitmap_view &bitmap, const BOX &rect,
                                                  bool invert, std::int32_t *counts) noexcept {
  const int width = (rect.x1 >> byte_shift) - (rect.x0 >> byte_shift) + 1;
  if (width >= static_cast<int>(sizeof(W)))
    plane_columns<W>(bitmap, rect, invert, counts);
  else if constexpr (sizeof(W) > sizeof(pair_word))
    widest_columns<pair_word>(bitmap, rect, invert, counts);
  else if constexpr (sizeof(W) > sizeof(std::uint64_t))
    widest_columns<std::uint64_t>(bitmap, rect, invert, counts);
  else
    spread_columns<sizeof(std::uint64_t)>(bitmap, rect, invert, counts);
}

void portable_columns(const bitmap_view &bitmap, const BOX &rect, bool invert,
                      std::int32_t *counts) noexcept {
  widest_columns<pair_word>(bitmap, rect, invert, counts);
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// 256 columns a word, in AVX2 registers.
using avx2_word = unsigned long long __attribute__((vector_size(32)));

__attribute__((target("avx2"))) void avx2_columns(const bitmap_view &bitmap, const BOX &rect,
                                                  bool invert, std::int32_t *counts) noexcept {
  widest_columns<avx2_word>(bitmap, rect, invert, counts);
}
#define OCRUTIL_AVX2_COLUMNS 1
#endif

using column_choice = counter_choice<column_counter, 2>;

const column_choice &counters() noexcept {
  static const column_choice choice = [] {
    column_choice c;
    c.add(portable_columns);
#ifdef OCRUTIL_AVX2_COLUMNS
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
      c.add(avx2_columns);
#endif
    return c;
  }();
  return choice;
}

} // namespace

std::span<const column_counter> column_counters() noexcept { return counters().all(); }

void count_columns(const bitmap_view &bitmap, const BOX &rect, bool invert,
                   std::int32_t *counts) noexcept {
  counters().chosen()(bitmap, rect, invert, counts);
}

} // namespace ocrutil
