// symbol_alignment.cpp - align_symbols: the least-cost alignment of two
// sequences by dynamic programming, one move a kind of meeting.
//
//   align_symbols

#include "pipeline/symbol_alignment.hpp"

#include <algorithm>
#include <array>
#include <limits>

namespace ocrutil::tool {
namespace {

// A node left alone, or a symbol over lost ink, costs what a symbol whose
// start lies a character or more off its node costs.  A symbol alone over
// the nodes' own ink costs three times that.
constexpr double alone_cost = 1.0;
constexpr double unsupported_cost = 3.0;
// A sure symbol left alone costs a little more than an unsure one, so that
// of two readings one too many the less sure is the one left alone.
constexpr double sureness_cost = 0.01;
// What a pair or a join costs beyond the distances.
constexpr double group_cost = 0.25;
// Two nodes joined under one symbol are at most this many cells long
// (under a narrow symbol, a Latin letter or a digit, the pieces of one
// half-width character); a node that takes two symbols at least this many
// (when both are narrow, this many).
constexpr double join_cells = 1.25;
constexpr double narrow_join_cells = 0.6;
constexpr double pair_cells = 1.4;
constexpr double narrow_pair_cells = 0.5;
// A narrow symbol beside a wide one (a Korean full stop set close after
// its syllable, a quotation mark before a Chinese character) needs the
// node only a little under a cell long, with both starts on it and the
// two boxes apart.
constexpr double mixed_pair_cells = 0.9;
// Each start of a pair lies at most this many cells off the node.
constexpr double pair_reach = 0.5;
// A start this many cells past a node's end costs nothing yet: an LSTM's
// box starts late, down a column most of all (there half its symbols
// start at the next character's start), and seldom early.
constexpr double late_start = 0.2;

int length(const span &s) { return s.hi - s.lo + 1; }
span joined(const span &a, const span &b) { return {std::min(a.lo, b.lo), std::max(a.hi, b.hi)}; }

// How far, in cells, a symbol's start lies outside a node (at most one),
// a late start forgiven a little.
double off(const symbol_span &s, const span &node, int cell) {
  const int at = s.extent.lo;
  const int end = node.hi + static_cast<int>(late_start * cell);
  const int outside = at < node.lo ? node.lo - at : at > end ? at - end : 0;
  return std::min(1.0, static_cast<double>(outside) / std::max(cell, 1));
}

// The moves of the programme: how many symbols and nodes each meeting takes.
struct move {
  meeting kind;
  std::size_t symbols, nodes;
};
constexpr std::array<move, 3 + max_joined> moves = {{
    {meeting::one_to_one, 1, 1},
    {meeting::node_alone, 0, 1},
    {meeting::symbol_alone, 1, 0},
    {meeting::pair_on_node, 2, 1},
    {meeting::symbol_on_pair, 1, 2},
    {meeting::symbol_on_pair, 1, 3},
    {meeting::symbol_on_pair, 1, 4},
}};
static_assert(moves.back().nodes == max_joined);

} // namespace

std::vector<meeting_group> align_symbols(std::span<const symbol_span> symbols,
                                         std::span<const span> nodes, int cell) {
  const std::size_t n = symbols.size(), m = nodes.size();
  constexpr double none = std::numeric_limits<double>::infinity();
  // cost[i][j]: the least cost of the first i symbols against the first j
  // nodes; how[i][j] the last move of it.
  std::vector<double> cost((n + 1) * (m + 1), none);
  std::vector<unsigned char> how((n + 1) * (m + 1), 0);
  auto at = [m](std::size_t i, std::size_t j) { return i * (m + 1) + j; };
  // The cost of a move ending at (i, j), or none where it is not allowed.
  auto cost_of = [&](const move &mv, std::size_t i, std::size_t j) -> double {
    switch (mv.kind) {
    case meeting::one_to_one: return off(symbols[i - 1], nodes[j - 1], cell);
    case meeting::node_alone: return alone_cost;
    case meeting::symbol_alone:
      return (symbols[i - 1].lost_ink ? alone_cost : unsupported_cost) +
             sureness_cost * symbols[i - 1].confidence / 100;
    case meeting::pair_on_node: {
      const symbol_span &a = symbols[i - 2], &b = symbols[i - 1];
      const span &node = nodes[j - 1];
      const double a_off = off(a, node, cell), b_off = off(b, node, cell);
      const bool mixed = a.narrow != b.narrow;
      const double least = a.narrow && b.narrow ? narrow_pair_cells
                           : mixed              ? mixed_pair_cells
                                                : pair_cells;
      if (a_off > pair_reach || b_off > pair_reach || length(node) < least * cell)
        return none;
      if (mixed && (a_off > 0 || b_off > 0 || a.extent.hi >= b.extent.lo))
        return none;
      return a_off + b_off + group_cost;
    }
    case meeting::symbol_on_pair: {
      span all = nodes[j - 1];
      for (std::size_t k = 2; k <= mv.nodes; ++k)
        all = joined(all, nodes[j - k]);
      const double most = symbols[i - 1].narrow ? narrow_join_cells : join_cells;
      if (length(all) > most * cell)
        return none;
      return off(symbols[i - 1], all, cell) + group_cost * static_cast<double>(mv.nodes - 1);
    }
    }
    return none;
  };
  cost[at(0, 0)] = 0;
  for (std::size_t i = 0; i <= n; ++i)
    for (std::size_t j = 0; j <= m; ++j)
      for (std::size_t k = 0; k < moves.size(); ++k) {
        const move &mv = moves[k];
        if (i < mv.symbols || j < mv.nodes)
          continue;
        const double from = cost[at(i - mv.symbols, j - mv.nodes)];
        if (from == none)
          continue;
        // Strictly less: on a tie the earlier move (one to one first) stays.
        const double c = from + cost_of(mv, i, j);
        if (c < cost[at(i, j)]) {
          cost[at(i, j)] = c;
          how[at(i, j)] = static_cast<unsigned char>(k);
        }
      }
  std::vector<meeting_group> groups;
  for (std::size_t i = n, j = m; i > 0 || j > 0;) {
    const move &mv = moves[how[at(i, j)]];
    i -= mv.symbols;
    j -= mv.nodes;
    groups.push_back({mv.kind, i, j, mv.nodes});
  }
  std::reverse(groups.begin(), groups.end());
  return groups;
}

} // namespace ocrutil::tool
