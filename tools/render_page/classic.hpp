// classic.hpp - the demo's first sample page as it has always been set:
// the BIG5 text data/sample/page.big5 at 12 points and 300 dpi, a cell of
// one em for every double-byte character with its glyph centred in it,
// FreeType's monochrome glyphs, and only the page, line and char records.
// build/sample/ is rendered this way (--classic) until the demo and the
// page tests move to the four samples of data/sample/, which the rest of
// render_page sets.

#pragma once

#include <string>

namespace ocrutil::render {

struct classic_page {
  std::string pbm, truth;
};

classic_page render_classic(const std::string &font, const std::string &text_bytes);

} // namespace ocrutil::render
