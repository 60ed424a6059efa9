// raster.cpp - skew_map, rasterise and its steps: compose, turn, scan or
// threshold, give stray ink its owner, noise, ink boxes, packing.

#include "raster.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <unordered_map>
#include <utility>

#include "failure.hpp"

namespace ocrutil::render {
namespace {

// A pixel's owner: 0 no character, k + 1 character k, with the flag set
// when a second character's glyph also inks the pixel (where a touching
// pair overlaps); the second is kept aside, in grey_page::shared.
using owner_t = std::uint16_t;
constexpr owner_t shared_flag = 0x8000;
constexpr std::size_t most_characters = shared_flag - 2;
// The largest page, in pixels, that the renderer takes: an A4 page at 600
// dpi is 35 million; a few bytes a pixel keep this under half a gigabyte.
constexpr double most_pixels = 64e6;

// The scanner's marks: each drawn from its seed within these bounds.
// Blur, as a Gaussian's sigma in pixels at 300 dpi (a desktop scanner's
// optics smear from under half a pixel to nearly one).
constexpr double blur_least = 0.4, blur_most = 0.9;
// Paper brightness (1 white) at its brightest, and how much darker its
// shading gets across the page; grain, per pixel, either way.
constexpr double paper_least = 0.92, paper_most = 0.98;
constexpr double shade_least = 0.05, shade_most = 0.16;
constexpr double grain = 0.035;
// Ink: how much light full coverage takes away, and how much that varies
// across the page.
constexpr double ink_least = 0.78, ink_most = 0.92, ink_variation = 0.12;
// The threshold the page is binarised at again, given as the coverage it
// cuts at on paper and ink of middling brightness: below one half strokes
// come out bolder, above it lighter; the paper's shading and the ink's
// unevenness move the cut across the page.
constexpr double cut_least = 0.35, cut_most = 0.55;
// Waves of the paper's and the ink's unevenness: so many a page, of so
// many cycles across it.
constexpr int waves = 3;
constexpr double cycles_least = 0.3, cycles_most = 1.6;

double uniform(std::mt19937_64 &random) {
  return static_cast<double>(random() >> 11) * 0x1p-53; // [0, 1), from the raw sequence
}
double between(std::mt19937_64 &random, double least, double most) {
  return least + (most - least) * uniform(random);
}

struct grey_page {
  int width = 0, height = 0;
  std::vector<std::uint8_t> coverage;
  std::vector<owner_t> owner;
  std::unordered_map<std::size_t, owner_t> shared; // pixel to its second owner
  std::size_t at(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
           static_cast<std::size_t>(x);
  }
};

grey_page compose(const page_layout &page) {
  if (page.chars.size() > most_characters)
    throw failure("a page holds at most " + std::to_string(most_characters) + " characters");
  grey_page g{page.width, page.height, {}, {}, {}};
  const std::size_t area = static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height);
  g.coverage.assign(area, 0);
  g.owner.assign(area, 0);
  for (std::size_t k = 0; k < page.chars.size(); ++k)
    for (const glyph_image &glyph : page.chars[k].glyphs)
      for (int y = 0; y < glyph.height; ++y)
        for (int x = 0; x < glyph.width; ++x) {
          const int px = glyph.x0 + x, py = glyph.y0 + y;
          const std::uint8_t v = glyph.at(px, py);
          if (v == 0 || px < 0 || py < 0 || px >= g.width || py >= g.height)
            continue;
          const std::size_t i = g.at(px, py);
          const auto self = static_cast<owner_t>(k + 1);
          const owner_t before = g.owner[i] & ~shared_flag;
          const bool both_ink = v >= ink_level && g.coverage[i] >= ink_level && before != self;
          if (v > g.coverage[i]) {
            if (both_ink)
              g.shared[i] = before;
            g.coverage[i] = v;
            g.owner[i] = static_cast<owner_t>(self | (both_ink ? shared_flag : 0));
          } else if (both_ink) {
            g.shared[i] = self;
            g.owner[i] |= shared_flag;
          }
        }
  return g;
}

// The page turned: coverage by bilinear interpolation, owners from the
// nearest source pixel.
grey_page turn(const grey_page &src, const skew_map &skew) {
  grey_page out{skew.width(), skew.height(), {}, {}, {}};
  const std::size_t area =
      static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height);
  out.coverage.assign(area, 0);
  out.owner.assign(area, 0);
  auto sample = [&](int x, int y) -> double {
    return x < 0 || y < 0 || x >= src.width || y >= src.height ? 0.0 : src.coverage[src.at(x, y)];
  };
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      double sx = 0, sy = 0;
      skew.backward(x + 0.5, y + 0.5, sx, sy);
      const double u = sx - 0.5, v = sy - 0.5;
      const double fu = std::floor(u), fv = std::floor(v);
      const int ix = static_cast<int>(fu), iy = static_cast<int>(fv);
      const double ax = u - fu, ay = v - fv;
      const double value = (1 - ay) * ((1 - ax) * sample(ix, iy) + ax * sample(ix + 1, iy)) +
                           ay * ((1 - ax) * sample(ix, iy + 1) + ax * sample(ix + 1, iy + 1));
      const std::size_t i = out.at(x, y);
      out.coverage[i] = static_cast<std::uint8_t>(std::lround(std::min(255.0, value)));
      const int nx = static_cast<int>(std::floor(sx)), ny = static_cast<int>(std::floor(sy));
      if (nx >= 0 && ny >= 0 && nx < src.width && ny < src.height) {
        const std::size_t from = src.at(nx, ny);
        out.owner[i] = src.owner[from];
        if (src.owner[from] & shared_flag)
          out.shared[i] = src.shared.at(from);
      }
    }
  return out;
}

