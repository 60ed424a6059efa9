// cells.cpp - group_cells: upright pairs parted, then the cheapest reading
// of the line's pieces as cells and free marks (dynamic programming over
// the pieces, one survivor for each last character and kind).

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "image/cells.hpp"

namespace ocrutil::tool {
namespace {

// How far ink may stand outside its cell (a corner mark of punctuation
// overhangs by a pixel or two), as a share of the pitch, and at least.
constexpr double cell_tolerance_share = 0.07;
constexpr double cell_tolerance_least = 2.0;
// The most pieces one character is made of, and the widest blank between
// two of them, as a share of the pitch (the strokes of 八 stand apart by
// a third of it).
constexpr std::size_t most_pieces = 6;
// How far a touching pair sets the rest of its line back, at most, as a
// share of the pitch (the bearings of the two characters, and a pixel).
constexpr double pair_set_back = 0.3;
// Two full-size characters touching span at least this many pitches.
constexpr double touching_along = 1.5;
// ... with no blank inside wider than this share of the pitch (a space
// between two words is wider).
constexpr double touching_gap = 0.3;
// ... and a piece across their middle as tall as a CJK character (a Latin
// capital is a sixth shorter).
constexpr double straddling_piece = 0.92;
// Letters of one Latin word stand this close (a share of a full-size width).
constexpr double word_gap = 0.2;
// A character of a cell's size has its middle this share of the pitch from
// its cell's, at most.
constexpr double off_centre = 0.06, pair_off_centre = 0.15;
// Punctuation: a mark no larger than this share of a full-size character
// each way, beyond this share of the character's extent across the line.
constexpr double punctuation_size = 0.35, punctuation_edge = 0.3;
// ... set apart from the rest of the join by more than this share of the
// pitch (the dots of 点 or 馬 stand close together).
constexpr double punctuation_gap = 0.15;
// A voicing mark stands this close to its kana (a share of the pitch).
constexpr double voicing_gap = 0.1;
constexpr double widest_inner_gap = 0.6;

// Shares of the pitch (along) and of the full-size extent (across).
constexpr double full_along = 0.7, full_across = 0.9, wide_along = 0.8;
// Two tall characters apart from each other show the grid too, however
// narrow (the kana く and る).
constexpr double tall_across = 0.8;
// A single piece this large shows the grid: a kanji, a kana, a Hangul
// syllable (a kana is about four fifths of a kanji each way).
constexpr double grid_along = 0.65, grid_across = 0.65;
// Pieces joined into one character stay within this share of the measured
// full-size width (two Latin letters side by side, "ah", are wider than a
// CJK character and as tall as one).
constexpr double widest_join = 1.1;
// Nor do they stand taller than this share of a full-size character (a
// Latin bar or a descender beside a letter does), and the tallest of the
// pieces of a full-size character reaches this share of its height.
constexpr double tallest_join = 1.1, tall_piece = 0.85;
// The line's full-size pieces are at least this share of full size each
// way; a full-size join reaches their edges across the line within this
// share of a full-size character.
constexpr double span_piece = 0.85, span_slack = 0.07;
// No piece of a full-size character stands taller than the character (a
// dollar sign beside a digit does).
constexpr double tallest_full_piece = 1.04;
constexpr double weight_full = 1.0, weight_middle = 0.6, weight_least = 0.2;
// Quotation marks: two ticks side by side, each taller than wide by this
// much and no taller than this share of a full-size character, of one
// height within 30 %, their tops level within this share, apart by no
// more than this share of a full-size width.
constexpr double tick_shape = 1.3, tick_height = 0.4, tick_level = 0.1, tick_gap = 0.15;

// Upright pairs in a column ("12", "JR" set side by side in one cell):
// each side at least this share of a full-size character wide, the two
// together nearly one, each side's height within these shares of a
// full-size character and within 1/5 of the other's, tops or bottoms level
// within the given share.  Kana whose first stroke is a narrow stem (は,
// ほ, け, に) and short ones (ハ) stay whole.
constexpr double upright_side = 0.3, upright_pair = 0.9, upright_low = 0.78, upright_high = 0.95,
                 upright_level = 0.06;
// A piece of several parts wider than this share of a column's
// characters may be two upright letters that were not parted: the figures
// name it.
constexpr double too_wide_across = 1.15;

struct atom {
  frame_box box;
  std::vector<int> ids;
  bool upright = false; // half of an upright pair: a character of its own
};

frame_box box_of(const std::vector<cell_part> &parts) {
  frame_box b;
  for (const cell_part &p : parts)
    b = unite(b, p.box);
  return b;
}

// The two sides of an upright pair, left first, or nothing.
bool part_upright(const cell_piece &piece, const cell_measure &m, atom &left, atom &right) {
  if (piece.parts.size() < 2)
    return false;
  // Clusters of parts that overlap across the column.
  std::vector<cell_part> parts = piece.parts;
  std::sort(parts.begin(), parts.end(),
            [](const cell_part &a, const cell_part &b) { return a.box.v0 < b.box.v0; });
  std::vector<frame_box> clusters;
  std::vector<std::vector<int>> ids;
  for (const cell_part &p : parts) {
    if (!clusters.empty() && p.box.v0 <= clusters.back().v1) {
      clusters.back() = unite(clusters.back(), p.box);
      ids.back().push_back(p.id);
    } else {
      clusters.push_back(p.box);
      ids.push_back({p.id});
    }
  }
  if (clusters.size() != 2)
    return false;
  const frame_box &a = clusters[0], &b = clusters[1];
  const double f = m.full_along, level = std::max(2.0, upright_level * f);
  for (const frame_box &side : clusters)
    if (side.along() < upright_low * f || side.along() > upright_high * f ||
        side.across() < upright_side * m.full_across)
      return false;
  if (unite(a, b).across() < upright_pair * m.full_across ||
      std::min(a.along(), b.along()) * 5 < std::max(a.along(), b.along()) * 4 ||
      (std::abs(a.u0 - b.u0) > level && std::abs(a.u1 - b.u1) > level))
    return false;
  // v runs right to left in a column: the larger v is the left side.
  left = {b, ids[1], true};
  right = {a, ids[0], true};
  return true;
}

// Two ticks of one quotation mark (", the CJK forms of “ and ”).
bool quote_like(const std::vector<atom> &atoms, std::size_t start, std::size_t end,
                const cell_measure &m) {
  if (end - start != 2)
    return false;
  const frame_box &a = atoms[start].box, &b = atoms[start + 1].box;
  for (const frame_box &t : {a, b})
    if (t.across() < tick_shape * t.along() || t.across() > tick_height * m.full_across)
      return false;
  return std::min(a.across(), b.across()) * 10 >= std::max(a.across(), b.across()) * 7 &&
         std::abs(a.v0 - b.v0) <= tick_level * m.full_across &&
         b.u0 - a.u1 - 1 <= tick_gap * m.full_along;
}

// A small mark where punctuation stands in its cell (the bottom of a line
// across; the right of a column, which v puts first), at one end of a join
// and apart from the rest: a character and the comma after it, 「く、」, or a
// comma set in the middle of its cell (Taiwan's forms) before a character,
// not one character.  A mark at the top (a voicing mark, が) is part of
// its character.
bool ends_in_punctuation(const frame_box &last, const frame_box &all, const cell_measure &m,
                         bool vertical) {
  if (last.along() > punctuation_size * m.full_along ||
      last.across() > punctuation_size * m.full_across)
    return false;
  const double edge = punctuation_edge * all.across();
  return vertical ? last.v1 <= all.v0 + (all.across() - edge) : last.v0 >= all.v0 + edge;
}

// Where the line's full-size characters reach across it: the medians of
// the two edges of its full-size pieces (three or more).  A join that is
// one full-size character reaches both; two Latin letters, set on a
// baseline above the CJK characters' bottom, do not.
struct span_reference {
  bool known = false;
  int v0 = 0, v1 = 0;
  bool spans(const frame_box &b, double across_full) const {
    const double slack = span_slack * across_full;
    return !known || (b.v0 <= v0 + slack && b.v1 >= v1 - slack);
  }
};

span_reference full_size_span(const std::vector<atom> &atoms, const cell_measure &m) {
  std::vector<int> tops, bottoms;
  for (const atom &a : atoms)
    if (!a.upright && a.box.along() >= span_piece * m.full_along &&
        a.box.along() <= m.full_along + 2 && a.box.across() >= span_piece * m.full_across)
      tops.push_back(a.box.v0), bottoms.push_back(a.box.v1);
  span_reference r;
  if (tops.size() < 3)
    return r;
  const auto middle = static_cast<std::ptrdiff_t>(tops.size() / 2);
  std::nth_element(tops.begin(), tops.begin() + middle, tops.end());
  std::nth_element(bottoms.begin(), bottoms.begin() + middle, bottoms.end());
  r.known = true;
  r.v0 = tops[static_cast<std::size_t>(middle)];
  r.v1 = bottoms[static_cast<std::size_t>(middle)];
  return r;
}

// Where atoms first..last-1 end, and where atoms first..last-1 start.
int rest_end(const std::vector<atom> &atoms, std::size_t first, std::size_t last) {
  int reach = std::numeric_limits<int>::min();
  for (std::size_t i = first; i < last; ++i)
    reach = std::max(reach, atoms[i].box.u1);
  return reach;
}
int rest_start(const std::vector<atom> &atoms, std::size_t first, std::size_t last) {
  int from = std::numeric_limits<int>::max();
  for (std::size_t i = first; i < last; ++i)
    from = std::min(from, atoms[i].box.u0);
  return from;
}

// A tall piece across the middle of atoms first..last-1 (the touch of two
// characters; a Latin letter there is no taller than its x-height or a
// capital).
bool straddled(const std::vector<atom> &atoms, std::size_t first, std::size_t last,
               const frame_box &all, const cell_measure &m) {
  const int middle = (all.u0 + all.u1) / 2;
  for (std::size_t i = first; i < last; ++i) {
    const frame_box &b = atoms[i].box;
    if (b.u0 < middle - 2 && b.u1 > middle + 2 && b.across() >= straddling_piece * m.full_across)
      return true;
  }
  return false;
}

// Punctuation apart at either end of atoms first..last-1.
bool punctuation_at_an_end(const std::vector<atom> &atoms, std::size_t first, std::size_t last,
                           const frame_box &all, const cell_measure &m, bool vertical) {
  const double gap = punctuation_gap * m.pitch;
  return (ends_in_punctuation(atoms[last - 1].box, all, m, vertical) &&
          atoms[last - 1].box.u0 - rest_end(atoms, first, last - 1) - 1 > gap) ||
         (ends_in_punctuation(atoms[first].box, all, m, vertical) &&
          rest_start(atoms, first + 1, last) - atoms[first].box.u1 - 1 > gap);
}

struct state {
  double cost = 0;
  double lo = 0, hi = 0; // possible starts of the last cell
  int cells = 0;         // 0: the last character is a free mark
  // The last cell so far (the last character, or the cell before the free
  // marks that end the line so far): its possible starts and cells.
  double anchor_lo = 0, anchor_hi = 0;
  int anchor_cells = 0;
  int ink_end = 0;      // where the last character's ink ends along the line
  int across = 0;       // its extent across the line
  bool grid = false;    // of a grid cell's size
  bool strong = false;  // one piece that size, a full-size join, a wide box
  bool stepped = false; // in step with the character before
  bool letter = false;  // one piece, smaller than a grid cell, off the grid
  bool joined = false;  // of several pieces
  bool locked = false;  // ... reaching into one another: no Latin letters
  double weight = 0;
  int prev = -1;                  // index of the state before, -1 the line's start
  std::size_t start = 0, end = 0; // atoms of the last character
  cell_char::kind how = cell_char::kind::piece;
};

} // namespace

std::vector<cell_char> group_cells(const std::vector<cell_piece> &pieces, const cell_measure &m,
                                   bool vertical, const cell_costs &costs) {
  // Along the line, then each upright pair parted in place.
  std::vector<std::pair<frame_box, std::size_t>> order;
  for (std::size_t i = 0; i < pieces.size(); ++i)
    order.push_back({box_of(pieces[i].parts), i});
  std::stable_sort(order.begin(), order.end(), [](const auto &a, const auto &b) {
    return a.first.u0 < b.first.u0 || (a.first.u0 == b.first.u0 && a.first.u1 < b.first.u1);
  });
  std::vector<atom> atoms;
  for (const auto &[box, i] : order) {
    const cell_piece &p = pieces[i];
    atom left, right;
    if (vertical && m.full_along > 0 && part_upright(p, m, left, right)) {
      atoms.push_back(std::move(left));
      atoms.push_back(std::move(right));
      continue;
    }
    atom a{box, {}, false};
    for (const cell_part &q : p.parts)
      a.ids.push_back(q.id);
    atoms.push_back(std::move(a));
  }
  const std::size_t n = atoms.size();
  std::vector<cell_char> out;
  if (m.pitch <= 0 || m.full_across <= 0) {
    for (atom &a : atoms)
      out.push_back(
          {std::move(a.ids), a.upright ? cell_char::kind::upright : cell_char::kind::piece});
    return out;
  }
  const double pitch = m.pitch;
  const double tol = std::max(cell_tolerance_least, cell_tolerance_share * pitch);
  const double across_full = m.full_across;
  const span_reference reference = full_size_span(atoms, m);
  frame_box line;
  for (const atom &a : atoms)
    line = unite(line, a.box);

  std::vector<state> states;
  std::vector<std::vector<int>> ending(n + 1); // states by the atom they end before
  constexpr double none = std::numeric_limits<double>::infinity();

  for (std::size_t end = 1; end <= n; ++end) {
    for (std::size_t k = 1; k <= std::min(most_pieces, end); ++k) {
      const std::size_t start = end - k;
      // The candidate character: atoms start..end-1.
      frame_box u;
      bool upright = false, gaps_ok = true;
      int reach = std::numeric_limits<int>::min(), tallest = 0, widest = 0, widest_gap = 0;
      bool interlocked = true;
      for (std::size_t i = start; i < end; ++i) {
        if (i > start && atoms[i].box.u0 > reach)
          interlocked = false;
        upright = upright || atoms[i].upright;
        tallest = std::max(tallest, atoms[i].box.across());
        widest = std::max(widest, atoms[i].box.along());
        if (i > start && atoms[i].box.u0 - reach - 1 > widest_inner_gap * pitch)
          gaps_ok = false;
        if (i > start)
          widest_gap = std::max(widest_gap, atoms[i].box.u0 - reach - 1);
        reach = std::max(reach, atoms[i].box.u1);
        u = unite(u, atoms[i].box);
      }
      if (k > 1 && upright)
        break; // longer candidates hold it too
      const double e = u.along(), a = u.across();
      // As a free mark (one atom only) or as a cell.
      struct option {
        bool cell;
        int cells;
        double cost, weight;
        cell_char::kind how;
        bool grid = false;     // a grid cell's size: a character, not a letter or a mark
        bool strong = false;   // one piece that size, a full-size join, a wide box
        bool overfull = false; // holds a piece wider than a cell
        bool locked = false;   // of pieces reaching into one another
      };
      std::vector<option> options;
      if (k == 1) {
        options.push_back({false, 0, costs.character, 0,
                           upright ? cell_char::kind::upright : cell_char::kind::piece});
        if (!upright) {
          const int cells =
              e <= pitch + tol ? 1 : std::max(2, static_cast<int>(std::lround(e / pitch)));
          // A narrow mark fits many places on the grid, so its steps say
          // little: its weight follows its width.
          const double w = cells > 1 || e >= wide_along * pitch ||
                                   (e >= grid_along * pitch && a >= grid_across * across_full)
                               ? weight_full
                               : std::clamp(e / m.full_along, weight_least, weight_middle);
          options.push_back({true, cells, costs.character, w,
                             cells > 1 ? cell_char::kind::wide : cell_char::kind::piece,
                             w >= weight_full, w >= weight_full});
        }
      } else if (gaps_ok && widest_gap <= touching_gap * pitch && e >= touching_along * pitch &&
                 e <= 2 * pitch + tol && a <= tallest_join * across_full &&
                 (widest > pitch + tol || straddled(atoms, start, end, u, m)) &&
                 !punctuation_at_an_end(atoms, start, end, u, m, vertical)) {
        // Two characters whose inks touch inside, a piece over both
        // cells (one wider than a cell, or a tall one across the middle):
        // one box of two cells for the split step.  It costs more than its
        // pieces, so it stands only where the grid holds it; a piece too
        // wide for one cell shows the touch plainly.
        const bool overfull = widest > pitch + tol;
        options.push_back({true, 2,
                           static_cast<double>(k) * costs.character +
                               (overfull ? costs.joined_overfull : costs.joined_touching),
                           weight_full, cell_char::kind::wide, true, true, overfull});
      } else if (gaps_ok && e <= pitch + tol && e <= widest_join * m.full_along + 1 &&
                 a <= tallest_join * across_full) {
        // Full size: as wide as a character and as tall, one of its pieces
        // nearly as tall itself (two digits with a comma below are not).
        // A comma set in the middle of its cell (Taiwan's forms) before a
        // character's first piece is no part of it either.
        const bool mark_last = punctuation_at_an_end(atoms, start, end, u, m, vertical);
        // Pieces that reach into one another along the line and together
        // span the line's full-size characters across it are the strokes
        // of one character, however narrow or short each (the kana な, た,
        // り of a proportional font, off any grid); Latin letters neither
        // reach so far into each other nor span a CJK character.
        const bool spans =
            a >= full_across * across_full && !mark_last && reference.spans(u, across_full);
        // Such a join costs what a full-size one does, but it stands on the
        // grid as its extent says: narrower than a cell (《 in the half of
        // its cell, a narrow kana) it is no full-size character in the
        // middle of one.
        const bool locked = spans && reference.known && interlocked;
        const bool full = spans && e >= full_along * pitch && tallest >= tall_piece * across_full &&
                          tallest <= tallest_full_piece * across_full;
        const bool mark = !full && !locked && quote_like(atoms, start, end, m);
        const double cost = full || locked ? costs.joined_full
                            : mark         ? costs.joined_mark
                                   : costs.joined_part + (mark_last ? costs.punctuation_last : 0);
        const double w = full ? weight_full : weight_middle;
        options.push_back(
            {true, 1, cost, w,
             full || locked || mark ? cell_char::kind::joined_full : cell_char::kind::joined_pitch,
             full || (e >= full_along * pitch && a >= grid_across * across_full), full, false,
             locked});
      }
      for (const option &o : options) {
        const double lo = u.u1 + 1 - o.cells * pitch - tol, hi = u.u0 + tol;
        state best;
        best.cost = none;
        auto consider = [&](int prev) {
          const double before = prev < 0 ? 0 : states[static_cast<std::size_t>(prev)].cost;
          state s;
          s.cost = before + o.cost;
          s.cells = o.cell ? o.cells : 0;
          s.weight = o.weight;
          s.prev = prev, s.start = start, s.end = end, s.how = o.how;
          s.lo = lo, s.hi = hi;
          // A character of a cell's size stands in the middle of its cell
          // (a Latin word after a space does not); touching characters
          // stand a little to the front of their two, the second set back.
          if (o.grid) {
            const double centred = (u.u0 + u.u1 - (o.cells * pitch - 1)) / 2;
            const double off = (o.cells > 1 ? pair_off_centre : off_centre) * pitch;
            s.lo = std::max(s.lo, centred - off);
            s.hi = std::min(s.hi, centred + off);
          }
          if (prev >= 0) {
            // A free mark and a cell beside it do not share ink: the cell
            // starts after a free mark before it, a free mark after the
            // cell before it ends (a touching pair's follower a little
            // before).
            const state &p = states[static_cast<std::size_t>(prev)];
            if (o.cell && p.cells == 0)
              s.lo = std::max(s.lo, p.ink_end + 1 - tol);
            if (!o.cell && p.cells > 0) {
              const double slack = p.cells > 1 ? pair_set_back * pitch : tol;
              if (u.u0 < p.lo + p.cells * pitch - slack)
                return;
            }
            if (o.cell && s.lo > s.hi)
              return;
          }
          if (o.cell && prev >= 0) {
            const state &p = states[static_cast<std::size_t>(prev)];
            if (p.anchor_cells > 0) {
              // The last cell before, right before this one or across
              // free marks.
              const double next = p.anchor_cells * pitch;
              // After touching characters the rest of the line is set back
              // by up to their bearings.
              const double set_back = p.anchor_cells > 1 ? pair_set_back * pitch : 0;
              double step_lo = std::max(s.lo, p.anchor_lo + next - 0.5 - set_back);
              double step_hi = std::min(s.hi, p.anchor_hi + next + 0.5);
              const bool in_step = step_lo <= step_hi;
              // Only characters of a cell's size show the grid: a single
              // piece that large or a full-size join beside anything, two
              // smaller joins that large together; smaller ones in step
              // may be letters that happen to be.

              // Nor does a small piece close beside the next: the letters
              // of a word stand so.
              const bool close = u.u0 - p.ink_end - 1 <= word_gap * m.full_along;
              const bool tall =
                  p.across >= tall_across * across_full && a >= tall_across * across_full && !close;
              const bool shown = p.strong || o.strong || (p.grid && o.grid) || tall;
              if (in_step && p.cells > 0 && shown && !(close && !(p.grid && o.grid))) {
                s.cost -= costs.step_bonus * (p.weight + o.weight);
                s.lo = step_lo, s.hi = step_hi;
                s.stepped = true;
              } else {
                // Out of step, a cell still starts after the one before
                // ends (a touching pair's follower may start a little
                // before).  In step across free marks, the marks lie
                // inside the grid, where a mark is part of a cell.
                if (in_step && p.cells == 0)
                  s.cost += costs.inside_grid;
                const double slack = p.anchor_cells > 1 ? pair_set_back * pitch : tol;
                s.lo = std::max(s.lo, p.anchor_lo + next - slack);
                if (s.lo > s.hi)
                  return;
              }
            }
          }
          // A join off the grid against a Latin word: a letter close beside
          // it (two letters look like one CJK character as often as not).
          // A small mark high in the line right against the character
          // before is its voicing mark (で, パ), not a character.
          if (k == 1 && !vertical && prev >= 0 && u.along() <= punctuation_size * m.full_along &&
              u.across() <= punctuation_size * m.full_across && 2 * u.v1 <= line.v0 + line.v1 &&
              u.u0 - states[static_cast<std::size_t>(prev)].ink_end - 1 < voicing_gap * pitch)
            s.cost += costs.voicing_apart;
          s.ink_end = u.u1;
          s.across = u.across();
          s.grid = o.grid, s.strong = o.strong;
          s.letter = k == 1 && !o.grid && !s.stepped;
          s.joined = k > 1;
          s.locked = o.locked;
          // Pieces over two cells stand only in a run of the grid, in step
          // with the cell before them, unless one of them is wider than a
          // cell itself.
          if (k > 1 && o.cells > 1 && !o.overfull && !s.stepped)
            return;
          if (prev >= 0) {
            const state &p = states[static_cast<std::size_t>(prev)];
            const bool near = u.u0 - p.ink_end - 1 <= word_gap * m.full_along;
            if (near && ((s.joined && !s.stepped && !s.locked && p.letter) ||
                         (s.letter && p.joined && !p.stepped && !p.locked)))
              s.cost += costs.beside_letters;
          }
          if (o.cell) {
            s.anchor_lo = s.lo, s.anchor_hi = s.hi, s.anchor_cells = s.cells;
          } else if (prev >= 0) {
            const state &p = states[static_cast<std::size_t>(prev)];
            s.anchor_lo = p.anchor_lo, s.anchor_hi = p.anchor_hi, s.anchor_cells = p.anchor_cells;
          }
          if (s.cost < best.cost)
            best = s;
        };
        if (start == 0)
          consider(-1);
        for (int prev : ending[start])
          consider(prev);
        if (best.cost < none) {
          states.push_back(best);
          ending[end].push_back(static_cast<int>(states.size()) - 1);
        }
      }
    }
  }
  if (n == 0)
    return out;
  int at = -1;
  for (int s : ending[n])
    if (at < 0 ||
        states[static_cast<std::size_t>(s)].cost < states[static_cast<std::size_t>(at)].cost)
      at = s;
  std::vector<int> path;
  for (; at >= 0; at = states[static_cast<std::size_t>(at)].prev)
    path.push_back(at);
  std::reverse(path.begin(), path.end());
  for (int s : path) {
    const state &st = states[static_cast<std::size_t>(s)];
    cell_char c;
    c.how = st.how;
    c.cells = std::max(st.cells, 1);
    frame_box all;
    for (std::size_t i = st.start; i < st.end; ++i) {
      c.ids.insert(c.ids.end(), atoms[i].ids.begin(), atoms[i].ids.end());
      all = unite(all, atoms[i].box);
    }
    // Guesses: pieces joined by the grid alone, the sides of an upright
    // pair, and in a column a piece of several parts wider than a column's
    // characters (two upright letters that were not parted).
    c.guess = c.how == cell_char::kind::joined_pitch || c.how == cell_char::kind::upright ||
              (vertical && c.ids.size() > 1 && all.across() > too_wide_across * m.full_across);
    out.push_back(std::move(c));
  }
  return out;
}

} // namespace ocrutil::tool
