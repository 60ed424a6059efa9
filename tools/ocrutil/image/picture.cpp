// picture.cpp - the tool's own drawing and PPM writer, and the choice of
// writer by the file's name.
//
//   cut_colour, render_rgb, ppm_bytes, picture_bytes, write_picture,
//   picture_extension
//
// Outlines are drawn inward from the box's edge, so a box one pixel wide
// stays visible; a line's thickness grows to the right (vertical) or down
// (horizontal).  Everything is clipped to the image.

#include <algorithm>
#include <string_view>

#include "cli/output_files.hpp"
#include "cli/tool_error.hpp"
#include "image/picture.hpp"
#if OCRUTIL_TOOL_LEPTONICA
#include "image/leptonica.hpp"
#endif

namespace ocrutil::tool {
namespace {

// Turns a page bitmap and its annotations into the bytes of a picture file and writes them.
// write_picture asks picture_bytes for the whole file, and the name's ending selects either
// render_rgb followed by ppm_bytes, or Leptonica's encoder where the build has it. render_rgb
// paints the page first, then the annotations over it, all through a canvas that borrows its RGB
// buffer.
constexpr int kind_blank = 32, kind_sharp = 24, kind_shallow = 16;

struct canvas {
  int width, height;
  std::vector<std::uint8_t> &rgb;

  // Both corners are inclusive. A rectangle wholly outside the image ends up with its start past
  // its end after clipping, so the loops paint nothing.
  void fill(int x0, int y0, int x1, int y1, colour c) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width - 1);
    y1 = std::min(y1, height - 1);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        // Rows are packed without padding: at width 100, pixel (3, 2) starts at byte (2 * 100 + 3)
        // * 3 = 609. The casts keep the product out of int.
        auto *p = &rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                        static_cast<std::size_t>(x)) *
                       3];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
      }
  }
};

// Only text is folded to lower case, so tail must be given in lower case: "A.PNG" matches ".png".
bool ends_with(std::string_view text, std::string_view tail) {
  // Without this check the subtraction below would wrap for a text shorter than the tail.
  if (text.size() < tail.size())
    return false;
  std::string_view end = text.substr(text.size() - tail.size());
  return std::equal(end.begin(), end.end(), tail.begin(), [](char a, char b) {
    return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
  });
}

} // namespace

colour cut_colour(int kind) {
  switch (kind) {
  case kind_blank: return palette::cut_blank;
  case kind_sharp: return palette::cut_sharp;
  case kind_shallow: return palette::cut_shallow;
  default: return palette::cut_other;
  }
}

std::vector<std::uint8_t> render_rgb(const bitmap &image,
                                     const std::vector<annotation> &annotations) {
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(image.width) *
                                static_cast<std::size_t>(image.height) * 3);
  canvas paint{image.width, image.height, rgb};
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const colour c = image.ink(x, y) ? palette::ink : palette::paper;
      paint.fill(x, y, x, y, c);
    }
  for (const annotation &a : annotations) {
    const rect &b = a.where;
    // A thickness of zero or less still draws one pixel.
    const int t = std::max(a.thickness, 1);
    if (a.what == annotation::shape::outline) {
      paint.fill(b.x0, b.y0, b.x1, b.y0 + t - 1, a.paint);
      // Edges are inclusive, hence the + 1: with y1 = 20 and t = 2 this fills rows 19 and 20.
      paint.fill(b.x0, b.y1 - t + 1, b.x1, b.y1, a.paint);
      paint.fill(b.x0, b.y0, b.x0 + t - 1, b.y1, a.paint);
      paint.fill(b.x1 - t + 1, b.y0, b.x1, b.y1, a.paint);
    } else if (b.x0 == b.x1) {
      // The ends may come in either order: (10, 50) to (10, 20) at thickness 2 fills columns 10 to
      // 11, rows 20 to 50. A single point also lands here.
      paint.fill(b.x0, std::min(b.y0, b.y1), b.x0 + t - 1, std::max(b.y0, b.y1), a.paint);
    } else {
      paint.fill(std::min(b.x0, b.x1), b.y0, std::max(b.x0, b.x1), b.y0 + t - 1, a.paint);
    }
  }
  return rgb;
}

std::string ppm_bytes(int width, int height, const std::vector<std::uint8_t> &rgb) {
  // 255 is the largest sample value; exactly one newline separates it from the raw bytes.
  std::string out = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  out.append(reinterpret_cast<const char *>(rgb.data()), rgb.size());
  return out;
}

const char *picture_extension() {
#if OCRUTIL_TOOL_LEPTONICA
  return "png";
#else
  return "ppm";
#endif
}

std::string picture_bytes(const std::string &path, const bitmap &image,
                          const std::vector<annotation> &annotations) {
  // Tested before any build switch, so .ppm works with or without Leptonica.
  if (ends_with(path, ".ppm"))
    return ppm_bytes(image.width, image.height, render_rgb(image, annotations));
  if (!ends_with(path, ".png"))
    throw tool_error("cannot write " + in_quotes(path) + ": a picture is named .png or .ppm");
#if OCRUTIL_TOOL_LEPTONICA
  return leptonica::png_bytes(path, image, annotations);
#else
  throw tool_error("cannot write " + in_quotes(path) +
                   ": this build writes pictures as PPM only (name a .ppm file)");
#endif
}

void write_picture(const std::string &path, const bitmap &image,
                   const std::vector<annotation> &annotations) {
  // The bytes are complete before write_file is called, so a refused name throws before any
  // writing starts.
  write_file(path, picture_bytes(path, image, annotations));
}

} // namespace ocrutil::tool
