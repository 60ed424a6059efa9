// leptonica.hpp - the tool's image work through Leptonica, on builds that
// have it (OCRUTIL_TOOL_LEPTONICA).
//
//   read_binarised   any format Leptonica reads, made one-bit
//   read_binarised_page, image_pages   the pages of a multi-page TIFF
//   components       pixConnComp, 8-connected
//   png_bytes        the annotated picture, drawn and encoded by Leptonica

#pragma once

#include <string>
#include <vector>

#include "image/bitmap.hpp"
#include "image/picture.hpp"

namespace ocrutil::tool::leptonica {

bitmap read_binarised(const std::string &path);
// Page `page` (from 1) of a multi-page TIFF; 0 is the image itself.
bitmap read_binarised_page(const std::string &path, int page);
// How many pages a TIFF holds; 1 for any other image.
int image_pages(const std::string &path);
std::vector<rect> components(const bitmap &image);
// The PNG file's bytes; path names the picture in a refusal.
std::string png_bytes(const std::string &path, const bitmap &image,
                      const std::vector<annotation> &annotations);

} // namespace ocrutil::tool::leptonica
