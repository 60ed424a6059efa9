// build_tree_step.cpp - the page tree from the tool's layout: one block,
// one sub-block, a line node for each text line with its characters and
// their components, and one word a line holding copies of those
// components (a node is on one list only).  Across, the sub-block and its
// lines run in direction 104 and a line's length is its width; down, they
// run in direction 118, a line is a column (its y0 where it starts) and
// its length is its height.
//
//   build_tree_step

#include <algorithm>

#include "cli/tool_error.hpp"
#include "ocrutil/page.h"
#include "pipeline/node_checks.hpp"
#include "pipeline/page_steps.hpp"

namespace ocrutil::tool {
namespace {

constexpr int horizontal = OCR_DIRECTION_HORIZONTAL, vertical = OCR_DIRECTION_VERTICAL;

BOX box_of(const rect &r) { return BOX{r.x0, r.y0, r.x1, r.y1}; }

CPNT_NODE *component_list(page_run &run, const std::vector<rect> &parts) {
  CPNT_NODE *first = nullptr, **tail = &first;
  for (const rect &p : parts) {
    CPNT_NODE *c = checked_node(run.library_call([] { return cpnt_alloc(); }), "component");
    ++run.figures.taken.cpnts;
    c->image_rect = SPAN_RECT{p.x0, p.x1, p.y0, p.y1};
    c->layout_rect = c->image_rect;
    *tail = c;
    tail = &c->next;
  }
  return first;
}

} // namespace

void build_tree_step(page_run &run) {
  page_figures::node_counts &taken = run.figures.taken;
  run.block = checked_node(run.library_call([] { return block_alloc(); }), "block");
  ++taken.blocks;
  SUBBLOCK_NODE *sub = checked_node(run.library_call([] { return subblock_alloc(); }), "sub-block");
  ++taken.subblocks;
  run.block->subblock_list = sub;
  const int direction = run.vertical ? vertical : horizontal;
  sub->direction = direction;
  LINE_NODE **line_tail = &sub->line_list;
  WORD_NODE **word_tail = &sub->word_list;
  for (const text_line &l : run.layout.lines) {
    LINE_NODE *line = checked_node(run.library_call([] { return line_alloc(); }), "line");
    ++taken.lines;
    line->x0 = l.box.x0, line->y0 = l.box.y0, line->direction = direction;
    line->char_size = l.height;
    line->length = run.vertical ? l.box.y1 - l.box.y0 + 1 : l.box.x1 - l.box.x0 + 1;
    *line_tail = line;
    line_tail = &line->next;
    WORD_NODE *word = checked_node(run.library_call([] { return word_alloc(); }), "word");
    ++taken.words;
    *word_tail = word;
    word_tail = &word->next;
    CPNT_NODE **word_cpnt_tail = &word->cpnt_list;
    CHAR_NODE **char_tail = &line->char_list;
    for (std::size_t i = 0; i < l.chars.size(); ++i) {
      CHAR_NODE *ch = checked_node(run.library_call([] { return char_alloc(); }), "character");
      ++taken.chars;
      ch->image_box = box_of(l.chars[i]);
      ch->layout_box = ch->image_box;
      ch->image_width = l.chars[i].x1 - l.chars[i].x0 + 1;
      ch->image_height = l.chars[i].y1 - l.chars[i].y0 + 1;
      ch->cpnt_list = component_list(run, l.char_components[i]);
      CPNT_NODE *copy = run.library_call([&] { return duplicate_cpnt_list(ch->cpnt_list); });
      for (CPNT_NODE *c = copy; c != nullptr; c = c->next) {
        ++taken.cpnts;
        c->next2 = nullptr;
      }
      *word_cpnt_tail = copy;
      while (*word_cpnt_tail != nullptr)
        word_cpnt_tail = &(*word_cpnt_tail)->next;
      *char_tail = ch;
      char_tail = &ch->next;
    }
  }
  // The sub-block's character size: the median line height (a column's width).
  std::vector<int> heights;
  for (const text_line &l : run.layout.lines)
    heights.push_back(l.height);
  std::sort(heights.begin(), heights.end());
  sub->char_size = heights.empty() ? 0 : heights[heights.size() / 2];
  run.figures.tree = taken;
}

} // namespace ocrutil::tool
