// geometry.cpp - layout rectangles of components from their image
// rectangles, and the rectangles of words, sub-blocks and blocks from
// their components.
//
// The layout frame is the image frame turned back by the page's skew.  A
// component's image rectangle is the bounding box of an upright rectangle
// seen at that angle; solving the two bounding-box equations for the
// upright width and height gives the half sizes, and the centre is turned
// like a point.  Angles of magnitude pi/4 make the system singular (det 0);
// near it the half sizes grow without bound.  A component whose rectangle
// has no 32-bit result (det 0, a value that is not finite, a quotient or a
// sum past the 32-bit range) keeps its layout_rect: converting such a
// value would be undefined.
//
// Every step rounds as IEEE arithmetic says: the five parameters are
// floats, the products and quotients doubles, each operation rounded to
// its type.  This file is compiled without fused multiply-add (a fused
// det keeps the exact squares, and at the float nearest pi/4 is not 0),
// and 32-bit x86 builds compile it for SSE2 arithmetic so that the x87's
// wider registers give no different result.
//
//   get_sin_cos_parameter                           the five parameters of
//                                                   an angle
//   rotate_single_component                         a component's
//                                                   layout_rect
//   update_geometric_information_by_component_list  words, sub-blocks and
//                                                   blocks from their
//                                                   components

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "layout/boxes.hpp"
#include "ocrutil/layout.h"

namespace ocrutil {
namespace {

#if (defined(__i386__) || defined(_M_IX86)) && !defined(__SSE2_MATH__)
#error "geometry.cpp needs SSE2 arithmetic on 32-bit x86 (-msse2 -mfpmath=sse)"
#endif

using std::int32_t;
using std::int64_t;

constexpr int64_t int32_low = std::numeric_limits<int32_t>::min();
constexpr int64_t int32_high = std::numeric_limits<int32_t>::max();

// An integer step computed in 64 bits, or nothing when it leaves the
// 32-bit range the rectangle fields hold.
std::optional<int32_t> narrowed(int64_t value) {
  if (value < int32_low || value > int32_high)
    return std::nullopt;
  return static_cast<int32_t>(value);
}

// Conversion toward zero, or nothing when the value is not finite or its
// truncation is no 32-bit integer (such a conversion is undefined).  The
// bounds are exact doubles: every value strictly between them truncates
// into the range.
constexpr double convertible_low = -2147483649.0;
constexpr double convertible_high = 2147483648.0;

std::optional<int32_t> truncated(double value) {
  if (!(value > convertible_low && value < convertible_high)) // NaN fails both
    return std::nullopt;
  return static_cast<int32_t>(value);
}

// Half of a truncated quotient, halved as an integer, without its sign.
int32_t half_size(int32_t quotient) {
  const int32_t half = quotient / 2; // |INT32_MIN / 2| fits
  return half < 0 ? -half : half;
}

// The two rectangles of one accumulation level (a word, a sub-block or a
// block), and whether any component lay below it.
struct box_pair {
  BOX layout = empty_box;
  BOX image = empty_box;
  bool filled = false;

