// The ocrutil tool's image readers on bytes of any content: its own PBM
// reader (P1 and P4) on every build, and on builds with Leptonica every
// input that starts as a PNG file through the reader the tool uses there.
//
// A reader either gives a bitmap or throws a tool_error, never both and
// nothing else.  A bitmap has the size its header gives (1 to the tool's
// largest side), rows of (width + 7) / 8 bytes and no ink in the padding
// bits of a row's last byte.  A refusal is one line that names the file.
// Every bitmap the PBM reader gives reads back the same from the tool's
// P4 writer and from a P1 encoding of it, so the two encodings of one
// picture agree.

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/tool_error.hpp"
#include "fuzz_support.hpp"
#include "image/bitmap.hpp"
#if OCRUTIL_TOOL_LEPTONICA
#include "support/scratch_dir.hpp"
#endif

namespace {

using fuzz::require;

namespace tool = ocrutil::tool;

// Width and height as a PBM header gives them, read on its own: the magic,
// then two runs of digits after white space and comments.  Only asked of
// a file the reader took, so a header that fails is a failed requirement.
struct header_size {
  long long width = 0, height = 0;
};

header_size pbm_header_size(std::string_view bytes) {
  std::size_t at = 2;
  const auto number = [&] {
    while (at < bytes.size() &&
           (bytes[at] == '#' || std::isspace(static_cast<unsigned char>(bytes[at])))) {
      if (bytes[at] == '#')
        while (at < bytes.size() && bytes[at] != '\n' && bytes[at] != '\r')
          ++at;
      else
        ++at;
    }
    long long value = 0;
    std::size_t digits = 0;
    while (at < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[at]))) {
      value = value * 10 + (bytes[at++] - '0');
      require(value <= tool::max_image_side);
      ++digits;
    }
    require(digits > 0);
    return value;
  };
  header_size s;
  s.width = number();
  s.height = number();
  return s;
}

void require_well_formed(const tool::bitmap &image) {
  require(image.width >= 1 && image.width <= tool::max_image_side);
  require(image.height >= 1 && image.height <= tool::max_image_side);
  require(image.stride == (image.width + 7) / 8);
  require(image.bits.size() ==
          static_cast<std::size_t>(image.stride) * static_cast<std::size_t>(image.height));
  const int spare_bits = image.stride * 8 - image.width;
  if (spare_bits > 0) {
    const auto padding = static_cast<unsigned char>((1u << spare_bits) - 1);
    for (int y = 0; y < image.height; ++y)
      require((image.row(y)[image.stride - 1] & padding) == 0);
  }
}

void require_one_line_naming(const tool::tool_error &e, const std::string &name) {
  const std::string message = e.what();
  require(message.rfind("cannot read " + tool::in_quotes(name) + ": ", 0) == 0);
  require(message.find_first_of("\r\n") == std::string::npos);
}

bool same(const tool::bitmap &a, const tool::bitmap &b) {
  return a.width == b.width && a.height == b.height && a.stride == b.stride && a.bits == b.bits;
}

// The bitmap as a P1 file: one text row a pixel row, pixels unseparated.
std::string p1_bytes(const tool::bitmap &image) {
  std::string out =
      "P1\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n";
  out.reserve(out.size() +
              (static_cast<std::size_t>(image.width) + 1) * static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x)
      out += image.ink(x, y) ? '1' : '0';
    out += '\n';
  }
  return out;
}

// Reads back through the PBM reader; the bitmap must come back as it was.
void require_reads_back(const tool::bitmap &image, const std::string &bytes) {
  std::optional<tool::bitmap> again;
  try {
    again = tool::parse_pbm(bytes, "again.pbm");
  } catch (const tool::tool_error &) {
    require(false);
  }
  require(same(*again, image));
}

void check_pbm(std::string_view bytes) {
  const std::string name = "input.pbm";
  std::optional<tool::bitmap> image;
  try {
    image = tool::parse_pbm(bytes, name);
  } catch (const tool::tool_error &e) {
    require_one_line_naming(e, name);
    return;
  }
  require_well_formed(*image);
  const header_size header = pbm_header_size(bytes);
  require(header.width == image->width && header.height == image->height);
  require_reads_back(*image, tool::pbm_bytes(*image));
  require_reads_back(*image, p1_bytes(*image));
}

#if OCRUTIL_TOOL_LEPTONICA
const ocrutil::test::scratch_dir &files_dir() {
  static const ocrutil::test::scratch_dir dir{"fuzz-images"};
  return dir;
}

constexpr std::string_view png_signature{"\x89PNG\r\n\x1a\n", 8};

std::uint32_t big_endian(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

void check_png(std::string_view bytes) {
  const std::string path =
      files_dir().write("input.png", std::vector<unsigned char>(bytes.begin(), bytes.end()));
  std::optional<tool::bitmap> image;
  try {
    image = tool::read_image(path);
  } catch (const tool::tool_error &e) {
    require_one_line_naming(e, path);
    return;
  }
  require_well_formed(*image);
  // The size the file's header chunk gives, which comes first in any PNG
  // a decoder takes.
  require(bytes.size() >= 24 && bytes.substr(12, 4) == "IHDR");
  require(big_endian(bytes, 16) == static_cast<std::uint32_t>(image->width));
  require(big_endian(bytes, 20) == static_cast<std::uint32_t>(image->height));
  require_reads_back(*image, tool::pbm_bytes(*image));
}
#endif

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char *>(data), size);
  check_pbm(bytes);
#if OCRUTIL_TOOL_LEPTONICA
  if (bytes.substr(0, png_signature.size()) == png_signature)
    check_png(bytes);
#endif
  return 0;
}
