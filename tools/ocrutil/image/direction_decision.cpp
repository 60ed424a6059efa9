// direction_decision.cpp - decide_direction: each reading's skew, the page
// sheared square for it, img_profile across its lines, and the choice.
//
// Shearing stands in for turning: for the small angles of a skew, moving
// each column of bytes up or down by its offset (rows reading) or each row
// sideways by its offset (columns reading) puts every line square to the
// profile within a pixel or so, at the cost of a copy of the page.  A page
// whose profile would pass the 8190 positions img_profile takes is shrunk
// first (a pixel of the shrunk page is ink where any of its block is).

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "image/direction_decision.hpp"
#include "image/image_bank.hpp"
#include "image/page_skew.hpp"

namespace ocrutil::tool {
namespace {

// img_profile's last position (its profile's size is a 16-bit byte count).
constexpr int most_profile_positions = 8190;

struct sheared_page {
  bitmap page;
  int scale = 1;
  double slope = 0;
  int offset = 0;
  bool rows = true;
  // Where a point of the image lands across the lines of the sheared page.
  int across(double x, double y) const {
    if (rows) {
      const double xb = std::floor(x / 8) * 8 + 4;
      return (static_cast<int>(y) - static_cast<int>(std::lround(xb * slope)) + offset) / scale;
    }
    return (static_cast<int>(x) + static_cast<int>(std::lround(y * slope)) + offset) / scale;
  }
};

// The image with its specks cleared, sheared so that lines of the reading
// (rows: lines across, deskewed by angle) stand square.
sheared_page shear(const bitmap &image, double angle, bool rows) {
  sheared_page s;
  s.rows = rows;
  s.slope = std::tan(angle);
  if (rows) {
    // Column of bytes b moves up by round(x * slope), x its middle pixel.
    long lo = 0, hi = 0;
    for (int b = 0; b < image.stride; ++b) {
      const long shift = std::lround((8.0 * b + 4) * s.slope);
      lo = std::min(lo, shift), hi = std::max(hi, shift);
    }
    s.offset = static_cast<int>(hi);
    s.page = bitmap(image.width, image.height + static_cast<int>(hi - lo));
    for (int b = 0; b < image.stride; ++b) {
      const int shift = static_cast<int>(hi - std::lround((8.0 * b + 4) * s.slope));
      for (int y = 0; y < image.height; ++y)
        s.page.row(y + shift)[b] = image.row(y)[b];
    }
  } else {
    // Row y moves right by round(y * slope).
    long lo = 0, hi = 0;
    for (int y = 0; y < image.height; ++y) {
      const long shift = std::lround(y * s.slope);
      lo = std::min(lo, shift), hi = std::max(hi, shift);
    }
    s.offset = static_cast<int>(-lo);
    s.page = bitmap(image.width + static_cast<int>(hi - lo), image.height);
    for (int y = 0; y < image.height; ++y) {
      const int shift = static_cast<int>(std::lround(y * s.slope) - lo);
      const int bytes = shift / 8, bits = shift % 8;
      const unsigned char *in = image.row(y);
      unsigned char *out = s.page.row(y);
      for (int b = 0; b < image.stride; ++b) {
        if (in[b] == 0)
          continue;
        out[b + bytes] = static_cast<unsigned char>(out[b + bytes] | (in[b] >> bits));
        if (bits != 0 && b + bytes + 1 < s.page.stride)
          out[b + bytes + 1] =
              static_cast<unsigned char>(out[b + bytes + 1] | (in[b] << (8 - bits)));
      }
    }
  }
  const int positions = rows ? s.page.height : s.page.width;
  s.scale = (positions + most_profile_positions - 1) / most_profile_positions;
  if (s.scale > 1) {
    bitmap small((s.page.width + s.scale - 1) / s.scale, (s.page.height + s.scale - 1) / s.scale);
    for (int y = 0; y < s.page.height; ++y)
      for (int x = 0; x < s.page.width; ++x)
        if (s.page.ink(x, y))
          small.set_ink(x / s.scale, y / s.scale);
    s.page = std::move(small);
  }
  return s;
}

// Ink of each row (rows) or each column of a page.
std::vector<int> ink_profile(const bitmap &page, bool rows) {
  std::vector<int> ink(static_cast<std::size_t>(rows ? page.height : page.width), 0);
  for (int y = 0; y < page.height; ++y) {
    const unsigned char *row = page.row(y);
    for (int b = 0; b < page.stride; ++b) {
      const unsigned char v = row[b];
      if (v == 0)
        continue;
      if (rows) {
        ink[static_cast<std::size_t>(y)] += std::popcount(v);
        continue;
      }
      for (int bit = 0; bit < 8; ++bit)
        if ((v >> (7 - bit)) & 1)
          ++ink[static_cast<std::size_t>(8 * b + bit)];
    }
  }
  return ink;
}

int median(std::vector<int> v) {
  if (v.empty())
    return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

axis_figures measure_axis(const bitmap &clean, const std::vector<rect> &components, double angle,
                          bool rows, const profile_service &profile) {
  axis_figures a;
  a.skew = angle;
  a.threshold = direction_profile_threshold;
  const sheared_page s = shear(clean, angle, rows);
  a.scale = s.scale;
  const BOX whole{0, 0, s.page.width - 1, s.page.height - 1};
  cut_arrays cuts;
  a.profile_result =
      profile(s.page, whole, rows ? horizontal_code : vertical_code, &cuts.list, a.threshold);
  a.measured = true;
  std::vector<int> cut_at;
  for (int k = 0; a.profile_result == 1 && k < cuts.list.cut_count; ++k)
    cut_at.push_back(cuts.list.cut_pos[k]);
  std::sort(cut_at.begin(), cut_at.end());

  // The runs: in each stretch between two cuts, the unbroken ink round its
  // peak (the faint tail of a stroke past a cut belongs to no run).
  const std::vector<int> ink = ink_profile(s.page, rows);
  struct run {
    int first, last, components;
  };
  std::vector<run> runs;
  std::vector<int> run_of(cut_at.size() + 1, -1);
  int from = 0;
  for (std::size_t k = 0; k <= cut_at.size(); ++k) {
    const int to = k < cut_at.size() ? cut_at[k] : static_cast<int>(ink.size()) - 1;
    const int end = std::min(to, static_cast<int>(ink.size()) - 1);
    int peak = -1;
    for (int p = std::max(from, 0); p <= end; ++p)
      if (ink[static_cast<std::size_t>(p)] > 0 &&
          (peak < 0 || ink[static_cast<std::size_t>(p)] > ink[static_cast<std::size_t>(peak)]))
        peak = p;
    int first = peak, last = peak;
    while (first > std::max(from, 0) && ink[static_cast<std::size_t>(first - 1)] > 0)
      --first;
    while (last >= 0 && last < end && ink[static_cast<std::size_t>(last + 1)] > 0)
      ++last;
    if (peak >= 0) {
      run_of[k] = static_cast<int>(runs.size());
      runs.push_back({first, last, 0});
    }
    from = to + 1;
  }
  for (const rect &c : components) {
    const int at = s.across((c.x0 + c.x1) / 2.0, (c.y0 + c.y1) / 2.0);
    const auto k = static_cast<std::size_t>(std::upper_bound(cut_at.begin(), cut_at.end(), at - 1) -
                                            cut_at.begin());
    if (run_of[k] >= 0)
      ++runs[static_cast<std::size_t>(run_of[k])].components;
  }
  std::vector<int> thickness, gaps;
  int held = 0;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    thickness.push_back((runs[i].last - runs[i].first + 1) * s.scale);
    held += runs[i].components;
    if (i > 0)
      gaps.push_back((runs[i].first - runs[i - 1].last - 1) * s.scale);
  }
  a.runs = static_cast<int>(runs.size());
  a.median_run = median(thickness);
  a.median_gap = median(gaps);
  a.components_per_run = runs.empty() ? 0 : static_cast<double>(held) / a.runs;
  a.shows_lines = a.runs >= 2 && a.components_per_run >= components_per_line;
  if (a.shows_lines && a.median_run > 0)
    a.gap_ratio = static_cast<double>(a.median_gap) / a.median_run;
  return a;
}

} // namespace

direction_decision decide_direction(const bitmap &image, const std::vector<rect> &components,
                                    direction_choice asked, const profile_service &profile) {
  direction_decision d;
  d.asked = asked;
  // The page without its specks, and the components that are not specks.
  bitmap clean = image;
  std::vector<rect> kept;
  for (const rect &c : components) {
    if (!is_speck(image, c)) {
      kept.push_back(c);
      continue;
    }
    ++d.specks;
    for (int y = c.y0; y <= c.y1; ++y)
      for (int x = c.x0; x <= c.x1; ++x)
        clean.row(y)[x >> 3] =
            static_cast<unsigned char>(clean.row(y)[x >> 3] & ~(0x80u >> (x & 7)));
  }
  for (const rect &c : kept) {
    if (d.ink.x1 < d.ink.x0) {
      d.ink = c;
      continue;
    }
    d.ink = {std::min(d.ink.x0, c.x0), std::min(d.ink.y0, c.y0), std::max(d.ink.x1, c.x1),
             std::max(d.ink.y1, c.y1)};
  }

  if (asked != direction_choice::automatic) {
    d.why = direction_decision::basis::asked;
    d.direction =
        asked == direction_choice::vertical ? text_direction::vertical : text_direction::horizontal;
    d.skew = estimate_skew(kept, d.direction);
    return d;
  }
  if (kept.empty()) {
    d.why = direction_decision::basis::no_ink;
    return d;
  }
  d.rows =
      measure_axis(clean, kept, estimate_skew(kept, text_direction::horizontal), true, profile);
  d.columns =
      measure_axis(clean, kept, estimate_skew(kept, text_direction::vertical), false, profile);
  bool vertical = false;
  if (d.rows.shows_lines && d.columns.shows_lines) {
    d.why = direction_decision::basis::line_gaps;
    vertical = d.columns.gap_ratio > d.rows.gap_ratio;
  } else if (d.rows.shows_lines || d.columns.shows_lines) {
    d.why = direction_decision::basis::only_lines;
    vertical = d.columns.shows_lines;
  } else {
    d.why = direction_decision::basis::shape;
    vertical = d.ink.y1 - d.ink.y0 > d.ink.x1 - d.ink.x0;
  }
  d.direction = vertical ? text_direction::vertical : text_direction::horizontal;
  d.skew = vertical ? d.columns.skew : d.rows.skew;
  return d;
}

} // namespace ocrutil::tool