// Half coverage is ink.
std::vector<std::uint8_t> threshold(const grey_page &g) {
  std::vector<std::uint8_t> ink(g.coverage.size());
  for (std::size_t i = 0; i < ink.size(); ++i)
    ink[i] = g.coverage[i] >= ink_level;
  return ink;
}

// A smooth field over the page in [0, 1]: a few waves of random direction
// and phase.  cos(a + b) = cos a cos b - sin a sin b keeps it to two
// tables a wave, one along each side.
class smooth_field {
public:
  smooth_field(std::mt19937_64 &random, int width, int height) {
    for (int w = 0; w < waves; ++w) {
      const double fx = between(random, -cycles_most, cycles_most) / width;
      const double fy =
          std::copysign(between(random, cycles_least, cycles_most), uniform(random) - 0.5) / height;
      const double phase = 2 * std::numbers::pi * uniform(random);
      wave wv;
      for (int x = 0; x < width; ++x) {
        const double a = 2 * std::numbers::pi * fx * x + phase;
        wv.cos_x.push_back(std::cos(a)), wv.sin_x.push_back(std::sin(a));
      }
      for (int y = 0; y < height; ++y) {
        const double b = 2 * std::numbers::pi * fy * y;
        wv.cos_y.push_back(std::cos(b)), wv.sin_y.push_back(std::sin(b));
      }
      waves_.push_back(std::move(wv));
    }
  }
  double at(int x, int y) const {
    double sum = 0;
    for (const wave &w : waves_) {
      const auto ux = static_cast<std::size_t>(x), uy = static_cast<std::size_t>(y);
      sum += w.cos_x[ux] * w.cos_y[uy] - w.sin_x[ux] * w.sin_y[uy];
    }
    return (sum / waves + 1) / 2;
  }

private:
  struct wave {
    std::vector<double> cos_x, sin_x, cos_y, sin_y;
  };
  std::vector<wave> waves_;
};

