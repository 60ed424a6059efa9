// page_files.hpp - the files `ocrutil page` writes into its folder, as
// one set.
//
//   page_file            a file of the set: its name and its bytes
//   page_files           every file but the picture, rendered from the figures
//   page_file_names      the names of a page's whole set, the picture
//                        included, for a reader that checks a set is there
//   write_page_outputs   the set written into a folder, together or not at all
//
// The set: page.png (page.ppm where the build has no Leptonica),
// report.txt, text.txt (the text read back as UTF-8), the text in the
// page's encoding and, for a Chinese page, in the other Chinese encoding
// (text.big5, text.gb, text.sjis, text.ksc), page.hocr and, where the
// build has nlohmann-json, page.json.

#pragma once

#include <functional>
#include <string>
#include <vector>

#include "pipeline/page_figures.hpp"

namespace ocrutil::tool {

struct page_file {
  std::string name;
  std::string bytes;
};

std::vector<page_file> page_files(const page_figures &figures);

std::vector<std::string> page_file_names(page_encoding page);

// Draws the picture (draw gets its path and gives its bytes, so that the
// caller can time it), renders the rest, writes every file to a temporary name and then puts
// them all in place; returns the paths written, the picture first.
// Throws tool_error naming the file that failed; nothing of the set is
// left then.
std::vector<std::string>
write_page_outputs(const std::string &dir, const page_figures &figures,
                   const std::function<std::string(const std::string &)> &draw);

} // namespace ocrutil::tool
