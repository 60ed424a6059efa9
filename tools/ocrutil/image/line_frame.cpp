// line_frame.cpp - turn_back, line_frame::of_layout.

#include <cmath>

#include "image/line_frame.hpp"

namespace ocrutil::tool {

rect turn_back(const rect &image, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  const double ca = std::cos(std::fabs(angle)), sa = std::sin(std::fabs(angle));
  const double det = sa * sa - ca * ca;
  const double w = image.x1 - image.x0 + 1, h = image.y1 - image.y0 + 1;
  const int cx = (image.x0 + image.x1) / 2, cy = (image.y0 + image.y1) / 2;
  // The upright box whose bounding box at the angle is w by h; a thin
  // stroke can give a negative size, which is read as its magnitude.
  const int hw = std::abs(static_cast<int>((h * sa - w * ca) / det) / 2);
  const int hh = std::abs(static_cast<int>((w * sa - h * ca) / det) / 2);
  const int rx = static_cast<int>(cx * c + cy * s);
  const int ry = static_cast<int>(cy * c - cx * s);
  return {rx - hw, ry - hh, rx + hw, ry + hh};
}

frame_box line_frame::of_layout(const rect &r) const {
  if (vertical())
    return {r.y0, r.y1, -r.x1, -r.x0};
  return {r.x0, r.x1, r.y0, r.y1};
}

} // namespace ocrutil::tool
