// multipage_tiff.cpp - write_multipage_tiff with Leptonica's TIFF writer.

#include "multipage_tiff.hpp"

#if OCRUTIL_TOOL_LEPTONICA
#include <leptonica/allheaders.h>
#endif

namespace ocrutil::test {

// Reads the image once and appends that same picture for each page, so all pages are identical;
// builds without Leptonica just return false.
bool write_multipage_tiff(const std::string &from, const std::string &to, int pages) {
#if OCRUTIL_TOOL_LEPTONICA
  PIX *pix = pixRead(from.c_str());
  if (pix == nullptr)
    return false;
  bool ok = true;
  // For pages = 3 the modes run "w", "a", "a": the first replaces any old file, and a failed write
  // ends the loop. With pages = 0 nothing is written, yet the result is true.
  for (int page = 0; page < pages && ok; ++page)
    ok = pixWriteTiff(to.c_str(), pix, IFF_TIFF_G4, page == 0 ? "w" : "a") == 0;
  pixDestroy(&pix);
  return ok;
#else
  (void)from, (void)to, (void)pages;
  return false;
#endif
}

} // namespace ocrutil::test
