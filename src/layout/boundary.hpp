// Internal header: not part of the public interface.
//
// boundary.hpp - the two steps of UpdateBoundaryBetweenCharacters, open to
// the tests.
//
//   tighten_component      shrinks a component's image_rect to its ink
//   recompute_char_boxes   a character's boxes and sizes from its components

#pragma once

#include "ocrutil/types.h"

namespace ocrutil {

// Shrinks c's image_rect to the ink it covers in the bit image of `bank`
// (record y is row y, the leftmost pixel of a byte its top bit).  A piece
// without ink gets the empty rectangle y0 = y1 + 1, x0 = 8 * (x1 / 8) + 8,
// x1 = 8 * (x0 / 8) - 1 of its old bounds.  Rows are fetched one at a time
// with mem_get_bank; the column projection comes from OCR_malloc and, when
// that fails, the columns stay as they were (the rows are tightened
// already).  A rectangle with a negative coordinate or with columns past
// the bank's rows, and a bank that names no rows, leave c untouched.
void tighten_component(int bank, CPNT_NODE &c) noexcept;

// Sets ch's image_box and layout_box to the unions of its components'
// image_rect and layout_rect, starting from the empty box, and its
// image_width and image_height from image_box (-65533 for no components).
void recompute_char_boxes(CHAR_NODE &ch) noexcept;

} // namespace ocrutil
