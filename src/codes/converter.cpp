// converter.cpp - BIG5/GB conversion through the two table files.
//
//   init_code_converter   loads "big5gb.tbx" and "gbbig5.tbx" on the first
//                         call, counts every call
//   close_code_converter  counts down, releases both tables at 0
//   BIG5_to_GB, BIG5_to_GBs   one GB code per BIG5 code
//   GB_to_BIG5, GB_to_BIG5s   one BIG5 code or a list of up to eight
//
// Both files are arrays of 16-bit little-endian entries without a header,
// read whole into one counted block each.  big5gb.tbx has an entry per
// BIG5 code (157 columns per lead byte 0xA1..0xF9: trail 0x40..0x7E, then
// 0xA1..0xFE) holding its GB code or 0.  gbbig5.tbx starts with 8178
// direct entries, 94 per lead byte 0xA1..0xF7 (trail 0xA1..0xFE): 0 for no
// BIG5 code, a BIG5 code (0xA100 or more), or else the entry number where a
// list of BIG5 codes ended by 0 begins; a list is read up to its eighth
// code.  A conversion that finds nothing yields the target's mark, the
// double circle (GB 0xA1F2, BIG5 0xA1B7).
//
// The files are not validated, so every read is bounded by what was
// loaded: an entry or list position beyond the end of a table (an odd
// last byte included) reads as 0, no equivalent or end of list.  A path of
// directory and file name longer than the 127 characters of its buffer is
// refused like an unreadable file.  A file whose bytes cannot all be read
// (a directory, a read error) also counts as unreadable; its first byte is
// tried before its block is taken.
//
// Reference count: every init counts up, every close down.  Only an init
// at count 0 loads; a load that fails leaves the count at 1 and keeps a
// table already loaded.  A close at count 0 goes to -1, so the next init
// only brings it back to 0 (returning -1) and the one after loads afresh.

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "codes/converter.hpp"
#include "ocrutil/codes.h"
#include "ocrutil/frame.h"
#include "ocrutil/platform.h"

namespace ocrutil {
namespace {

constexpr std::uint16_t gb_mark = OCR_GB_UNCONVERTIBLE;
constexpr std::uint16_t big5_mark = OCR_BIG5_UNCONVERTIBLE;

// Codes below this pass through both directions unchanged.
constexpr unsigned single_byte_limit = 0x80;

// Path buffer: directory and file name, with the terminating zero.
constexpr std::size_t path_buffer_bytes = 128;
constexpr const char *big5_to_gb_file = "big5gb.tbx";
constexpr const char *gb_to_big5_file = "gbbig5.tbx";

// big5gb.tbx: 89 lead bytes of 157 columns.
constexpr unsigned big5_first_lead = 0xA1, big5_last_lead = 0xF9;
constexpr unsigned big5_columns = (0x7E - 0x40 + 1) + (0xFE - 0xA1 + 1);
constexpr unsigned big5_entries = (big5_last_lead - big5_first_lead + 1) * big5_columns;
static_assert(big5_columns == 157 && big5_entries == 13973);

// gbbig5.tbx: 87 lead bytes of 94 columns of direct entries, lists after.
constexpr unsigned gb_first_lead = 0xA1, gb_last_lead = 0xF7;
constexpr unsigned gb_first_trail = 0xA1, gb_last_trail = 0xFE;
constexpr unsigned gb_columns = gb_last_trail - gb_first_trail + 1;
constexpr unsigned gb_direct_entries = (gb_last_lead - gb_first_lead + 1) * gb_columns;
static_assert(gb_columns == 94 && gb_direct_entries == 8178);
// A direct entry this large is a BIG5 code, a smaller non-zero one a list.
constexpr std::uint16_t first_big5_code = 0xA100;

constexpr int no_entry = -1;

// The entry number of a BIG5 code, or no_entry outside the table's grid.
constexpr int big5_entry_number(unsigned code) {
  const unsigned lead = code >> 8, trail = code & 0xFF;
  if (lead < big5_first_lead || lead > big5_last_lead)
    return no_entry;
  unsigned column = 0;
  if (trail >= 0x40 && trail <= 0x7E)
    column = trail - 0x40;
  else if (trail >= 0xA1 && trail <= 0xFE)
    column = trail - 0x62;
  else
    return no_entry;
  return static_cast<int>((lead - big5_first_lead) * big5_columns + column);
}
static_assert(big5_entry_number(0xA140) == 0 && big5_entry_number(0xA17E) == 62);
static_assert(big5_entry_number(0xA1A1) == 63 && big5_entry_number(0xA240) == 157);
static_assert(big5_entry_number(0xF9FE) == big5_entries - 1);
static_assert(big5_entry_number(0xA17F) == no_entry && big5_entry_number(0xA1A0) == no_entry);
static_assert(big5_entry_number(0xA0A1) == no_entry && big5_entry_number(0xFA40) == no_entry);

// The direct entry number of a GB code, or no_entry.
constexpr int gb_entry_number(unsigned code) {
  const unsigned lead = code >> 8, trail = code & 0xFF;
  if (lead < gb_first_lead || lead > gb_last_lead || trail < gb_first_trail ||
      trail > gb_last_trail)
    return no_entry;
  return static_cast<int>((lead - gb_first_lead) * gb_columns + (trail - gb_first_trail));
}
static_assert(gb_entry_number(0xA1A1) == 0 && gb_entry_number(0xB0A1) == 15 * 94);
static_assert(gb_entry_number(0xF7FE) == gb_direct_entries - 1);
static_assert(gb_entry_number(0xF8A1) == no_entry && gb_entry_number(0xB0A0) == no_entry);
static_assert(gb_entry_number(0xA1FF) == no_entry);

// One loaded file: its bytes in a counted block, or none.
struct table {
  unsigned char *bytes = nullptr;
  std::size_t size = 0;

