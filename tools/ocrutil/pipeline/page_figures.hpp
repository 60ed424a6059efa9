// page_figures.hpp - what the page's life measured, step by step: the one
// record the report and the picture are rendered from.
//
//   page_figures   every figure of a run of `ocrutil page`, by step
//
// Each step of the pipeline fills its own part and nothing else; no step
// writes prose.  report/ renders the record as report.txt and the picture;
// the tests read its fields.  Boxes are the tool's inclusive rects; texts
// are bytes of the encoding their name gives.

#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/bank_stats.hpp"
#include "image/bitmap.hpp"
#include "ocrutil/types.h"
#include "pipeline/page_scripts.hpp"
#include "pipeline/page_snapshot.hpp"
#include "pipeline/reading_figures.hpp"
#include "pipeline/script_figures.hpp"
#include "pipeline/segmentation_figures.hpp"

namespace ocrutil::tool {

struct page_figures {
  script_figures script; // the script, its code setting, the direction

  struct set_up_figures {
    memory_tallies at_start;    // the process's tallies when the run began
    int mem_init_bank = 0;      // its result
    int set_code_parameter = 0; // SetCodeParameter of the page's encoding, both values
    std::string tables;         // the directory given to init_code_converter
    int class_ii_codes = 0;     // characters given to OCR_InitClassIIFilter
    int class_ii_filter = 0;    // its result
  } set_up;

  struct image_figures {
    int width = 0, height = 0, stride = 0; // pixels, rows, bytes a row
    int bank = 0;                          // the special bank's handle
    std::string bank_name;
    int records = 0, chunks = 0, records_per_chunk = 0; // from mem_bank_info
  } image;

  // The tool's own layout of the image.
  struct layout_figures {
    int components = 0;
    struct line {
      rect box;
      std::vector<rect> chars;
    };
    std::vector<line> lines;
    int characters = 0;
  } layout;
  // How the layout was made: direction, lines, cells.
  segmentation_figures segmentation;

  // Nodes taken from the pools over the whole run (less any the run gave
  // back before the release).
  struct node_counts {
    int blocks = 0, subblocks = 0, lines = 0, words = 0, chars = 0, cpnts = 0;
    int total() const { return blocks + subblocks + lines + words + chars + cpnts; }
  };
  node_counts tree;  // as the tree was built
  node_counts taken; // by the end, splits, blanks and the merge included

  struct skew_figures {
    float measured = 0; // radians, from the baselines
    float det = 0;      // get_sin_cos_parameter's determinant
    int rotated = 0;    // components given to rotate_single_component
    BOX block_box{};    // the block's image_box after the update
  } skew;

  SUBBLOCK_PARAMETER statistics{}; // get_parameter_of_subblock

  // Boxes too wide for the measured character width, and their cuts.
  struct split_figures {
    int cell = 0;      // the width (down a column: the height) a character is expected to have
    bool rows = false; // a vertical page's: the cuts are rows of a column
    struct wide_box {
      int line = 0; // from 1, in the tree's order
      rect before;  // the box as it stood
      bool cut = false;
      int at = 0, method = 0, kind = 0; // binimg_profile's cut: column (row), method, kind
      rect first, second;               // the two boxes after the boundary update
    };
    std::vector<wide_box> boxes;
    int cuts() const;
    int kept_whole() const { return static_cast<int>(boxes.size()) - cuts(); }
  } splits;

  struct recognition_figures {
    std::string recogniser;  // its name: truth, tesseract
    std::string description; // what it is, e.g. its version and languages
    int calls = 0;           // read_box / read_line calls
    int symbols = 0;         // symbols it gave
    int read = 0;            // characters given at least one candidate
    int empty = 0;           // characters left without one
    int candidates = 0;      // candidates in all
    int skipped = 0;         // readings that made no candidate
  } recognition;

  // Characters of the truth read right: the first candidate of the box
  // over each (blanks aside) against its code.
  struct accuracy {
    int right = 0, total = 0;
    // Characters of the truth read by more than one node, and read by
    // none (no node lies over them more than over another), with the
    // characters themselves in UTF-8 for the report.
    int doubled = 0, lost = 0;
    std::string doubled_chars, lost_chars;
  };
  bool scored = false; // a truth was given, so the two are measured
  accuracy before_filters, after_filters;

  // How the recogniser's symbols met the nodes, and the corrections.
  reading_figures reading;

  struct blank_figures {
    int size = 0, origin = 0; // find_max_tabline_space_num's size and left (top) edge
    bool vertical = false;    // its third argument
    int blanks = 0;
  } blanks;

  struct merge_figures {
    int result = 0;    // merge_subblocks
    int lines = 0;     // of the one sub-block
    int direction = 0; // attribute 5: 1 horizontal
    BOX box{};
  } merge;

  // The first candidates back as text, a line a line: in the page's
  // encoding, for the Chinese scripts in the other Chinese one too (the
  // others empty), and in UTF-8.
  struct text_figures {
    std::string big5, gb, sjis, ksc, utf8;
    // The text in the given encoding.
    const std::string &in(page_encoding e) const;
    std::string &in(page_encoding e);
    bool compared = false; // against a truth
    bool equal_blanks_aside = false;
    bool equal_blank_runs_as_one = false;
  } text;

  // The truth's touching pairs and the cuts made near them.
  struct pair_figures {
    int tolerance = 0; // pixels a cut may lie off the boundary
    struct pair {
      int line = 0;
      std::string names; // the two characters, UTF-8
      int boundary = 0;  // the column (down a column: the row) between their inks
      bool cut = false;
      int at = 0, off = 0;
      int overlap = 0; // columns (rows) the two inks share, from the truth's boxes
    };
    std::vector<pair> pairs;
    int split() const;
  } pairs;

  struct release_figures {
    std::vector<BANK_INFO> banks; // in use before the closes
    int dropped_cut_pairs = 0;    // cut lists resized to nothing during the run
    int nodes = 0;                // nodes block_free gave back
    memory_tallies before_close, after_close;
  } release;

  // The three time sums, exclusive of one another: library calls, the
  // tool's own image work and the recogniser.
  struct time_figures {
    std::chrono::nanoseconds library{}, image{}, recogniser{};
    int library_calls = 0, image_steps = 0, recogniser_calls = 0;
  } time;

  // The tree as the page's outputs show it, taken before the release.
  page_snapshot snapshot;
};

} // namespace ocrutil::tool
