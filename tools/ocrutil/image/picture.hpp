// picture.hpp - annotated pictures of a page: the image in grey with boxes
// and lines drawn over it in colour.
//
//   colour, annotation   what is drawn: an outline or a line, and its colour
//   picture_bytes        .png through Leptonica where the build has it;
//                        .ppm everywhere, by the tool's own writer
//   write_picture        those bytes written whole (cli/output_files)
//   render_rgb           the tool's own drawing, as rows of RGB bytes
//   ppm_bytes            those rows as a binary PPM (P6) file
//
// Ink is drawn dark grey so that the colours stand out; annotations are
// drawn in order, later ones over earlier ones, clipped to the image.

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/bitmap.hpp"

namespace ocrutil::tool {

struct colour {
  std::uint8_t r, g, b;
};

// The palette of the pictures, one colour for each thing drawn.
namespace palette {
inline constexpr colour ink{64, 64, 64};
inline constexpr colour paper{255, 255, 255};
inline constexpr colour line{40, 90, 220};    // text lines
inline constexpr colour character{0, 160, 0}; // character boxes
inline constexpr colour touching{230, 0, 0};  // a character holding a touching pair
inline constexpr colour box{255, 140, 0};     // the box a command works on
// Cuts by kind: 32 (no ink), 24 (ink, sharp), 16 (ink, shallow), other.
inline constexpr colour cut_blank{200, 0, 200};
inline constexpr colour cut_sharp{0, 170, 200};
inline constexpr colour cut_shallow{220, 180, 0};
inline constexpr colour cut_other{120, 120, 120};
} // namespace palette

struct annotation {
  enum class shape { outline, line };
  shape what = shape::outline;
  // An outline's box, or a line from (x0, y0) to (x1, y1), which must be
  // horizontal or vertical.
  rect where{};
  colour paint{};
  int thickness = 1; // pixels, drawn inward of an outline
};

inline annotation outline(const rect &box, colour paint, int thickness = 1) {
  return {annotation::shape::outline, box, paint, thickness};
}
inline annotation straight_line(int x0, int y0, int x1, int y1, colour paint, int thickness = 1) {
  return {annotation::shape::line, rect{x0, y0, x1, y1}, paint, thickness};
}

// The colour of a cut of the given kind.
colour cut_colour(int kind);

// The picture as width x height RGB triples, top row first.
std::vector<std::uint8_t> render_rgb(const bitmap &image,
                                     const std::vector<annotation> &annotations);
std::string ppm_bytes(int width, int height, const std::vector<std::uint8_t> &rgb);

// The picture as the file path names it: the format follows the name's
// ending (.png or .ppm).  Throws tool_error for a format this build cannot
// write.
std::string picture_bytes(const std::string &path, const bitmap &image,
                          const std::vector<annotation> &annotations);
// The same written to path, atomically.
void write_picture(const std::string &path, const bitmap &image,
                   const std::vector<annotation> &annotations);

// The file ending of the pictures this build writes best: "png" with
// Leptonica, "ppm" without.
const char *picture_extension();

} // namespace ocrutil::tool
