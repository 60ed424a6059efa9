// binimg_profile against the plain models of its three methods, on random
// pictures of glyphs and strokes, at every x0 mod 8, in both directions.

#include <gtest/gtest.h>

#include <random>

#include "ocrutil/profiles.h"
#include "profiles/bitmaps.hpp"
#include "profiles/cut_model.hpp"
#include "profiles/projection_model.hpp"

namespace ocrutil::test {
namespace {

using CutModel = ProfilesTest;

// Glyph-like blocks, some with a gap, a few strokes and a little noise.
bitmap glyph_picture(std::mt19937 &random, int width, int height) {
  // Width and height must both exceed 8, since the block corners are drawn modulo width - 8 and
  // height - 8.
  bitmap b(width, height);
  for (int g = 0; g < 6; ++g) {
    const int x = static_cast<int>(random() % static_cast<unsigned>(width - 8));
    const int y = static_cast<int>(random() % static_cast<unsigned>(height - 8));
    const int w = 2 + static_cast<int>(random() % 9), t = 2 + static_cast<int>(random() % 9);
    // Both ends are filled, so a block is 3 to 11 pixels a side before clamping at the picture's
    // edge.
    b.fill(x, y, std::min(x + w, width - 1), std::min(y + t, height - 1));
  }
  for (int s = 0; s < 3; ++s) {
    const int y = static_cast<int>(random() % static_cast<unsigned>(height));
    const int x = static_cast<int>(random() % static_cast<unsigned>(width / 2));
    // No clamp is needed: a start below width / 2 plus width / 3 stays inside the row. At width 64
    // the furthest end is 31 + 21 = 52.
    b.fill(x, y, x + width / 3, y);
  }
  for (int dot = 0; dot < width * height / 40; ++dot)
    b.set(static_cast<int>(random() % static_cast<unsigned>(width)),
          static_cast<int>(random() % static_cast<unsigned>(height)));
  return b;
}

// Boxes at every x0 mod 8 within the first `width` columns of the image,
// in both directions, every method against its model; the cuts seen.
int check_boxes(const IMAGE_INFO &image, const bitmap &b, int width, std::mt19937 &random) {
  int cuts_seen = 0;
  for (int a = 0; a < 8; ++a) {
    const int x0 = 8 * static_cast<int>(random() % 2) + a;
    const int x1 = x0 + 1 + static_cast<int>(random() % static_cast<unsigned>(width - 1 - x0));
    const int y0 = static_cast<int>(random() % 6);
    const int y1 = y0 + 1 + static_cast<int>(random() % static_cast<unsigned>(39 - y0));
    const BOX box{x0, y0, x1, y1};
    for (bool columns : {true, false})
      for (int param : {-10, 0, 7, 30, 60}) {
        SCOPED_TRACE(::testing::Message()
                     << "box " << x0 << "," << y0 << " " << x1 << "," << y1
                     << (columns ? " columns" : " rows") << " param " << param);
        for (int method : {2, 3}) {
          caller_arrays arrays;
          EXPECT_EQ(binimg_profile(&image, box,
                                   columns ? OCR_DIRECTION_VERTICAL : OCR_DIRECTION_HORIZONTAL,
                                   method, &arrays.list, param),
                    1);
          const cut_outcome expected = model_cuts(b, box, columns, method, param);
          EXPECT_EQ(arrays.positions(), expected.positions) << "method " << method;
          EXPECT_EQ(arrays.kinds(), expected.kinds) << "method " << method;
          cuts_seen += static_cast<int>(expected.positions.size());
        }
        if (param > 0) {
          caller_arrays arrays;
          EXPECT_EQ(binimg_profile(&image, box,
                                   columns ? OCR_DIRECTION_VERTICAL : OCR_DIRECTION_HORIZONTAL, 1,
                                   &arrays.list, param),
                    1);
          EXPECT_TRUE(shows(arrays, project(b, box, columns, false, param))) << "method 1";
        }
      }
  }
  return cuts_seen;
}

TEST_F(CutModel, EveryMethodMatchesItsModel) {
  std::mt19937 random(2045);
  int cuts_seen = 0;
  // The last pictures are wider than a 64-column strip of the copy, some
  // of their boxes several strips and a part.
  for (int picture = 0; picture < 16; ++picture) {
    SCOPED_TRACE(picture);
    const int width = picture < 12 ? 64 : 208;
    int handle = 0;
    bitmap b = glyph_picture(random, width, 40);
    ASSERT_EQ(TransferImageBufferToBank(b.bits.data(), "page",
                                        static_cast<std::uint16_t>(width / 8), 40, &handle),
              1);
    cuts_seen += check_boxes(IMAGE_INFO{handle, width / 8 - 1}, b, width, random);
    mem_close_bank();
    mem_init_bank();
  }
  EXPECT_GT(cuts_seen, 100);
}

// The image in an ordinary bank of rows so long that a chunk holds 4 of
// them: every box's rows are read across chunks, each from its own chunk.
TEST_F(CutModel, RowsOfAnOrdinaryBankAcrossItsChunks) {
  constexpr int row_bytes = 6560; // 32764 / 6560 = 4 rows a chunk
  constexpr int width = 208;      // the columns drawn on
  std::mt19937 random(2107);
  int cuts_seen = 0;
  for (int picture = 0; picture < 3; ++picture) {
    SCOPED_TRACE(picture);
    const bitmap drawn = glyph_picture(random, width, 40);
    bitmap b(row_bytes * 8, 40);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < width; ++x)
        if (drawn.ink(x, y))
          b.set(x, y);
    const int handle = mem_create_bank("rows", row_bytes, 40);
    ASSERT_GT(handle, 0);
    ASSERT_EQ(mem_bank_info(handle)->records_per_chunk, 4);
    for (int y = 0; y < 40; ++y)
      ASSERT_EQ(mem_store_bank(handle, y, b.bits.data() + std::ptrdiff_t{b.bytes_per_row} * y, 1),
                1);
    cuts_seen += check_boxes(IMAGE_INFO{handle, row_bytes - 1}, b, width, random);
    ASSERT_EQ(mem_free_bank(handle), 1);
  }
  EXPECT_GT(cuts_seen, 20);
}

} // namespace
} // namespace ocrutil::test
