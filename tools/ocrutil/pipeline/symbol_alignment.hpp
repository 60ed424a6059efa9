// symbol_alignment.hpp - a line reader's symbols against a line's character
// nodes: which symbol stands for which node.
//
//   span, symbol_span  extents along the line (columns across, rows down)
//   meeting            the five ways symbols and nodes meet
//   meeting_group      one meeting: its kind and the first symbol and node
//   align_symbols      the meetings of a line, in reading order
//
// The boxes an LSTM line reader gives its symbols are rough: a symbol's box
// starts somewhere inside its character (most often in its first half)
// and runs on to where the next symbol starts, so it may cover two
// characters or half of one.  A symbol is therefore placed by where its
// box starts, and not simply put on the node it overlaps most: the
// symbols and the nodes are aligned in reading order, as two sequences,
// at the least cost.  A symbol on a node costs how far its start lies
// outside the node, in characters (at most one; a start a fifth of a
// character past the node's end costs nothing, since the boxes start late
// far more often than early); a node left alone, or a
// symbol left alone over ink the segmentation lost (a component no
// character holds), costs one; a symbol left alone over the nodes' own ink
// costs three (its box lies off, or the reader saw more than there is),
// so that where the counts agree the symbols go on the nodes in order
// however far off their boxes lie.  Two symbols on one node (a touching
// pair the segmentation missed) need both starts on the node and the node
// as long as two characters (half a character when both are narrow: two
// Latin letters that touch make one node of a cell or less; nine tenths
// of one when one is narrow, a mark set close to its character, and then
// both boxes on the node and apart).  One symbol
// on two nodes (a character in two parts; or in three or four, where the
// boxes were cut too small) needs them together no longer than a character
// may be (a half-width one under a narrow symbol: two digits read as one
// stay apart).  Both cost a quarter more for each further node or symbol,
// so that they are chosen where the counts call for them.

#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace ocrutil::tool {

struct span {
  int lo = 0, hi = 0; // inclusive
};

// A symbol's box along the line, whether it covers ink the segmentation
// lost, and whether it is a narrow character (a Latin letter, a digit).
struct symbol_span {
  span extent;
  bool lost_ink = false;
  bool narrow = false;
  float confidence = 0; // 0 .. 100: of two to leave out, the less sure goes
};

enum class meeting {
  one_to_one,     // a symbol over one node
  pair_on_node,   // two symbols over one node
  symbol_on_pair, // one symbol over two nodes (or up to max_joined)
  node_alone,     // a node no symbol covers
  symbol_alone,   // a symbol over no node (over lost ink, or over none)
};

// The most nodes one symbol joins.
inline constexpr std::size_t max_joined = 4;

struct meeting_group {
  meeting kind = meeting::one_to_one;
  std::size_t symbol = 0; // the first symbol (none for node_alone)
  std::size_t node = 0;   // the first node (none for symbol_alone)
  std::size_t nodes = 1;  // the nodes it takes (0 for symbol_alone)
};

// The meetings that account for every symbol and every node once, in
// order.  cell is the size a character has along the line (the line's
// height across, its width down), the unit of the costs.
std::vector<meeting_group> align_symbols(std::span<const symbol_span> symbols,
                                         std::span<const span> nodes, int cell);

} // namespace ocrutil::tool
