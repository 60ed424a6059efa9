// tree_walk.hpp - the lines and characters of a page tree, in reading
// order, read from the tree itself each time.
//
//   for_each_line   every line of every sub-block of every block
//   for_each_char   every character of those lines
//   rect_of         a character's image box as the tool's rect
//
// The steps keep no lists of nodes of their own: the tree changes under
// them (splits add characters, blanks insert some, the merge moves the
// lines to a new block), and a list kept from before would point at nodes
// that moved or went back to their pool.

#pragma once

#include "image/bitmap.hpp"
#include "ocrutil/types.h"

namespace ocrutil::tool {

template <class F> void for_each_line(BLOCK_NODE *page, F &&f) {
  for (BLOCK_NODE *block = page; block != nullptr; block = block->next)
    for (SUBBLOCK_NODE *sub = block->subblock_list; sub != nullptr; sub = sub->next)
      for (LINE_NODE *line = sub->line_list; line != nullptr; line = line->next)
        f(line);
}

template <class F> void for_each_char(BLOCK_NODE *page, F &&f) {
  for_each_line(page, [&](LINE_NODE *line) {
    for (CHAR_NODE *c = line->char_list; c != nullptr; c = c->next)
      f(c);
  });
}

inline rect rect_of(const CHAR_NODE *c) {
  return {c->image_box.x0, c->image_box.y0, c->image_box.x1, c->image_box.y1};
}

} // namespace ocrutil::tool
