// literal_search.hpp - the segment search as the plain enumeration of every
// assignment: the oracle of the library's dynamic programme in the tests,
// and its baseline in the benchmark.
//
//   walk_cost        the cost of one assignment, by the walk
//   literal_search   every non-decreasing assignment in colexicographic
//                    order; the first cheapest wins
//
// A lead byte at the segment's last index has neither a trail byte nor a
// second position in the segment: its pair costs a whole mismatch, and
// nothing past the segment is read.

#pragma once

#include <cstdlib>

#include "matching/alignment.hpp"

namespace ocrutil::test {

// The cost of A, or any value not below `bound` once the running cost
// reaches it (costs only grow along the walk, and only a strictly cheaper
// assignment replaces the best so far).
inline int walk_cost(const segment &g, const reference &t, const assignment &A, int bound) {
  int cost = 0;
  int p = -1;
  for (int i = 0; i < g.size && cost < bound;) {
    const int a = A[static_cast<unsigned>(i)];
    if (a == p) {
      cost += repeated_position_cost;
      ++i;
      continue;
    }
    const unsigned char byte = g.bytes[i];
    if (byte < single_byte_limit)
      cost += character_cost(byte, t.bytes[a], t.template_mode);
    else if (i + 1 < g.size)
      cost += pair_cost(byte, g.bytes[i + 1], t.bytes[a], t.bytes[A[static_cast<unsigned>(i + 1)]],
                        t.template_mode);
    else
      cost += unrelated_pair_cost;
    if ((*t.used)[static_cast<unsigned>(a)])
      cost += used_position_cost;
    cost += distance_weight * std::abs(g.start + i - a);
    p = a;
    i += byte >= single_byte_limit ? 2 : 1;
  }
  return cost;
}

inline assignment literal_search(const segment &g, const reference &t) {
  const int n = g.size;
  assignment A{};
  assignment best{};
  int best_cost = 32767;
  const auto at = [&A](int i) -> int & { return A[static_cast<unsigned>(i)]; };
  for (;;) {
    const int cost = walk_cost(g, t, A, best_cost);
    if (cost < best_cost) {
      best_cost = cost;
      best = A;
    }
    int i = 0;
    while (i < n - 1 && at(i) >= at(i + 1))
      ++i;
    if (i < n - 1) {
      ++at(i);
    } else if (++at(n - 1) > t.size - 1) {
      break;
    }
    for (int k = 0; k < i; ++k)
      at(k) = 0;
  }
  return best;
}

} // namespace ocrutil::test