  bool loaded() const noexcept { return bytes != nullptr; }
  // Entry n, 0 when the table ends before it (or has only half of it).
  std::uint16_t entry(std::size_t n) const noexcept {
    if (n >= size / 2)
      return 0;
    return static_cast<std::uint16_t>(bytes[2 * n] | (bytes[2 * n + 1] << 8));
  }
  void release() noexcept {
    OCR_free(bytes);
    bytes = nullptr;
    size = 0;
  }
};

int reference_count = 0;
table big5_to_gb_table;
table gb_to_big5_table;

// Reads directory + name whole into `into`; false when the path is too
// long, the file cannot be opened or read, or no block can be had.
bool load_table(const char *directory, const char *name, table &into) noexcept {
  if (directory == nullptr)
    return false;
  const std::size_t directory_length = std::strlen(directory);
  const std::size_t name_length = std::strlen(name);
  if (directory_length >= path_buffer_bytes || name_length >= path_buffer_bytes - directory_length)
    return false;
  std::array<char, path_buffer_bytes> path{};
  std::memcpy(path.data(), directory, directory_length);
  std::memcpy(path.data() + directory_length, name, name_length);

  FILE *file = OCR_fopen(path.data(), "rb");
  if (file == nullptr)
    return false;
  long size = -1;
  if (OCR_fseek(file, 0, SEEK_END) == 0)
    size = OCR_ftell(file);
  // A size outside the counted allocator's range cannot be had.  A file
  // that opens but cannot be read (a directory, which some file systems
  // report as the largest offset) is refused before asking for its size in
  // memory.
  unsigned char probe = 0;
  const bool readable = size == 0 || (size > 0 && OCR_fseek(file, 0, SEEK_SET) == 0 &&
                                      OCR_fread(&probe, 1, 1, file) == 1);
  if (size < 0 || size > INT_MAX || !readable) {
    OCR_fclose(file);
    return false;
  }
  // An empty file asks for 0 bytes: OCR_malloc gives null (and counts the
  // call), so the file is refused like any block that cannot be had.
  auto *block = static_cast<unsigned char *>(OCR_malloc(static_cast<int>(size)));
  if (block == nullptr) {
    OCR_fclose(file);
    return false;
  }
  const auto bytes = static_cast<std::size_t>(size);
  const bool read_whole =
      OCR_fseek(file, 0, SEEK_SET) == 0 && OCR_fread(block, 1, bytes, file) == bytes;
  OCR_fclose(file);
  if (!read_whole) {
    OCR_free(block);
    return false;
  }
  into.bytes = block;
  into.size = bytes;
  return true;
}

bool both_loaded() noexcept { return big5_to_gb_table.loaded() && gb_to_big5_table.loaded(); }

} // namespace

int converter_reference_count() noexcept { return reference_count; }

} // namespace ocrutil

