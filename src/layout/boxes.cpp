// boxes.cpp - the exported box union.
//
//   find_rectangle_boundary   widens a box to the union with another

#include "layout/boxes.hpp"
#include "ocrutil/layout.h"

extern "C" void find_rectangle_boundary(BOX *dst, const BOX *src) noexcept {
  ocrutil::widen_box(*dst, *src);
}
