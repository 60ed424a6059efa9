// direction_decision.hpp - whether a page is set in lines across or in
// columns down, decided from its row and column profiles, and its skew.
//
//   direction_choice    what the caller asks: decide, or a direction
//   axis_figures        one profile of the page turned back, as measured
//   direction_decision  the direction, the skew, and why
//   profile_service     img_profile as the caller runs it (and times it)
//   decide_direction    the decision
//
// Each reading of the page is tried: the skew that lines its components up
// into lines (page_skew.hpp), then the page sheared by that angle so its
// lines stand square, then the library's projection profile (img_profile)
// across those lines: rows for lines across, columns for columns down.
// The profile's runs are the lines of that reading and the blanks between
// runs its line gaps.  A reading whose runs hold several components each
// (lines, not single characters) shows lines; of two that do, the one with
// the wider gaps for its runs' thickness wins (the space between lines is
// wider than the space between characters, grid-set CJK text included).
// When neither shows lines (one line, one character) the ink's shape
// decides: wider than tall is a line across.  No ink at all reads across.

#pragma once

#include <functional>
#include <vector>

#include "image/bitmap.hpp"
#include "image/line_frame.hpp"
#include "ocrutil/types.h"

namespace ocrutil::tool {

enum class direction_choice { automatic, horizontal, vertical };

// The profile of one reading (rows of the page for lines across, columns
// for columns down), the page sheared square by the reading's skew.
struct axis_figures {
  bool measured = false;  // the profile was made
  double skew = 0;        // radians, the library's sense
  int scale = 1;          // pixels of the page to one of the profile
  int threshold = 0;      // img_profile's run threshold, per cent
  int profile_result = 0; // img_profile's result
  int runs = 0;           // runs of ink the profile's cuts part
  int median_run = 0;     // pixels of the page, across the lines
  int median_gap = 0;     // pixels of the page between runs (0 with one run)
  double components_per_run = 0;
  bool shows_lines = false; // two runs or more, several components each
  double gap_ratio = 0;     // median gap / median run when it shows lines
};

struct direction_decision {
  enum class basis {
    asked,      // the caller chose the direction
    no_ink,     // nothing to read: across
    line_gaps,  // both readings show lines: the wider gaps won
    only_lines, // one reading alone shows lines
    shape,      // neither does: the ink's extent, wider or taller
  };
  direction_choice asked = direction_choice::automatic;
  text_direction direction = text_direction::horizontal;
  basis why = basis::no_ink;
  double skew = 0; // radians, of the reading chosen
  int specks = 0;  // components of one or two pixels left out
  axis_figures rows, columns;
  rect ink{0, 0, -1, -1}; // the components' extent
};

// Runs img_profile on a bitmap the decision made; the pipeline passes one
// that times the call as the library's work.
using profile_service =
    std::function<int(const bitmap &page, BOX box, int direction, CUT_LIST *cuts, int threshold)>;

// The run threshold of the profiles, per cent of the profile's reference
// level: low, so that a short line (a word at a paragraph's end) still
// makes a run; the specks are taken out of the page first, so the blank
// between lines counts nothing.
inline constexpr int direction_profile_threshold = 2;
// Runs that hold at least this many components on average are lines (a
// line of text), fewer are single characters (one line read across it).
inline constexpr int components_per_line = 4;

direction_decision decide_direction(const bitmap &image, const std::vector<rect> &components,
                                    direction_choice asked, const profile_service &profile);

} // namespace ocrutil::tool
