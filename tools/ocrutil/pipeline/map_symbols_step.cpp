// map_symbols_step.cpp - the recogniser's symbols as the candidate lists
// of the character nodes.
//
//   map_symbols_step
//
// Each symbol goes to the character node it overlaps most (on a tie the
// smaller node, so that a box reader's symbol lands on the very box it
// read; then the earlier).  A node takes the alternatives of the symbol
// that overlaps it most, best first: each becomes a class index through
// Code_to_index, the code of the page's encoding under that encoding, UTF-8
// text (one character of the Basic Multilingual Plane) under text code 4,
// and its score is the confidence turned round, in hundredths (a smaller
// score is better).  A reading is skipped when its text is not one such
// character, when the code page has no class for it, when it repeats a
// class the list holds, or when the list is full; so is every further
// symbol on a node.

#include <algorithm>
#include <cmath>
#include <optional>

#include "cli/characters.hpp"
#include "cli/tool_error.hpp"
#include "ocrutil/codes.h"
#include "pipeline/page_steps.hpp"
#include "pipeline/tree_walk.hpp"

namespace ocrutil::tool {
namespace {

// What Code_to_index gives a character the code page lacks: the class of
// its default character, '?' (single-byte classes are minus the byte).
constexpr int no_class = -'?';

// The one UTF-16 unit a reading stands for, or 0 when it holds no
// character, more than one, or one outside the BMP.
std::uint32_t single_unit(const std::string &utf8) {
  try {
    const std::vector<character> chars = decode_utf8(utf8);
    return chars.size() == 1 ? chars[0].value : 0;
  } catch (const tool_error &) {
    return 0;
  }
}

struct reading {
  std::uint32_t value = 0; // the code or the unit; 0 for none
  bool coded = false;      // a code of the page's encoding
  int index = 0;           // Code_to_index
  float confidence = 0;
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

  // The class of every reading: codes under the page's encoding, text
  // under Unicode, each phase under its own setting.
  std::vector<std::vector<reading>> readings(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i)
    if (best[i] != nullptr)
      for (const alternative &a : best[i]->alternatives) {
        reading r;
        r.coded = a.code != 0;
        r.value = r.coded ? a.code : single_unit(a.text);
        r.confidence = a.confidence;
        readings[i].push_back(r);
      }
  auto classify = [&](bool coded) {
    for (auto &list : readings)
      for (reading &r : list)
        if (r.coded == coded && r.value != 0)
          r.index = run.library_call([&] { return Code_to_index(static_cast<int>(r.value)); });
  };
  {
    const code_phase page_codes(run, code_settings::big5);
    classify(true);
  }
  classify(false);

  for (std::size_t i = 0; i < nodes.size(); ++i) {
    CHAR_NODE *ch = nodes[i];
    if (best[i] == nullptr) {
      ++f.empty;
      continue;
    }
    int count = 0;
    for (const reading &r : readings[i]) {
      if (r.value == 0 || (!r.coded && r.index == no_class && r.value != '?') ||
          count == OCR_MAX_CANDIDATES ||
          std::find(ch->cand_code, ch->cand_code + count, r.index) != ch->cand_code + count) {
        ++f.skipped;
        continue;
      }
      ch->cand_code[count] = r.index;
      ch->cand_score[count] = static_cast<std::int32_t>(
          std::lround((100.0 - std::clamp(static_cast<double>(r.confidence), 0.0, 100.0)) * 100));
      if (count == 0)
        ch->char_type = r.value >= (r.coded ? 0x100u : 0x80u) ? 1 : -1;
      ++count;
    }
    ch->cand_count = static_cast<std::int16_t>(count);
    f.candidates += count;
    ++(count > 0 ? f.read : f.empty);
  }
  run.symbols.clear();
}

} // namespace ocrutil::tool
