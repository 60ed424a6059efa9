// truth_layout.hpp - the truth as the page's layout: a stand-in for the
// segmentation, for tests of the life after it (the segmentation has tests
// of its own).  Run without the cells step, which would regroup the
// characters it gives.

#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "pipeline/page_run.hpp"
#include "pipeline/truth_file.hpp"

namespace ocrutil::test {

// The truth a layout_from_truth run reads (a layout stand-in is a plain
// function, so it finds its truth here).
inline const tool::page_truth *layout_truth = nullptr;

// Lines and characters where the truth has them, each character holding
// the components whose boxes it overlaps most; a touching pair is one box.
inline tool::page_layout layout_from_truth(const tool::bitmap &,
                                           const std::vector<tool::rect> &parts,
                                           const tool::direction_decision &) {
  const tool::page_truth &truth = *layout_truth;
  tool::page_layout layout;
  layout.components = parts;
  const bool down = truth.direction == tool::text_direction::vertical;
  std::vector<std::vector<tool::rect>> boxes; // a line's characters
  std::vector<int> numbers;                   // and its number
  bool joined_to_next = false;
  for (const tool::truth_char &t : truth.chars) {
    if (t.blank)
      continue;
    if (numbers.empty() || t.line != numbers.back()) {
      boxes.emplace_back();
      numbers.push_back(t.line);
    }
    if (joined_to_next && !boxes.back().empty()) {
      tool::rect &b = boxes.back().back();
      b = {std::min(b.x0, t.box.x0), std::min(b.y0, t.box.y0), std::max(b.x1, t.box.x1),
           std::max(b.y1, t.box.y1)};
    } else {
      boxes.back().push_back(t.box);
    }
    joined_to_next = t.boundary >= 0;
  }
  for (std::size_t n = 0; n < boxes.size(); ++n) {
    const std::vector<tool::rect> &chars = boxes[n];
    tool::text_line l;
    l.chars = chars;
    l.char_components.resize(chars.size());
    l.box = chars.front();
    for (const tool::rect &c : chars)
      l.box = {std::min(l.box.x0, c.x0), std::min(l.box.y0, c.y0), std::max(l.box.x1, c.x1),
               std::max(l.box.y1, c.y1)};
    const auto line =
        std::find_if(truth.lines.begin(), truth.lines.end(),
                     [&](const tool::truth_line &t) { return t.number == numbers[n]; });
    const tool::rect &cells = line != truth.lines.end() ? line->box : l.box;
    l.height = down ? cells.x1 - cells.x0 + 1 : cells.y1 - cells.y0 + 1;
    layout.lines.push_back(std::move(l));
  }
  for (const tool::rect &p : parts) {
    tool::text_line *on = nullptr;
    std::size_t at = 0;
    std::int64_t most = 0;
    for (tool::text_line &l : layout.lines)
      for (std::size_t i = 0; i < l.chars.size(); ++i)
        if (const std::int64_t o = tool::overlap(p, l.chars[i]); o > most)
          on = &l, at = i, most = o;
    if (on != nullptr)
      on->char_components[at].push_back(p);
  }
  return layout;
}

} // namespace ocrutil::test
