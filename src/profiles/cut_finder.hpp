// Internal header: not part of the public interface.
//
// cut_finder.hpp - the two cost-based cut methods of binimg_profile, run
// on its scratch copy of the rectangle.
//
//   scratch_bitmap   the copy: whole bytes of the rectangle's rows, masked
//   find_all_cuts    every good cut on the cost profile
//   find_best_cut    the one best cut near the middle

#pragma once

#include <cstdint>

#include "ocrutil/types.h"

namespace ocrutil {

// The rectangle's rows copied out of the page: bytes b0..b1 of each row,
// with every pixel outside the rectangle cleared.
struct scratch_bitmap {
  std::uint8_t *bits;
  int bytes_per_row; // b1 - b0 + 1
  int rows;          // the rectangle's height
  int x0, x1;        // the rectangle's first and last column in the copy
};

// Both write their cuts into result as positions counted from the
// rectangle's first column (columns) or row (otherwise), with their kinds,
// and set cut_count; a working array that cannot be allocated, or a
// failed resize of the result arrays, leaves cut_count 0.  param / 5
// bounds the empty margin skipped at either end.
void find_all_cuts(const scratch_bitmap &scratch, bool columns, int param,
                   CUT_LIST &result) noexcept;
void find_best_cut(const scratch_bitmap &scratch, bool columns, int param,
                   CUT_LIST &result) noexcept;

} // namespace ocrutil
