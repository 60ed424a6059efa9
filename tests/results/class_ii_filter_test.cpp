// The Class II filter: loading under each code setting, the switch, the
// demotion, and the limits of its table and of its string.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ocrutil/codes.h"
#include "ocrutil/results.h"
#include "results/class_ii_filter.hpp"
#include "results/results_fixture.hpp"
#include "support/data_tables.hpp"

namespace ocrutil::test {
namespace {

constexpr std::int32_t full_stop = -'.';

std::vector<int> flagged_classes() {
  std::vector<int> classes;
  const auto flags = class_ii_flags();
  for (std::size_t i = 0; i < flags.size(); ++i)
    if (flags[i] != 0)
      classes.push_back(static_cast<int>(i));
  return classes;
}

// A copy of `text` (with its terminator) in a heap block of exactly its
// size, so that ASan reports a read past the terminator.
std::unique_ptr<char[]> exact_copy(const std::string &text) {
  auto copy = std::make_unique<char[]>(text.size() + 1);
  std::memcpy(copy.get(), text.c_str(), text.size() + 1);
  return copy;
}

// A double-byte character whose result is `result`, behind it 6000 (not
// below 5401) and a full stop (below it).
list_state candidate_for_demotion(std::int32_t result) {
  list_state state{3, ladder_codes, ladder_scores, 1};
  state.codes[0] = result;
  state.codes[1] = 6000;
  state.codes[2] = full_stop;
  return state;
}

// After a demotion: the full stop and the result trade codes.
list_state demoted(std::int32_t result) {
  list_state state = candidate_for_demotion(result);
  state.codes[0] = full_stop;
  state.codes[2] = result;
  return state;
}

::testing::AssertionResult demotes(std::int32_t result) {
  auto node = make_node(candidate_for_demotion(result));
  OCR_RemoveClassIICharacter(node.get());
  return node_is(*node, demoted(result));
}

::testing::AssertionResult leaves(std::int32_t result) {
  auto node = make_node(candidate_for_demotion(result));
  OCR_RemoveClassIICharacter(node.get());
  return node_is(*node, candidate_for_demotion(result));
}

class ClassIIFilter : public ResultsTest {
protected:
  void SetUp() override {
    ResultsTest::SetUp();
    // BIG5 text under the GB layout and GB text under the BIG5 layout
    // convert through the tables.
    tables_ = std::make_unique<data_tables>();
    ASSERT_TRUE(tables_->loaded());
  }
  void TearDown() override {
    tables_.reset();
    ResultsTest::TearDown();
  }

private:
  std::unique_ptr<data_tables> tables_;
};

TEST_F(ClassIIFilter, LoadsUnderEachCodeSetting) {
  struct setting_case {
    const char *name;
    int text_code, code_type;
    std::string codes;
    std::vector<int> flagged; // classes flagged, in order
    std::vector<int> ignored; // classes that some code gave, outside the table
  };
  const setting_case cases[] = {
      // 0xA440 is class 1 and 0xC67E 5401; 0x85B5 and 0x85B6 are 14999 and
      // 15000 (lead 0x85: 14288 + 4 * 157, trail 0xB5: column 63 + 20);
      // 0xA140 is 19312, the first symbol; 0xA17F has no class (trail
      // 0x7F), so it flags class 0.
      {"BIG5 text, BIG5 layout",
       0,
       0,
       "\xA4\x40\xC6\x7E\x85\xB5\x85\xB6\xA1\x40\xA1\x7F",
       {0, 1, 5401, 14999},
       {15000, 19312}},
      // 0xB0A1 is 1, 0xD7FE the last class 8178; 0xA1A0 has no class.
      {"GB text, GB layout", 1, 1, "\xB0\xA1\xD7\xFE\xA1\xA0", {0, 1, 8178}, {}},
      // 0xA440 (the ideograph one) is 0xD2BB in GB, class 3223; lead bytes
      // 0xFA and 0x81 have no GB form and give the GB mark 0xA1F2, class
      // 6845: inside the table.
      {"BIG5 text, GB layout", 0, 1, "\xA4\x40\xFA\x40\x81\x40", {3223, 6845}, {}},
      // 0xD2BB is 0xA440 in BIG5, class 1; lead byte 0xF8 is no GB code and
      // gives the BIG5 mark 0xA1B7, class 19397: beyond the table.
      {"GB text, BIG5 layout", 1, 0, "\xD2\xBB\xF8\xA1", {1}, {19397}},
      // U+4E8C (two) is BIG5 0xA447, class 8; U+3001 (the ideographic comma)
      // is 0xA142, class 19314; U+0E01 (a Thai letter) is not in code page
      // 950 and comes back as "?", class -63.
      {"Unicode text, BIG5 layout", 4, 0, "\x4E\x8C\x30\x01\x0E\x01", {8}, {19314, -63}},
      // 0x889F is 281, the first level 1 kanji; 0xEA9E the last class 6629;
      // 0x9873 has no class.
      {"Shift-JIS text, Shift-JIS layout", 2, 2, "\x88\x9F\xEA\x9E\x98\x73", {0, 281, 6629}, {}},
      // Single bytes only: every code has class 0.
      {"single-byte code type", 0, 255, "\xA4\x40\xB0\xA1", {0}, {}},
  };
  for (const setting_case &c : cases) {
    SCOPED_TRACE(c.name);
    SetCodeParameter(c.text_code, c.code_type);
    for (std::size_t i = 0; i + 1 < c.codes.size(); i += 2) {
      const int code =
          static_cast<unsigned char>(c.codes[i]) << 8 | static_cast<unsigned char>(c.codes[i + 1]);
      const int index = Code_to_index_for_train(code);
      const bool listed = std::find(c.flagged.begin(), c.flagged.end(), index) != c.flagged.end() ||
                          std::find(c.ignored.begin(), c.ignored.end(), index) != c.ignored.end();
      EXPECT_TRUE(listed) << "code " << std::hex << code << " gives class " << std::dec << index;
    }
    const auto text = exact_copy(c.codes);
    EXPECT_EQ(OCR_InitClassIIFilter(text.get()), 1);
    EXPECT_TRUE(class_ii_filter_on());
    EXPECT_EQ(flagged_classes(), c.flagged);
    for (int index : c.flagged)
      EXPECT_TRUE(demotes(index)) << "class " << index;
    // Beyond the table: no flag is read, the node stays.
    for (int index : c.ignored)
      EXPECT_TRUE(leaves(index)) << "class " << index;
    EXPECT_TRUE(leaves(2)) << "an unflagged class";
  }
}

TEST_F(ClassIIFilter, SecondInitReplacesTheFirstAndTermClears) {
  EXPECT_EQ(OCR_InitClassIIFilter("\xA4\x40"), 1); // class 1
  EXPECT_TRUE(demotes(1));
  EXPECT_EQ(OCR_InitClassIIFilter("\xC9\x40"), 1); // class 5402 alone
  EXPECT_EQ(flagged_classes(), std::vector<int>{5402});
  EXPECT_TRUE(leaves(1));
  EXPECT_TRUE(demotes(5402));
  OCR_TermClassIIFilter();
  EXPECT_FALSE(class_ii_filter_on());
  EXPECT_TRUE(flagged_classes().empty());
  EXPECT_TRUE(leaves(5402));
  // Null and empty strings clear and switch off as well.
  for (const char *off : {static_cast<const char *>(nullptr), ""}) {
    OCR_InitClassIIFilter("\xA4\x40");
    EXPECT_EQ(OCR_InitClassIIFilter(off), 1);
    EXPECT_FALSE(class_ii_filter_on());
    EXPECT_TRUE(flagged_classes().empty());
    EXPECT_TRUE(leaves(1));
  }
}

// A code without a class converts to class 0, so a result of class 0 (no
// character) is demoted too.
TEST_F(ClassIIFilter, ACodeWithoutAClassFlagsClassZero) {
  EXPECT_EQ(OCR_InitClassIIFilter("\xA1\x7F"), 1);
  EXPECT_TRUE(class_ii_filter_on());
  EXPECT_EQ(flagged_classes(), std::vector<int>{0});
  EXPECT_TRUE(demotes(0));
}

// The string ends at the first zero byte where a pair begins, and at a
// lone byte before the terminator: reading the lone 0xC9 with the
// terminator as a pair would give 0xC900, which has no class and would flag
// class 0.  What lies past the terminator is never read.
TEST_F(ClassIIFilter, TheStringEndsAtItsTerminator) {
  struct string_case {
    const char *name;
    std::string text;
    std::vector<int> flagged;
  };
  const string_case cases[] = {
      {"a lone byte before the terminator", std::string("\xA4\x40\xC9", 3), {1}},
      {"a lone byte alone", std::string("\xA4", 1), {}},
      {"bytes past the terminator", std::string("\xA4\x40\0\xC9\x40", 5), {1}},
  };
  for (const string_case &c : cases) {
    SCOPED_TRACE(c.name);
    auto text = std::make_unique<char[]>(c.text.size() + 1);
    std::memcpy(text.get(), c.text.data(), c.text.size());
    text[c.text.size()] = 0;
    EXPECT_EQ(OCR_InitClassIIFilter(text.get()), 1);
    // A string that does not start with a zero byte switches the filter on,
    // also when no code in it gave a flag.
    EXPECT_TRUE(class_ii_filter_on());
    EXPECT_EQ(flagged_classes(), c.flagged);
  }
}

// Only a double-byte character whose result is a flagged class of the table
// is demoted; only entries 1..count-1, at most 1..9, are looked at.
TEST_F(ClassIIFilter, WhichNodesAreDemoted) {
  OCR_InitClassIIFilter("\xC9\x40\xA4\x40"); // classes 5402 and 1
  for (std::int32_t char_type : {-1, 0, 2, 3, OCR_CHAR_TYPE_BLANK, 11, 18}) {
    list_state before = candidate_for_demotion(5402);
    before.char_type = char_type;
    auto node = make_node(before);
    OCR_RemoveClassIICharacter(node.get());
    EXPECT_TRUE(node_is(*node, before)) << "char_type " << char_type;
  }
  for (std::int32_t result : {-1, full_stop, INT32_MIN, 15000, 19397, INT32_MAX})
    EXPECT_TRUE(leaves(result)) << result;

  // Counts of 0, 1 and below leave nothing to trade with.
  for (std::int32_t count : {0, 1, -1, INT32_MIN}) {
    list_state before = candidate_for_demotion(5402);
    before.count = count;
    auto node = make_node(before);
    OCR_RemoveClassIICharacter(node.get());
    EXPECT_TRUE(node_is(*node, before)) << "count " << count;
  }
  // The first qualifying entry wins: class 5400 at entry 2 before the full
  // stop at 3, and 5401 itself does not qualify.
  list_state before{
      4, {5402, 5401, 5400, full_stop, 1005, 1006, 1007, 1008, 1009, 1010}, ladder_scores, 1};
  auto node = make_node(before);
  OCR_RemoveClassIICharacter(node.get());
  list_state want = before;
  want.codes[0] = 5400;
  want.codes[2] = 5402;
  EXPECT_TRUE(node_is(*node, want));
}

// A count above ten is taken as ten.  Entries 1..9 are all 6000; the bytes
// after entry 9 are zero, which would qualify as a code if a walk read them.
TEST_F(ClassIIFilter, ACountAboveTenStopsAtEntryNine) {
  OCR_InitClassIIFilter("\xC9\x40"); // class 5402
  for (std::int32_t count : {11, 1000, INT32_MAX}) {
    list_state before{
        count, {5402, 6000, 6000, 6000, 6000, 6000, 6000, 6000, 6000, 6000}, ladder_scores, 1};
    auto node = make_node(before);
    std::memset(node->engine1, 0, sizeof node->engine1);
    OCR_RemoveClassIICharacter(node.get());
    auto want = make_node(before);
    std::memset(want->engine1, 0, sizeof want->engine1);
    EXPECT_EQ(std::memcmp(node.get(), want.get(), sizeof(CHAR_NODE)), 0) << "count " << count;
  }
}

} // namespace
} // namespace ocrutil::test
