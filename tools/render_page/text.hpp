// text.hpp - the text of a page: its lines of characters, where each came
// from, and the touching-pair markup.
//
//   text_encoding   utf8 or big5, as --encoding names them
//   text_char       one character with its place in the file
//   page_text       the lines that hold characters
//   read_text       a file's bytes to a page_text, or a failure naming
//                   the line and column that are wrong
//
// One line of the file is one line of the page (a column when the page is
// vertical); the file's line feeds end lines, a carriage return before one
// is dropped.  An empty line leaves its room on the page but holds nothing,
// so it is not counted among the page's lines.  Markup: {XY} sets the two
// characters X and Y touching; a pair is exactly two characters that are
// not blanks, and braces are markup only.  Other control characters are
// refused.  Columns count characters (not bytes) from 1, markup included,
// as an editor shows them.

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ocrutil::render {

enum class text_encoding { utf8, big5 };

struct text_char {
  char32_t c = 0;
  int line = 0, column = 0;  // in the file, from 1
  bool touches_next = false; // the first of a {XY} pair
  std::uint16_t code = 0;    // in the page's encoding, once checked
};

struct text_line {
  int file_line = 0;
  std::vector<text_char> chars;
};

struct page_text {
  // Every line of the file, empty ones included (they hold no characters).
  std::vector<text_line> lines;
};

// A blank: the space and the ideographic space.
inline bool is_blank(char32_t c) { return c == U' ' || c == U'\u3000'; }

page_text read_text(std::string_view bytes, text_encoding encoding);

} // namespace ocrutil::render
