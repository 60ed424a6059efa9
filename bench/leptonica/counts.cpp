// counts.cpp - see counts.hpp.

#include "counts.hpp"

#include <leptonica/allheaders.h>

namespace leptonica_counts {

image *make(const std::uint8_t *bits, int width, int height, int bytes_per_row) {
  PIX *pix = pixCreate(width, height, 1);
  l_uint32 *data = pixGetData(pix);
  const int wpl = pixGetWpl(pix);
  // Leptonica keeps pixels in 32-bit words, leftmost in the high bits, so byte b lands in word b /
  // 4: b = 5 goes to word 1, shifted left by 16. Shifting values keeps this independent of the
  // machine's byte order.
  for (int y = 0; y < height; ++y)
    for (int b = 0; b < bytes_per_row; ++b)
      data[y * wpl + b / 4] |= static_cast<l_uint32>(bits[y * bytes_per_row + b])
                               << (8 * (3 - b % 4));
  return reinterpret_cast<image *>(pix);
}

void destroy(image *pix) {
  PIX *p = reinterpret_cast<PIX *>(pix);
  pixDestroy(&p);
}

namespace {
// Takes ownership of counts: the value is read out first, then the array is destroyed.
double first_and_release(NUMA *counts) {
  l_float32 value = 0;
  numaGetFValue(counts, 0, &value);
  numaDestroy(&counts);
  return value;
}
} // namespace

double count_by_row(image *pix) {
  return first_and_release(pixCountByRow(reinterpret_cast<PIX *>(pix), nullptr));
}

double count_pixels_by_column(image *pix) {
  return first_and_release(pixCountPixelsByColumn(reinterpret_cast<PIX *>(pix)));
}

} // namespace leptonica_counts
