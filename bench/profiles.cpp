// Projection profiles of a whole 300-dpi A4 page (2480 x 3508, one bit,
// text-like ink) and of one word on it: img_profile along rows and columns
// beside the limits of the same rectangle, all in the same run: a popcount
// scan built as the library is (std::popcount on 64-bit words), a scan with
// the population-count instruction and one read of every byte
// (limits/scans.cpp, built for the instruction), and, when Leptonica is
// installed, its pixCountByRow / pixCountPixelsByColumn on the page (the
// PIX made outside the timed loop); then binimg_profile with each method
// on the page and on the word.  bench/ratios.py turns the medians into the
// ratios to the limits.

#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "limits/scans.hpp"
#include "ocrutil/frame.h"
#include "ocrutil/profiles.h"

#ifdef OCRUTIL_BENCH_LEPTONICA
#include "leptonica/counts.hpp"
#endif

namespace {

constexpr int page_width = 2480;
constexpr int page_height = 3508;
constexpr int page_bytes_per_row = (page_width + 7) / 8;
constexpr BOX page_box{0, 0, page_width - 1, page_height - 1};
// One word of a text line, a little past the left margin.
constexpr BOX word_box{203, 305, 402, 344};

// Lines of glyphs: 40-pixel lines 60 pixels apart, glyphs 30 pixels wide
// with 8 between them, each a few random strokes.
struct page {
  std::vector<std::uint8_t> bits;

  page() : bits(static_cast<std::size_t>(page_bytes_per_row) * page_height) {
    std::mt19937 random(300);
    for (int top = 300; top + 40 < page_height - 300; top += 60)
      for (int left = 200; left + 30 < page_width - 200; left += 38) {
        if (random() % 9 == 0)
          continue; // a space
        for (int stroke = 0; stroke < 4; ++stroke) {
          const bool across = random() % 2 == 0;
          const int at = static_cast<int>(random() % 30);
          for (int i = 0; i < 30; ++i)
            for (int t = 0; t < 3; ++t)
              set(across ? left + i : left + std::min(at + t, 29),
                  across ? top + 5 + std::min(at + t, 29) : top + 5 + i);
        }
      }
  }
  void set(int x, int y) {
    bits[static_cast<std::size_t>(y) * page_bytes_per_row + static_cast<std::size_t>(x / 8)] |=
        static_cast<std::uint8_t>(0x80u >> (x % 8));
  }
};

const page &the_page() {
  static const page p;
  return p;
}

// The caller's arrays, freed after each call.
void release(CUT_LIST &list) {
  OCR_free(list.cut_pos);
  OCR_free(list.cut_type);
  list = {};
}

// range(0): 1 for the page, 0 for the word.
const BOX &box_of(const benchmark::State &state) {
  return state.range(0) != 0 ? page_box : word_box;
}

void img_profile_of(benchmark::State &state, int direction) {
  const page &p = the_page();
  const BOX box = box_of(state);
  for (auto _ : state) {
    CUT_LIST list{};
    benchmark::DoNotOptimize(
        img_profile(p.bits.data(), page_bytes_per_row, box, direction, &list, 50, 0));
    benchmark::DoNotOptimize(list.cut_count);
    release(list);
  }
}
void BM_img_profile_rows(benchmark::State &state) {
  img_profile_of(state, OCR_DIRECTION_HORIZONTAL);
}
void BM_img_profile_columns(benchmark::State &state) {
  img_profile_of(state, OCR_DIRECTION_VERTICAL);
}
BENCHMARK(BM_img_profile_rows)->ArgName("page")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_img_profile_columns)->ArgName("page")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The counted-memory calls one img_profile call with cuts makes, and the
// caller's release of the two cut arrays, with nothing counted: the floor
// under img_profile on a small rectangle.
void BM_img_profile_allocations(benchmark::State &state) {
  const int positions = box_of(state).x1 + 2;
  for (auto _ : state) {
    void *profile = OCR_malloc(4 * positions);
    void *starts = OCR_malloc(2 * positions);
    void *ends = OCR_malloc(2 * positions);
    CUT_LIST list{};
    list.cut_pos = static_cast<std::int16_t *>(OCR_realloc(list.cut_pos, 4));
    list.cut_type = static_cast<std::int16_t *>(OCR_realloc(list.cut_type, 4));
    benchmark::DoNotOptimize(profile);
    OCR_free(ends);
    OCR_free(starts);
    OCR_free(profile);
    release(list);
  }
}
BENCHMARK(BM_img_profile_allocations)
    ->ArgName("page")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMicrosecond);