  void widen(const BOX &layout_part, const BOX &image_part) {
    widen_box(layout, layout_part);
    widen_box(image, image_part);
    filled = true;
  }
};

// The union of the word's components; the word keeps its rectangles when it
// has none.
box_pair update_word(WORD_NODE &word) {
  box_pair boxes;
  for (const CPNT_NODE *c = word.cpnt_list; c != nullptr; c = c->next)
    boxes.widen(box_of_rect(c->layout_rect), box_of_rect(c->image_rect));
  if (boxes.filled) {
    word.layout_rect = rect_of_box(boxes.layout);
    word.image_rect = rect_of_box(boxes.image);
  }
  return boxes;
}

// Only word_list: word_list2 holds words of another kind and is left alone.
box_pair update_subblock(SUBBLOCK_NODE &subblock) {
  box_pair boxes;
  for (WORD_NODE *w = subblock.word_list; w != nullptr; w = w->next) {
    const box_pair word = update_word(*w);
    if (word.filled)
      boxes.widen(word.layout, word.image);
  }
  if (boxes.filled) {
    subblock.layout_box = boxes.layout;
    subblock.image_box = boxes.image;
  }
  return boxes;
}

void update_block(BLOCK_NODE &block) {
  box_pair boxes;
  for (SUBBLOCK_NODE *sb = block.subblock_list; sb != nullptr; sb = sb->next) {
    const box_pair subblock = update_subblock(*sb);
    if (subblock.filled)
      boxes.widen(subblock.layout, subblock.image);
  }
  if (boxes.filled) {
    block.layout_box = boxes.layout;
    block.image_box = boxes.image;
  }
}

struct rotation {
  float cos_angle, sin_angle, cos_abs, sin_abs, det;
};

// The layout rectangle of an image rectangle, or nothing when a step has
// no 32-bit result: det 0, a non-finite parameter, or coordinates so far
// out that a sum or a turned bound overflows.
std::optional<SPAN_RECT> rotated_rect(const SPAN_RECT &image, const rotation &r) {
  const int64_t x0 = image.x0, x1 = image.x1, y0 = image.y0, y1 = image.y1;
  const auto x_sum = narrowed(x0 + x1);
  const auto y_sum = narrowed(y0 + y1);
  const auto width = narrowed(x1 - x0 + 1);
  const auto height = narrowed(y1 - y0 + 1);
  if (!x_sum || !y_sum || !width || !height || r.det == 0.0f)
    return std::nullopt;
  const int32_t cx = *x_sum / 2; // toward zero, negative centres too
  const int32_t cy = *y_sum / 2;
  const float w = static_cast<float>(*width);
  const float h = static_cast<float>(*height);

  const double cos_angle = r.cos_angle, sin_angle = r.sin_angle;
  const double cos_abs = r.cos_abs, sin_abs = r.sin_abs, det = r.det;
  const auto upright_width = truncated((h * sin_abs - w * cos_abs) / det);
  const auto upright_height = truncated((w * sin_abs - h * cos_abs) / det);
  const auto rx = truncated(cx * cos_angle - cy * sin_angle);
  const auto ry = truncated(cy * cos_angle + cx * sin_angle);
  if (!upright_width || !upright_height || !rx || !ry)
    return std::nullopt;
  const int64_t hw = half_size(*upright_width);
  const int64_t hh = half_size(*upright_height);

  const auto left = narrowed(*rx - hw);
  const auto right = narrowed(*rx + hw);
  const auto top = narrowed(*ry - hh);
  const auto bottom = narrowed(*ry + hh);
  if (!left || !right || !top || !bottom)
    return std::nullopt;
  return SPAN_RECT{*left, *right, *top, *bottom};
}

} // namespace
} // namespace ocrutil

extern "C" int get_sin_cos_parameter(float *angle, float *cos_angle, float *sin_angle,
                                     float *cos_abs, float *sin_abs, float *det) noexcept {
  *angle = -*angle;
  const double a = *angle;
  *cos_angle = static_cast<float>(std::cos(a));
  *sin_angle = static_cast<float>(std::sin(a));
  *cos_abs = static_cast<float>(std::cos(std::fabs(a)));
  *sin_abs = static_cast<float>(std::sin(std::fabs(a)));
  // Single precision throughout, from the stored values.
  *det = *sin_abs * *sin_abs - *cos_abs * *cos_abs;
  return 0;
}

extern "C" int rotate_single_component(CPNT_NODE *cpnt, const float *cos_angle,
                                       const float *sin_angle, const float *cos_abs,
                                       const float *sin_abs, const float *det) noexcept {
  const ocrutil::rotation r{*cos_angle, *sin_angle, *cos_abs, *sin_abs, *det};
  if (const auto layout = ocrutil::rotated_rect(cpnt->image_rect, r))
    cpnt->layout_rect = *layout;
  return 0;
}

extern "C" int update_geometric_information_by_component_list(BLOCK_NODE *block_list) noexcept {
  for (BLOCK_NODE *b = block_list; b != nullptr; b = b->next)
    ocrutil::update_block(*b);
  return 1;
}
