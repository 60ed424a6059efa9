// cells.hpp - the characters of a line from its pieces: the parts of a
// character joined, every other piece a character of its own, decided with
// the sub-block's measured character size and pitch.
//
//   cell_measure   the measured pitch and full-size extents
//   cell_part      a component: its box in the line frame and the caller's id
//   cell_piece     components standing over one another along the line
//   cell_char      a character: its components, and how it was made
//   group_cells    the characters of one line, in reading order
//
// CJK text stands on a grid: a run of CJK characters takes one pitch a
// character, each character's ink within its cell.  Proportional Latin,
// a space between Korean words, a touching pair's second character set back
// all start the grid afresh.  The line is read as the cheapest sequence of
// characters, each either a cell (one piece or several consecutive ones
// that fit one pitch, or a piece wider than a cell that fills several, a
// touching pair for the split step) or a free mark (a single piece off the
// grid: a Latin letter, a digit, a sign).  Every character costs about the
// same; consecutive cells in step with one grid (the second's cell starts
// one pitch after the first's, within a tolerance) earn a bonus, more for
// full-size characters than for small marks; joining several pieces costs
// more the less the result looks like a full-size character.  So the two
// halves of 北 or the strokes of 八 and 川 join (a full character, or in
// step with their neighbours), while the letters of a Latin word, each
// off the grid and too small together for a full character, stay apart,
// and a thin glyph or a corner mark of punctuation in its own cell stays a
// character.  Pieces that reach into one another along the line and
// together span the line's full-size characters across it join as one
// character at a full-size character's cost, on the grid or off it (the
// strokes of な or た in a proportional font, the two chevrons of 《).  The grid is followed by an
// interval of possible cell starts, narrowed by every cell of a run.
//
// In a column, two letters or digits set upright side by side in one cell
// (the way vertical text sets "12" or "JR") are read as two characters,
// left first: a piece of exactly two parts side by side, of one height,
// shorter than a full-size character.

#pragma once

#include <vector>

#include "image/line_frame.hpp"

namespace ocrutil::tool {

struct cell_measure {
  double pitch = 0;    // pixels along the line from one character to the next
  int full_along = 0;  // a full-size character's extent along the line
  int full_across = 0; // and across it
};

struct cell_part {
  frame_box box;
  int id = 0;
};

struct cell_piece {
  std::vector<cell_part> parts;
};

struct cell_char {
  enum class kind {
    piece,        // one piece
    joined_full,  // pieces joined into a full-size character
    joined_pitch, // pieces joined by the grid alone: smaller than full size
    wide,         // one piece over several cells: touching characters
    upright,      // one of two upright letters or digits sharing a cell
  };
  std::vector<int> ids; // the parts' ids
  kind how = kind::piece;
  int cells = 1;
  bool guess = false; // a reader should check it (segmentation_figures)
};

// The cost model's constants, in units of one character.
struct cell_costs {
  double character = 0.95;       // every character, a free mark or a one-piece cell
  double joined_full = 1.3;      // pieces joined into a full-size character
  double joined_part = 2.4;      // into anything smaller
  double joined_mark = 1.0;      // two ticks into a quotation mark
  double joined_touching = 1.5;  // over its pieces, for two characters that touch inside
  double joined_overfull = 0.5;  // the same where one piece is wider than a cell
  double punctuation_last = 1.0; // a join whose last piece is where punctuation stands
  double voicing_apart = 2.0;    // a voicing mark as a character of its own
  double step_bonus = 0.6;       // per unit of weight of two cells in step
  double inside_grid = 1.5;      // free marks between two cells in step
  double beside_letters = 1.0;   // a join close beside a letter, each side
};

std::vector<cell_char> group_cells(const std::vector<cell_piece> &pieces,
                                   const cell_measure &measure, bool vertical,
                                   const cell_costs &costs = {});

} // namespace ocrutil::tool
