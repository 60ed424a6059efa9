// Component geometry: the rotation parameters bit for bit, layout
// rectangles of components (worked examples, and the angles at and near
// pi/4 where the half sizes leave every integer range), and the rectangles
// of words, sub-blocks and blocks from their components.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "ocrutil/layout.h"
#include "support/boxes.hpp"

namespace {

using ocrutil::test::same;

using std::uint32_t;

uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

// Rounds to float here and now: an x87 build may otherwise keep the value
// wider in a register.
float stored(double v) {
  volatile float f = static_cast<float>(v);
  return f;
}

struct parameters {
  float angle, cos_angle, sin_angle, cos_abs, sin_abs, det;
};

parameters made_for(float angle) {
  parameters p{angle, 0, 0, 0, 0, 0};
  EXPECT_EQ(
      get_sin_cos_parameter(&p.angle, &p.cos_angle, &p.sin_angle, &p.cos_abs, &p.sin_abs, &p.det),
      0);
  return p;
}

std::string text(const SPAN_RECT &r) {
  return "x " + std::to_string(r.x0) + ".." + std::to_string(r.x1) + ", y " + std::to_string(r.y0) +
         ".." + std::to_string(r.y1);
}

std::string text(const BOX &b) { return text(SPAN_RECT{b.x0, b.x1, b.y0, b.y1}); }

// The layout_rect a component gets at `angle`; it starts at `before`.
SPAN_RECT rotated(float angle, const SPAN_RECT &image, const SPAN_RECT &before) {
  const parameters p = made_for(angle);
  CPNT_NODE c{};
  c.image_rect = image;
  c.layout_rect = before;
  EXPECT_EQ(rotate_single_component(&c, &p.cos_angle, &p.sin_angle, &p.cos_abs, &p.sin_abs, &p.det),
            0);
  EXPECT_TRUE(same(c.image_rect, image)) << "the image_rect changed";
  return c.layout_rect;
}

constexpr SPAN_RECT unset{-12345, 12345, -23456, 23456};

TEST(RotationParameters, FloatsFromDoubleSineAndCosine) {
  for (const float angle : {0.0f, 0.05f, -0.05f, 0.3f, -1.2f, 2.5f}) {
    SCOPED_TRACE(angle);
    const parameters p = made_for(angle);
    const double a = -static_cast<double>(angle);
    const float sin_abs = stored(std::sin(std::fabs(a)));
    const float cos_abs = stored(std::cos(std::fabs(a)));
    EXPECT_EQ(bits(p.angle), bits(-angle));
    EXPECT_EQ(bits(p.cos_angle), bits(stored(std::cos(a))));
    EXPECT_EQ(bits(p.sin_angle), bits(stored(std::sin(a))));
    EXPECT_EQ(bits(p.cos_abs), bits(cos_abs));
    EXPECT_EQ(bits(p.sin_abs), bits(sin_abs));
    // Each float product rounded, then their difference (all in float).
    EXPECT_EQ(bits(p.det), bits(stored(stored(sin_abs * sin_abs) - stored(cos_abs * cos_abs))));
  }
}

TEST(RotationParameters, AngleZeroAndTheSignOfTheCallersAngle) {
  parameters p = made_for(0.0f);
  // The negated 0 is -0, and so is its sine; its magnitude is +0.
  EXPECT_TRUE(std::signbit(p.angle));
  EXPECT_EQ(bits(p.sin_angle), bits(-0.0f));
  EXPECT_EQ(bits(p.sin_abs), bits(0.0f));
  EXPECT_EQ(p.cos_angle, 1.0f);
  EXPECT_EQ(p.cos_abs, 1.0f);
  EXPECT_EQ(p.det, -1.0f); // 0 * 0 - 1 * 1
  // A second call on the same variable gives the angle back.
  get_sin_cos_parameter(&p.angle, &p.cos_angle, &p.sin_angle, &p.cos_abs, &p.sin_abs, &p.det);
  EXPECT_FALSE(std::signbit(p.angle));
  EXPECT_EQ(bits(p.angle), bits(0.0f));

  float angle = 0.05f;
  float c, s, ca, sa, det;
  get_sin_cos_parameter(&angle, &c, &s, &ca, &sa, &det);
  EXPECT_EQ(bits(angle), bits(-0.05f));
  get_sin_cos_parameter(&angle, &c, &s, &ca, &sa, &det);
  EXPECT_EQ(bits(angle), bits(0.05f));
}

TEST(RotationParameters, JustBelowQuarterTurnDetIsAFloatDifference) {
  // The float below pi/4 (0x3f490fda): sin_abs 0x3f3504f3 and cos_abs
  // 0x3f3504f4, one unit apart.  Their float squares differ by 1.5 * 2^-24
  // (0xb3c00000); the difference of the exact squares would round to
  // 0xb3b504f4 instead.
  const parameters p = made_for(std::bit_cast<float>(0x3f490fdau));
  EXPECT_EQ(bits(p.cos_angle), 0x3f3504f4u);
  EXPECT_EQ(bits(p.sin_angle), 0xbf3504f3u);
  EXPECT_EQ(bits(p.cos_abs), 0x3f3504f4u);
  EXPECT_EQ(bits(p.sin_abs), 0x3f3504f3u);
  EXPECT_EQ(bits(p.det), 0xb3c00000u);
  // At the float nearest pi/4 sine and cosine round to the same float.
  EXPECT_EQ(made_for(std::bit_cast<float>(0x3f490fdbu)).det, 0.0f);
}

TEST(ComponentRotation, WorkedExamples) {
  struct Case {
    float angle;
    SPAN_RECT image, want; // x0, x1, y0, y1
  };
  const Case cases[] = {
      // Centre (14, 4), half sizes 10 / 2 = 5.
      {0.0f, {10, 19, 0, 9}, {9, 19, -1, 9}},
      // Centre (119, 219), half sizes 40 / 2 = 20.
      {0.0f, {100, 139, 200, 239}, {99, 139, 199, 239}},
      // Upright size 38.14 (truncated 38, half 19); the centre (119, 219)
      // turns to (129, 212) at -0.05 and to (107, 224) at 0.05.
      {0.05f, {100, 139, 200, 239}, {110, 148, 193, 231}},
      {-0.05f, {100, 139, 200, 239}, {88, 126, 205, 243}},
      // The centre truncates toward zero: -13 / 2 = -6 and -9 / 2 = -4.
      {0.0f, {-11, -2, -9, 0}, {-11, -1, -9, 1}},
  };
  for (const Case &c : cases) {
    const SPAN_RECT got = rotated(c.angle, c.image, unset);
    EXPECT_TRUE(same(got, c.want)) << c.angle << ": " << text(got);
  }
}

TEST(ComponentRotation, NoResultOutsideIntegersLeavesTheComponent) {
  const float quarter = std::bit_cast<float>(0x3f490fdbu); // det 0
  const float below = std::bit_cast<float>(0x3f490fdau);   // det -1.5 * 2^-24
  constexpr float inf = std::numeric_limits<float>::infinity();
  constexpr int32_t most = std::numeric_limits<int32_t>::max();
  constexpr int32_t least = std::numeric_limits<int32_t>::min();
  struct Case {
    const char *what;
    float angle;
    SPAN_RECT image;
  };
  const Case cases[] = {
      // At the float nearest pi/4 sin_abs equals cos_abs: det is 0, and the
      // quotients 0 / 0 for a square, x / 0 for an oblong.
      {"pi/4, square", quarter, {0, 9, 0, 9}},
      {"pi/4, oblong", quarter, {0, 19, 0, 9}},
      {"-pi/4, oblong", -quarter, {0, 19, 0, 9}},
      // NaN parameters; the sine and cosine of an infinity are NaN.
      {"NaN", std::nanf(""), {0, 19, 0, 9}},
      {"infinity", inf, {0, 19, 0, 9}},
      {"minus infinity", -inf, {0, 19, 0, 9}},
      // (300 s - 10 c) / det = -2293568040: no 32-bit integer.
      {"upright width past 2^31", below, {0, 9, 0, 299}},
      // Each value fits, a turned bound does not: the centre turns to x
      // 1414213688 and the half width is 953017064 (w 10, h 251), 2367230752
      // in all.
      {"turned bound past 2^31", below, {1000000000, 1000000009, 1000000000, 1000000250}},
      {"x0 + x1 past 2^31", 0.0f, {2000000000, 2000000009, 0, 9}},
      {"y0 + y1 below -2^31", 0.0f, {0, 9, -2000000000, -1999999990}},
      {"width past 2^31", 0.0f, {least, most, 0, 9}},
      {"height past 2^31", 0.0f, {0, 9, -1, most}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const SPAN_RECT got = rotated(c.angle, c.image, unset);
    EXPECT_TRUE(same(got, unset)) << text(got);
  }
}

TEST(ComponentRotation, JustBelowQuarterTurnLargeResultsAreKept) {
  const float below = std::bit_cast<float>(0x3f490fdau);
  struct Case {
    SPAN_RECT image, want;
  };
  // With sin_abs s = 0x3f3504f3, cos_abs c = 0x3f3504f4, det -1.5 * 2^-24:
  // 20 by 10 gives (10 s - 20 c) / det = 79088566.7 (half 39544283) and
  // (20 s - 10 c) / det = -79088546.7 (half 39544273); the centre (9, 4)
  // turns to (9, -3).  10 by 251 gives the quotients -1906034128.7 and
  // 1906034302.7 (halves 953017064 and 953017151); the centre (4, 125)
  // turns to (91, 85).
  const Case cases[] = {
      {{0, 19, 0, 9}, {-39544274, 39544292, -39544276, 39544270}},
      {{0, 9, 0, 250}, {-953016973, 953017155, -953017066, 953017236}},
  };
  for (const Case &c : cases) {
    const SPAN_RECT got = rotated(below, c.image, unset);
    EXPECT_TRUE(same(got, c.want)) << text(got);
  }
}

// A page of two blocks built from records on the stack.  Components hang
// where the walk must look (sub-block word lists) and where it must not (a
// block's word list, a sub-block's word_list2), the latter far enough out
// that counting them would change a union.  Every rectangle starts at a
// marker of its own, so a field written that should not be shows.
class ComponentUnion : public ::testing::Test {
protected:
  void SetUp() override {
    // x and y ranges far apart, so that reading a SPAN_RECT as a BOX (or
    // storing one in the other order) changes every result.
    c1.layout_rect = {10, 20, 100, 130};
    c1.image_rect = {12, 22, 300, 340};
    c2.layout_rect = {15, 40, 90, 110};
    c2.image_rect = {14, 45, 290, 320};
    c1.next = &c2;
    w1.cpnt_list = &c1;
    w1.next = &w2; // w2: no components
    c3.layout_rect = {200, 230, 50, 60};
    c3.image_rect = {210, 240, 400, 410};
    w3.cpnt_list = &c3;
    far_out.layout_rect = {-900, 900, -900, 900};
    far_out.image_rect = {-900, 900, -900, 900};
    far_out2 = far_out;
    on_list2.cpnt_list = &far_out;
    on_block.cpnt_list = &far_out2;

    a1.word_list = &w1;
    a1.word_list2 = &on_list2;
    a1.next = &a2;
    a2.word_list = &w4; // w4: no components
    a2.word_list2 = &on_list2;
    a2.next = &a3;
    a3.word_list = &w3;
    block_a.subblock_list = &a1;
    block_a.word_list = &on_block;
    block_a.next = &block_b;
    b1.word_list = &w5; // w5: no components
    block_b.subblock_list = &b1;

    int marker = 1000;
    for (WORD_NODE *w : {&w1, &w2, &w3, &w4, &w5, &on_list2, &on_block}) {
      w->layout_rect = {marker, marker + 1, marker + 2, marker + 3};
      w->image_rect = {marker + 4, marker + 5, marker + 6, marker + 7};
      marker += 10;
    }
    for (SUBBLOCK_NODE *sb : {&a1, &a2, &a3, &b1}) {
      sb->layout_box = {-marker, -marker - 1, marker + 2, marker + 3};
      sb->image_box = {-marker - 4, -marker - 5, marker + 6, marker + 7};
      marker += 10;
    }
    for (BLOCK_NODE *b : {&block_a, &block_b}) {
      b->layout_box = {-marker, -marker - 1, marker + 2, marker + 3};
      b->image_box = {-marker - 4, -marker - 5, marker + 6, marker + 7};
      marker += 10;
    }
  }

  CPNT_NODE c1{}, c2{}, c3{}, far_out{}, far_out2{};
  WORD_NODE w1{}, w2{}, w3{}, w4{}, w5{}, on_list2{}, on_block{};
  SUBBLOCK_NODE a1{}, a2{}, a3{}, b1{};
  BLOCK_NODE block_a{}, block_b{};
};

TEST_F(ComponentUnion, WordsSubblocksAndBlocksFromTheirComponents) {
  const WORD_NODE unchanged_words[] = {w2, w4, w5, on_list2, on_block};
  const SUBBLOCK_NODE unchanged_a2 = a2, unchanged_b1 = b1;
  const BLOCK_NODE unchanged_b = block_b;

  EXPECT_EQ(update_geometric_information_by_component_list(&block_a), 1);

  // w1: x 10..40, y 90..130 in layout; x 12..45, y 290..340 in the image.
  EXPECT_TRUE(same(w1.layout_rect, SPAN_RECT{10, 40, 90, 130})) << text(w1.layout_rect);
  EXPECT_TRUE(same(w1.image_rect, SPAN_RECT{12, 45, 290, 340})) << text(w1.image_rect);
  EXPECT_TRUE(same(w3.layout_rect, c3.layout_rect)) << text(w3.layout_rect);
  EXPECT_TRUE(same(w3.image_rect, c3.image_rect)) << text(w3.image_rect);
  // a1 holds w1 alone (w2 has no components, on_list2 is not visited).
  EXPECT_TRUE(same(a1.layout_box, BOX{10, 90, 40, 130})) << text(a1.layout_box);
  EXPECT_TRUE(same(a1.image_box, BOX{12, 290, 45, 340})) << text(a1.image_box);
  EXPECT_TRUE(same(a3.layout_box, BOX{200, 50, 230, 60})) << text(a3.layout_box);
  EXPECT_TRUE(same(a3.image_box, BOX{210, 400, 240, 410})) << text(a3.image_box);
  // The block: a1 and a3 only, not a2's old boxes nor its own word list.
  EXPECT_TRUE(same(block_a.layout_box, BOX{10, 50, 230, 130})) << text(block_a.layout_box);
  EXPECT_TRUE(same(block_a.image_box, BOX{12, 290, 240, 410})) << text(block_a.image_box);

  // Nothing below: every rectangle as it was.
  const WORD_NODE *after[] = {&w2, &w4, &w5, &on_list2, &on_block};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(same(after[i]->layout_rect, unchanged_words[i].layout_rect));
    EXPECT_TRUE(same(after[i]->image_rect, unchanged_words[i].image_rect));
  }
  EXPECT_TRUE(same(a2.layout_box, unchanged_a2.layout_box));
  EXPECT_TRUE(same(a2.image_box, unchanged_a2.image_box));
  EXPECT_TRUE(same(b1.layout_box, unchanged_b1.layout_box));
  EXPECT_TRUE(same(b1.image_box, unchanged_b1.image_box));
  EXPECT_TRUE(same(block_b.layout_box, unchanged_b.layout_box));
  EXPECT_TRUE(same(block_b.image_box, unchanged_b.image_box));
  // The components themselves are read, not written.
  EXPECT_TRUE(same(c1.layout_rect, SPAN_RECT{10, 20, 100, 130}));
  EXPECT_TRUE(same(far_out.image_rect, SPAN_RECT{-900, 900, -900, 900}));
}

TEST_F(ComponentUnion, NullListAndOneComponentInTheSecondBlock) {
  EXPECT_EQ(update_geometric_information_by_component_list(nullptr), 1);
  // A component under the second block updates it through the list walk.
  w5.cpnt_list = &c3;
  EXPECT_EQ(update_geometric_information_by_component_list(&block_a), 1);
  EXPECT_TRUE(same(block_b.layout_box, BOX{200, 50, 230, 60})) << text(block_b.layout_box);
  EXPECT_TRUE(same(block_b.image_box, BOX{210, 400, 240, 410})) << text(block_b.image_box);
  EXPECT_TRUE(same(w5.image_rect, c3.image_rect)) << text(w5.image_rect);
}

} // namespace
