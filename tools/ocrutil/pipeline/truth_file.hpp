// truth_file.hpp - the ground truth of a page, as render_page writes it.
//
//   truth_char, page_truth   the characters of a page with their boxes
//   read_truth               the truth file read and checked
//   is_blank_code            a blank of the truth: the space or the
//                            full-width space
//
// Lines of the file: "page W H DPI", "line N X0 Y0 X1 Y1", and
// "char N CODE X0 Y0 X1 Y1 BOUNDARY" (CODE in hex, BOUNDARY "-" or the
// column between the inks of a touching pair, on the pair's first
// character).  Empty lines and lines starting with '#' are skipped; any
// other line is refused.

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/bitmap.hpp"

namespace ocrutil::tool {

struct truth_char {
  int line = 0;
  std::uint16_t code = 0; // BIG5, or the byte
  rect box;
  int boundary = -1; // for the first of a touching pair
};

struct page_truth {
  int width = 0, height = 0, dpi = 0;
  std::string script = "tc", direction = "horizontal";
  std::vector<truth_char> chars;
};

// Throws tool_error naming the file and the line that is wrong.
page_truth read_truth(const std::string &path);

inline bool is_blank_code(std::uint32_t code) { return code == ' ' || code == 0xA140; }

} // namespace ocrutil::tool
