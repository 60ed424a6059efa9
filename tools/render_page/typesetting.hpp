// typesetting.hpp - where every character of a page goes, before skew: lines
// across the page top to bottom, or columns down the page right to left.
//
//   box          an inclusive rectangle of pixels
//   laid_char    a character with its cell, its glyphs and its pair mark
//   page_layout  the page's size, its lines and its characters in text order
//   lay_out      sets the text in the font
//
// Horizontal: a line's em boxes share one top; the pen runs from the left
// margin by the font's own advances, so CJK characters stand on the em
// grid (their punctuation where the font draws it, in the cell's corner
// or centre) and Latin runs take their proportional widths and kerning.
// Vertical: columns right to left, a cell an em (or the font's vertical
// advance) down the column; CJK runs are shaped top to bottom, so the font
// puts its vertical forms in (the full stop and comma to the upper right,
// brackets and the long vowel mark turned); Latin as books set it: one or
// two letters or digits upright in a cell (tate-chu-yoko), longer runs
// turned a quarter clockwise with their own advances and kerning.
// Touching pairs: the second character (and the rest of its line) moves
// back along the line until its ink meets the first's, then one pixel
// more, so the two share a column (a row in a vertical column).

#pragma once

#include <cstdint>
#include <vector>

#include "font.hpp"
#include "script.hpp"
#include "text.hpp"

namespace ocrutil::render {

struct box {
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1; // empty when x1 < x0
  bool empty() const { return x1 < x0 || y1 < y0; }
};

struct laid_char {
  text_char source;
  int line = 0; // the page's line (column), from 1
  bool blank = false;
  box cell;
  std::vector<glyph_image> glyphs;
  // The first of a touching pair: the point between the two inks (x the
  // column between them across a line, y the row between them down a
  // column).
  bool touches_next = false;
  double boundary_x = 0, boundary_y = 0;
};

struct page_layout {
  int width = 0, height = 0;
  bool vertical = false;
  std::vector<box> lines; // line n at [n - 1]
  std::vector<laid_char> chars;
};

// Coverage from which a glyph's pixel counts as ink (of 255).
inline constexpr std::uint8_t ink_level = 128;

page_layout lay_out(const page_text &text, const page_font &font, const script_info &script,
                    bool vertical);

} // namespace ocrutil::render
