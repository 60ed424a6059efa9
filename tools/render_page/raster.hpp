// raster.hpp - the laid-out page made an image: skew, the scanner's marks,
// the threshold, salt and pepper; and where each character's ink ended up.
//
//   page_marks  what happens to the page after it is set
//   skew_map    the turn of the page about its centre, and the page size
//               that holds the turned text
//   page_image  one bit a pixel, and every character's ink box
//   rasterise   the glyphs' coverage composed, turned, marked, thresholded
//
// The glyphs are composed in grey (their coverage, the darker of two where
// they overlap) and each pixel remembers the character that gave it its
// ink.  A skew turns the grey page (bilinear) before the threshold, as a
// page laid crooked on a scanner.  The scanner's marks, from their seed:
// the grey page blurred (the optics), laid on paper of uneven brightness
// with a fine grain and inked unevenly, then thresholded again at a fixed
// level, so that strokes thicken where the paper is dark, thin and break
// where the ink is light.  Without them the threshold is half coverage.
// Noise flips a fraction of the pixels, each on its own draw.  Random
// numbers come from std::mt19937_64, whose sequence the standard fixes, so
// a seed gives the same page on every run.
//
// A character's ink box is the box of the pixels that are ink in the
// final image and came from it (noise added no ink of any character's;
// ink the blur spread is given to the nearest character within its reach).

#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "typesetting.hpp"

namespace ocrutil::render {

struct page_marks {
  double skew_degrees = 0; // positive counter-clockwise
  double noise = 0;        // fraction of pixels flipped
  std::uint64_t noise_seed = 1;
  std::optional<std::uint64_t> scan_seed;
  int dpi = 300;
};

class skew_map {
public:
  skew_map(int width, int height, double degrees);
  int width() const { return width_; }
  int height() const { return height_; }
  bool turns() const { return sin_ != 0; }
  // A point of the laid-out page on the turned page.
  void forward(double x, double y, double &out_x, double &out_y) const;
  // A point of the turned page on the laid-out page.
  void backward(double x, double y, double &out_x, double &out_y) const;
  // The box (on the turned page, inside it) that holds a turned box.
  box forward(const box &b) const;

private:
  int source_width_, source_height_, width_, height_;
  double cos_ = 1, sin_ = 0;
};

struct page_image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> bits; // P4 rows, (width + 7) / 8 bytes each
  std::vector<box> ink;           // per character of the layout; empty: none
};

page_image rasterise(const page_layout &page, const page_marks &marks, const skew_map &skew);

} // namespace ocrutil::render
