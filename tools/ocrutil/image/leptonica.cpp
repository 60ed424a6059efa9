// leptonica.cpp - reading, binarising, components and pictures through
// Leptonica.
//
//   read_binarised   the header first (pixReadHeader, a TIFF page's tags
//                    with readHeaderTiff), its size checked before any
//                    pixel memory is taken; then pixRead (pixReadTiff for
//                    a page); a grey or colour image goes to 8 bits and is
//                    cut at Otsu's threshold over the whole page (a fixed
//                    half-way threshold for images under 16 pixels a side,
//                    which Otsu's tiles cannot take)
//   read_binarised_page  the same for one page of a multi-page TIFF
//   image_pages      the pages of a TIFF (tiffGetCount), 1 for any other
//   components       pixConnComp with 8-connectivity
//   png_bytes        pixConvert1To32, pixRenderBoxArb / pixRenderLineArb,
//                    encoded as PNG in memory (pixWriteMem), so that the
//                    tool's checked writer puts the file in place
//
// Leptonica's own messages are switched off, and libpng's are kept from
// the terminal while an image is decoded: the tool reports a file it
// cannot read in its one line.  Leptonica keeps 1-bit pixels in 32-bit
// words with the leftmost pixel in the most significant bit, so rows are
// moved byte by byte through GET_DATA_BYTE / SET_DATA_BYTE, which know the
// host's byte order.

#include <leptonica/allheaders.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <system_error>
#include <unistd.h>

#include "cli/tool_error.hpp"
#include "image/leptonica.hpp"

namespace ocrutil::tool::leptonica {
namespace {

// Otsu's tiles must be at least this many pixels a side.
constexpr int otsu_min_side = 16;
// The grey level that separates ink from paper where Otsu cannot run.
constexpr int fixed_threshold = 128;

struct pix_deleter {
  void operator()(PIX *p) const { pixDestroy(&p); }
};
using pix_ptr = std::unique_ptr<PIX, pix_deleter>;

struct boxa_deleter {
  void operator()(BOXA *b) const { boxaDestroy(&b); }
};

void quiet() {
  static const bool once = [] {
    setMsgSeverity(L_SEVERITY_NONE);
    return true;
  }();
  (void)once;
}

// Sends stderr to the null device while it lives.
class silenced_stderr {
public:
  silenced_stderr() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, STDERR_FILENO);
      close(null);
    }
  }
  ~silenced_stderr() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
    }
  }
  silenced_stderr(const silenced_stderr &) = delete;
  silenced_stderr &operator=(const silenced_stderr &) = delete;

private:
  int saved_ = -1;
};

std::string format_name(l_int32 format) {
  const char *name = getFormatExtension(format);
  return name ? name : "image";
}

pix_ptr binarised(pix_ptr pix) {
  if (pixGetColormap(pix.get()))
    pix.reset(pixRemoveColormap(pix.get(), REMOVE_CMAP_BASED_ON_SRC));
  if (!pix || pixGetDepth(pix.get()) == 1)
    return pix;
  pix_ptr grey(pixConvertTo8(pix.get(), 0));
  if (!grey)
    return grey;
  if (pixGetWidth(grey.get()) >= otsu_min_side && pixGetHeight(grey.get()) >= otsu_min_side) {
    PIX *one_bit = nullptr;
    if (pixOtsuAdaptiveThreshold(grey.get(), pixGetWidth(grey.get()), pixGetHeight(grey.get()), 0,
                                 0, 0.0f, nullptr, &one_bit) == 0)
      return pix_ptr(one_bit);
  }
  return pix_ptr(pixThresholdToBinary(grey.get(), fixed_threshold));
}

bitmap bitmap_of(PIX *pix) {
  bitmap image(static_cast<int>(pixGetWidth(pix)), static_cast<int>(pixGetHeight(pix)));
  const l_int32 wpl = pixGetWpl(pix);
  l_uint32 *data = pixGetData(pix);
  for (int y = 0; y < image.height; ++y) {
    l_uint32 *line = data + static_cast<std::ptrdiff_t>(y) * wpl;
    unsigned char *row = image.row(y);
    for (int j = 0; j < image.stride; ++j)
      row[j] = static_cast<unsigned char>(GET_DATA_BYTE(line, j));
    const int spare_bits = image.stride * 8 - image.width;
    if (spare_bits > 0)
      row[image.stride - 1] &= static_cast<unsigned char>(0xFFu << spare_bits);
  }
  return image;
}

