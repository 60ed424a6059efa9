// bitmap.hpp - the tool's one-bit image and the files it reads and writes.
//
//   rect                an inclusive rectangle of pixels
//   bitmap              rows of packed pixels in the library's convention
//   read_image          any image the build can read, made one-bit
//   read_pbm, write_pbm the tool's own PBM codec (P1 and P4)
//   pbm_bytes           a bitmap as the bytes of a P4 file
//   atomic_output       a file that appears whole or not at all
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
// The most bytes of pixels the tool takes (a 300-dpi A0 page is 50 MiB).
inline constexpr std::size_t max_image_bytes = std::size_t{1} << 28;

// Reads a PBM file (P1 or P4), or with Leptonica any format it knows (PNG,
// TIFF, PBM, ...), binarised: a grey or colour image by Otsu's threshold.
// Throws tool_error naming the file and what was wrong.
bitmap read_image(const std::string &path);
// True when read_image understands more than PBM.
bool reads_all_formats();

// The tool's own PBM reader and writer.
bitmap read_pbm(const std::string &path);
bitmap parse_pbm(std::string_view bytes, const std::string &name);
std::string pbm_bytes(const bitmap &image);
void write_pbm(const std::string &path, const bitmap &image);

// Writes to path + ".tmp" and renames it to path on commit(); a file never
// committed is removed when the object goes, so no half-written output is
// left behind.
class atomic_output {
public:
  explicit atomic_output(std::string path);
  ~atomic_output();
  atomic_output(const atomic_output &) = delete;
  atomic_output &operator=(const atomic_output &) = delete;

  // The name to write to.
  const std::string &temporary() const { return temporary_; }
  // Writes the whole content to the temporary name.
  void write(std::string_view bytes);
  // Moves the temporary file into place.
  void commit();

private:
  std::string path_;
  std::string temporary_;
  bool committed_ = false;
};

// Writes bytes to path atomically.
void write_file(const std::string &path, std::string_view bytes);
// Throws tool_error unless path names a file that exists.
void check_readable(const std::string &path);
// Reads a whole file; throws tool_error when it cannot be read.
std::string read_file(const std::string &path);

} // namespace ocrutil::tool