using namespace ocrutil;

extern "C" int init_code_converter(const char *directory) noexcept {
  if (reference_count != 0) {
    ++reference_count;
    return both_loaded() ? 1 : -1;
  }
  reference_count = 1;
  if (!load_table(directory, big5_to_gb_file, big5_to_gb_table))
    return -1;
  if (!load_table(directory, gb_to_big5_file, gb_to_big5_table))
    return -1;
  return 1;
}

extern "C" int close_code_converter(void) noexcept {
  --reference_count;
  if (reference_count == 0) {
    big5_to_gb_table.release();
    gb_to_big5_table.release();
  }
  return 1;
}

extern "C" int BIG5_to_GB(int code, uint16_t *gb_out) noexcept {
  std::uint16_t unused = 0;
  std::uint16_t &out = gb_out != nullptr ? *gb_out : unused;
  out = gb_mark;
  if (!big5_to_gb_table.loaded())
    return 0;
  const auto big5 = static_cast<unsigned>(code) & 0xFFFFu;
  if (big5 < single_byte_limit) {
    out = static_cast<std::uint16_t>(big5);
    return 1;
  }
  const int n = big5_entry_number(big5);
  if (n == no_entry)
    return 0;
  const std::uint16_t gb = big5_to_gb_table.entry(static_cast<std::size_t>(n));
  if (gb == 0)
    return 0;
  out = gb;
  return 1;
}

extern "C" uint16_t BIG5_to_GBs(int code) noexcept {
  const auto big5 = static_cast<unsigned>(code) & 0xFFFFu;
  if (big5 < single_byte_limit)
    return static_cast<std::uint16_t>(big5);
  std::uint16_t gb = gb_mark;
  BIG5_to_GB(code, &gb); // leaves the mark on failure
  return gb;
}

extern "C" int GB_to_BIG5(int code, uint16_t *big5_out) noexcept {
  std::uint16_t unused[OCR_MAX_ALTERNATIVES] = {};
  std::uint16_t *out = big5_out != nullptr ? big5_out : unused;
  out[0] = big5_mark;
  if (!gb_to_big5_table.loaded())
    return 0;
  const auto gb = static_cast<unsigned>(code) & 0xFFFFu;
  if (gb < single_byte_limit) {
    out[0] = static_cast<std::uint16_t>(gb);
    return 1;
  }
  const int n = gb_entry_number(gb);
  if (n == no_entry)
    return 0;
  const std::uint16_t direct = gb_to_big5_table.entry(static_cast<std::size_t>(n));
  if (direct == 0)
    return 0;
  if (direct >= first_big5_code) {
    out[0] = direct;
    return 1;
  }
  int found = 0;
  while (found < OCR_MAX_ALTERNATIVES) {
    const std::uint16_t big5 = gb_to_big5_table.entry(std::size_t{direct} + std::size_t(found));
    if (big5 == 0)
      break;
    out[found++] = big5;
  }
  for (int i = found; i < OCR_MAX_ALTERNATIVES; ++i)
    out[i] = 0;
  return found;
}

extern "C" uint16_t GB_to_BIG5s(int code) noexcept {
  const auto gb = static_cast<unsigned>(code) & 0xFFFFu;
  if (gb < single_byte_limit)
    return static_cast<std::uint16_t>(gb);
  std::uint16_t big5[OCR_MAX_ALTERNATIVES] = {};
  return GB_to_BIG5(code, big5) > 0 ? big5[0] : big5_mark;
}
