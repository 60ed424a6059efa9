// tallies.hpp - the two tallies of get_unfreed_memory_buffer, read in one
// place for the suites and the fuzz targets.
//
//   tallies            the bank and allocation counts, comparable and
//                      printable
//   read_tallies       both as they stand
//   allocation_count   the allocation count alone
//   bank_count         the bank count alone

#pragma once

#include <ostream>

#include "ocrutil/frame.h"

namespace ocrutil::test {

struct tallies {
  int banks = 0;
  int allocations = 0;
  bool operator==(const tallies &) const = default;
};

inline std::ostream &operator<<(std::ostream &os, const tallies &t) {
  return os << "{banks " << t.banks << ", allocations " << t.allocations << "}";
}

inline tallies read_tallies() {
  tallies t;
  get_unfreed_memory_buffer(&t.banks, &t.allocations);
  return t;
}

inline int allocation_count() { return read_tallies().allocations; }
inline int bank_count() { return read_tallies().banks; }

} // namespace ocrutil::test
