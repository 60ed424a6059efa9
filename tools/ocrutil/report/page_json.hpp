// page_json.hpp - the page tree and the figures as JSON (page.json),
// written with nlohmann-json where the build has it.
//
//   json_built   whether this build writes page.json
//   page_json    the document, as docs/page.schema.json describes it
//
// The document holds the image, the page's encoding and language, the
// tree (blocks, sub-blocks, lines, characters with their boxes, types and
// candidate lists: class, code, text and score), the first candidate of
// every character in each encoding the page is written in (and whether
// that encoding holds it), the characters an encoding cannot hold, the
// cuts of the boxes too wide, the blanks, the recognition, the accuracy
// against a truth, the time sums and the tallies.  Boxes are [x0, y0, x1,
// y1], inclusive, as the tree holds them; codes are four hexadecimal
// digits, lead byte first; texts are UTF-8.  Builds without nlohmann-json
// (the i686 and Windows cross builds) write no page.json.

#pragma once

#include <string>

#include "pipeline/page_figures.hpp"

namespace ocrutil::tool {

bool json_built() noexcept;
// Throws tool_error where the build has no JSON writer.
std::string page_json(const page_figures &figures);

} // namespace ocrutil::tool
