// alignment.cpp - the alignment of a recognized string with a reference
// string, byte by byte.
//
//   match_two_string   the exported alignment, always literal
//   align_strings      its steps: cut, search, commit, cross, copy out
//   search_segment     the cheapest assignment of a segment
//
// The cost of an assignment A (positions of t, non-decreasing over the
// segment's bytes) comes from a walk over the bytes with the previous
// position p, -1 at first: a byte on p costs 8 and the walk moves on by one
// byte; otherwise a single byte costs its character cost, a lead byte the
// pair cost of its character against t at A[i] and A[i+1] (and the walk
// steps over the trail byte), plus 8 on a position an earlier segment took
// and twice the shift |start + i - A[i]|, and p becomes A[i].
//
// The search is a dynamic programme whose layers are the walk's positions
// in the segment.  As positions never fall, p can equal A[i] only when it
// equals the last position assigned, so a state is that position (the
// lower bound of the next one) and whether p equals it.  Every state keeps
// its cheapest prefix, the colexicographically first among equals: prefixes
// in one state share every continuation, so the answer is the first
// cheapest assignment in colexicographic order, as a search visiting every
// assignment in that order finds it.  Cost and prefix travel packed in one
// 64-bit word, the cost above the prefix, six bits a position with the
// last position highest, so one integer comparison orders both; running
// minima over the bound make each layer O(m).

#include "matching/alignment.hpp"

#include <algorithm>
#include <cstdlib>

#include "ocrutil/matching.h"

