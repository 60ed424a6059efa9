// page_report.hpp - reading what `ocrutil page` wrote: a file's text, and
// the tallies its report must end with.

#pragma once

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace ocrutil::test {

inline std::string read_text(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The tallies after the tear-down the report should show: those at its
// start (the process's, which earlier tests in this process moved), all
// the run's allocations given back but for 2 for each pair of cut lists a
// profile resized to nothing, and the bank counter one lower for the
// special bank, which no creation counted.
inline std::string final_tallies(const std::string &report) {
  const std::string key = "tallies at the start: banks ";
  const std::size_t at = report.find(key);
  if (at == std::string::npos)
    return "(no start tallies)";
  int banks = 0, allocations = 0;
  if (std::sscanf(report.c_str() + at + key.size(), "%d, allocations %d", &banks, &allocations) !=
      2)
    return "(bad start tallies)";
  const std::string dropped_key = "cut lists resized to nothing: ";
  const std::size_t dropped_at = report.find(dropped_key);
  int dropped = 0;
  if (dropped_at == std::string::npos ||
      std::sscanf(report.c_str() + dropped_at + dropped_key.size(), "%d", &dropped) != 1)
    return "(no count of dropped cut lists)";
  return "mem_close_bank: banks " + std::to_string(banks - 1) + ", allocations " +
         std::to_string(allocations + 2 * dropped) + "\n";
}

} // namespace ocrutil::test
