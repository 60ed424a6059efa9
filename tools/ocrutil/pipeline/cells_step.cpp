// cells_step.cpp - the characters of every line decided from its pieces
// with the sub-block's measured size and pitch (cells.hpp), the tree's
// character nodes regrouped to match, and the statistics measured again
// on the characters.
//
//   cells_step
//
// The measure step took get_parameter_of_subblock over the pieces: full-
// size pieces (most CJK characters are one) give the character's width,
// height and pitch.  The pitch is refined to a fraction of a pixel by the
// distances between consecutive full-size pieces that lie a whole number of
// measured pitches apart (the histogram's peak is a whole pixel, and a
// line of forty cells drifts by forty times its error).  The components are
// read in the frame of their layout rectangles, which the skew step made
// with the library's rotation.  A line whose grouping changes has its
// character nodes reused in order, new ones taken (char_alloc) or spare
// ones given back (char_free, after their components have moved).

#include <algorithm>
#include <cmath>

#include "image/cells.hpp"
#include "ocrutil/layout.h"
#include "ocrutil/page.h"
#include "pipeline/node_checks.hpp"
#include "pipeline/page_steps.hpp"
#include "pipeline/tree_walk.hpp"

namespace ocrutil::tool {
namespace {

// Pieces this close to the measured full-size extents (shares) time the pitch.
constexpr double pitch_piece_low = 0.8, pitch_piece_high = 1.15;
// At most this many pitches apart, within this share of a whole number.
constexpr int pitch_cells_most = 3;
constexpr double pitch_fit = 0.08, pitch_first_look = 0.35;
constexpr std::size_t pitch_samples_wide = 12, pitch_samples_least = 3;
// On a small page the pitch is looked for between these shares of the
// full-size width (a character and the blank after it).
constexpr double pitch_least_share = 0.9, pitch_most_share = 1.3;
// The size of the large pieces: this share of the pieces are smaller (a
// page's kanji are its largest characters but wide boxes and rules); a
// piece longer than this many lines' thickness is no character.
constexpr double large_piece_rank = 0.9, longest_piece_lines = 1.2;
// A full-size character is at least this share of the typical line's
// thickness (which holds it, and a descender or a bracket at most).
constexpr double line_share_of_full = 0.8;
// Blanks between the characters of a run are at most this share of a
// full-size width.
constexpr double grid_blank_share = 0.3;
// ... and at least this share of it and a pixel: a pitch no wider than
// the characters would have them touch.
constexpr double least_blank_share = 0.03;

rect rect_of_span(const SPAN_RECT &s) { return {s.x0, s.y0, s.x1, s.y1}; }

frame_box layout_frame_box(const line_frame &frame, const CHAR_NODE *c) {
  frame_box b;
  for (const CPNT_NODE *p = c->cpnt_list; p != nullptr; p = p->next)
    b = unite(b, frame.of_layout(rect_of_span(p->layout_rect)));
  return b;
}

// The centre distances of consecutive full-size pieces along each line.
std::vector<double> piece_distances(BLOCK_NODE *block, const line_frame &frame,
                                    const cell_measure &m) {
  std::vector<double> out;
  auto full = [&](const frame_box &b) {
    return b.along() >= pitch_piece_low * m.full_along &&
           b.along() <= pitch_piece_high * m.full_along &&
           b.across() >= pitch_piece_low * m.full_across;
  };
  for_each_line(block, [&](LINE_NODE *line) {
    bool have = false;
    double last = 0;
    for (const CHAR_NODE *c = line->char_list; c != nullptr; c = c->next) {
      const frame_box b = layout_frame_box(frame, c);
      if (b.u1 < b.u0 || !full(b))
        continue;
      const double middle = (b.u0 + b.u1) / 2.0;
      if (have)
        out.push_back(middle - last);
      have = true, last = middle;
    }
  });
  return out;
}

// The pitch: the median distance of neighbours about one measured pitch
// apart (within a third of it: the histogram's peak can be pulled by
// half-width votes; on a page with few of them, those one full-size width
// and its blank apart), then the mean over distances of up to three
// pitches that fit it.
double refined_pitch(BLOCK_NODE *block, const line_frame &frame, const cell_measure &m) {
  const std::vector<double> distances = piece_distances(block, frame, m);
  std::vector<double> near;
  for (double d : distances)
    if (d >= (1 - pitch_first_look) * m.pitch && d <= (1 + pitch_first_look) * m.pitch)
      near.push_back(d);
  if (near.size() < pitch_samples_wide) {
    near.clear();
    for (double d : distances)
      if (d >= pitch_least_share * m.full_along && d <= pitch_most_share * m.full_along)
        near.push_back(d);
  }
  if (near.size() < pitch_samples_least)
    return m.pitch;
  std::nth_element(near.begin(), near.begin() + static_cast<std::ptrdiff_t>(near.size() / 2),
                   near.end());
  const double first = near[near.size() / 2];
  double distance = 0;
  int cells = 0;
  for (double d : distances) {
    const long n = std::lround(d / first);
    if (n >= 1 && n <= pitch_cells_most &&
        std::fabs(d - static_cast<double>(n) * first) <= pitch_fit * first)
      distance += d, cells += static_cast<int>(n);
  }
  return cells > 0 ? distance / cells : first;
}

// The period of the blanks along the lines between a full-size width and
// its blank: the lag at which the blank columns (a line across: rows in a
// column) of every line best meet blank columns again.
double blank_period(BLOCK_NODE *block, const line_frame &frame, const cell_measure &m) {
  const int lo = static_cast<int>(pitch_least_share * m.full_along);
  const int hi = static_cast<int>(pitch_most_share * m.full_along) + 1;
  std::vector<long> meets(static_cast<std::size_t>(hi + 1), 0);
  for_each_line(block, [&](LINE_NODE *line) {
    frame_box all;
    std::vector<frame_box> parts;
    for (const CHAR_NODE *c = line->char_list; c != nullptr; c = c->next)
      for (const CPNT_NODE *q = c->cpnt_list; q != nullptr; q = q->next) {
        parts.push_back(frame.of_layout(rect_of_span(q->layout_rect)));
        all = unite(all, parts.back());
      }
    if (all.u1 < all.u0)
      return;
    std::vector<char> blank(static_cast<std::size_t>(all.along()), 1);
    for (const frame_box &b : parts)
      std::fill(blank.begin() + (b.u0 - all.u0), blank.begin() + (b.u1 - all.u0 + 1), 0);
    // Only the narrow blanks between characters: a space between words
    // or the end of a run is no part of the grid.
    const auto widest = static_cast<std::size_t>(grid_blank_share * m.full_along);
    for (std::size_t u = 0; u < blank.size();) {
      std::size_t v = u;
      while (v < blank.size() && blank[v])
        ++v;
      if (v - u > widest)
        std::fill(blank.begin() + static_cast<std::ptrdiff_t>(u),
                  blank.begin() + static_cast<std::ptrdiff_t>(v), 0);
      u = v == u ? u + 1 : v;
    }
    for (int lag = lo; lag <= hi; ++lag)
      for (std::size_t u = 0; u + static_cast<std::size_t>(lag) < blank.size(); ++u)
        meets[static_cast<std::size_t>(lag)] += blank[u] & blank[u + static_cast<std::size_t>(lag)];
  });
  int best = 0;
  for (int lag = lo; lag <= hi; ++lag)
    if (best == 0 || meets[static_cast<std::size_t>(lag)] > meets[static_cast<std::size_t>(best)])
      best = lag;
  return best > 0 && meets[static_cast<std::size_t>(best)] > 0 ? best : m.full_along;
}

int large_piece_size(BLOCK_NODE *block, const line_frame &frame, const page_layout &layout) {
  std::vector<int> sizes;
  const double longest = longest_piece_lines * layout.line_thickness;
  for_each_char(block, [&](const CHAR_NODE *c) {
    const frame_box b = layout_frame_box(frame, c);
    const int size = std::max(b.along(), b.across());
    if (b.u1 >= b.u0 && size <= longest)
      sizes.push_back(size);
  });
  if (sizes.empty())
    return 0;
  const auto at =
      static_cast<std::ptrdiff_t>(large_piece_rank * static_cast<double>(sizes.size() - 1));
  std::nth_element(sizes.begin(), sizes.begin() + at, sizes.end());
  return sizes[static_cast<std::size_t>(at)];
}

void set_boxes(CHAR_NODE *c) {
  const CPNT_NODE *p = c->cpnt_list;
  BOX image{p->image_rect.x0, p->image_rect.y0, p->image_rect.x1, p->image_rect.y1};
  BOX layout{p->layout_rect.x0, p->layout_rect.y0, p->layout_rect.x1, p->layout_rect.y1};
  for (p = p->next; p != nullptr; p = p->next) {
    image.x0 = std::min(image.x0, p->image_rect.x0),
    image.y0 = std::min(image.y0, p->image_rect.y0);
    image.x1 = std::max(image.x1, p->image_rect.x1),
    image.y1 = std::max(image.y1, p->image_rect.y1);
    layout.x0 = std::min(layout.x0, p->layout_rect.x0);
    layout.y0 = std::min(layout.y0, p->layout_rect.y0);
    layout.x1 = std::max(layout.x1, p->layout_rect.x1);
    layout.y1 = std::max(layout.y1, p->layout_rect.y1);
  }
  c->image_box = image;
  c->layout_box = layout;
  c->image_width = image.x1 - image.x0 + 1;
  c->image_height = image.y1 - image.y0 + 1;
}

// The line's characters made anew from the groups of its components.
void regroup(page_run &run, LINE_NODE *line, std::vector<CPNT_NODE *> &components,
             const std::vector<cell_char> &groups) {
  std::vector<CHAR_NODE *> nodes;
  for (CHAR_NODE *c = line->char_list; c != nullptr; c = c->next)
    nodes.push_back(c);
  for (CHAR_NODE *c : nodes)
    c->cpnt_list = nullptr, c->next = nullptr;
  CHAR_NODE **tail = &line->char_list;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    CHAR_NODE *c = nullptr;
    if (g < nodes.size()) {
      c = nodes[g];
    } else {
      c = checked_node(run.library_call([] { return char_alloc(); }), "character");
      ++run.figures.taken.chars;
    }
    CPNT_NODE **parts = &c->cpnt_list;
    for (int id : groups[g].ids) {
      CPNT_NODE *p = components[static_cast<std::size_t>(id)];
      p->next = nullptr;
      *parts = p;
      parts = &p->next;
    }
    set_boxes(c);
    *tail = c;
    tail = &c->next;
  }
  *tail = nullptr;
  for (std::size_t g = groups.size(); g < nodes.size(); ++g) {
    run.library_call([&] { char_free(nodes[g]); });
    --run.figures.taken.chars; // taken counts what the tree holds
  }
}

} // namespace

