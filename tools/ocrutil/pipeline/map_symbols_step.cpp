// map_symbols_step.cpp - the recogniser's symbols as the candidate lists
// of the character nodes.
//
//   map_symbols_step
//
// A box reader's symbol goes to the node it overlaps most (on a tie the
// smaller node, so that it lands on the very box it read; then the
// earlier).  A line reader's symbols are aligned with their line's nodes
// in reading order (symbol_alignment.hpp), and each meeting is settled on
// the tree:
//   - a symbol over one node: the node takes the symbol;
//   - two symbols over one node (a touching pair the segmentation missed):
//     the node is cut where binimg_profile finds a cut nearest the
//     boundary between the two symbols' boxes (the boundary itself when it
//     finds none close), UpdateBoundaryBetweenCharacters moves the
//     components, and each half takes its symbol;
//   - one symbol over two nodes (a character in two parts, or in up to
//     four where the boxes were cut too small): the further nodes'
//     components join the first's, they go back to their pool, and the
//     one node takes the symbol;
//   - a node no symbol covers: read alone by the recogniser, one box, and
//     kept only when the reading is sure enough (alone, a speck of noise or
//     a lone mark reads as some character all the same);
//   - a symbol over no node (ink the segmentation lost: a component no
//     character holds): a node is made for it, with one component over the
//     symbol's box, and it is reported;
//   - a symbol over no node and no lost ink either (the recogniser read
//     more than there is, or its box lies off): reported and left out.
//
// Then every node with a symbol takes the symbol's alternatives, best
// first: each becomes a class index of the page's script
// (pipeline/script_codes.hpp: a code of the page's encoding under the
// page's setting, UTF-8 text of one character through the script's
// conversion), and its score is the confidence turned round, in
// hundredths (a smaller score is better); the list is written with
// OCR_InsertCandidate.  A reading is skipped when its
// text is not one such character, when the code page has no class for it,
// when it repeats a class the list holds, or when the list is full; so is
// every further symbol on a node.

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <optional>

#include "image/image_bank.hpp"
#include "ocrutil/codes.h"
#include "ocrutil/layout.h"
#include "ocrutil/page.h"
#include "ocrutil/profiles.h"
#include "ocrutil/results.h"
#include "pipeline/node_checks.hpp"
#include "pipeline/page_steps.hpp"
#include "pipeline/script_codes.hpp"
#include "pipeline/symbol_alignment.hpp"
#include "pipeline/tree_walk.hpp"

namespace ocrutil::tool {
namespace {

// A node read alone keeps its reading from this confidence up: below it,
// Tesseract's single-character readings of the corpus's stray marks and
// punctuation out of context are wrong more often than right.
constexpr float alone_confidence = 80;
// binimg_profile's every-good-cut method, and how far (in eighths of a
// character) its cut may lie from the symbols' boundary to be taken.
constexpr int every_good_cut = 2;
constexpr int cut_reach_eighths = 2;
constexpr int rows_direction = OCR_DIRECTION_HORIZONTAL, columns_direction = OCR_DIRECTION_VERTICAL;
// A position beyond every page: a boundary there gives every component to
// the first character.
constexpr int beyond_the_page = 32767;

struct reading {
  const alternative *given = nullptr;
  int index = 0;     // the class, 0 for none
  bool wide = false; // a double-byte character
};

// A node and the symbol it takes.
struct assignment {
  CHAR_NODE *node = nullptr;
  const symbol *read = nullptr;
};

// A single-byte character: a Latin letter, a digit, ASCII punctuation.
bool narrow(const symbol &s) {
  if (s.alternatives.empty())
    return false;
  const alternative &a = s.alternatives.front();
  return a.code != 0 ? a.code < 0x100
                     : !a.text.empty() && static_cast<unsigned char>(a.text[0]) < 0x80;
}

span span_of(const rect &r, bool vertical) {
  return vertical ? span{r.y0, r.y1} : span{r.x0, r.x1};
}

// The box reader's way: each symbol on the node it overlaps most.
std::vector<assignment> by_overlap(page_run &run) {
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
  std::vector<assignment> out;
  for (std::size_t i = 0; i < nodes.size(); ++i)
    out.push_back({nodes[i], best[i]});
  return out;
}

// The line reader's way, one line at a time; the tree is edited as the
// meetings say.
class line_mapper {
public:
  explicit line_mapper(page_run &run) : run_(run), f_(run.figures.reading.mapping) {}