namespace ocrutil {
namespace {

using working_map = std::array<std::int16_t, max_string_bytes + 1>;
using used_positions = std::array<bool, max_string_bytes>;

// ---- Cutting s into segments --------------------------------------------------------

// The size of the segment starting at `start`.  When fewer than four bytes
// remain they form the last segment.  Otherwise whole characters are taken
// until the segment holds four bytes or more; a lead byte that ends s then
// takes the terminator as its trail, so the segment may reach s[length],
// for which the working map keeps an entry that is never copied out.
int segment_size(const unsigned char *s, int length, int start) {
  const int remaining = length - start;
  if (remaining < segment_min_bytes)
    return remaining;
  int size = 0;
  while (size < segment_min_bytes)
    size += s[start + size] >= single_byte_limit ? 2 : 1;
  return size;
}

// ---- The search ---------------------------------------------------------------------

using packed = std::uint64_t; // cost << 32 | prefix key
constexpr int key_bits = 6;   // one position of t
constexpr int cost_shift = 32;
static_assert((1 << key_bits) == max_string_bytes && key_bits * max_segment_bytes <= cost_shift);
// Far above any real cost, and far enough below 2^64 that the few costs a
// segment adds to it cannot wrap.
constexpr packed unreachable = packed{1} << 62;

constexpr packed extend(packed prefix, int cost, int layer, int position) {
  return prefix + (static_cast<packed>(cost) << cost_shift) +
         (static_cast<packed>(position) << (key_bits * layer));
}

// states[bound][on]: the best prefix whose last position is `bound`, with
// p equal to it (on = 1) or below it (on = 0; p = -1 at the start).
using layer_states = std::array<std::array<packed, 2>, max_string_bytes>;

void relax(packed &state, packed candidate) { state = std::min(state, candidate); }

} // namespace

assignment search_segment(const segment &g, const reference &t) {
  const int n = g.size;
  const int m = t.size;
  std::array<layer_states, max_segment_bytes + 1> layers;
  for (layer_states &layer : layers)
    for (auto &state : layer)
      state = {unreachable, unreachable};
  layers[0][0][0] = 0;

  for (int i = 0; i < n; ++i) {
    const layer_states &here = layers[static_cast<unsigned>(i)];
    layer_states &next = layers[static_cast<unsigned>(i + 1)];
    const unsigned char byte = g.bytes[i];
    // A lead byte pairs with the next byte of the segment; one at the
    // segment's last index has no trail in it and costs a whole mismatch.
    const bool pair = byte >= single_byte_limit && i < n - 1;
    const unsigned char trail = pair ? g.bytes[i + 1] : 0;
    layer_states *after = pair ? &layers[static_cast<unsigned>(i + 2)] : nullptr;

    packed below = unreachable; // best state with a bound below a
    // Best prefixes ending with a lead byte on a position below a: any, on
    // a byte equal to the lead, on the wildcard byte.
    packed lead_any = unreachable, lead_same = unreachable, lead_wildcard = unreachable;
    for (int a = 0; a < m; ++a) {
      const auto position = static_cast<unsigned>(a);
      const unsigned char b = t.bytes[a];
      const packed on = here[position][1];
      const packed moved = std::min(below, here[position][0]); // A[i] = a differs from p
      below = std::min({below, here[position][0], on});

      relax(next[position][1], extend(on, repeated_position_cost, i, a));
      const int shift = std::abs(g.start + i - a);
      const int placed = ((*t.used)[position] ? used_position_cost : 0) + distance_weight * shift;
      if (!pair) {
        const int cost = byte < single_byte_limit ? character_cost(byte, b, t.template_mode)
                                                  : unrelated_pair_cost;
        relax(next[position][1], extend(moved, cost + placed, i, a));
        continue;
      }

      // The trail byte on a: from a lead on a itself, or on any x below a,
      // whose pair cost is 16 unless (t[x], t[a]) is the character itself
      // or the wildcard pair.
      const packed lead = extend(moved, placed, i, a);
      relax((*after)[position][1],
            extend(lead, pair_cost(byte, trail, b, b, t.template_mode), i + 1, a));
      packed trail_on_a = lead_any + (static_cast<packed>(unrelated_pair_cost) << cost_shift);
      if (b == trail)
        trail_on_a = std::min(trail_on_a, lead_same);
      if (t.template_mode && b == double_byte_wildcard)
        trail_on_a = std::min(trail_on_a, lead_wildcard);
      relax((*after)[position][0], extend(trail_on_a, 0, i + 1, a));

      lead_any = std::min(lead_any, lead);
      if (b == byte)
        lead_same = std::min(lead_same, lead);
      if (t.template_mode && b == double_byte_wildcard)
        lead_wildcard = std::min(lead_wildcard, lead);
    }
  }

  packed best = unreachable;
  for (const auto &state : layers[static_cast<unsigned>(n)])
    best = std::min({best, state[0], state[1]});
  assignment result{};
  for (int k = 0; k < n; ++k)
    result[static_cast<unsigned>(k)] =
        static_cast<int>((best >> (key_bits * k)) & ((packed{1} << key_bits) - 1));
  return result;
}

namespace {

// ---- Committing a segment -----------------------------------------------------------

bool close_enough(unsigned char a, unsigned char b, bool template_mode) {
  return character_cost(a, b, template_mode) < unrelated_character_cost;
}

// Writes the segment's entries from its best assignment B.  A leading run
// of bytes on one position keeps at most its first close byte; the byte
// that ends the run keeps its position only when it is close and the run
// kept none; every later byte keeps its position unless the byte before it
// had the same.  Character costs here are taken byte by byte, also for the
// bytes of double-byte characters.
void commit_segment(const segment &g, const reference &t, const assignment &B,
                    std::int16_t *entries) {
  const int n = g.size;
  const auto at = [&](int i) { return B[static_cast<unsigned>(i)]; };
  const auto close = [&](int i) {
    return close_enough(g.bytes[i], t.bytes[at(i)], t.template_mode);
  };
  int i = 0;
  bool taken = false;
  while (i < n - 1 && at(i) == at(i + 1)) {
    taken = close(i);
    entries[i] = taken ? static_cast<std::int16_t>(at(i)) : unaligned;
    ++i;
    if (taken)
      break;
  }
  entries[i] = !taken && close(i) ? static_cast<std::int16_t>(at(i)) : unaligned;
  int p = at(i);
  for (++i; i < n; ++i) {
    entries[i] = at(i) == p ? unaligned : static_cast<std::int16_t>(at(i));
    p = at(i);
  }
}

// ---- The crossing pass ----------------------------------------------------------------

// Over the positions j below the length of s, takes the last byte q(j)
// aligned to each; when two such pairs cross, clears the one farther from
// the diagonal (the earlier one on a tie).  The later pair becomes the one
// to compare against even when it was just cleared.
void clear_crossings(working_map &map, int length) {
  std::array<int, max_string_bytes> last_byte;
  last_byte.fill(-1);
  for (int q = 0; q < length; ++q) {
    const int j = map[static_cast<unsigned>(q)];
    if (j >= 0 && j < length)
      last_byte[static_cast<unsigned>(j)] = q;
  }
  int previous_q = -1;
  int previous_j = -1;
  for (int j = 0; j < length; ++j) {
    const int q = last_byte[static_cast<unsigned>(j)];
    if (q < 0)
      continue;
    if (previous_q >= 0 && q < previous_q) {
      const int cleared = std::abs(q - j) > std::abs(previous_q - previous_j) ? q : previous_q;
      map[static_cast<unsigned>(cleared)] = unaligned;
    }
    previous_q = q;
    previous_j = j;
  }
}

} // namespace

void align_strings(const unsigned char *s, int length, const unsigned char *t, int size,
                   bool template_mode, std::int16_t *map, segment_search search) {
  used_positions used{};
  working_map work;
  work.fill(unaligned);
  const reference ref{t, size, &used, template_mode};
  for (int start = 0; start < length;) {
    const segment g{s + start, segment_size(s, length, start), start};
    std::int16_t *entries = work.data() + start;
    if (size > 0) { // against an empty t every byte stays unaligned
      commit_segment(g, ref, search(g, ref), entries);
      for (int k = 0; k < g.size; ++k)
        if (entries[k] != unaligned)
          used[static_cast<unsigned>(entries[k])] = true;
    }
    start += g.size;
  }
  clear_crossings(work, length);
  std::copy_n(work.begin(), length, map);
}

} // namespace ocrutil

using namespace ocrutil;

extern "C" int match_two_string(char *s, const char *t, int16_t *map) noexcept {
  if (s == nullptr || t == nullptr || map == nullptr)
    return -1;
  const int length = bounded_length(s);
  const int size = bounded_length(t);
  if (length > max_string_bytes || size > max_string_bytes)
    return -1;
  align_strings(reinterpret_cast<const unsigned char *>(s), length,
                reinterpret_cast<const unsigned char *>(t), size, false, map);
  return 0;
}
