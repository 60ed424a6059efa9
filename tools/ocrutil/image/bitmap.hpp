// bitmap.hpp - the tool's one-bit image and the image files it reads.
//
//   rect                an inclusive rectangle of pixels
//   overlap, area       the pixels two rects share, and one holds
//   bitmap              rows of packed pixels in the library's convention
//   read_image          any image the build can read, made one-bit
//   read_image_page, image_pages   the pages of a multi-page TIFF
//   read_pbm, write_pbm the tool's own PBM codec (P1 and P4)
//   pbm_bytes           a bitmap as the bytes of a P4 file
//
// The pixel convention is the library's, so a bitmap's bytes can be laid
// over a special bank as they are: eight pixels a byte, the most
// significant bit leftmost, a set bit is ink, rows top to bottom without
// padding beyond the last byte of a row.  PBM stores pixels the same way
// (1 is black), so P4 rows are copied byte for byte.

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ocrutil::tool {

// An inclusive rectangle in pixels (the library's BOX order, x0, y0, x1,
// y1, kept apart from it so that these files need no library header and
// Leptonica's own BOX does not collide with it).
struct rect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The pixels two rects share (0 when they do not meet), and a rect's own.
inline std::int64_t overlap(const rect &a, const rect &b) {
  const std::int64_t w = std::int64_t{a.x1 < b.x1 ? a.x1 : b.x1} - (a.x0 > b.x0 ? a.x0 : b.x0) + 1;
  const std::int64_t h = std::int64_t{a.y1 < b.y1 ? a.y1 : b.y1} - (a.y0 > b.y0 ? a.y0 : b.y0) + 1;
  return w > 0 && h > 0 ? w * h : 0;
}
inline std::int64_t area(const rect &r) { return overlap(r, r); }

struct bitmap {
  int width = 0;  // pixels
  int height = 0; // rows
  int stride = 0; // bytes a row: (width + 7) / 8
  std::vector<unsigned char> bits;

  bitmap() = default;
  bitmap(int width_pixels, int height_rows);

  unsigned char *row(int y) { return bits.data() + static_cast<std::size_t>(y) * stride_bytes(); }
  const unsigned char *row(int y) const {
    return bits.data() + static_cast<std::size_t>(y) * stride_bytes();
  }
  bool ink(int x, int y) const { return (row(y)[x >> 3] >> (7 - (x & 7))) & 1; }
  void set_ink(int x, int y) {
    row(y)[x >> 3] = static_cast<unsigned char>(row(y)[x >> 3] | (0x80u >> (x & 7)));
  }
  std::size_t stride_bytes() const { return static_cast<std::size_t>(stride); }
};

// The largest image the tool takes, per side: far beyond any page scan and
// small enough that width times height cannot overflow a size.
inline constexpr int max_image_side = 1 << 20;
// The most bytes of pixels the tool takes, checked against an image's
// header before any pixel is decoded: for the one-bit page it keeps (a
// 600-dpi A0 page is 66 MiB) and for the image as Leptonica decodes it (a
// 600-dpi A4 page in colour, 32 bits a pixel, is 133 MiB).  So a header
// that claims a vast image costs nothing.
inline constexpr std::size_t max_image_bytes = std::size_t{1} << 28;
// The largest PBM file the tool's own reader reads whole: a P4 file of
// max_image_bytes of pixels with its header, or a P1 page of 256 M pixels
// with a separator after each.
inline constexpr std::size_t max_pbm_file_bytes = std::size_t{1} << 29;

// Reads a PBM file (P1 or P4), or with Leptonica any format it knows (PNG,
// TIFF, PBM, ...), binarised: a grey or colour image by Otsu's threshold.
// Throws tool_error naming the file and what was wrong.
bitmap read_image(const std::string &path);
// Page `page` (from 1) of a multi-page TIFF, or the image itself for 0.
bitmap read_image_page(const std::string &path, int page);
// How many pages an image holds: those of a TIFF, 1 for any other file.
int image_pages(const std::string &path);
// True when read_image understands more than PBM.
bool reads_all_formats();

// The tool's own PBM reader and writer.
bitmap read_pbm(const std::string &path);
bitmap parse_pbm(std::string_view bytes, const std::string &name);
std::string pbm_bytes(const bitmap &image);
void write_pbm(const std::string &path, const bitmap &image);

} // namespace ocrutil::tool
