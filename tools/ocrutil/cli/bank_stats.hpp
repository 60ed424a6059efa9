// bank_stats.hpp - what --stats prints: the banks in use and the tallies.
//
//   banks_in_use     a copy of every entry of the bank table in use
//   pool_of_bank     the node pool a bank belongs to, by its name
//   tallies          both counters of get_unfreed_memory_buffer
//   print_banks, print_tallies
//
// The library answers mem_bank_info for a handle in use and shows a
// message box for any other, so the tool finds the handles in use without
// asking about free ones: frame.h promises that the table is one array of
// OCR_BANK_TABLE_SIZE entries indexed by handle, reached from the reserved
// entry 64, where an entry in use holds its own handle and a free one is
// all zero.  Each entry found that way is then read through mem_bank_info
// itself.

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ocrutil/types.h"

namespace ocrutil::tool {

std::vector<BANK_INFO> banks_in_use();
// "char", "cpnt", ... for a bank of a node pool, empty for any other.
std::string_view pool_of_bank(const BANK_INFO &bank);

struct memory_tallies {
  int banks = 0;
  int allocations = 0;
  bool operator==(const memory_tallies &) const = default;
};
memory_tallies tallies();

// The table of banks and the tallies line, appended to out.
void print_banks(std::string &out, const std::vector<BANK_INFO> &banks);
void print_tallies(std::string &out, const memory_tallies &t);

} // namespace ocrutil::tool