bench_limits::rectangle limits_rectangle(const BOX &box) {
  return {the_page().bits.data(), page_bytes_per_row, box.x0 / 8, box.x1 / 8, box.y0, box.y1};
}

// The limits of the same rectangles: the instruction's popcount of every
// row, and one read of every byte.
void BM_popcnt_scan(benchmark::State &state) {
  const bench_limits::rectangle r = limits_rectangle(box_of(state));
  std::vector<std::int32_t> counts(static_cast<std::size_t>(r.y1 - r.y0 + 1));
  for (auto _ : state) {
    bench_limits::popcnt_scan(r, counts.data());
    benchmark::DoNotOptimize(counts.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_popcnt_scan)->ArgName("page")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_read_once_scan(benchmark::State &state) {
  const bench_limits::rectangle r = limits_rectangle(box_of(state));
  for (auto _ : state)
    benchmark::DoNotOptimize(bench_limits::read_once_scan(r));
}
BENCHMARK(BM_read_once_scan)->ArgName("page")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The ink of each row, 64 bits at a time with std::popcount, built as the
// library is (a software popcount where the build may not assume the
// instruction): every byte of the page read once.
void BM_popcount_scan(benchmark::State &state) {
  const page &p = the_page();
  std::vector<std::int32_t> counts(page_height);
  for (auto _ : state) {
    for (int y = 0; y < page_height; ++y) {
      const std::uint8_t *row = p.bits.data() + static_cast<std::size_t>(y) * page_bytes_per_row;
      int ink = 0, i = 0;
      for (; i + 8 <= page_bytes_per_row; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, row + i, sizeof word);
        ink += std::popcount(word);
      }
      for (; i < page_bytes_per_row; ++i)
        ink += std::popcount(row[i]);
      counts[static_cast<std::size_t>(y)] = ink;
    }
    benchmark::DoNotOptimize(counts.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_popcount_scan)->Unit(benchmark::kMicrosecond);

#ifdef OCRUTIL_BENCH_LEPTONICA
leptonica_counts::image *page_pix() {
  return leptonica_counts::make(the_page().bits.data(), page_width, page_height,
                                page_bytes_per_row);
}

void BM_leptonica_count_by_row(benchmark::State &state) {
  leptonica_counts::image *pix = page_pix();
  for (auto _ : state)
    benchmark::DoNotOptimize(leptonica_counts::count_by_row(pix));
  leptonica_counts::destroy(pix);
}
BENCHMARK(BM_leptonica_count_by_row)->Unit(benchmark::kMicrosecond);

void BM_leptonica_count_pixels_by_column(benchmark::State &state) {
  leptonica_counts::image *pix = page_pix();
  for (auto _ : state)
    benchmark::DoNotOptimize(leptonica_counts::count_pixels_by_column(pix));
  leptonica_counts::destroy(pix);
}
BENCHMARK(BM_leptonica_count_pixels_by_column)->Unit(benchmark::kMicrosecond);
#endif

// binimg_profile on the page laid over a special bank; range(0) is the
// method, range(1) the direction (columns or rows), range(2) 1 for the page, 0 for the word.
void BM_binimg_profile(benchmark::State &state) {
  page copy = the_page();
  mem_init_bank();
  int handle = 0;
  TransferImageBufferToBank(copy.bits.data(), "page", page_bytes_per_row, page_height, &handle);
  const IMAGE_INFO image{handle, page_bytes_per_row - 1};
  const int method = static_cast<int>(state.range(0));
  const int direction = static_cast<int>(state.range(1));
  const BOX box = state.range(2) != 0 ? page_box : word_box;
  for (auto _ : state) {
    CUT_LIST list{};
    benchmark::DoNotOptimize(
        binimg_profile(&image, box, direction, method, &list, method == 1 ? 50 : 10));
    benchmark::DoNotOptimize(list.cut_count);
    release(list);
  }
  mem_close_bank();
}
BENCHMARK(BM_binimg_profile)
    ->ArgNames({"method", "direction", "page"})
    ->ArgsProduct({{1, 2, 3}, {OCR_DIRECTION_VERTICAL, OCR_DIRECTION_HORIZONTAL}, {1, 0}})
    ->Unit(benchmark::kMicrosecond);

} // namespace
