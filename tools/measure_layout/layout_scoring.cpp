// layout_scoring.cpp - read_layout_truth, score_layout, run_layout.

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "cli/session.hpp"
#include "layout_scoring.hpp"
#include "pipeline/page_steps.hpp"
#include "pipeline/tree_walk.hpp"

namespace ocrutil::measure {

// Reads one record a line, its first word choosing the fields that follow; fields beyond those are
// ignored. A kind that never appears leaves the struct's default, so a file without a direction
// record reads as horizontal.
layout_truth read_layout_truth(const std::string &path) {
  std::ifstream in(path);
  if (!in)
    throw std::runtime_error("cannot read " + path);
  layout_truth t;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    std::istringstream fields(line);
    std::string kind;
    if (!(fields >> kind) || kind[0] == '#')
      continue;
    bool ok = true;
    if (kind == "page") {
      ok = static_cast<bool>(fields >> t.width >> t.height >> t.dpi);
    } else if (kind == "script") {
      ok = static_cast<bool>(fields >> t.script);
    } else if (kind == "direction") {
      ok = static_cast<bool>(fields >> t.direction);
    } else if (kind == "skew") {
      ok = static_cast<bool>(fields >> t.skew);
    } else if (kind == "char") {
      truth_box c;
      std::string code, boundary;
      ok = static_cast<bool>(fields >> c.line >> code >> c.box.x0 >> c.box.y0 >> c.box.x1 >>
                             c.box.y1 >> boundary);
      if (ok) {
        // The code is read as hexadecimal and kept to 16 bits; a boundary of "-" means no touching
        // pair and becomes -1.
        c.code = static_cast<std::uint16_t>(std::stoul(code, nullptr, 16));
        c.boundary = boundary == "-" ? -1 : std::stoi(boundary);
        // The first sample's records hold its blanks among the characters.
        if (c.code != 0x20 && c.code != 0xA140)
          t.chars.push_back(c);
      }
    } else if (kind != "line" && kind != "blank" && kind != "encoding") {
      // Records of kind line, blank and encoding are accepted with their fields unread; a kind
      // outside the known set is refused, with its line number.
      ok = false;
    }
    if (!ok)
      throw std::runtime_error(path + ": line " + std::to_string(number) + " unread");
  }
  return t;
}

// Two facts settle each truth character: how many boxes read as it, and whether it lies on the
// longest ascending run of the readings. Right, doubled, lost and out_of_turn therefore add up to
// chars, while extra counts boxes and stands apart.
layout_score score_layout(const std::vector<tool::rect> &boxes, const layout_truth &truth) {
  layout_score s;
  s.chars = static_cast<int>(truth.chars.size());
  std::vector<int> read; // the truth character each box reads as, or -1
  std::vector<int> readers(truth.chars.size(), 0);
  for (const tool::rect &b : boxes) {
    int best = -1;
    std::int64_t most = 0;
    for (std::size_t i = 0; i < truth.chars.size(); ++i) {
      const std::int64_t o = tool::overlap(b, truth.chars[i].box);
      // The comparison is strict, so a tie keeps the earlier truth character and an overlap of
      // zero never wins, which leaves best at -1 for an extra box.
      if (o > most)
        most = o, best = static_cast<int>(i);
    }
    if (best < 0) {
      ++s.extra;
      continue;
    }
    read.push_back(best);
    ++readers[static_cast<std::size_t>(best)];
  }
  // The longest subsequence of the readings in the truth's order (the
  // readings of a layout are mostly ascending: patience sorting).
  std::vector<int> tails, tail_at, before(read.size(), -1);
  for (std::size_t i = 0; i < read.size(); ++i) {
    // tails[k] is the smallest reading that can end an ascending run of k + 1. Readings 0, 2, 1, 3
    // make tails 0, then 0 2, then 0 1, then 0 1 3. lower_bound keeps the run strictly ascending,
    // so a second reading of one character cannot lengthen it.
    const auto at = static_cast<std::size_t>(std::lower_bound(tails.begin(), tails.end(), read[i]) -
                                             tails.begin());
    if (at == tails.size())
      tails.push_back(read[i]), tail_at.push_back(static_cast<int>(i));
    else
      tails[at] = read[i], tail_at[at] = static_cast<int>(i);
    // Links the reading to the end of the run one shorter, as it stands now; a later reading may
    // replace that tail without disturbing this link.
    before[i] = at > 0 ? tail_at[at - 1] : -1;
  }
  std::vector<bool> in_turn(truth.chars.size(), false);
  // Follows the links back from the last tail. For readings 0, 2, 1, 3 it marks 3, 1 and 0, and
  // character 2 is left out of turn.
  for (int i = tail_at.empty() ? -1 : tail_at.back(); i >= 0;
       i = before[static_cast<std::size_t>(i)])
    in_turn[static_cast<std::size_t>(read[static_cast<std::size_t>(i)])] = true;
  // The order of the tests puts a character in one class only: a doubled one is not also counted
  // as out of turn.
  for (std::size_t i = 0; i < truth.chars.size(); ++i) {
    const int index = static_cast<int>(i);
    if (readers[i] == 0) {
      ++s.lost;
      s.lost_chars.push_back(index);
    } else if (readers[i] > 1) {
      ++s.doubled;
      s.doubled_chars.push_back(index);
    } else if (!in_turn[i]) {
      ++s.out_of_turn;
      s.out_of_turn_chars.push_back(index);
    } else {
      ++s.right;
    }
  }
  return s;
}

layout_run run_layout(const std::string &image, tool::direction_choice direction) {
  tool::library_state library;
  tool::page_request request;
  request.image_path = image;
  request.tables = tool::default_table_dir();
  request.direction = direction;
  tool::page_run run(library, std::move(request));
  std::vector<tool::page_step> steps;
  // Copies the steps up to and including "split", so the steps after it do not run.
  for (const tool::page_step &step : tool::page_life()) {
    steps.push_back(step);
    if (step.name == "split")
      break;
  }
  tool::run_steps(run, steps);
  layout_run out;
  // The rectangles are copied out before release_step, so the result does not depend on the tree
  // under run.block.
  tool::for_each_char(run.block,
                      [&](const CHAR_NODE *c) { out.boxes.push_back(tool::rect_of(c)); });
  tool::release_step(run);
  out.figures = run.figures;
  return out;
}

} // namespace ocrutil::measure
