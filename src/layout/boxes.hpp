// Internal header: not part of the public interface.
//
// boxes.hpp - the box accumulations shared by the layout services.
//
//   empty_box        the empty box (32767, 32767, -32767, -32767): every
//                    union with it gives the other box
//   init_box         sets a box to the empty box
//   widen_box        the union rule of find_rectangle_boundary
//   box_of_rect      a SPAN_RECT (x0, x1, y0, y1) as a BOX (x0, y0, x1, y1)
//   rect_of_box      and back
//
// BOX and SPAN_RECT hold the same four numbers in different orders; these
// two conversions are the only place where one becomes the other.

#pragma once

#include "ocrutil/types.h"

namespace ocrutil {

// The bounds of the empty box: far enough out that any real coordinate
// replaces them.
inline constexpr int empty_box_low = 32767;
inline constexpr int empty_box_high = -32767;

inline constexpr BOX empty_box{empty_box_low, empty_box_low, empty_box_high, empty_box_high};

inline void init_box(BOX &box) noexcept { box = empty_box; }

// dst becomes the union of dst and src; a field changes only where src lies
// strictly beyond it.
inline void widen_box(BOX &dst, const BOX &src) noexcept {
  if (src.x0 < dst.x0)
    dst.x0 = src.x0;
  if (src.y0 < dst.y0)
    dst.y0 = src.y0;
  if (src.x1 > dst.x1)
    dst.x1 = src.x1;
  if (src.y1 > dst.y1)
    dst.y1 = src.y1;
}

inline constexpr BOX box_of_rect(const SPAN_RECT &rect) noexcept {
  return BOX{rect.x0, rect.y0, rect.x1, rect.y1};
}

inline constexpr SPAN_RECT rect_of_box(const BOX &box) noexcept {
  return SPAN_RECT{box.x0, box.x1, box.y0, box.y1};
}

} // namespace ocrutil