// A Gaussian blur of the coverage (0..1), separable, in place.
std::vector<float> blurred(const grey_page &g, double sigma) {
  const int radius = static_cast<int>(std::ceil(3 * sigma));
  std::vector<float> kernel;
  float total = 0;
  for (int i = -radius; i <= radius; ++i) {
    kernel.push_back(static_cast<float>(std::exp(-(i * i) / (2 * sigma * sigma))));
    total += kernel.back();
  }
  for (float &k : kernel)
    k /= total;
  std::vector<float> out(g.coverage.size());
  std::vector<float> line;
  auto pass = [&](int count, int length, auto index, auto get) {
    line.resize(static_cast<std::size_t>(length));
    for (int c = 0; c < count; ++c) {
      for (int i = 0; i < length; ++i) {
        float sum = 0;
        for (int k = -radius; k <= radius; ++k) {
          const int j = i + k;
          if (j >= 0 && j < length)
            sum += kernel[static_cast<std::size_t>(k + radius)] * get(c, j);
        }
        line[static_cast<std::size_t>(i)] = sum;
      }
      for (int i = 0; i < length; ++i)
        out[index(c, i)] = line[static_cast<std::size_t>(i)];
    }
  };
  pass(
      g.height, g.width, [&](int y, int x) { return g.at(x, y); },
      [&](int y, int x) { return g.coverage[g.at(x, y)] / 255.0f; });
  pass(
      g.width, g.height, [&](int x, int y) { return g.at(x, y); },
      [&](int x, int y) { return out[g.at(x, y)]; });
  return out;
}

std::vector<std::uint8_t> scan(const grey_page &g, std::uint64_t seed, int dpi, double &reach) {
  std::mt19937_64 random(seed);
  const double sigma = between(random, blur_least, blur_most) * dpi / 300.0;
  const double paper = between(random, paper_least, paper_most);
  const double shade = between(random, shade_least, shade_most);
  const double ink = between(random, ink_least, ink_most);
  const double cut = between(random, cut_least, cut_most);
  const double level = (paper - shade / 2) * (1 - ink * cut);
  const smooth_field shading(random, g.width, g.height);
  const smooth_field inking(random, g.width, g.height);
  reach = 2 * sigma + 1;
  const std::vector<float> cover = blurred(g, sigma);
  std::vector<std::uint8_t> out(cover.size());
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x) {
      const std::size_t i = g.at(x, y);
      const double light = paper - shade * shading.at(x, y);
      const double taken = ink - ink_variation * (inking.at(x, y) - 0.5);
      const double seen = light * (1 - taken * cover[i]) + grain * 2 * (uniform(random) - 0.5);
      out[i] = seen < level;
    }
  return out;
}

// Ink with no owner (spread by the blur, or a source pixel outside any
// glyph's coverage after the turn) takes the nearest owned pixel's within
// `reach` pixels.
void own_stray_ink(grey_page &g, const std::vector<std::uint8_t> &ink, double reach) {
  const int r = static_cast<int>(std::ceil(reach));
  const std::vector<owner_t> before = g.owner;
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x) {
      const std::size_t i = g.at(x, y);
      if (!ink[i] || before[i] != 0)
        continue;
      int best = r * r + 1;
      for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
          const int nx = x + dx, ny = y + dy, d = dx * dx + dy * dy;
          if (d >= best || nx < 0 || ny < 0 || nx >= g.width || ny >= g.height)
            continue;
          const owner_t o = before[g.at(nx, ny)] & ~shared_flag;
          if (o != 0)
            best = d, g.owner[i] = o;
        }
    }
}

} // namespace

skew_map::skew_map(int width, int height, double degrees)
    : source_width_(width), source_height_(height), width_(width), height_(height) {
  if (degrees == 0)
    return;
  const double a = degrees * std::numbers::pi / 180;
  cos_ = std::cos(a), sin_ = std::sin(a);
  width_ = static_cast<int>(std::ceil(width * std::abs(cos_) + height * std::abs(sin_)));
  height_ = static_cast<int>(std::ceil(width * std::abs(sin_) + height * std::abs(cos_)));
}

