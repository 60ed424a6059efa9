// map_symbols_step.cpp - the recogniser's symbols as the candidate lists
// of the character nodes.
//
//   map_symbols_step
//
// Each symbol goes to the character node it overlaps most (on a tie the
// smaller node, so that a box reader's symbol lands on the very box it
// read; then the earlier).  A node takes the alternatives of the symbol
// that overlaps it most, best first: each becomes a class index of the
// page's script (pipeline/script_codes.hpp: a code of the page's encoding
// under the page's setting, UTF-8 text of one character through the
// script's conversion), and its score is the confidence turned round, in
// hundredths (a smaller score is better).  A reading is skipped when its text is not one such
// character, when the code page has no class for it, when it repeats a
// class the list holds, or when the list is full; so is every further
// symbol on a node.

#include <algorithm>
#include <cmath>
#include <optional>

#include "ocrutil/codes.h"
#include "pipeline/page_steps.hpp"
#include "pipeline/script_codes.hpp"
#include "pipeline/tree_walk.hpp"

namespace ocrutil::tool {
namespace {

struct reading {
  const alternative *given = nullptr;
  int index = 0;     // the class, 0 for none
  bool wide = false; // a double-byte character
};

} // namespace

void map_symbols_step(page_run &run) {
  // Each node with the symbol that overlaps it most, in reading order.
  std::vector<CHAR_NODE *> nodes;
  for_each_char(run.block, [&](CHAR_NODE *ch) { nodes.push_back(ch); });
  std::vector<const symbol *> best(nodes.size(), nullptr);
  std::vector<std::int64_t> best_overlap(nodes.size(), 0);
  page_figures::recognition_figures &f = run.figures.recognition;
  for (const symbol &s : run.symbols) {
    std::optional<std::size_t> on;
    std::int64_t most = 0;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      const rect r = rect_of(nodes[i]);
      const std::int64_t o = overlap(s.box, r);
      if (o > most || (o == most && o > 0 && area(r) < area(rect_of(nodes[*on]))))
        on = i, most = o;
    }
    if (!on) {
      f.skipped += static_cast<int>(s.alternatives.size());
      continue;
    }
    if (best[*on] != nullptr) {
      const std::int64_t was = best_overlap[*on];
      const symbol *loser = most > was ? best[*on] : &s;
      f.skipped += static_cast<int>(loser->alternatives.size());
      if (most <= was)
        continue;
    }
    best[*on] = &s;
    best_overlap[*on] = most;
  }

  // The class of every reading in the page's script.
  const page_encoding e = run.script.encoding;
  std::vector<std::vector<reading>> readings(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i)
    if (best[i] != nullptr)
      for (const alternative &a : best[i]->alternatives) {
        reading r;
        r.given = &a;
        r.index = run.library_call(
            [&] { return a.code != 0 ? class_of_code(a.code, e) : class_of_utf8(a.text, e); });
        // A class of the double-byte layout: single-byte classes are negative.
        r.wide = r.index > 0;
        readings[i].push_back(r);
      }

  for (std::size_t i = 0; i < nodes.size(); ++i) {
    CHAR_NODE *ch = nodes[i];
    if (best[i] == nullptr) {
      ++f.empty;
      continue;
    }
    int count = 0;
    for (const reading &r : readings[i]) {
      if (r.index == 0 || count == OCR_MAX_CANDIDATES ||
          std::find(ch->cand_code, ch->cand_code + count, r.index) != ch->cand_code + count) {
        ++f.skipped;
        continue;
      }
      ch->cand_code[count] = r.index;
      ch->cand_score[count] = static_cast<std::int32_t>(std::lround(
          (100.0 - std::clamp(static_cast<double>(r.given->confidence), 0.0, 100.0)) * 100));
      if (count == 0)
        ch->char_type = r.wide ? 1 : -1;
      ++count;
    }
    ch->cand_count = static_cast<std::int16_t>(count);
    f.candidates += count;
    ++(count > 0 ? f.read : f.empty);
  }
  run.symbols.clear();
}

} // namespace ocrutil::tool
