// page_steps.hpp - the steps of a page's life, and the driver that runs
// them in order.
//
//   page_step      a step: its name, its body and the code setting it runs under
//                  (the page's own unless it names another)
//   page_life      the steps of `ocrutil page`, in the engine's order
//   run_steps      runs steps over a page_run
//   *_step         the steps, one a file (<name>_step.cpp)
//
// The driver sets each step's code setting before it and gives the old one
// back after it (scoped_code_setting), so no step runs under a setting it
// did not ask for and none has to switch it back; a step that works in
// several encodings opens a scoped setting for each of its phases.  The
// page's own setting is its encoding's number as text code and code type.  A step
// records what it measured in run.figures and writes no prose.

#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "cli/session.hpp"
#include "pipeline/page_run.hpp"

namespace ocrutil::tool {

struct page_step {
  std::string_view name;
  void (*run)(page_run &);
  std::optional<code_setting> codes = std::nullopt; // the page's own when not given
};

const std::vector<page_step> &page_life();
void run_steps(page_run &run, const std::vector<page_step> &steps);

// The page image read and checked against what a bank holds.
void read_image_step(page_run &run);
// mem_init_bank, the code setting, init_code_converter, OCR_InitClassIIFilter.
void set_up_step(page_run &run);
// The image's rows as records of a special bank (TransferImageBufferToBank).
void bank_image_step(page_run &run);
// Components, the direction, lines and their pieces: the tool's own image work.
void segment_step(page_run &run);
// The layout's lines and characters into the figures.
void record_layout(page_run &run);
// block_alloc down to cpnt_alloc, one word a line with copies of its
// components; lines and the sub-block 104 across, 118 down.
void build_tree_step(page_run &run);
// The skew of the baselines, every component turned by it, the boxes updated.
void skew_step(page_run &run);
// get_parameter_of_subblock: character size, pitch, gap.
void measure_step(page_run &run);
// The characters of each line from its pieces, with the measured size and pitch.
void cells_step(page_run &run);
// Boxes too wide (down a column: too tall) for the measured size cut
// (binimg_profile) and split (UpdateBoundaryBetweenCharacters).
void split_step(page_run &run);
// The recogniser over every text line (or every character box).
void recognise_step(page_run &run);
// The recogniser's symbols as candidate lists of the character nodes.
void map_symbols_step(page_run &run);
// The accuracy against the truth, before and after the result filters.
void score_before_filters_step(page_run &run);
void score_after_filters_step(page_run &run);
// find_max_tabline_space_num and the space's list on each blank.
void blanks_step(page_run &run);
// merge_subblocks: the page as one block of one sub-block.
void merge_step(page_run &run);
// The first candidates back as text: the page's encoding, the other
// Chinese one, UTF-8; compared with the truth.
void read_back_step(page_run &run);
// The truth's touching pairs against the cuts made.
void pairs_step(page_run &run);
// The tree and its texts in every encoding the page is written in, for
// the outputs (page_snapshot.hpp).
void snapshot_step(page_run &run);
// block_free, every close, the final tallies.
void release_step(page_run &run);

} // namespace ocrutil::tool
