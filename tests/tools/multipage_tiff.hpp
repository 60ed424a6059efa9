// multipage_tiff.hpp - a TIFF of several pages made from one image, for
// the batch's tests, through Leptonica on the builds that have it (kept
// apart: Leptonica's BOX is not the library's).

#pragma once

#include <string>

namespace ocrutil::test {

// Writes `pages` copies of the image at from (any format Leptonica reads)
// as the pages of a G4 TIFF at to; false when it cannot.
bool write_multipage_tiff(const std::string &from, const std::string &to, int pages);

} // namespace ocrutil::test
