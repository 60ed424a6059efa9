// bitmap.cpp - bitmaps and the reader of the build.
//
//   bitmap::bitmap     a blank image of a given size
//   read_image         PBM here, or every format through Leptonica
//   reads_all_formats  which of the two this build does

#include "image/bitmap.hpp"
#include "cli/output_files.hpp"
#if OCRUTIL_TOOL_LEPTONICA
#include "image/leptonica.hpp"
#endif

namespace ocrutil::tool {

bitmap::bitmap(int width_pixels, int height_rows)
    : width(width_pixels), height(height_rows), stride((width_pixels + 7) / 8),
      bits(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height_rows)) {}

bool reads_all_formats() {
#if OCRUTIL_TOOL_LEPTONICA
  return true;
#else
  return false;
#endif
}

bitmap read_image(const std::string &path) {
  check_readable(path);
#if OCRUTIL_TOOL_LEPTONICA
  return leptonica::read_binarised(path);
#else
  return read_pbm(path);
#endif
}

} // namespace ocrutil::tool
