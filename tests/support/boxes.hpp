// boxes.hpp - equality of the two rectangle types, field by field (neither
// C record has an operator==).
//
//   same   two BOXes, or two SPAN_RECTs, hold the same four values

#pragma once

#include "ocrutil/types.h"

namespace ocrutil::test {

inline bool same(const BOX &a, const BOX &b) {
  return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

inline bool same(const SPAN_RECT &a, const SPAN_RECT &b) {
  return a.x0 == b.x0 && a.x1 == b.x1 && a.y0 == b.y0 && a.y1 == b.y1;
}

} // namespace ocrutil::test
