// truth_file.hpp - the ground truth of a page, as render_page writes it.
//
//   truth_char, truth_line, page_truth   the page's characters, blanks and
//                                        lines with their boxes
//   read_truth                           the truth file read and checked
//   max_truth_bytes                      the largest truth file taken
//
// One record a line, fields apart by blanks; empty lines and lines whose
// first field starts with '#' are skipped:
//   page W H DPI                        once, before any line, char or blank
//   script tc|sc|ja|ko                  at most once
//   encoding big5|gb|sjis|ksc           at most once, the script's own
//   direction horizontal|vertical       at most once
//   skew DEG                            at most once, -45 to 45
//   line N X0 Y0 X1 Y1
//   char N CODE X0 Y0 X1 Y1 BOUNDARY    CODE in hex; BOUNDARY "-" or the
//                                       column (on a vertical page the row)
//                                       between the inks of a touching
//                                       pair, on the pair's first character
//   blank N CODE X0 Y0 X1 Y1            CODE the space or the encoding's
//                                       ideographic space
// N counts lines from 1 and never goes back.  Without a script or an
// encoding record the page is Traditional Chinese in BIG5, as the first
// truth files were; every CODE must be a character of the page's encoding
// as the library's maps hold it (an old file's "char ... 0020" is a blank).
// Anything else is refused with the file, the line and what is wrong.

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "image/bitmap.hpp"
#include "pipeline/page_scripts.hpp"

namespace ocrutil::tool {

struct truth_char {
  int line = 0;
  std::uint16_t code = 0; // in the page's encoding, or the byte
  rect box;
  int boundary = -1;  // for the first of a touching pair
  bool blank = false; // a space: a blank record, or an old file's blank char
};

struct truth_line {
  int number = 0;
  rect box;
};

struct page_truth {
  int width = 0, height = 0, dpi = 0;
  // The records as given; script and encoding are each other's when only
  // one is there, and Traditional Chinese in BIG5 when neither is.
  std::optional<page_script> script_record;
  page_script script = page_script::tc;
  page_encoding encoding = page_encoding::big5;
  std::optional<text_direction> direction;
  std::optional<double> skew_degrees;
  std::vector<truth_line> lines;
  std::vector<truth_char> chars; // in reading order, the blanks among them
};

// A truth file larger than this is refused before it is read.  A page of
// 8-point type at 600 dpi on A3 holds some 40 000 characters of about 40
// bytes each, so 16 MiB is ten times any real page, and it bounds what a
// mistaken path (an image, a log) can make the tool hold.
inline constexpr std::size_t max_truth_bytes = std::size_t{16} << 20;

// Throws tool_error naming the file (and the line) that is wrong; a path
// that is not a regular file (a directory, a device, a pipe) is refused
// too, so that the tool never waits on one.
page_truth read_truth(const std::string &path);

} // namespace ocrutil::tool