// Counter-clockwise on the page (y down): a point right of the centre
// moves up.
void skew_map::forward(double x, double y, double &out_x, double &out_y) const {
  const double dx = x - source_width_ / 2.0, dy = y - source_height_ / 2.0;
  out_x = width_ / 2.0 + cos_ * dx + sin_ * dy;
  out_y = height_ / 2.0 - sin_ * dx + cos_ * dy;
}

void skew_map::backward(double x, double y, double &out_x, double &out_y) const {
  const double dx = x - width_ / 2.0, dy = y - height_ / 2.0;
  out_x = source_width_ / 2.0 + cos_ * dx - sin_ * dy;
  out_y = source_height_ / 2.0 + sin_ * dx + cos_ * dy;
}

box skew_map::forward(const box &b) const {
  if (b.empty())
    return b;
  double x0 = 1e30, y0 = 1e30, x1 = -1e30, y1 = -1e30;
  const double xs[2] = {static_cast<double>(b.x0), b.x1 + 1.0};
  const double ys[2] = {static_cast<double>(b.y0), b.y1 + 1.0};
  for (double x : xs)
    for (double y : ys) {
      double ox = 0, oy = 0;
      forward(x, y, ox, oy);
      x0 = std::min(x0, ox), y0 = std::min(y0, oy), x1 = std::max(x1, ox), y1 = std::max(y1, oy);
    }
  box out{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)),
          static_cast<int>(std::ceil(x1)) - 1, static_cast<int>(std::ceil(y1)) - 1};
  out.x0 = std::clamp(out.x0, 0, width_ - 1), out.x1 = std::clamp(out.x1, 0, width_ - 1);
  out.y0 = std::clamp(out.y0, 0, height_ - 1), out.y1 = std::clamp(out.y1, 0, height_ - 1);
  return out;
}

page_image rasterise(const page_layout &page, const page_marks &marks, const skew_map &skew) {
  for (const auto &[w, h] : {std::pair{page.width, page.height}, {skew.width(), skew.height()}})
    if (static_cast<double>(w) * h > most_pixels)
      throw failure("the page would be " + std::to_string(w) + " x " + std::to_string(h) +
                    " pixels, more than the 64 million a page may have");
  grey_page g = compose(page);
  if (skew.turns())
    g = turn(g, skew);
  double reach = 1; // bilinear spreads ink a pixel at most
  std::vector<std::uint8_t> ink =
      marks.scan_seed ? scan(g, *marks.scan_seed, marks.dpi, reach) : threshold(g);
  own_stray_ink(g, ink, reach);

  page_image out;
  out.width = g.width, out.height = g.height;
  const std::size_t stride = (static_cast<std::size_t>(g.width) + 7) / 8;
  out.bits.assign(stride * static_cast<std::size_t>(g.height), 0);
  out.ink.assign(page.chars.size(), box{});
  for (box &b : out.ink)
    b = {1 << 30, 1 << 30, -1, -1};
  std::mt19937_64 noise(marks.noise_seed);
  // A pixel flips when its draw falls under P of the generator's range.
  const auto flip_below = static_cast<std::uint64_t>(marks.noise * 0x1p64);
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x) {
      const std::size_t i = g.at(x, y);
      const bool flipped = marks.noise > 0 && noise() < flip_below;
      const bool dark = ink[i] != flipped;
      if (dark)
        out.bits[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) / 8] |=
            static_cast<std::uint8_t>(0x80u >> (x & 7));
      if (!dark || !ink[i] || g.owner[i] == 0)
        continue;
      auto extend = [&](owner_t o) {
        box &b = out.ink[static_cast<std::size_t>(o - 1)];
        b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
        b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
      };
      extend(g.owner[i] & ~shared_flag);
      if (g.owner[i] & shared_flag)
        extend(g.shared.at(i));
    }
  for (box &b : out.ink)
    if (b.x1 < 0)
      b = box{};
  return out;
}

} // namespace ocrutil::render
