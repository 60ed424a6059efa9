// The box union and the two orders of BOX and SPAN_RECT.

#include <gtest/gtest.h>

#include "layout/boxes.hpp"
#include "ocrutil/layout.h"
#include "support/boxes.hpp"

namespace {

using ocrutil::test::same;

TEST(BoxUnion, WidensOnlyWhereSourceLiesBeyond) {
  struct Case {
    BOX dst, src, want;
  };
  const Case cases[] = {
      // The merge's own start (32767, 32767, 0, 0) takes the source whole.
      {{32767, 32767, 0, 0}, {5, 6, 7, 8}, {5, 6, 7, 8}},
      {{5, 6, 7, 8}, {5, 6, 7, 8}, {5, 6, 7, 8}},
      // The empty box gives the other box, negative coordinates included.
      {ocrutil::empty_box, {-3, -4, -1, -2}, {-3, -4, -1, -2}},
      // Each field on its own: only x0 and y1 lie beyond.
      {{10, 10, 20, 20}, {9, 11, 19, 21}, {9, 10, 20, 21}},
      // An inverted (empty) source widens nothing inward.
      {{10, 10, 20, 20}, ocrutil::empty_box, {10, 10, 20, 20}},
  };
  for (const Case &c : cases) {
    BOX dst = c.dst;
    find_rectangle_boundary(&dst, &c.src);
    EXPECT_TRUE(same(dst, c.want)) << dst.x0 << "," << dst.y0 << "," << dst.x1 << "," << dst.y1;
  }
}

TEST(BoxUnion, InitBoxAndOrderConversions) {
  BOX box{1, 2, 3, 4};
  ocrutil::init_box(box);
  EXPECT_TRUE(same(box, BOX{32767, 32767, -32767, -32767}));
  const SPAN_RECT rect{1, 2, 3, 4}; // x0 1, x1 2, y0 3, y1 4
  EXPECT_TRUE(same(ocrutil::box_of_rect(rect), BOX{1, 3, 2, 4}));
  const SPAN_RECT back = ocrutil::rect_of_box(ocrutil::box_of_rect(rect));
  EXPECT_EQ(back.x0, 1);
  EXPECT_EQ(back.x1, 2);
  EXPECT_EQ(back.y0, 3);
  EXPECT_EQ(back.y1, 4);
}

} // namespace
