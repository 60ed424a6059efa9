// hong_kong_removal.cpp - removal of the Hong Kong supplementary characters
// from a candidate list.
//
//   OCR_RemoveHongKongCharacter   drop every candidate of the Hong Kong range
//
// The range is the classes that the Hong Kong code table fills in the BIG5
// layout, fixed whatever the code setting.  A candidate of the range is
// closed over by moving the codes and scores after it up one place; the
// entry that moves into its place is looked at again, so runs of them go
// too.  The walk trusts at most ten entries.  The range and its checks
// against the table are in codes/hong_kong_table.hpp.

#include <cstdint>

#include "codes/hong_kong_table.hpp"
#include "ocrutil/results.h"
#include "results/candidate_list.hpp"

using namespace ocrutil;

extern "C" void OCR_RemoveHongKongCharacter(CHAR_NODE *node) noexcept {
  int n = candidates_in_use(node->cand_count);
  if (n == 0)
    return;
  int j = 0;
  while (j < n) {
    if (in_hong_kong_range(node->cand_code[j])) {
      move_entries(node->cand_code, j + 1, j, n - j - 1);
      move_entries(node->cand_score, j + 1, j, n - j - 1);
      --n;
    } else {
      ++j;
    }
  }
  node->cand_count = n;
}
