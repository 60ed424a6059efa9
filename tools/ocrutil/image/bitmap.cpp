// bitmap.cpp - bitmaps and the reader of the build.
//
//   bitmap::bitmap     a blank image of a given size
//   read_image         PBM here, or every format through Leptonica, from
//                      a regular file only
//   read_image_page, image_pages   the pages of a multi-page TIFF
//   reads_all_formats  which of the two this build does

#include "image/bitmap.hpp"
#include "cli/input_files.hpp"
#include "cli/tool_error.hpp"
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

bitmap read_image(const std::string &path) { return read_image_page(path, 0); }

bitmap read_image_page(const std::string &path, int page) {
  require_regular_file(path);
#if OCRUTIL_TOOL_LEPTONICA
  return leptonica::read_binarised_page(path, page);
#else
  if (page > 0)
    throw tool_error("cannot read page " + std::to_string(page) + " of " + in_quotes(path) +
                     ": this build reads PBM only, which holds one page");
  return read_pbm(path);
#endif
}

int image_pages(const std::string &path) {
#if OCRUTIL_TOOL_LEPTONICA
  return leptonica::image_pages(path);
#else
  (void)path;
  return 1;
#endif
}

} // namespace ocrutil::tool
