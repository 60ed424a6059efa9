// binary_profile.cpp - binimg_profile: cut positions in a rectangle of the
// page image, by projection runs (method 1), by every good cut on a cost
// profile (method 2) or by the one best cut near the middle (method 3).
//
// The rectangle's rows are read through the page's special bank, one
// record per image row, and its whole bytes copied into a scratch bitmap
// with every pixel outside the rectangle cleared; the methods work in the
// copy's coordinates and the cuts are turned back into image coordinates,
// in 16-bit arithmetic, at the end.
//
// Refused with 0 and nothing allocated, beside a rectangle whose bytes lie
// outside 0..byte_limit: an inverted rectangle, rows above the image, and
// a copy whose size an int cannot hold.  OCR_DIRECTION_VERTICAL profiles
// the columns; any other direction is taken as OCR_DIRECTION_HORIZONTAL
// (the rows), as img_profile takes it.
//
//   binimg_profile

#include <cstdint>
#include <cstring>

#include "frame/bank_runs.hpp"
#include "ocrutil/frame.h"
#include "ocrutil/profiles.h"
#include "profiles/cut_finder.hpp"
#include "profiles/pixel_counts.hpp"

namespace ocrutil {
namespace {

enum method_number { projection_runs = 1, all_good_cuts = 2, best_middle_cut = 3 };

struct copy_plan {
  int b0, b1;         // bytes of each row copied
  int y0, rows;       // image rows copied
  std::int64_t bytes; // size of the copy
};

// Whether the rectangle can be copied, and how.
bool plan_copy(const IMAGE_INFO &image, const BOX &box, copy_plan &plan) noexcept {
  plan.b0 = byte_of(box.x0);
  plan.b1 = byte_of(box.x1);
  if (plan.b0 < 0 || plan.b1 > image.byte_limit)
    return false;
  if (box.x0 > box.x1 || box.y0 > box.y1 || box.y0 < 0)
    return false;
  // A box from row 0 to INT_MAX has more rows than an int counts.
  const std::int64_t rows = std::int64_t{box.y1} - box.y0 + 1;
  plan.bytes = (std::int64_t{plan.b1} - plan.b0 + 1) * rows;
  if (plan.bytes > INT32_MAX)
    return false;
  plan.y0 = box.y0;
  plan.rows = static_cast<int>(rows);
  return true;
}

// Copies the rectangle's rows through the bank, masking the edge bytes;
// false when the bank names no rows.  The rows are taken a chunk's run at
// a time; a row outside the bank goes through mem_get_bank, which reports
// it and gives the bank's last row.
bool copy_rows(const IMAGE_INFO &image, const BOX &box, const copy_plan &plan,
               scratch_bitmap &scratch) noexcept {
  const int nb = scratch.bytes_per_row;
  const std::uint8_t left = first_byte_mask(box.x0);
  const std::uint8_t right = last_byte_mask(box.x1);
  const auto copy_row = [&](int i, const void *record) {
    std::uint8_t *out = scratch.bits + std::ptrdiff_t{nb} * i;
    std::memcpy(out, static_cast<const std::uint8_t *>(record) + plan.b0,
                static_cast<std::size_t>(nb));
    out[0] &= left; // a single byte takes both masks
    out[nb - 1] &= right;
  };
  void *previous = nullptr;
  for (int i = 0; i < plan.rows;) {
    const record_run run = records_from(image.bank, plan.y0 + i, plan.rows - i);
    if (run.records > 0) {
      for (int k = 0; k < run.records; ++k)
        copy_row(i + k, run.first + run.stride * k);
      previous = const_cast<unsigned char *>(run.first + run.stride * (run.records - 1));
      i += run.records;
      continue;
    }
    void *record = mem_get_bank(image.bank, plan.y0 + i, previous, 1);
    if (record == nullptr)
      return false;
    copy_row(i, record);
    previous = record;
    ++i;
  }
  return true;
}

void projection_cuts(const scratch_bitmap &scratch, int direction, int param,
                     CUT_LIST &result) noexcept {
  const BOX box{scratch.x0, 0, scratch.x1, scratch.rows - 1};
  if (img_profile(scratch.bits, scratch.bytes_per_row, box, direction, &result, param, 0) == 0)
    result.cut_count = 0;
}

void run_method(const scratch_bitmap &scratch, int direction, int method, int param,
                CUT_LIST &result) noexcept {
  const bool columns = direction == OCR_DIRECTION_VERTICAL;
  switch (method) {
  case projection_runs: projection_cuts(scratch, direction, param, result); break;
  case all_good_cuts: find_all_cuts(scratch, columns, param, result); break;
  case best_middle_cut: find_best_cut(scratch, columns, param, result); break;
  default: result.cut_count = 0; break;
  }
}

// Adds the offset to each cut, wrapping in 16 bits.
void to_image_coordinates(CUT_LIST &result, int offset) noexcept {
  for (int i = 0; i < result.cut_count; ++i)
    result.cut_pos[i] = static_cast<std::int16_t>(result.cut_pos[i] + offset);
}

} // namespace
} // namespace ocrutil

using namespace ocrutil;

extern "C" int binimg_profile(const IMAGE_INFO *image, BOX box, int direction, int method,
                              CUT_LIST *result, int param) noexcept {
  if (image == nullptr || result == nullptr)
    return 0;
  copy_plan plan{};
  if (!plan_copy(*image, box, plan))
    return 0;
  auto *bits = static_cast<std::uint8_t *>(OCR_malloc(static_cast<int>(plan.bytes)));
  if (bits == nullptr)
    return 0;
  scratch_bitmap scratch{};
  scratch.bits = bits;
  scratch.bytes_per_row = plan.b1 - plan.b0 + 1;
  scratch.rows = plan.rows;
  scratch.x0 = box.x0 & pixel_in_byte;
  scratch.x1 = box.x1 - pixels_per_byte * plan.b0; // x0' + (x1 - x0)
  if (!copy_rows(*image, box, plan, scratch)) {
    OCR_free(bits);
    return 0;
  }
  if (direction != OCR_DIRECTION_VERTICAL)
    direction = OCR_DIRECTION_HORIZONTAL;
  run_method(scratch, direction, method, param, *result);
  // Method 1's columns count from the copy's first byte, the other
  // methods' from the box's first column.
  if (direction == OCR_DIRECTION_VERTICAL)
    to_image_coordinates(*result, method == projection_runs ? pixels_per_byte * plan.b0 : box.x0);
  else
    to_image_coordinates(*result, box.y0);
  OCR_free(bits);
  return 1;
}