  std::vector<assignment> map_all();

private:
  void map_line(line_reading &reading, int number);
  CHAR_NODE *cut_for_pair(CHAR_NODE *node, const symbol &a, const symbol &b, bool vertical,
                          int cell, int number);
  void join(CHAR_NODE *into, CHAR_NODE *from, bool vertical);
  CHAR_NODE *make_node(const symbol &s, const CHAR_NODE *before, const CHAR_NODE *after,
                       bool vertical, int number);
  void read_alone();

  page_run &run_;
  mapping_figures &f_;
  std::vector<assignment> out_;
  std::vector<CHAR_NODE *> alone_;
  std::deque<symbol> alone_readings_; // the symbols of the nodes read alone
};

std::vector<assignment> line_mapper::map_all() {
  std::map<const LINE_NODE *, int> numbers;
  int n = 0;
  for_each_line(run_.block, [&](const LINE_NODE *l) { numbers[l] = ++n; });
  for (line_reading &r : run_.line_readings)
    map_line(r, numbers[r.line]);
  read_alone();
  return std::move(out_);
}

void line_mapper::map_line(line_reading &reading, int number) {
  LINE_NODE *line = reading.line;
  const bool vertical = is_vertical(line);
  const rect box = line_box(line);
  const int cell = vertical ? box.x1 - box.x0 + 1 : box.y1 - box.y0 + 1;
  std::vector<CHAR_NODE *> nodes;
  std::vector<span> node_spans;
  std::vector<symbol_span> symbol_spans;
  for (CHAR_NODE *c = line->char_list; c != nullptr; c = c->next) {
    nodes.push_back(c);
    node_spans.push_back(span_of(rect_of(c), vertical));
  }
  for (const symbol &s : reading.symbols)
    symbol_spans.push_back(
        {span_of(s.box, vertical), holds_lost_ink(reading.lost, s.box), narrow(s), s.confidence});
  const std::vector<meeting_group> groups = align_symbols(symbol_spans, node_spans, cell);

  // The line's list made again in order, the meetings settled on the way.
  std::vector<CHAR_NODE *> list;
  auto next_node = [&](std::size_t group) -> const CHAR_NODE * {
    for (std::size_t k = group + 1; k < groups.size(); ++k)
      if (groups[k].kind != meeting::symbol_alone)
        return nodes[groups[k].node];
    return nullptr;
  };
  for (std::size_t k = 0; k < groups.size(); ++k) {
    const meeting_group &g = groups[k];
    switch (g.kind) {
    case meeting::one_to_one:
      list.push_back(nodes[g.node]);
      out_.push_back({nodes[g.node], &reading.symbols[g.symbol]});
      ++f_.one_to_one;
      break;
    case meeting::node_alone:
      list.push_back(nodes[g.node]);
      alone_.push_back(nodes[g.node]);
      break;
    case meeting::symbol_alone: {
      const symbol &s = reading.symbols[g.symbol];
      if (!symbol_spans[g.symbol].lost_ink) {
        f_.dropped.push_back({number, s.text, s.box});
        break;
      }
      CHAR_NODE *made =
          make_node(s, list.empty() ? nullptr : list.back(), next_node(k), vertical, number);
      list.push_back(made);
      out_.push_back({made, &s});
      break;
    }
    case meeting::pair_on_node: {
      CHAR_NODE *node = nodes[g.node];
      const symbol &a = reading.symbols[g.symbol], &b = reading.symbols[g.symbol + 1];
      list.push_back(node);
      out_.push_back({node, &a});
      CHAR_NODE *second = cut_for_pair(node, a, b, vertical, cell, number);
      if (second == nullptr)
        second = make_node(b, node, next_node(k), vertical, number);
      list.push_back(second);
      out_.push_back({second, &b});
      break;
    }
    case meeting::symbol_on_pair:
      for (std::size_t more = 1; more < g.nodes; ++more)
        join(nodes[g.node], nodes[g.node + more], vertical);
      list.push_back(nodes[g.node]);
      out_.push_back({nodes[g.node], &reading.symbols[g.symbol]});
      ++f_.joined;
      break;
    }
  }
  CHAR_NODE **tail = &line->char_list;
  for (CHAR_NODE *c : list) {
    *tail = c;
    tail = &c->next;
  }
  *tail = nullptr;
}

// The node cut in two between the symbols a and b; the second half, or
// null when one half would hold no ink (the node is then as it was).
CHAR_NODE *line_mapper::cut_for_pair(CHAR_NODE *node, const symbol &a, const symbol &b,
                                     bool vertical, int cell, int number) {
  const span whole = span_of(rect_of(node), vertical);
  if (whole.hi - whole.lo < 2)
    return nullptr;
  const span first = span_of(a.box, vertical), second = span_of(b.box, vertical);
  const int boundary = std::clamp((first.hi + second.lo) / 2, whole.lo + 1, whole.hi - 1);
  mapping_figures::pair_cut cut{number, boundary, boundary, false};
  {
    cut_arrays cuts;
    const int ok = run_.library_call([&] {
      return binimg_profile(&run_.info, node->image_box,
                            vertical ? rows_direction : columns_direction, every_good_cut,
                            &cuts.list, cell);
    });
    const int reach = std::max(1, cell * cut_reach_eighths / 8);
    for (int k = 0; ok == 1 && k < cuts.list.cut_count; ++k) {
      const int at = cuts.list.cut_pos[k];
      if (at > whole.lo && at < whole.hi && std::abs(at - boundary) <= reach &&
          (!cut.from_profile || std::abs(at - boundary) < std::abs(cut.at - boundary)))
        cut.at = at, cut.from_profile = true;
    }
  }
  CHAR_NODE *half = checked_node(run_.library_call([] { return char_alloc(); }), "character");
  ++run_.figures.taken.chars;
  run_.library_call([&] {
    UpdateBoundaryBetweenCharacters(&run_.info, node, half, cut.at,
                                    vertical ? columns_direction : rows_direction);
  });
  if (node->cpnt_list == nullptr || half->cpnt_list == nullptr) {
    if (node->cpnt_list == nullptr)
      std::swap(node->cpnt_list, half->cpnt_list);
    join(node, half, vertical);
    return nullptr;
  }
  half->char_type = node->char_type;
  f_.cuts.push_back(cut);
  ++f_.pairs_cut;
  return half;
}

// from's components joined to into's, from back to its pool.
void line_mapper::join(CHAR_NODE *into, CHAR_NODE *from, bool vertical) {
  CPNT_NODE **tail = &into->cpnt_list;
  while (*tail != nullptr)
    tail = &(*tail)->next;
  *tail = from->cpnt_list;
  from->cpnt_list = nullptr;
  // A boundary beyond the page gives every component to the first node and
  // makes both nodes' boxes again from their components.
  run_.library_call([&] {
    UpdateBoundaryBetweenCharacters(&run_.info, into, from, beyond_the_page,
                                    vertical ? columns_direction : rows_direction);
    char_free(from);
  });
  ++f_.nodes_freed;
}

// A node for a symbol that lies on none, its box kept between its
// neighbours' where the symbol's box reaches into them.
CHAR_NODE *line_mapper::make_node(const symbol &s, const CHAR_NODE *before, const CHAR_NODE *after,
                                  bool vertical, int number) {
  rect box = s.box;
  if (before != nullptr) {
    const rect b = rect_of(before);
    if (vertical && b.y1 < box.y1)
      box.y0 = std::max(box.y0, b.y1 + 1);
    if (!vertical && b.x1 < box.x1)
      box.x0 = std::max(box.x0, b.x1 + 1);
  }
  if (after != nullptr) {
    const rect a = rect_of(after);
    if (vertical && a.y0 > box.y0)
      box.y1 = std::min(box.y1, a.y0 - 1);
    if (!vertical && a.x0 > box.x0)
      box.x1 = std::min(box.x1, a.x0 - 1);
  }
  CHAR_NODE *ch = checked_node(run_.library_call([] { return char_alloc(); }), "character");
  CPNT_NODE *c = checked_node(run_.library_call([] { return cpnt_alloc(); }), "component");
  ++run_.figures.taken.chars;
  ++run_.figures.taken.cpnts;
  c->image_rect = SPAN_RECT{box.x0, box.x1, box.y0, box.y1};
  c->layout_rect = c->image_rect;
  ch->cpnt_list = c;
  ch->image_box = BOX{box.x0, box.y0, box.x1, box.y1};
  ch->layout_box = ch->image_box;
  ch->image_width = box.x1 - box.x0 + 1;
  ch->image_height = box.y1 - box.y0 + 1;
  f_.made_nodes.push_back({number, s.text, box});
  ++f_.made;
  return ch;
}

void line_mapper::read_alone() {
  for (CHAR_NODE *node : alone_) {
    ++f_.read_alone;
    const rect box = rect_of(node);
    std::vector<symbol> found =
        run_.recognition([&] { return run_.reader->read_box(run_.image, box); });
    ++run_.figures.recognition.calls;
    run_.figures.recognition.symbols += static_cast<int>(found.size());
    if (found.empty() || found.front().confidence < alone_confidence) {
      out_.push_back({node, nullptr});
      continue;
    }
    ++f_.alone_kept;
    alone_readings_.push_back(std::move(found.front()));
    out_.push_back({node, &alone_readings_.back()});
  }
}

// The candidate list of each node from its symbol.
void write_candidates(page_run &run, const std::vector<assignment> &assigned) {
  page_figures::recognition_figures &f = run.figures.recognition;
  // The class of every reading in the page's script.
  const page_encoding e = run.script.encoding;
  std::vector<std::vector<reading>> readings(assigned.size());
  for (std::size_t i = 0; i < assigned.size(); ++i)
    if (assigned[i].read != nullptr)
      for (const alternative &a : assigned[i].read->alternatives) {
        reading r;
        r.given = &a;
        r.index = run.library_call(
            [&] { return a.code != 0 ? class_of_code(a.code, e) : class_of_utf8(a.text, e); });
        // A class of the double-byte layout: single-byte classes are negative.
        r.wide = r.index > 0;
        readings[i].push_back(r);
      }

  for (std::size_t i = 0; i < assigned.size(); ++i) {
    CHAR_NODE *ch = assigned[i].node;
    if (assigned[i].read == nullptr) {
      ch->cand_count = 0;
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
      const auto score = static_cast<int>(std::lround(
          (100.0 - std::clamp(static_cast<double>(r.given->confidence), 0.0, 100.0)) * 100));
      run.library_call([&] {
        OCR_InsertCandidate(ch->cand_code, count, count, r.index, 0, 0);
        OCR_InsertCandidate(ch->cand_score, count, count, score, 0, 0);
      });
      if (count == 0)
        ch->char_type = r.wide ? 1 : -1;
      ++count;
    }
    ch->cand_count = static_cast<std::int16_t>(count);
    f.candidates += count;
    ++(count > 0 ? f.read : f.empty);
  }
}

} // namespace

void map_symbols_step(page_run &run) {
  // The mapper holds the readings of the nodes it read alone.
  line_mapper lines(run);
  write_candidates(run, run.reader->reads_lines() ? lines.map_all() : by_overlap(run));
  run.symbols.clear();
  run.line_readings.clear();
}

} // namespace ocrutil::tool
