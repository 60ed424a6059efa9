// BIG5/GB conversion over small tables written by the tests: the entry of
// every code, lists, tables that end early, the reference count, and the
// refusals (missing, empty, unreadable files, no memory, long paths).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "codes/code_setting_guard.hpp"
#include "codes/converter.hpp"
#include "ocrutil/codes.h"
#include "ocrutil/frame.h"
#include "ocrutil/platform.h"
#include "platform/os.hpp"
#include "support/capture.hpp"
#include "support/scratch_dir.hpp"
#include "support/tallies.hpp"

namespace ocrutil::test {
namespace {

using bytes = std::vector<unsigned char>;
using entries = std::vector<std::uint16_t>;

constexpr std::uint16_t gb_mark = 0xA1F2;
constexpr std::uint16_t big5_mark = 0xA1B7;
constexpr std::uint16_t untouched = 0xEEEE;

bytes little_endian(const entries &values) {
  bytes out;
  for (std::uint16_t v : values) {
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>(v >> 8));
  }
  return out;
}

// Every BIG5 code of the table's grid, in entry order: lead bytes A1..F9,
// each with trail bytes 40..7E and then A1..FE.
std::vector<std::uint16_t> big5_codes_in_order() {
  std::vector<std::uint16_t> codes;
  for (unsigned lead = 0xA1; lead <= 0xF9; ++lead) {
    for (unsigned trail = 0x40; trail <= 0x7E; ++trail)
      codes.push_back(static_cast<std::uint16_t>(lead << 8 | trail));
    for (unsigned trail = 0xA1; trail <= 0xFE; ++trail)
      codes.push_back(static_cast<std::uint16_t>(lead << 8 | trail));
  }
  return codes;
}

// Every GB code of the direct entries, in entry order: A1..F7 x A1..FE.
std::vector<std::uint16_t> gb_codes_in_order() {
  std::vector<std::uint16_t> codes;
  for (unsigned lead = 0xA1; lead <= 0xF7; ++lead)
    for (unsigned trail = 0xA1; trail <= 0xFE; ++trail)
      codes.push_back(static_cast<std::uint16_t>(lead << 8 | trail));
  return codes;
}

std::size_t position_of(const std::vector<std::uint16_t> &codes, std::uint16_t code) {
  return static_cast<std::size_t>(std::find(codes.begin(), codes.end(), code) - codes.begin());
}

// big5gb.tbx: entry k holds 0xB000 + k (so every result names the entry it
// came from), except that BIG5 0xA441 has no GB equivalent.
constexpr std::uint16_t big5_without_gb = 0xA441;
entries big5_fixture() {
  const auto codes = big5_codes_in_order();
  entries table(codes.size());
  for (std::size_t k = 0; k < table.size(); ++k)
    table[k] = static_cast<std::uint16_t>(0xB000 + k);
  table[position_of(codes, big5_without_gb)] = 0;
  return table;
}

// gbbig5.tbx: direct entry k holds the BIG5 code 0xC000 + k, except for the
// GB codes below, and two lists follow the direct entries.
constexpr std::uint16_t gb_list_of_3 = 0xB0A1;    // A440 A441 A442
constexpr std::uint16_t gb_list_of_10 = 0xB0A2;   // A443 .. A44C
constexpr std::uint16_t gb_without_big5 = 0xB0A4; // direct entry 0
constexpr std::uint16_t gb_empty_list = 0xB0A5;   // points at list 3's end
constexpr std::uint16_t gb_lowest_code = 0xB0A6;  // direct entry 0xA100: a code
constexpr std::uint16_t gb_list_far_off = 0xB0A7; // 0xA0FF: a list past the end
constexpr std::size_t direct_entries = 8178;
constexpr std::size_t list_of_3_at = direct_entries;
constexpr std::size_t list_of_10_at = list_of_3_at + 4;
entries gb_fixture() {
  const auto codes = gb_codes_in_order();
  entries table(codes.size());
  for (std::size_t k = 0; k < table.size(); ++k)
    table[k] = static_cast<std::uint16_t>(0xC000 + k);
  table[position_of(codes, gb_list_of_3)] = static_cast<std::uint16_t>(list_of_3_at);
  table[position_of(codes, gb_list_of_10)] = static_cast<std::uint16_t>(list_of_10_at);
  table[position_of(codes, gb_without_big5)] = 0;
  table[position_of(codes, gb_empty_list)] = static_cast<std::uint16_t>(list_of_3_at + 3);
  table[position_of(codes, gb_lowest_code)] = 0xA100;
  table[position_of(codes, gb_list_far_off)] = 0xA0FF;
  for (std::uint16_t big5 : entries{0xA440, 0xA441, 0xA442, 0})
    table.push_back(big5);
  for (unsigned big5 = 0xA443; big5 <= 0xA44C; ++big5)
    table.push_back(static_cast<std::uint16_t>(big5));
  table.push_back(0);
  return table;
}

class Converter : public ::testing::Test {
protected:
  scratch_dir dir{"converter"};

