// bank_stats.cpp - the bank table and the memory tallies, as --stats shows them.
//
//   banks_in_use, pool_of_bank, tallies, print_banks, print_tallies
//
// A bank belongs to a node pool when its name is one of the pools' bank
// names: the kind's name in capitals, "_LIST" and the digit 0 to 9 that
// numbers the pool's banks.

#include <array>
#include <cstring>

#include "cli/bank_stats.hpp"
#include "cli/formatting.hpp"
#include "ocrutil/frame.h"

namespace ocrutil::tool {
namespace {

struct pool_name {
  std::string_view prefix; // the bank name without its digit
  std::string_view kind;
};

constexpr std::array<pool_name, 9> pool_names{{
    {"BLOCK_LIST", "block"},
    {"SUBBLOCK_LIST", "subblock"},
    {"LINE_LIST", "line"},
    {"WORD_LIST", "word"},
    {"CHAR_LIST", "char"},
    {"CPNT_LIST", "cpnt"},
    {"RECORD_LIST", "record"},
    {"RTF_RECORD_LIST", "rtf_record"},
    {"SBLK_RECORD_LIST", "sblk_record"},
}};

} // namespace

std::vector<BANK_INFO> banks_in_use() {
  std::vector<BANK_INFO> found;
  const BANK_INFO *reserved = mem_bank_info(OCR_BANK_RESERVED);
  if (!reserved)
    return found;
  const BANK_INFO *table = reserved - OCR_BANK_RESERVED;
  for (int handle = 1; handle < OCR_BANK_TABLE_SIZE; ++handle) {
    if (handle == OCR_BANK_RESERVED || table[handle].handle != handle)
      continue;
    if (const BANK_INFO *info = mem_bank_info(handle))
      found.push_back(*info);
  }
  return found;
}

std::string_view pool_of_bank(const BANK_INFO &bank) {
  const std::string_view name(bank.name, strnlen(bank.name, sizeof bank.name));
  if (bank.handle >= OCR_BANK_RESERVED || name.size() < 2)
    return {};
  const char digit = name.back();
  if (digit < '0' || digit > '9')
    return {};
  for (const pool_name &p : pool_names)
    if (name.substr(0, name.size() - 1) == p.prefix)
      return p.kind;
  return {};
}

memory_tallies tallies() {
  memory_tallies t;
  get_unfreed_memory_buffer(&t.banks, &t.allocations);
  return t;
}

void print_banks(std::string &out, const std::vector<BANK_INFO> &banks) {
  if (banks.empty()) {
    out += "banks in use: none\n";
    return;
  }
  appendf(out, "banks in use: %d\n", static_cast<int>(banks.size()));
  appendf(out, "  %6s  %-20s %12s %8s %7s  %s\n", "handle", "name", "record bytes", "records",
          "chunks", "pool");
  for (const BANK_INFO &b : banks) {
    const std::string_view pool = pool_of_bank(b);
    const std::string owner = !pool.empty()                  ? std::string(pool)
                              : b.handle > OCR_BANK_RESERVED ? "- (special)"
                                                             : "-";
    appendf(out, "  %6d  %-20.31s %12d %8d %7d  %s\n", static_cast<int>(b.handle), b.name,
            static_cast<int>(b.record_size), static_cast<int>(b.record_count),
            static_cast<int>(b.chunk_count), owner.c_str());
  }
}

void print_tallies(std::string &out, const memory_tallies &t) {
  appendf(out, "tallies: banks %d, allocations %d\n", t.banks, t.allocations);
}

} // namespace ocrutil::tool
