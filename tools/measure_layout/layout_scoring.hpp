// layout_scoring.hpp - the layout of a rendered page measured against its
// truth: the characters found one to one in reading order, doubled, lost.
//
//   truth_box, layout_truth   a truth file's characters (blanks aside)
//   read_layout_truth         a truth file as render_page writes it
//   layout_score              the counts and the characters concerned
//   score_layout              character boxes in reading order against it
//   layout_run, run_layout    `ocrutil page`'s steps up to the split, with no
//                             truth given, and the character boxes they leave
//
// Each character box reads as the truth character it overlaps most (as the
// truth recogniser reads it); a box over none is extra.  A truth character
// read by no box is lost (merged into a neighbour's box, or left out), one
// read by several is doubled.  Right: read by exactly one box, and in the
// longest run of the truth's own order the boxes' readings keep (a
// character read in the wrong line or out of turn is not right).

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/bitmap.hpp"
#include "image/direction_decision.hpp"
#include "pipeline/page_figures.hpp"

namespace ocrutil::measure {

struct truth_box {
  int line = 0;
  std::uint16_t code = 0;
  tool::rect box;
  int boundary = -1; // the first of a touching pair
};

struct layout_truth {
  std::string script = "tc", direction = "horizontal";
  double skew = 0; // degrees, counter-clockwise
  int width = 0, height = 0, dpi = 0;
  std::vector<truth_box> chars; // in reading order, blanks aside
};

// Throws std::runtime_error naming the file and line it cannot read.
layout_truth read_layout_truth(const std::string &path);

struct layout_score {
  int chars = 0, right = 0, doubled = 0, lost = 0, extra = 0, out_of_turn = 0;
  std::vector<int> lost_chars, doubled_chars, out_of_turn_chars; // indices into the truth
};

layout_score score_layout(const std::vector<tool::rect> &boxes, const layout_truth &truth);

struct layout_run {
  std::vector<tool::rect> boxes; // every character, in reading order
  tool::page_figures figures;
};

layout_run run_layout(const std::string &image,
                      tool::direction_choice direction = tool::direction_choice::automatic);

} // namespace ocrutil::measure