  void SetUp() override { ASSERT_EQ(converter_reference_count(), 0); }
  void TearDown() override {
    os::testing::fail_allocation(0);
    // Back to count 0 with no table, whatever the test left.
    while (converter_reference_count() > 0)
      close_code_converter();
    while (converter_reference_count() < 0)
      init_code_converter(nullptr);
  }

  void write_both() {
    dir.write("big5gb.tbx", little_endian(big5_fixture()));
    dir.write("gbbig5.tbx", little_endian(gb_fixture()));
  }
  int init() { return init_code_converter(dir.prefix().c_str()); }
  static bool big5_table_loaded() { return BIG5_to_GBs(0xA140) != gb_mark; }
  static bool gb_table_loaded() { return GB_to_BIG5s(0xA1A1) != big5_mark; }
};

TEST_F(Converter, WithoutTablesOnlySingleBytesPassTheShortForms) {
  for (int code = 0; code < 0x80; ++code) {
    EXPECT_EQ(BIG5_to_GBs(code), code);
    EXPECT_EQ(GB_to_BIG5s(code), code);
  }
  std::uint16_t gb = untouched;
  EXPECT_EQ(BIG5_to_GB(0x41, &gb), 0);
  EXPECT_EQ(gb, gb_mark);
  std::uint16_t big5[8];
  std::fill(std::begin(big5), std::end(big5), untouched);
  EXPECT_EQ(GB_to_BIG5(0x41, big5), 0);
  EXPECT_EQ(big5[0], big5_mark);
  EXPECT_EQ(big5[1], untouched);
  EXPECT_EQ(GB_to_BIG5s(0xB0A1), big5_mark);
  EXPECT_EQ(BIG5_to_GBs(0xA440), gb_mark);
  EXPECT_EQ(BIG5_to_GBs(0x80), gb_mark);
  // The result pointers may be null.
  EXPECT_EQ(BIG5_to_GB(0xA440, nullptr), 0);
  EXPECT_EQ(GB_to_BIG5(0xB0A1, nullptr), 0);
}

TEST_F(Converter, EveryBig5CodeReadsItsOwnEntry) {
  write_both();
  ASSERT_EQ(init(), 1);
  const auto codes = big5_codes_in_order();
  std::vector<int> entry_of(0x10000, -1);
  for (std::size_t k = 0; k < codes.size(); ++k)
    entry_of[codes[k]] = static_cast<int>(k);
  // Bits above the low 16 are ignored: 0x1A440 is A440.
  for (int code = 0; code < 0x20000; ++code) {
    const int low = code & 0xFFFF;
    std::uint16_t want = gb_mark;
    int converts = 0;
    if (low < 0x80) {
      want = static_cast<std::uint16_t>(low);
      converts = 1;
    } else if (entry_of[low] >= 0 && low != big5_without_gb) {
      want = static_cast<std::uint16_t>(0xB000 + entry_of[low]);
      converts = 1;
    }
    std::uint16_t gb = untouched;
    ASSERT_EQ(BIG5_to_GB(code, &gb), converts) << std::hex << code;
    ASSERT_EQ(gb, want) << std::hex << code;
    ASSERT_EQ(BIG5_to_GBs(code), want) << std::hex << code;
  }
  // The last entry (F9FE, number 13972) is there: the file was read whole.
  EXPECT_EQ(BIG5_to_GBs(0xF9FE), 0xB000 + 13972);
  // Outside the grid.
  for (int code : {0xA17F, 0xA1A0, 0xA1FF, 0xFA40, 0xA0A1, 0x00A1, 0xFFFF})
    EXPECT_EQ(BIG5_to_GBs(code), gb_mark) << std::hex << code;
}

TEST_F(Converter, EveryGbCodeReadsItsOwnDirectEntry) {
  write_both();
  ASSERT_EQ(init(), 1);
  const auto codes = gb_codes_in_order();
  std::vector<int> entry_of(0x10000, -1);
  for (std::size_t k = 0; k < codes.size(); ++k)
    entry_of[codes[k]] = static_cast<int>(k);
  for (int code = 0; code < 0x20000; ++code) {
    const int low = code & 0xFFFF;
    if (low >= 0xB0A1 && low <= 0xB0A7)
      continue; // the special entries, below
    std::uint16_t big5[8];
    std::fill(std::begin(big5), std::end(big5), untouched);
    const int found = GB_to_BIG5(code, big5);
    if (low < 0x80 || entry_of[low] >= 0) {
      const auto want = static_cast<std::uint16_t>(low < 0x80 ? low : 0xC000 + entry_of[low]);
      ASSERT_EQ(found, 1) << std::hex << code;
      ASSERT_EQ(big5[0], want) << std::hex << code;
      ASSERT_EQ(GB_to_BIG5s(code), want) << std::hex << code;
    } else {
      ASSERT_EQ(found, 0) << std::hex << code;
      ASSERT_EQ(big5[0], big5_mark) << std::hex << code;
      ASSERT_EQ(GB_to_BIG5s(code), big5_mark) << std::hex << code;
    }
    // One code, or none: only the first place is written.
    ASSERT_EQ(big5[1], untouched) << std::hex << code;
  }
  for (int code : {0xF8A1, 0xB0A0, 0xB0FF, 0xA0A1})
    EXPECT_EQ(GB_to_BIG5s(code), big5_mark) << std::hex << code;
}

TEST_F(Converter, ListsAreReadUpToTheirEighthCode) {
  write_both();
  ASSERT_EQ(init(), 1);
  struct list_case {
    std::uint16_t gb;
    int found;
    entries places; // all eight
    std::uint16_t first;
  };
  const list_case cases[] = {
      {gb_list_of_3, 3, {0xA440, 0xA441, 0xA442, 0, 0, 0, 0, 0}, 0xA440},
      {gb_list_of_10, 8, {0xA443, 0xA444, 0xA445, 0xA446, 0xA447, 0xA448, 0xA449, 0xA44A}, 0xA443},
      // A list that ends at once: nothing found, every place zero.
      {gb_empty_list, 0, {0, 0, 0, 0, 0, 0, 0, 0}, big5_mark},
      // 0xA0FF is a list position far past the end of the table: empty.
      {gb_list_far_off, 0, {0, 0, 0, 0, 0, 0, 0, 0}, big5_mark},
      // 0xA100 is the lowest value that is a code rather than a list.
      {gb_lowest_code,
       1,
       {0xA100, untouched, untouched, untouched, untouched, untouched, untouched, untouched},
       0xA100},
      {gb_without_big5,
       0,
       {big5_mark, untouched, untouched, untouched, untouched, untouched, untouched, untouched},
       big5_mark},
  };
  for (const list_case &c : cases) {
    SCOPED_TRACE(c.gb);
    std::uint16_t big5[8];
    std::fill(std::begin(big5), std::end(big5), untouched);
    EXPECT_EQ(GB_to_BIG5(c.gb, big5), c.found);
    EXPECT_EQ(entries(std::begin(big5), std::end(big5)), c.places);
    EXPECT_EQ(GB_to_BIG5s(c.gb), c.first);
  }
  // BIG5 text under the GB layout takes the same first code back from a
  // class, and the first code at any offset the list does not reach.
  code_setting_guard setting;
  SetCodeParameter(0, 1);
  for (const list_case &c : cases) {
    SCOPED_TRACE(c.gb);
    for (int offset : {0, 8, -1})
      EXPECT_EQ(Index_to_code_with_offset(GB_to_index(c.gb), static_cast<signed char>(offset)),
                c.first);
  }
}

// Every read is bounded by the loaded file: entries and list positions
// past its end (and an odd last byte) read as 0.  The blocks are exactly
// the files' sizes, so the sanitizer build sees any read past them.
TEST_F(Converter, TablesShorterThanTheirEntriesReadAsZeroBeyondTheEnd) {
  // big5gb.tbx: A140 -> B0A1, then one stray byte of A141's entry.
  dir.write("big5gb.tbx", {0xA1, 0xB0, 0xFF});
  // gbbig5.tbx of 101 entries and a half: A1A1 -> list at 98 (two codes,
  // then the table ends), A1A2 -> A440, A1A3 -> list at 100 (the entry
  // there has only one byte); everything from entry 101 on is missing.
  entries gb(101, 0);
  gb[0] = 98;
  gb[1] = 0xA440;
  gb[2] = 100;
  gb[98] = 0xA441;
  gb[99] = 0xA442;
  gb[100] = 0; // replaced by the stray byte below
  bytes gb_bytes = little_endian(gb);
  gb_bytes.pop_back(); // entry 100 is half there
  gb_bytes.back() = 0xA4;
  dir.write("gbbig5.tbx", gb_bytes);
  ASSERT_EQ(init(), 1);

  std::uint16_t out = untouched;
  EXPECT_EQ(BIG5_to_GB(0xA140, &out), 1);
  EXPECT_EQ(out, 0xB0A1);
  EXPECT_EQ(BIG5_to_GB(0xA141, &out), 0);
  EXPECT_EQ(out, gb_mark);
  EXPECT_EQ(BIG5_to_GBs(0xF9FE), gb_mark);
  EXPECT_EQ(BIG5_to_GBs(0x41), 0x41);

  std::uint16_t big5[8];
  EXPECT_EQ(GB_to_BIG5(0xA1A1, big5), 2);
  EXPECT_EQ(entries(std::begin(big5), std::end(big5)), (entries{0xA441, 0xA442, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(GB_to_BIG5s(0xA1A2), 0xA440);
  EXPECT_EQ(GB_to_BIG5(0xA1A3, big5), 0);
  EXPECT_EQ(big5[0], 0);
  EXPECT_EQ(GB_to_BIG5s(0xA1A3), big5_mark);
  EXPECT_EQ(GB_to_BIG5s(0xF7FE), big5_mark); // direct entry 8177, far past the end
}

TEST_F(Converter, TwoInitsLoadOnceAndTheLastCloseReleases) {
  write_both();
  const int allocations = allocation_count();
  const long blocks = os::testing::live_blocks();
  EXPECT_EQ(init(), 1);
  EXPECT_EQ(allocation_count(), allocations + 2); // one block per table
  EXPECT_EQ(converter_reference_count(), 1);
  // The second call does not look at the files again.
  std::filesystem::remove(dir.file("big5gb.tbx"));
  std::filesystem::remove(dir.file("gbbig5.tbx"));
  EXPECT_EQ(init(), 1);
  EXPECT_EQ(allocation_count(), allocations + 2);
  EXPECT_EQ(converter_reference_count(), 2);

  EXPECT_EQ(close_code_converter(), 1);
  EXPECT_TRUE(big5_table_loaded());
  EXPECT_TRUE(gb_table_loaded());
  EXPECT_EQ(close_code_converter(), 1);
  EXPECT_FALSE(big5_table_loaded());
  EXPECT_FALSE(gb_table_loaded());
  EXPECT_EQ(allocation_count(), allocations);
  EXPECT_EQ(os::testing::live_blocks(), blocks);
  EXPECT_EQ(converter_reference_count(), 0);
}

TEST_F(Converter, ACloseTooManyCostsTheNextInit) {
  write_both();
  EXPECT_EQ(close_code_converter(), 1);
  EXPECT_EQ(converter_reference_count(), -1);
  // Back to 0 only: nothing is loaded and the call fails.
  EXPECT_EQ(init(), -1);
  EXPECT_EQ(converter_reference_count(), 0);
  EXPECT_FALSE(big5_table_loaded());
  // The next one loads afresh.
  EXPECT_EQ(init(), 1);
  EXPECT_EQ(converter_reference_count(), 1);
  EXPECT_TRUE(big5_table_loaded());
  EXPECT_TRUE(gb_table_loaded());
}

TEST_F(Converter, OneMissingFileKeepsTheOtherTable) {
  dir.write("big5gb.tbx", little_endian(big5_fixture()));
  EXPECT_EQ(init(), -1);
  EXPECT_EQ(converter_reference_count(), 1);
  EXPECT_TRUE(big5_table_loaded());
  EXPECT_FALSE(gb_table_loaded());
  // The count is not 0, so the second call does not try the files, even
  // now that the missing one is there.
  dir.write("gbbig5.tbx", little_endian(gb_fixture()));
  EXPECT_EQ(init(), -1);
  EXPECT_EQ(converter_reference_count(), 2);
  EXPECT_FALSE(gb_table_loaded());
  close_code_converter();
  EXPECT_TRUE(big5_table_loaded());
  close_code_converter();
  EXPECT_FALSE(big5_table_loaded());

  // Without big5gb.tbx the second file is not even tried.
  std::filesystem::remove(dir.file("big5gb.tbx"));
  EXPECT_EQ(init(), -1);
  EXPECT_FALSE(gb_table_loaded());
}

TEST_F(Converter, EmptyAndUnreadableFilesAreRefused) {
  // An empty file asks OCR_malloc for 0 bytes, which gives null without a
  // message and counts the call: the allocation tally stays one higher.
  report_capture capture;
  dir.write("big5gb.tbx", {});
  dir.write("gbbig5.tbx", little_endian(gb_fixture()));
  const int allocations = allocation_count();
  EXPECT_EQ(init(), -1);
  EXPECT_EQ(allocation_count(), allocations + 1);
  EXPECT_FALSE(big5_table_loaded());
  EXPECT_FALSE(gb_table_loaded()); // not tried
  EXPECT_TRUE(capture.messages.empty());
  close_code_converter();

  dir.write("big5gb.tbx", little_endian(big5_fixture()));
  dir.write("gbbig5.tbx", {});
  EXPECT_EQ(init(), -1);
  EXPECT_TRUE(big5_table_loaded());
  EXPECT_FALSE(gb_table_loaded());
  close_code_converter();

  // A directory where a table should be cannot be read; whatever size it
  // reports, no block is asked for it.
  std::filesystem::remove(dir.file("gbbig5.tbx"));
  std::filesystem::create_directory(dir.file("gbbig5.tbx"));
  EXPECT_EQ(init(), -1);
  EXPECT_TRUE(big5_table_loaded());
  EXPECT_FALSE(gb_table_loaded());
  close_code_converter();
  EXPECT_TRUE(capture.messages.empty());
  // Two empty files, two counted calls for nothing.
  EXPECT_EQ(allocation_count(), allocations + 2);

  EXPECT_EQ(init_code_converter(nullptr), -1);
  EXPECT_EQ(converter_reference_count(), 1);
}

TEST_F(Converter, NoMemoryForATable) {
  write_both();
  report_capture capture;
  os::testing::fail_allocation(1);
  EXPECT_EQ(init(), -1);
  EXPECT_EQ(capture.texts(), std::vector<std::string>{"OCR_malloc Fail (size=27946)"});
  EXPECT_FALSE(big5_table_loaded());
  EXPECT_EQ(converter_reference_count(), 1);
  close_code_converter();
  // The file was closed again (Windows refuses to remove an open file).
  EXPECT_EQ(OCR_remove(dir.file("big5gb.tbx").c_str()), 0);

  write_both();
  capture.clear();
  os::testing::fail_allocation(2);
  EXPECT_EQ(init(), -1);
  const std::string gb_size = std::to_string(2 * gb_fixture().size());
  EXPECT_EQ(capture.texts(), std::vector<std::string>{"OCR_malloc Fail (size=" + gb_size + ")"});
  EXPECT_TRUE(big5_table_loaded());
  EXPECT_FALSE(gb_table_loaded());
  EXPECT_EQ(OCR_remove(dir.file("gbbig5.tbx").c_str()), 0);
}

// The path of directory and file name lives in a 128-byte buffer: up to
// 127 characters load, anything longer is refused like a missing file
// (the sanitizer build would see a write past the buffer).
TEST_F(Converter, PathsLongerThan127CharactersAreRefused) {
  const std::string base = dir.prefix();
  const std::size_t name_length = std::string("big5gb.tbx").size();
  // A directory of `total` - 10 characters, trailing separator included.
  auto directory_for = [&](std::size_t total) {
    const std::size_t directory_length = total - name_length;
    std::string padding(directory_length - base.size() - 1, 'd');
    std::string where = base + padding + "/";
    std::filesystem::create_directories(where);
    scratch_dir::write_into(where, "big5gb.tbx", little_endian(big5_fixture()));
    scratch_dir::write_into(where, "gbbig5.tbx", little_endian(gb_fixture()));
    return where;
  };
  if (base.size() + 2 > 127 - name_length)
    GTEST_SKIP() << "temporary directory too deep: " << base;

  const std::string fits = directory_for(127);
  ASSERT_EQ(fits.size() + name_length, 127u);
  EXPECT_EQ(init_code_converter(fits.c_str()), 1);
  EXPECT_TRUE(gb_table_loaded());
  close_code_converter();

  for (std::size_t total : {std::size_t{128}, std::size_t{200}}) {
    SCOPED_TRACE(total);
    const std::string too_long = directory_for(total);
    EXPECT_EQ(init_code_converter(too_long.c_str()), -1);
    EXPECT_FALSE(big5_table_loaded());
    EXPECT_FALSE(gb_table_loaded());
    EXPECT_EQ(converter_reference_count(), 1);
    close_code_converter();
  }
}

} // namespace
} // namespace ocrutil::test
