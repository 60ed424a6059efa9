// text_lines.cpp - segment_page, line_skew.

#include <algorithm>
#include <cmath>
#include <numeric>

#include "image/page_skew.hpp"
#include "image/text_lines.hpp"

namespace ocrutil::tool {
namespace {

// Components thicker across the lines than this many typical components
// (a rule, a frame) take no part in finding the bands; they join the band
// they overlap most.
constexpr int tall_component_medians = 3;
// Marks smaller than this share of a line, in bands thinner than half a
// line, lie between lines.
constexpr double mark_share = 0.3;

struct band {
  int v0, v1;
  int thickness() const { return v1 - v0 + 1; }
};

rect unite(rect a, const rect &b) {
  a.x0 = std::min(a.x0, b.x0), a.y0 = std::min(a.y0, b.y0);
  a.x1 = std::max(a.x1, b.x1), a.y1 = std::max(a.y1, b.y1);
  return a;
}

int median_of(std::vector<int> v) {
  if (v.empty())
    return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// How many boxes cover each position across the lines, from v_low.
std::vector<int> coverage(const std::vector<frame_box> &boxes, const std::vector<bool> &use,
                          int v_low, int v_high) {
  std::vector<int> diff(static_cast<std::size_t>(v_high - v_low + 2), 0);
  for (std::size_t i = 0; i < boxes.size(); ++i)
    if (use[i]) {
      ++diff[static_cast<std::size_t>(boxes[i].v0 - v_low)];
      --diff[static_cast<std::size_t>(boxes[i].v1 - v_low + 1)];
    }
  std::partial_sum(diff.begin(), diff.end(), diff.begin());
  return diff;
}

std::vector<band> bands_of(const std::vector<int> &cover, int v_low) {
  std::vector<band> bands;
  for (std::size_t p = 0; p + 1 < cover.size(); ++p) {
    if (cover[p] == 0)
      continue;
    const int v = static_cast<int>(p) + v_low;
    if (!bands.empty() && bands.back().v1 == v - 1)
      bands.back().v1 = v;
    else
      bands.push_back({v, v});
  }
  return bands;
}

// The typical band's thickness, each band weighted by its components.
int typical_thickness(const std::vector<band> &bands, const std::vector<frame_box> &boxes,
                      const std::vector<bool> &use) {
  std::vector<std::pair<int, int>> weighted; // thickness, components
  for (const band &b : bands)
    weighted.push_back({b.thickness(), 0});
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    if (!use[i])
      continue;
    const int middle = (boxes[i].v0 + boxes[i].v1) / 2;
    for (std::size_t k = 0; k < bands.size(); ++k)
      if (middle >= bands[k].v0 && middle <= bands[k].v1) {
        ++weighted[k].second;
        break;
      }
  }
  std::sort(weighted.begin(), weighted.end());
  int total = 0;
  for (const auto &w : weighted)
    total += w.second;
  int seen = 0;
  for (const auto &w : weighted) {
    seen += w.second;
    if (2 * seen >= total && w.second > 0)
      return w.first;
  }
  return weighted.empty() ? 0 : weighted.back().first;
}

// Neighbouring bands that make one line together are joined.
int join_fragments(std::vector<band> &bands, int line) {
  int joined = 0;
  for (bool changed = true; changed;) {
    changed = false;
    for (std::size_t k = 0; k + 1 < bands.size(); ++k) {
      const band u{bands[k].v0, bands[k + 1].v1};
      const bool thin = std::min(bands[k].thickness(), bands[k + 1].thickness()) * 4 < line * 3;
      if (thin && u.thickness() <= joined_line_thickness * line) {
        bands[k] = u;
        bands.erase(bands.begin() + static_cast<std::ptrdiff_t>(k) + 1);
        ++joined;
        changed = true;
        break;
      }
    }
  }
  return joined;
}

// A band thick enough to hold two lines is split where it is thinnest.
int split_thick(std::vector<band> &bands, const std::vector<int> &cover, int v_low, int line) {
  int split = 0;
  for (std::size_t k = 0; k < bands.size(); ++k) {
    const band b = bands[k];
    if (line <= 0 || b.thickness() <= split_line_thickness * line)
      continue;
    int best = -1, least = 0;
    const int middle = (b.v0 + b.v1) / 2;
    for (int v = b.v0 + line / 2; v <= b.v1 - line / 2; ++v) {
      const int c = cover[static_cast<std::size_t>(v - v_low)];
      if (best < 0 || c < least || (c == least && std::abs(v - middle) < std::abs(best - middle)))
        best = v, least = c;
    }
    if (best < 0)
      continue;
    bands[k] = {b.v0, best};
    bands.insert(bands.begin() + static_cast<std::ptrdiff_t>(k) + 1, band{best + 1, b.v1});
    ++split;
    --k; // the first half may hold two lines still
  }
  return split;
}

// The band a box belongs to: the one that holds its middle, else the
// nearest.
std::size_t band_of(const std::vector<band> &bands, const frame_box &box) {
  const int middle = (box.v0 + box.v1) / 2;
  std::size_t best = 0;
  int distance = -1;
  for (std::size_t k = 0; k < bands.size(); ++k) {
    const int d = middle < bands[k].v0   ? bands[k].v0 - middle
                  : middle > bands[k].v1 ? middle - bands[k].v1
                                         : 0;
    if (distance < 0 || d < distance)
      best = k, distance = d;
  }
  return best;
}

// Two components of one piece: one above the other along the line (the
// strokes of 二, an i and its dot), or one within the other's stretch of
// the line (the rings of a %, the dots inside 心).  Side by side across
// the line with only a little overlap (a dot of 小 beside a stroke of the
// next character) they are not.
bool stand_over_one_another(const frame_box &a, const frame_box &b) {
  const int overlap = std::min(a.u1, b.u1) - std::max(a.u0, b.u0) + 1;
  if (overlap <= 0)
    return false;
  const frame_box &narrow = a.along() <= b.along() ? a : b;
  const frame_box &wide = a.along() <= b.along() ? b : a;
  if (narrow.u0 >= wide.u0 && narrow.u1 <= wide.u1)
    return true;
  const int across = std::min(a.v1, b.v1) - std::max(a.v0, b.v0) + 1;
  const bool stacked = across <= piece_overlap_share * std::min(a.across(), b.across());
  const int middle = (narrow.u0 + narrow.u1) / 2;
  return stacked && (overlap >= piece_overlap_share * narrow.along() ||
                     (middle >= wide.u0 && middle <= wide.u1));
}

} // namespace

page_layout segment_page(const bitmap &image, const std::vector<rect> &components,
                         const direction_decision &decision) {
  page_layout page;
  page.direction = decision.direction;
  page.skew = decision.skew;
  page.components = drop_specks(image, components, page.specks);
  const std::vector<rect> &kept = page.components;
  if (kept.empty())
    return page;
  const line_frame frame = page.frame();
  std::vector<frame_box> boxes;
  boxes.reserve(kept.size());
  int v_low = 0, v_high = 0;
  std::vector<int> thicknesses;
  for (const rect &c : kept) {
    boxes.push_back(frame.of_image(c));
    thicknesses.push_back(boxes.back().across());
  }
  v_low = boxes.front().v0, v_high = boxes.front().v1;
  for (const frame_box &b : boxes)
    v_low = std::min(v_low, b.v0), v_high = std::max(v_high, b.v1);
  const int tall = std::max(median_of(thicknesses), 1) * tall_component_medians;
  std::vector<bool> use(boxes.size());
  for (std::size_t i = 0; i < boxes.size(); ++i)
    use[i] = boxes[i].across() <= tall;
  if (std::none_of(use.begin(), use.end(), [](bool u) { return u; }))
    std::fill(use.begin(), use.end(), true);

  const std::vector<int> cover = coverage(boxes, use, v_low, v_high);
  std::vector<band> bands = bands_of(cover, v_low);
  const int line = typical_thickness(bands, boxes, use);
  page.line_thickness = line;
  page.joined_bands = join_fragments(bands, line);
  page.split_bands = split_thick(bands, cover, v_low, line);

  // Components into bands; bands of dirt aside.
  std::vector<std::vector<std::size_t>> members(bands.size());
  for (std::size_t i = 0; i < boxes.size(); ++i)
    members[band_of(bands, boxes[i])].push_back(i);
  for (std::size_t k = 0; k < bands.size(); ++k) {
    std::vector<std::size_t> &m = members[k];
    if (m.empty())
      continue;
    const bool dirt =
        bands[k].thickness() * 2 < line && std::all_of(m.begin(), m.end(), [&](std::size_t i) {
          return std::max(boxes[i].along(), boxes[i].across()) < mark_share * line;
        });
    if (dirt) {
      for (std::size_t i : m)
        page.set_aside.push_back(kept[i]);
      continue;
    }
    std::sort(m.begin(), m.end(), [&](std::size_t a, std::size_t b) {
      return boxes[a].u0 < boxes[b].u0 || (boxes[a].u0 == boxes[b].u0 && boxes[a].u1 < boxes[b].u1);
    });
    text_line l;
    frame_box extent;
    l.box = kept[m.front()];
    std::vector<std::size_t> members_of_piece;
    std::vector<rect> parts;
    rect piece_image{};
    auto close_piece = [&] {
      if (parts.empty())
        return;
      l.chars.push_back(piece_image);
      l.char_components.push_back(std::move(parts));
      parts.clear();
    };
    for (std::size_t i : m) {
      l.box = unite(l.box, kept[i]);
      extent = unite(extent, boxes[i]);
      const bool joins =
          std::any_of(members_of_piece.begin(), members_of_piece.end(),
                      [&](std::size_t j) { return stand_over_one_another(boxes[j], boxes[i]); });
      if (!parts.empty() && joins) {
        members_of_piece.push_back(i);
        piece_image = unite(piece_image, kept[i]);
        parts.push_back(kept[i]);
        continue;
      }
      close_piece();
      members_of_piece = {i};
      piece_image = kept[i];
      parts.push_back(kept[i]);
    }
    close_piece();
    l.height = extent.across();
    page.lines.push_back(std::move(l));
  }
  page.nominal_size = line * 4 / 5;
  return page;
}

float line_skew(const page_layout &layout) {
  const line_frame frame = layout.frame();
  double suv = 0, suu = 0;
  int fitted = 0;
  for (const text_line &l : layout.lines) {
    // The full-size pieces: their middles keep to the line (marks and
    // Latin letters sit anywhere across it).
    std::vector<frame_box> full;
    for (const rect &c : l.chars) {
      const frame_box b = frame.of_image(c);
      if (b.across() * 5 >= l.height * 4 && b.along() * 5 >= l.height * 4 &&
          b.along() * 5 <= l.height * 6)
        full.push_back(b);
    }
    if (full.size() < 3)
      continue;
    double mu = 0, mv = 0;
    for (const frame_box &b : full)
      mu += (b.u0 + b.u1) / 2.0, mv += (b.v0 + b.v1) / 2.0;
    mu /= static_cast<double>(full.size()), mv /= static_cast<double>(full.size());
    for (const frame_box &b : full) {
      const double du = (b.u0 + b.u1) / 2.0 - mu, dv = (b.v0 + b.v1) / 2.0 - mv;
      suv += du * dv, suu += du * du;
    }
    fitted += static_cast<int>(full.size());
  }
  if (suu <= 0 || fitted < least_fitted_pieces)
    return static_cast<float>(layout.skew);
  // In the frame a line's slope is what the skew left over, the same way
  // round in both directions (line_frame.hpp).
  return static_cast<float>(layout.skew + std::atan(suv / suu));
}

} // namespace ocrutil::tool