pix_ptr pix_of(const bitmap &image) {
  pix_ptr pix(pixCreate(image.width, image.height, 1));
  if (!pix)
    throw tool_error("out of memory for a " + std::to_string(image.width) + " x " +
                     std::to_string(image.height) + " image");
  const l_int32 wpl = pixGetWpl(pix.get());
  l_uint32 *data = pixGetData(pix.get());
  for (int y = 0; y < image.height; ++y) {
    l_uint32 *line = data + static_cast<std::ptrdiff_t>(y) * wpl;
    const unsigned char *row = image.row(y);
    for (int j = 0; j < image.stride; ++j)
      SET_DATA_BYTE(line, j, row[j]);
  }
  return pix;
}

// The pixel memory Leptonica takes for an image of this header: 1 to 16
// bits a sample for one sample a pixel (or a colour map's index), 32 bits
// a pixel for colour, rows padded to 32-bit words.  In 64 bits, so that no
// header can wrap it.
std::uint64_t decoded_bytes(l_int32 width, l_int32 height, l_int32 bps, l_int32 spp,
                            bool colormap) {
  const std::uint64_t depth =
      (spp <= 1 || colormap) ? static_cast<std::uint64_t>(std::clamp(bps, 1, 16)) : 32;
  const std::uint64_t words = (static_cast<std::uint64_t>(width) * depth + 31) / 32;
  return words * 4 * static_cast<std::uint64_t>(height);
}

// The bytes of an image's samples packed row by row, as a raw PNM holds
// them.
std::uint64_t sample_bytes(l_int32 width, l_int32 height, l_int32 bps, l_int32 spp) {
  const auto bits = static_cast<std::uint64_t>(width) *
                    static_cast<std::uint64_t>(std::max(bps, 1)) *
                    static_cast<std::uint64_t>(std::max(spp, 1));
  return (bits + 7) / 8 * static_cast<std::uint64_t>(height);
}

std::uint64_t file_bytes(const std::string &path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  return ec ? 0 : static_cast<std::uint64_t>(size);
}

// Refuses, from its header alone, an image past the tool's limits: a side
// beyond max_image_side, or more than max_image_bytes of pixels either as
// Leptonica decodes it or as the tool's one-bit page.
void check_decoded_size(const std::string &path, l_int32 width, l_int32 height, l_int32 bps,
                        l_int32 spp, bool colormap) {
  const auto w = static_cast<std::uint64_t>(width), h = static_cast<std::uint64_t>(height);
  if (w > max_image_side || h > max_image_side || (w + 7) / 8 * h > max_image_bytes ||
      decoded_bytes(width, height, bps, spp, colormap) > max_image_bytes)
    throw tool_error("cannot read " + in_quotes(path) + ": an image of " + std::to_string(w) +
                     " x " + std::to_string(h) + " pixels is too large");
}

} // namespace

bitmap read_binarised(const std::string &path) { return read_binarised_page(path, 0); }

bitmap read_binarised_page(const std::string &path, int page) {
  quiet();
  l_int32 format = IFF_UNKNOWN;
  pix_ptr pix;
  bool header_read = false;
  l_int32 width = 0, height = 0, bps = 0, spp = 0, colormap = 0;
  {
    silenced_stderr hush;
    findFileFormat(path.c_str(), &format);
    // The header first: its size is checked before a pixel is decoded.
    if (page > 0 && L_FORMAT_IS_TIFF(format)) {
      l_int32 resolution = 0, tiff_format = 0;
      header_read = readHeaderTiff(path.c_str(), page - 1, &width, &height, &bps, &spp, &resolution,
                                   &colormap, &tiff_format) == 0;
    } else if (format != IFF_UNKNOWN) {
      l_int32 header_format = 0;
      header_read =
          pixReadHeader(path.c_str(), &header_format, &width, &height, &bps, &spp, &colormap) == 0;
    }
  }
  if (format == IFF_UNKNOWN)
    throw tool_error("cannot read " + in_quotes(path) + ": not an image format Leptonica reads");
  const auto damaged = [&] {
    return tool_error("cannot read " + in_quotes(path) + ": a damaged or truncated " +
                      format_name(format) + " image");
  };
  if (page > 0 && !L_FORMAT_IS_TIFF(format))
    throw tool_error("cannot read page " + std::to_string(page) + " of " + in_quotes(path) +
                     ": only a TIFF file holds pages");
  if (!header_read || width < 1 || height < 1)
    throw damaged();
  check_decoded_size(path, width, height, bps, spp, colormap != 0);
  // A PNM image keeps its samples whole (a text one takes more): a file
  // shorter than its pixels is truncated, whatever its header says.
  if (format == IFF_PNM && file_bytes(path) < sample_bytes(width, height, bps, spp))
    throw damaged();
  {
    silenced_stderr hush;
    pix.reset(page > 0 ? pixReadTiff(path.c_str(), page - 1) : pixRead(path.c_str()));
  }
  if (!pix)
    throw damaged();
  pix = binarised(std::move(pix));
  if (!pix)
    throw tool_error("cannot read " + in_quotes(path) + ": it cannot be made one-bit");
  return bitmap_of(pix.get());
}

