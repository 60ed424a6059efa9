// page_skew.cpp - is_speck, drop_specks, estimate_skew.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "image/page_skew.hpp"

namespace ocrutil::tool {
namespace {

constexpr double radians_per_degree = std::numbers::pi / 180;

// Boxes larger than this many times the median box (rules, frames,
// pictures) would outweigh the text and are left out of the profile.
constexpr int largest_box_medians = 6;

struct profile_box {
  double cx, cy; // centre
  double half;   // half its extent across the lines
  double along;  // its extent along them: its weight
};

// The sum of squares of the boxes' profile across the lines, turned back by
// angle; scratch keeps its storage from one angle to the next.
double concentration(const std::vector<profile_box> &boxes, double angle, bool vertical,
                     std::vector<double> &scratch) {
  const double c = std::cos(angle), s = std::sin(angle);
  double lowest = 1e300, highest = -1e300;
  auto across = [&](const profile_box &b) {
    return vertical ? b.cx * c + b.cy * s : b.cy * c - b.cx * s;
  };
  for (const profile_box &b : boxes) {
    const double m = across(b);
    lowest = std::min(lowest, m - b.half);
    highest = std::max(highest, m + b.half);
  }
  const auto size = static_cast<std::size_t>(highest - lowest) + 3;
  scratch.assign(size, 0.0);
  for (const profile_box &b : boxes) {
    const double m = across(b) - lowest;
    const auto first = static_cast<std::size_t>(m - b.half);
    const auto last = static_cast<std::size_t>(m + b.half) + 1;
    scratch[first] += b.along;
    scratch[last] -= b.along;
  }
  double running = 0, sum = 0;
  for (double d : scratch) {
    running += d;
    sum += running * running;
  }
  return sum;
}

} // namespace

bool is_speck(const bitmap &image, const rect &r) {
  if (r.x1 - r.x0 > 1 || r.y1 - r.y0 > 1)
    return false;
  int ink = 0;
  for (int y = r.y0; y <= r.y1; ++y)
    for (int x = r.x0; x <= r.x1; ++x)
      ink += image.ink(x, y);
  return ink <= speck_pixels;
}

std::vector<rect> drop_specks(const bitmap &image, const std::vector<rect> &components,
                              int &specks) {
  std::vector<rect> kept;
  kept.reserve(components.size());
  specks = 0;
  for (const rect &r : components) {
    if (is_speck(image, r))
      ++specks;
    else
      kept.push_back(r);
  }
  return kept;
}

double estimate_skew(const std::vector<rect> &components, text_direction direction) {
  if (components.size() < 2)
    return 0;
  const bool vertical = direction == text_direction::vertical;
  std::vector<int> sizes;
  sizes.reserve(components.size());
  for (const rect &r : components)
    sizes.push_back(std::max(r.x1 - r.x0, r.y1 - r.y0) + 1);
  std::nth_element(sizes.begin(), sizes.begin() + static_cast<std::ptrdiff_t>(sizes.size() / 2),
                   sizes.end());
  const int largest = sizes[sizes.size() / 2] * largest_box_medians;
  std::vector<profile_box> boxes, large;
  double kept_weight = 0, large_weight = 0;
  for (const rect &r : components) {
    const double w = r.x1 - r.x0 + 1, h = r.y1 - r.y0 + 1;
    const profile_box b{(r.x0 + r.x1) / 2.0, (r.y0 + r.y1) / 2.0, (vertical ? w : h) / 2,
                        vertical ? h : w};
    if (w > largest || h > largest)
      large.push_back(b), large_weight += b.along;
    else
      boxes.push_back(b), kept_weight += b.along;
  }
  // Where the large boxes are most of the page (lines whose characters
  // all touch: one component a line) they are its lines.
  if (large_weight > kept_weight)
    boxes.insert(boxes.end(), large.begin(), large.end());
  if (boxes.size() < 2)
    return 0;

  std::vector<double> scratch;
  double best = 0, best_score = concentration(boxes, 0, vertical, scratch);
  auto search = [&](double from, double to, double step) {
    const double centre = best;
    for (double d = from; d <= to + step / 2; d += step) {
      const double angle = centre + d * radians_per_degree;
      const double score = concentration(boxes, angle, vertical, scratch);
      // Ties keep the angle nearer the upright page.
      if (score > best_score || (score == best_score && std::fabs(angle) < std::fabs(best)))
        best = angle, best_score = score;
    }
  };
  search(-max_skew_degrees, max_skew_degrees, 0.25);
  search(-0.25, 0.25, 0.025);
  search(-0.025, 0.025, 0.005);
  return best;
}

} // namespace ocrutil::tool
