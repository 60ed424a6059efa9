// page_steps.hpp - the steps of a page's life, and the driver that runs
// them in order.
//
//   page_step      a step: its name, its body and the code setting it runs under
//   page_life      the steps of `ocrutil page`, in the engine's order
//   run_steps      runs steps over a page_run
//   *_step         the steps, one a file (<name>_step.cpp)
//
// The driver sets each step's code setting before it and gives the old one
// back after it (scoped_code_setting), so no step runs under a setting it
// did not ask for and none has to switch it back; a step that works in
// several encodings opens a scoped setting for each of its phases.  A step
// records what it measured in run.figures and writes no prose.

#pragma once

#include <string_view>
#include <vector>

#include "cli/session.hpp"
#include "pipeline/page_run.hpp"

namespace ocrutil::tool {

struct page_step {
  std::string_view name;
  void (*run)(page_run &);
  code_setting codes = code_settings::big5;
};

const std::vector<page_step> &page_life();
void run_steps(page_run &run, const std::vector<page_step> &steps);

// The page image read and checked against what a bank holds.
void read_image_step(page_run &run);
// mem_init_bank, the code setting, init_code_converter, OCR_InitClassIIFilter.
void set_up_step(page_run &run);
// The image's rows as records of a special bank (TransferImageBufferToBank).
void bank_image_step(page_run &run);
// Components, lines and characters: the tool's own image work.
void segment_step(page_run &run);
// block_alloc down to cpnt_alloc, one word a line with copies of its components.
void build_tree_step(page_run &run);
// The skew of the baselines, every component turned by it, the boxes updated.
void skew_step(page_run &run);
// get_parameter_of_subblock: character size, pitch, gap.
void measure_step(page_run &run);
// Boxes too wide for the measured width cut (binimg_profile) and split
// (UpdateBoundaryBetweenCharacters).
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
// The first candidates back as BIG5, UTF-8 and GB text.
void read_back_step(page_run &run);
// The truth's touching pairs against the cuts made.
void pairs_step(page_run &run);
// block_free, every close, the final tallies.
void release_step(page_run &run);

} // namespace ocrutil::tool
