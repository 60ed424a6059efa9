// counts.hpp - Leptonica's row and column pixel counts for the profiles
// benchmark, behind plain functions: Leptonica's own BOX would clash with
// ocrutil's in one translation unit.

#pragma once

#include <cstdint>

namespace leptonica_counts {

struct image; // a PIX

// A one-bit PIX of the bitmap (eight pixels a byte, the leftmost in the
// most significant bit), made once outside the timed loop.
image *make(const std::uint8_t *bits, int width, int height, int bytes_per_row);
void destroy(image *pix);
// pixCountByRow of the whole image, its result released; returns a count
// so that the call cannot be dropped.
double count_by_row(image *pix);
// pixCountPixelsByColumn, likewise.
double count_pixels_by_column(image *pix);

} // namespace leptonica_counts