int image_pages(const std::string &path) {
  quiet();
  silenced_stderr hush;
  l_int32 format = IFF_UNKNOWN;
  findFileFormat(path.c_str(), &format);
  if (!L_FORMAT_IS_TIFF(format))
    return 1;
  std::FILE *f = fopenReadStream(path.c_str());
  if (f == nullptr)
    return 1;
  l_int32 pages = 1;
  if (tiffGetCount(f, &pages) != 0 || pages < 1)
    pages = 1;
  std::fclose(f);
  return pages;
}

std::vector<rect> components(const bitmap &image) {
  quiet();
  const pix_ptr pix = pix_of(image);
  std::unique_ptr<BOXA, boxa_deleter> boxes(pixConnComp(pix.get(), nullptr, 8));
  std::vector<rect> found;
  if (!boxes)
    return found;
  const l_int32 n = boxaGetCount(boxes.get());
  found.reserve(static_cast<std::size_t>(n));
  for (l_int32 i = 0; i < n; ++i) {
    l_int32 x = 0, y = 0, w = 0, h = 0;
    boxaGetBoxGeometry(boxes.get(), i, &x, &y, &w, &h);
    found.push_back({x, y, x + w - 1, y + h - 1});
  }
  return found;
}

std::string png_bytes(const std::string &path, const bitmap &image,
                      const std::vector<annotation> &annotations) {
  quiet();
  const pix_ptr one_bit = pix_of(image);
  // Eight bits a pixel through a colour map, paper and ink first and each
  // annotation's colour added as it is drawn: the picture holds a handful
  // of colours, and a page's PNG is encoded in a quarter of the time the
  // same pixels take as RGB.
  pix_ptr pix(pixConvert1To8(nullptr, one_bit.get(), 0, 1));
  PIXCMAP *map = pixcmapCreate(8);
  if (!pix || map == nullptr) {
    pixcmapDestroy(&map);
    throw tool_error("cannot write " + in_quotes(path) + ": out of memory");
  }
  for (const colour c : {palette::paper, palette::ink})
    pixcmapAddColor(map, c.r, c.g, c.b);
  pixSetColormap(pix.get(), map);
  for (const annotation &a : annotations) {
    const rect &b = a.where;
    const auto r = static_cast<l_uint8>(a.paint.r), g = static_cast<l_uint8>(a.paint.g),
               bl = static_cast<l_uint8>(a.paint.b);
    // One-pixel strokes stepped inward (outlines) or right/down (lines), as
    // the tool's own drawing does.
    for (int t = 0; t < std::max(a.thickness, 1); ++t) {
      if (a.what == annotation::shape::outline) {
        if (b.x1 - b.x0 < 2 * t || b.y1 - b.y0 < 2 * t)
          break;
        BOX *box = boxCreate(b.x0 + t, b.y0 + t, b.x1 - b.x0 + 1 - 2 * t, b.y1 - b.y0 + 1 - 2 * t);
        pixRenderBoxArb(pix.get(), box, 1, r, g, bl);
        boxDestroy(&box);
      } else if (b.x0 == b.x1) {
        pixRenderLineArb(pix.get(), b.x0 + t, b.y0, b.x1 + t, b.y1, 1, r, g, bl);
      } else {
        pixRenderLineArb(pix.get(), b.x0, b.y0 + t, b.x1, b.y1 + t, 1, r, g, bl);
      }
    }
  }
  l_uint8 *data = nullptr;
  std::size_t size = 0;
  if (pixWriteMem(&data, &size, pix.get(), IFF_PNG) != 0 || data == nullptr)
    throw tool_error("cannot write " + in_quotes(path) + ": the PNG cannot be encoded");
  const std::unique_ptr<l_uint8, void (*)(void *)> owned(data, lept_free);
  return std::string(reinterpret_cast<const char *>(data), size);
}

} // namespace ocrutil::tool::leptonica
