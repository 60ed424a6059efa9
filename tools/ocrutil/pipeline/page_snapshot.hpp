// page_snapshot.hpp - the page tree as the page's outputs show it, taken
// just before the release gives the nodes back.
//
//   mark_character     what each encoding's mark is (pipeline/page_scripts.hpp
//                      holds the encodings, their files and marks)
//   encodings_written  the encodings a page's text is written in
//   page_snapshot      blocks, sub-blocks, lines and characters with their
//                      boxes and candidate lists, and each character's first
//                      candidate in every encoding the page is written in
//
// The snapshot step (snapshot_step.cpp) fills it from the tree with the
// library's conversions; report/ renders text.txt's companions (text.big5,
// text.gb, text.sjis, text.ksc), page.hocr and page.json from it.  A
// character an encoding cannot hold is written as that encoding's mark
// (the double circle, as the library's BIG5/GB conversions give it) and
// counted: the report names every one.

#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/session.hpp"
#include "image/bitmap.hpp"
#include "ocrutil/types.h"
#include "pipeline/page_scripts.hpp"

namespace ocrutil::tool {

// Each encoding's mark is the same character, the double circle.
inline constexpr std::uint32_t mark_character = 0x25CE;

// The encodings a page is written in: its own, then for a Chinese page
// the other Chinese encoding.
inline std::vector<page_encoding> encodings_written(page_encoding page) {
  if (page == page_encoding::big5)
    return {page, page_encoding::gb};
  if (page == page_encoding::gb)
    return {page, page_encoding::big5};
  return {page};
}

// A box as the tree holds it is empty when it covers no pixel (the
// library's empty box is 32767, 32767, -32767, -32767).
inline bool is_empty(const rect &r) { return r.x1 < r.x0 || r.y1 < r.y0; }

struct page_snapshot {
  bool taken = false; // the snapshot step ran
  std::string image;  // the image's path, as given
  int width = 0, height = 0;
  page_encoding encoding = page_encoding::big5;
  // The encodings the page's text is written in: its own first, then for
  // a Chinese page the other Chinese encoding.
  std::vector<page_encoding> written;

  struct candidate {
    int index = 0;             // the class index (cand_code)
    int score = 0;             // cand_score: smaller is better
    std::uint32_t code = 0;    // in the page's encoding (Index_to_code)
    std::uint32_t unicode = 0; // its UTF-16 unit; 0 when it has none
  };
  // The first candidate in one of the written encodings.
  struct form {
    std::uint32_t code = 0;  // as written: its code there, or the mark where it has none
    bool held = false;       // a character of that encoding
    std::uint32_t shown = 0; // the code written, back as a UTF-16 unit (0: none)
  };
  struct character {
    rect box;     // image_box
    int type = 0; // char_type: 9 a blank
    std::vector<candidate> candidates;
    std::vector<form> forms; // one for each of written, when it has a candidate
    bool blank() const {
      return type == 9 || (!candidates.empty() &&
                           (candidates[0].unicode == 0x20 || candidates[0].unicode == 0x3000));
    }
  };
  struct line {
    int x0 = 0, y0 = 0; // where it starts, as the node holds it
    int direction = 0;  // 0 or OCR_DIRECTION_HORIZONTAL, or OCR_DIRECTION_VERTICAL
    int char_size = 0;
    std::vector<character> chars;
    bool vertical() const { return direction == OCR_DIRECTION_VERTICAL; }
  };
  struct subblock {
    rect box;
    int direction = 0, char_size = 0;
    std::vector<line> lines;
  };
  struct block {
    rect box;
    std::vector<subblock> subblocks;
  };
  std::vector<block> blocks;
};

} // namespace ocrutil::tool
