// pbm.cpp - the tool's own PBM codec, for builds without Leptonica.
//
//   parse_pbm   bytes of a P1 (text) or P4 (packed) file to a bitmap
//   read_pbm    the same from a file
//   pbm_bytes   a bitmap as a P4 file
//   write_pbm   written atomically
//
// Header: the magic, then width and height in decimal, separated by white
// space, with comments from '#' to the end of a line.  P4 rows follow one
// white-space byte after the height, (width + 7) / 8 bytes each, with the
// same bit order as the library's bitmaps; the padding bits of a row's last
// byte are cleared on reading, so no ink lies beyond the width.  P1 pixels
// are the characters 0 and 1, white space between them optional.  No
// pixel memory is taken for what the file does not hold: P4 rows are
// counted first, P1 rows added as they are read.  A file is read whole, at
// most max_pbm_file_bytes.

#include <cctype>
#include <cstdint>
#include <string>

#include "cli/input_files.hpp"
#include "cli/output_files.hpp"
#include "cli/tool_error.hpp"
#include "image/bitmap.hpp"

namespace ocrutil::tool {
namespace {

class header_reader {
public:
  header_reader(std::string_view bytes, const std::string &name) : bytes_(bytes), name_(name) {}

  void skip_space_and_comments() {
    while (pos_ < bytes_.size()) {
      const char c = bytes_[pos_];
      if (c == '#') {
        while (pos_ < bytes_.size() && bytes_[pos_] != '\n' && bytes_[pos_] != '\r')
          ++pos_;
      } else if (std::isspace(static_cast<unsigned char>(c))) {
        ++pos_;
      } else {
        return;
      }
    }
  }

  // A decimal size of 1 to max_image_side.
  int size(const char *what) {
    skip_space_and_comments();
    long long value = 0;
    std::size_t digits = 0;
    while (pos_ < bytes_.size() && std::isdigit(static_cast<unsigned char>(bytes_[pos_]))) {
      if (value <= max_image_side)
        value = value * 10 + (bytes_[pos_] - '0');
      ++pos_;
      ++digits;
    }
    if (digits == 0)
      fail(std::string("bad PBM header: no ") + what);
    if (value < 1 || value > max_image_side)
      fail(std::string("bad PBM header: ") + what + " must be 1 to " +
           std::to_string(max_image_side));
    return static_cast<int>(value);
  }

  [[noreturn]] void fail(const std::string &why) const {
    throw tool_error("cannot read " + in_quotes(name_) + ": " + why);
  }

  std::string_view bytes_;
  const std::string &name_;
  std::size_t pos_ = 0;
};

// The rows are counted before the image is made: a header that claims
// more rows than the file holds costs no pixel memory.
bitmap read_packed_rows(header_reader &in, int width, int height) {
  // Exactly one white-space byte ends the header of a packed file.
  if (in.pos_ >= in.bytes_.size() || !std::isspace(static_cast<unsigned char>(in.bytes_[in.pos_])))
    in.fail("bad PBM header: no white space before the pixels");
  ++in.pos_;
  const std::size_t available = in.bytes_.size() - in.pos_;
  const std::size_t rows_present = available / static_cast<std::size_t>((width + 7) / 8);
  if (rows_present < static_cast<std::size_t>(height))
    in.fail("truncated PBM: " + std::to_string(rows_present) + " of " + std::to_string(height) +
            " rows present");
  bitmap image(width, height);
  in.bytes_.copy(reinterpret_cast<char *>(image.bits.data()), image.bits.size(), in.pos_);
  const int spare_bits = image.stride * 8 - image.width;
  if (spare_bits > 0) {
    const auto keep = static_cast<unsigned char>(0xFFu << spare_bits);
    for (int y = 0; y < image.height; ++y)
      image.row(y)[image.stride - 1] &= keep;
  }
  return image;
}

// A row is added as its first pixel is read, so the image holds memory for
// the pixels the file gives, never for the rows its header only claims.
bitmap read_text_pixels(header_reader &in, int width, int height) {
  bitmap image;
  image.width = width;
  image.stride = (width + 7) / 8;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      in.skip_space_and_comments();
      if (in.pos_ >= in.bytes_.size())
        in.fail("truncated PBM: pixels end in row " + std::to_string(y + 1) + " of " +
                std::to_string(height));
      const char c = in.bytes_[in.pos_++];
      if (x == 0) {
        image.bits.resize(image.bits.size() + image.stride_bytes());
        image.height = y + 1;
      }
      if (c == '1')
        image.set_ink(x, y);
      else if (c != '0')
        in.fail(std::string("bad PBM pixel '") + c + "' in row " + std::to_string(y + 1));
    }
  }
  return image;
}

} // namespace

bitmap parse_pbm(std::string_view bytes, const std::string &name) {
  header_reader in(bytes, name);
  const bool packed = bytes.substr(0, 2) == "P4";
  if (!packed && bytes.substr(0, 2) != "P1")
    in.fail("not a PBM image (this build reads P1 and P4 only)");
  in.pos_ = 2;
  const int width = in.size("width");
  const int height = in.size("height");
  // In 64 bits: on a 32-bit build the product of two sides can wrap.
  if (static_cast<std::uint64_t>((width + 7) / 8) * static_cast<std::uint64_t>(height) >
      max_image_bytes)
    in.fail("an image of " + std::to_string(width) + " x " + std::to_string(height) +
            " pixels is too large");
  if (packed)
    return read_packed_rows(in, width, height);
  return read_text_pixels(in, width, height);
}

bitmap read_pbm(const std::string &path) {
  return parse_pbm(read_input_file(path, max_pbm_file_bytes, "PBM image"), path);
}

std::string pbm_bytes(const bitmap &image) {
  std::string out =
      "P4\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n";
  out.append(reinterpret_cast<const char *>(image.bits.data()), image.bits.size());
  return out;
}

void write_pbm(const std::string &path, const bitmap &image) { write_file(path, pbm_bytes(image)); }

} // namespace ocrutil::tool
