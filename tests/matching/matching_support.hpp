// matching_support.hpp - running the alignment from the tests.
//
//   align             the map of s against t, by the library's search or
//                     another one
//   checked_search    a segment search that runs the library's programme
//                     and the literal search side by side, counts the
//                     segments on which they disagree, and goes on with
//                     the literal answer
//   show              a map or a byte string as text for failure messages

#pragma once

#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "matching/alignment.hpp"
#include "matching/literal_search.hpp"

namespace ocrutil::test {

using map_entries = std::vector<int>;

inline const unsigned char *bytes_of(const std::string &s) {
  return reinterpret_cast<const unsigned char *>(s.c_str());
}

// s and t of at most 64 bytes.
inline map_entries align(const std::string &s, const std::string &t, bool template_mode,
                         segment_search search = search_segment) {
  if (s.size() > max_string_bytes || t.size() > max_string_bytes)
    throw std::length_error("align: a string over 64 bytes");
  std::int16_t map[max_string_bytes];
  align_strings(bytes_of(s), static_cast<int>(s.size()), bytes_of(t), static_cast<int>(t.size()),
                template_mode, map, search);
  return map_entries(map, map + s.size());
}

struct search_disagreements {
  long segments = 0;  // segments searched both ways
  long differing = 0; // of which the best assignments differ
  std::string first;  // the first of them, as text
};

inline search_disagreements &disagreements() {
  static search_disagreements tally;
  return tally;
}

inline std::string show(const unsigned char *bytes, int size) {
  std::ostringstream out;
  out << std::hex;
  for (int k = 0; k < size; ++k)
    out << (k ? " " : "") << static_cast<unsigned>(bytes[k]);
  return out.str();
}

inline std::string show(const std::string &s) {
  return show(bytes_of(s), static_cast<int>(s.size()));
}

inline std::string show(const map_entries &map) {
  std::ostringstream out;
  for (std::size_t k = 0; k < map.size(); ++k)
    out << (k ? " " : "") << map[k];
  return out.str();
}

inline assignment checked_search(const segment &g, const reference &t) {
  const assignment fast = search_segment(g, t);
  const assignment literal = literal_search(g, t);
  search_disagreements &tally = disagreements();
  ++tally.segments;
  bool same = true;
  for (int k = 0; k < g.size; ++k)
    same = same && fast[static_cast<unsigned>(k)] == literal[static_cast<unsigned>(k)];
  if (!same && tally.differing++ == 0) {
    std::ostringstream out;
    out << "segment [" << show(g.bytes, g.size) << "] at " << g.start << " against ["
        << show(t.bytes, t.size) << "]" << (t.template_mode ? " (template)" : "") << ": programme";
    for (int k = 0; k < g.size; ++k)
      out << ' ' << fast[static_cast<unsigned>(k)];
    out << ", literal";
    for (int k = 0; k < g.size; ++k)
      out << ' ' << literal[static_cast<unsigned>(k)];
    tally.first = out.str();
  }
  return literal;
}

} // namespace ocrutil::test