void cells_step(page_run &run) {
  segmentation_figures::cell_figures &f = run.figures.segmentation.cells;
  const SUBBLOCK_PARAMETER &p = run.figures.statistics;
  f.pieces_measured = p;
  f.run = true;
  const bool vertical = run.layout.direction == text_direction::vertical;
  const line_frame frame{run.layout.direction, run.figures.skew.measured};
  // A full-size CJK character is square: its size is the larger of the
  // measured width and height (a page mostly of kana measures its kana's
  // height, a little short of a kanji's).
  // On a page mostly of kana or of parts the statistics measure the kana,
  // on a page whose characters all touch they measure the few marks apart:
  // the large pieces' size and the lines' thickness bound a full-size
  // character from below.
  cell_measure m;
  m.full_along = m.full_across =
      std::max({p.char_width, p.char_height, large_piece_size(run.block, frame, run.layout),
                static_cast<int>(line_share_of_full * run.layout.line_thickness)});
  // The measured pitch, where it can be a character and its blank (more
  // than the measured width along the line); else the period of the
  // blanks between the characters of the lines.
  m.pitch = p.char_pitch;
  const int measured_size = vertical ? p.char_height : p.char_width;
  if (m.pitch < measured_size * (1 + least_blank_share) + 1 ||
      m.pitch > pitch_most_share * measured_size)
    m.pitch = run.image_work([&] { return blank_period(run.block, frame, m); });
  if (m.pitch > 0)
    m.pitch = run.image_work([&] { return refined_pitch(run.block, frame, m); });
  f.pitch = m.pitch, f.full_along = m.full_along, f.full_across = m.full_across;

  bool changed = false;
  std::size_t index = 0;
  for_each_line(run.block, [&](LINE_NODE *line) {
    std::vector<CPNT_NODE *> components;
    std::vector<cell_piece> pieces;
    for (const CHAR_NODE *c = line->char_list; c != nullptr; c = c->next) {
      cell_piece piece;
      for (CPNT_NODE *q = c->cpnt_list; q != nullptr; q = q->next) {
        piece.parts.push_back(
            {frame.of_layout(rect_of_span(q->layout_rect)), static_cast<int>(components.size())});
        components.push_back(q);
      }
      if (!piece.parts.empty())
        pieces.push_back(std::move(piece));
    }
    const std::vector<cell_char> groups =
        run.image_work([&] { return group_cells(pieces, m, vertical); });
    // Unchanged when every group is one piece, in the pieces' order.
    bool same = groups.size() == pieces.size();
    for (std::size_t g = 0; same && g < groups.size(); ++g)
      same = groups[g].ids.size() == pieces[g].parts.size() &&
             groups[g].ids.front() == pieces[g].parts.front().id;
    for (const cell_char &c : groups) {
      f.joined_full += c.how == cell_char::kind::joined_full;
      f.joined_pitch += c.how == cell_char::kind::joined_pitch;
      f.wide += c.how == cell_char::kind::wide;
      f.upright += c.how == cell_char::kind::upright;
    }
    if (!same) {
      ++f.lines_regrouped;
      changed = true;
      regroup(run, line, components, groups);
    }
    // The tool's layout follows the tree.
    if (index < run.layout.lines.size()) {
      text_line &l = run.layout.lines[index];
      l.chars.clear();
      l.char_components.clear();
      for (const CHAR_NODE *c = line->char_list; c != nullptr; c = c->next) {
        l.chars.push_back(rect_of(c));
        std::vector<rect> parts;
        for (const CPNT_NODE *q = c->cpnt_list; q != nullptr; q = q->next)
          parts.push_back(rect_of_span(q->image_rect));
        l.char_components.push_back(std::move(parts));
      }
      std::size_t g = 0;
      for (const CHAR_NODE *c = line->char_list; c != nullptr; c = c->next, ++g)
        if (g < groups.size() && groups[g].guess)
          f.guesses.push_back(rect_of(c));
    }
    ++index;
  });
  record_layout(run);
  f.characters = run.figures.layout.characters;
  if (changed) {
    SUBBLOCK_NODE *sub = run.block->subblock_list;
    run.library_call([&] { get_parameter_of_subblock(sub, &run.figures.statistics, 0); });
  }
}

} // namespace ocrutil::tool
