// The named cases of the candidate list services and the filters, as one
// table: a list before, one operation, the whole node after.

#include <gtest/gtest.h>

#include <cstdint>

#include "ocrutil/results.h"
#include "results/results_fixture.hpp"

namespace ocrutil::test {
namespace {

// The code of a single-byte character: minus its byte.
constexpr std::int32_t ch(char c) {
  return -static_cast<std::int32_t>(static_cast<unsigned char>(c));
}

// BIG5 0xC940, the first of the less frequent characters: class 5402 under
// the fixture's BIG5/BIG5 setting, just past the promotion bound 5401.
constexpr const char *flag_5402 = "\xC9\x40";

struct edge_case {
  const char *name;
  list_state before;
  void (*operation)(CHAR_NODE &);
  list_state after;
};

const edge_case edge_cases[] = {
    // Insertion works on the one array it is given and never on the count.
    {"insert four values: refused",
     {10, ladder_codes, ladder_scores, 1},
     [](CHAR_NODE &n) { OCR_InsertCandidate(n.cand_code, 2, 5, -1, -2, -3); },
     {10, ladder_codes, ladder_scores, 1}},
    {"insert one value at 0: entries 0..8 move to 1..9, entry 9 is lost",
     {10, ladder_codes, ladder_scores, 1},
     [](CHAR_NODE &n) { OCR_InsertCandidate(n.cand_code, 0, 0, 77, 88, 99); },
     {10, {77, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009}, ladder_scores, 1}},
    {"insert three values at 7..9: nothing moves",
     {10, ladder_codes, ladder_scores, 1},
     [](CHAR_NODE &n) { OCR_InsertCandidate(n.cand_code, 7, 9, 77, 88, 99); },
     {10, {1001, 1002, 1003, 1004, 1005, 1006, 1007, 77, 88, 99}, ladder_scores, 1}},
    {"insert no values (last = first - 1)",
     {10, ladder_codes, ladder_scores, 1},
     [](CHAR_NODE &n) { OCR_InsertCandidate(n.cand_code, 4, 3, 77, 88, 99); },
     {10, ladder_codes, ladder_scores, 1}},
    {"insert two scores at 1..2: value3 ignored, codes and count untouched",
     {4, ladder_codes, ladder_scores, 1},
     [](CHAR_NODE &n) { OCR_InsertCandidate(n.cand_score, 1, 2, 5, 6, 7); },
     {4, ladder_codes, {100, 5, 6, 110, 120, 130, 140, 150, 160, 170}, 1}},

    // Fixed lists: entries past the new count keep what they held.
    {"space list: char_type 1 stays",
     {7, ladder_codes, ladder_scores, 1},
     [](CHAR_NODE &n) { OCR_RecordSpaceInformation(&n); },
     {1,
      {-32, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010},
      {10000, 110, 120, 130, 140, 150, 160, 170, 180, 190},
      1}},
    {"space list: a fresh char_type -1 stays",
     {0, ladder_codes, ladder_scores, -1},
     [](CHAR_NODE &n) { OCR_RecordSpaceInformation(&n); },
     {1,
      {-32, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010},
      {10000, 110, 120, 130, 140, 150, 160, 170, 180, 190},
      -1}},
    {"horizontal rule: the ideograph one twice, then the dash; type 3",
     {7, ladder_codes, ladder_scores, 1},
     [](CHAR_NODE &n) { OCR_RecordHorLineInformation(&n); },
     {3,
      {-7, -7, -9, 1004, 1005, 1006, 1007, 1008, 1009, 1010},
      {2000, 2010, 2030, 130, 140, 150, 160, 170, 180, 190},
      3}},
    {"vertical rule: 1 l I, the full-width bar, the dash; type 3",
     {10, ladder_codes, ladder_scores, -1},
     [](CHAR_NODE &n) { OCR_RecordVerLineInformation(&n); },
     {5,
      {-49, -108, -73, -23, -9, 1006, 1007, 1008, 1009, 1010},
      {2000, 2010, 2030, 2050, 2070, 150, 160, 170, 180, 190},
      3}},

    // Hong Kong removal moves codes and scores alike.  Removing entry 0 of
    // three moves entries 1..2 up, leaving entry 2 behind as a stale copy;
    // so the last survivor to move, 13879 with score 120, stands at 0..2.
    {"Hong Kong: a list of nothing else ends with count 0",
     {3, {13096, 13500, 13879, 1004, 1005, 1006, 1007, 1008, 1009, 1010}, ladder_scores, 1},
     [](CHAR_NODE &n) { OCR_RemoveHongKongCharacter(&n); },
     {0,
      {13879, 13879, 13879, 1004, 1005, 1006, 1007, 1008, 1009, 1010},
      {120, 120, 120, 130, 140, 150, 160, 170, 180, 190},
      1}},
    {"Hong Kong: 13095 and 13880 stay",
     {2, {13095, 13880, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010}, ladder_scores, 1},
     [](CHAR_NODE &n) { OCR_RemoveHongKongCharacter(&n); },
     {2, {13095, 13880, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010}, ladder_scores, 1}},
    // 13100 at entry 1 goes, 13101 moves up into its place and goes too.
    {"Hong Kong: two in a row both go",
     {5, {5, 13100, 13101, 7, 8, 1006, 1007, 1008, 1009, 1010}, ladder_scores, 1},
     [](CHAR_NODE &n) { OCR_RemoveHongKongCharacter(&n); },
     {3,
      {5, 7, 8, 8, 8, 1006, 1007, 1008, 1009, 1010},
      {100, 130, 140, 140, 140, 150, 160, 170, 180, 190},
      1}},
    {"Hong Kong: an empty list is not looked at",
     {0, {13096, 13097, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010}, ladder_scores, 1},
     [](CHAR_NODE &n) { OCR_RemoveHongKongCharacter(&n); },
     {0, {13096, 13097, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010}, ladder_scores, 1}},

    // Look-alikes: k alternatives at 1..k, entries 1..9-k behind them, the
    // scores where they were.  "I" has four, so 8 + 4 is cut to 10 and the
    // old entries 1..5 (1002..1006) survive.
    {"look-alikes: I with count 8 becomes a list of 10",
     {8, {ch('I'), 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010}, ladder_scores, 1},
     [](CHAR_NODE &n) { OCR_AppendVANTOresult(&n); },
     {10,
      {ch('I'), ch('l'), ch('1'), ch('I'), ch(']'), 1002, 1003, 1004, 1005, 1006},
      ladder_scores,
      1}},
    {"look-alikes: ; with count 1 ends at 3",
     {1, {ch(';'), 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010}, ladder_scores, 1},
     [](CHAR_NODE &n) { OCR_AppendVANTOresult(&n); },
     {3, {ch(';'), ch(':'), ch(';'), 1002, 1003, 1004, 1005, 1006, 1007, 1008}, ladder_scores, 1}},
    {"look-alikes: ; with count 7 ends at 3",
     {7, {ch(';'), 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010}, ladder_scores, 1},
     [](CHAR_NODE &n) { OCR_AppendVANTOresult(&n); },
     {3, {ch(';'), ch(':'), ch(';'), 1002, 1003, 1004, 1005, 1006, 1007, 1008}, ladder_scores, 1}},

    // The Class II filter, with class 5402 flagged where a case loads it.
    {"Class II: a null string switches the filter off",
     {3, {5402, 6000, ch('.'), 1004, 1005, 1006, 1007, 1008, 1009, 1010}, ladder_scores, 1},
     [](CHAR_NODE &n) {
       OCR_InitClassIIFilter(flag_5402);
       EXPECT_EQ(OCR_InitClassIIFilter(nullptr), 1);
       OCR_RemoveClassIICharacter(&n);
     },
     {3, {5402, 6000, ch('.'), 1004, 1005, 1006, 1007, 1008, 1009, 1010}, ladder_scores, 1}},
    {"Class II: an empty string switches the filter off",
     {3, {5402, 6000, ch('.'), 1004, 1005, 1006, 1007, 1008, 1009, 1010}, ladder_scores, 1},
     [](CHAR_NODE &n) {
       OCR_InitClassIIFilter(flag_5402);
       EXPECT_EQ(OCR_InitClassIIFilter(""), 1);
       OCR_RemoveClassIICharacter(&n);
     },
     {3, {5402, 6000, ch('.'), 1004, 1005, 1006, 1007, 1008, 1009, 1010}, ladder_scores, 1}},
    // 6000 is not below 5401; the full stop (-46) is, and trades places
    // with the result; the scores stay.
    {"Class II: a flagged result trades codes with -46 past 6000",
     {3, {5402, 6000, ch('.'), 1004, 1005, 1006, 1007, 1008, 1009, 1010}, ladder_scores, 1},
     [](CHAR_NODE &n) {
       EXPECT_EQ(OCR_InitClassIIFilter(flag_5402), 1);
       OCR_RemoveClassIICharacter(&n);
     },
     {3, {ch('.'), 6000, 5402, 1004, 1005, 1006, 1007, 1008, 1009, 1010}, ladder_scores, 1}},
    // Class 1 at entry 3 would qualify, but lies past the count.
    {"Class II: alternatives of 5401 and above leave a flagged result first",
     {3, {5402, 5401, 6000, 1, 1005, 1006, 1007, 1008, 1009, 1010}, ladder_scores, 1},
     [](CHAR_NODE &n) {
       OCR_InitClassIIFilter(flag_5402);
       OCR_RemoveClassIICharacter(&n);
     },
     {3, {5402, 5401, 6000, 1, 1005, 1006, 1007, 1008, 1009, 1010}, ladder_scores, 1}},
    {"Class II: a char_type other than 1 is never changed",
     {3, {5402, 6000, ch('.'), 1004, 1005, 1006, 1007, 1008, 1009, 1010}, ladder_scores, 3},
     [](CHAR_NODE &n) {
       OCR_InitClassIIFilter(flag_5402);
       OCR_RemoveClassIICharacter(&n);
     },
     {3, {5402, 6000, ch('.'), 1004, 1005, 1006, 1007, 1008, 1009, 1010}, ladder_scores, 3}},
};

using ResultEdgeCases = ResultsTest;

TEST_F(ResultEdgeCases, Table) {
  for (const edge_case &c : edge_cases) {
    SCOPED_TRACE(c.name);
    OCR_TermClassIIFilter();
    auto node = make_node(c.before);
    c.operation(*node);
    EXPECT_TRUE(node_is(*node, c.after));
  }
}

} // namespace
} // namespace ocrutil::test
