// Index patching, reverse patching and the kanji test.
//
// The sweeps run every class from -300 to 20000 under the encoding numbers
// 0 to 5 and check each result against what patching is said to do: symbol
// classes become the layout class of their symbol code, compact classes
// that of the code they stand for, and reverse patching undoes that for the
// symbols, with the listed exceptions, and for the kana and a few marks.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "codes/code_setting_guard.hpp"
#include "codes/codes.hpp"
#include "ocrutil/codes.h"

namespace ocrutil::test {
namespace {

int (*const to_index[])(int) = {BIG5_to_index, GB_to_index, SJIS_to_index, KSC_to_index};
std::uint16_t (*const to_code[])(int) = {Index_to_BIG5, Index_to_GB, Index_to_SJIS, Index_to_KSC};

TEST(IndexPatch, NamedCases) {
  const int minus_one[] = {19315, 6766, 6632, 3};
  const int minus_seven[] = {1, 3223, 356, 7123}; // the ideograph one
  for (int e = 0; e < 4; ++e) {
    EXPECT_EQ(IndexPatch(e, -1), minus_one[e]) << e;
    EXPECT_EQ(IndexPatch(e, -7), minus_seven[e]) << e;
  }
  EXPECT_EQ(IndexPatch(5, -1), -1);
  EXPECT_EQ(IndexPatch(0, -7), BIG5_to_index(0xA440));
  for (int e = 0; e < 6; ++e) {
    EXPECT_EQ(IndexPatch(e, -32), -32);
    EXPECT_EQ(IndexPatch(e, 0), 0);
  }
  EXPECT_EQ(IndexPatch(2, 1), 6631);
  EXPECT_EQ(IndexPatch(2, 49), SJIS_to_index(0x81AB));
  EXPECT_EQ(IndexPatch(2, 50), 50);
  EXPECT_EQ(IndexPatch(2, 111), 111);
  EXPECT_EQ(IndexPatch(2, 112), 6912);
  EXPECT_EQ(IndexPatch(2, 194), 6994);
  EXPECT_EQ(IndexPatch(2, 195), 7006);
  EXPECT_EQ(IndexPatch(2, 280), 7091);
  EXPECT_EQ(IndexPatch(1, 112), 112);
  // The ends of the int range are no symbol or compact class.
  for (int e = 0; e < 6; ++e) {
    EXPECT_EQ(IndexPatch(e, INT32_MIN), INT32_MIN) << e;
    EXPECT_EQ(IndexPatch(e, INT32_MAX), INT32_MAX) << e;
  }
  // As encoding numbers their low 16 bits count: 0 (BIG5) and 0xFFFF.
  EXPECT_EQ(IndexPatch(INT32_MIN, -1), 19315);
  EXPECT_EQ(IndexPatch(INT32_MAX, -1), -1);
}

// Only the low 16 bits of the encoding number count.
TEST(IndexPatch, EncodingNumberIsItsLow16Bits) {
  for (int index : {-1, -7, -31, 1, 112, 280}) {
    EXPECT_EQ(IndexPatch(0x10002, index), IndexPatch(2, index)) << index;
    EXPECT_EQ(IndexPatch(0x7FFF0000, index), IndexPatch(0, index)) << index;
    EXPECT_EQ(IndexPatch(0xFFFF, index), index) << index;
    EXPECT_EQ(IndexPatch(0x102, index), index) << index; // not encoding 2
    EXPECT_EQ(IndexReversePatch(0x102, IndexPatch(2, index)), IndexPatch(2, index)) << index;
    EXPECT_EQ(IndexPatch(-1, index), index) << index; // low bits 0xFFFF
    EXPECT_EQ(IndexReversePatch(0x10002, IndexPatch(2, index)),
              IndexReversePatch(2, IndexPatch(2, index)));
    EXPECT_EQ(IndexReversePatch(-1, IndexPatch(2, index)), IndexPatch(2, index));
  }
}

// The codes of a column that stand in two symbol rows give one class.
TEST(IndexPatch, SymbolsSharingACode) {
  // (encoding, class, the class nearer to zero with the same code)
  const std::map<std::pair<int, int>, int> shared = {
      {{1, -17}, -11}, {{1, -18}, -12}, {{1, -19}, -13}, {{1, -20}, -14}, {{1, -31}, -30},
      {{2, -17}, -11}, {{2, -18}, -12}, {{2, -19}, -13}, {{2, -20}, -14}, {{3, -17}, -11},
      {{3, -18}, -12}, {{3, -19}, -13}, {{3, -20}, -14}, {{3, -24}, -8},
  };
  for (int e = 0; e < 4; ++e)
    for (int a = -31; a <= -1; ++a)
      for (int b = a + 1; b <= -1; ++b) {
        const auto it = shared.find({e, a});
        const bool same = it != shared.end() && it->second == b;
        EXPECT_EQ(IndexPatch(e, a) == IndexPatch(e, b), same) << e << ' ' << a << ' ' << b;
      }
}

// Compact classes 90 to 110 repeat codes of other compact classes and of
// symbol classes (Shift-JIS).
TEST(IndexPatch, CompactClassesThatRepeatACode) {
  const std::pair<int, int> same_code[] = {
      {1, -2},    {2, -5},   {3, -4},    {12, -21}, {13, -22},  {18, -26}, {19, -27},
      {20, -11},  {21, -12}, {90, -10},  {91, -28}, {92, -29},  {93, -30}, {94, -31},
      {95, 22},   {96, 23},  {97, 22},   {98, 23},  {99, 11},   {100, 11}, {101, 12},
      {101, -21}, {102, 13}, {102, -22}, {103, 20}, {103, -11}, {104, 21}, {104, -12},
      {105, 20},  {106, 21}, {107, 7},   {108, 8},  {109, 34},  {110, 45},
  };
  for (const auto &[compact, other] : same_code)
    EXPECT_EQ(IndexPatch(2, compact), IndexPatch(2, other)) << compact << ' ' << other;
  // Some of the codes, and 1 to 49 stand for symbols of lead byte 0x81, in
  // code order.
  const std::pair<int, int> codes[] = {{4, 0x8148},  {9, 0x815E},  {25, 0x817E}, {33, 0x8187},
                                       {36, 0x8191}, {43, 0x8198}, {44, 0x81A6}, {49, 0x81AB}};
  for (const auto &[compact, code] : codes)
    EXPECT_EQ(Index_to_SJIS(compact), code) << compact;
  int previous = 0;
  for (int index = 1; index <= 49; ++index) {
    const int patched = IndexPatch(2, index);
    EXPECT_GT(patched, previous) << index;
    EXPECT_EQ(Index_to_SJIS(index) >> 8, 0x81) << index;
    previous = patched;
  }
}

// Every class under the encoding numbers 0 to 5.
TEST(IndexPatch, EveryClassUnderEveryEncodingNumber) {
  for (int e = 0; e <= 5; ++e) {
    int wrong = 0;
    for (int index = -300; index <= 20000; ++index) {
      const int patched = IndexPatch(e, index);
      int expected = index;
      std::string why = "unchanged";
      if (e < 4 && index >= -31 && index <= -1) {
        // The layout class of the symbol's code, which the class-to-code
        // map gives for the symbol class.
        expected = to_index[e](to_code[e](index));
        why = "symbol";
        if (expected <= 0 || to_code[e](index) < 0x8140)
          ++wrong;
      } else if (e == 2 && index >= 1 && index <= 280 && !(index >= 50 && index <= 89) &&
                 index != 111) {
        why = "compact";
        if (index >= 112 && index <= 194)
          expected = SJIS_to_index(0x829F + (index - 112)); // hiragana
        else if (index >= 195 && index <= 257)
          expected = SJIS_to_index(0x8340 + (index - 195)); // katakana
        else if (index >= 258)
          expected = SJIS_to_index(0x8380 + (index - 258)); // katakana after 0x837F
        else
          expected = SJIS_to_index(Index_to_SJIS(index));
        // Every compact class stands for a code of the symbol and kana rows.
        if (expected < 6630 || expected > 8039)
          ++wrong;
      }
      if (patched != expected && ++wrong <= 10)
        ADD_FAILURE() << "encoding " << e << ", class " << index << " (" << why << "): got "
                      << patched << ", expected " << expected;
    }
    EXPECT_EQ(wrong, 0) << "encoding " << e;
  }
}

TEST(IndexReversePatch, NamedCases) {
  EXPECT_EQ(IndexReversePatch(0, 19315), -1);
  EXPECT_EQ(IndexReversePatch(0, 19343), -40);
  EXPECT_EQ(IndexReversePatch(0, 19344), -41);
  EXPECT_EQ(IndexReversePatch(0, 1), 1);
  EXPECT_EQ(IndexReversePatch(0, 5000), 5000);
  EXPECT_EQ(IndexReversePatch(2, 6912), 112);
  EXPECT_EQ(IndexReversePatch(2, 112), 112);
  EXPECT_EQ(IndexReversePatch(2, 7091), 280);
  EXPECT_EQ(IndexReversePatch(2, 6641), -25);
  EXPECT_EQ(IndexReversePatch(2, 6704), 6704); // the degree sign 0x818B
  EXPECT_EQ(IndexReversePatch(2, 6687), 97);
  EXPECT_EQ(IndexReversePatch(2, 6721), -10);
  EXPECT_EQ(IndexReversePatch(1, 6965), -24);
  EXPECT_EQ(IndexReversePatch(1, 6767), 6767);
  EXPECT_EQ(IndexReversePatch(1, 6851), -30);
  for (int index : {-300, -31, -1, 0, 1, 19315, 6912, 20000}) {
    EXPECT_EQ(IndexReversePatch(4, index), index);
    EXPECT_EQ(IndexReversePatch(255, index), index);
  }
  // The ends of the int range stand in no reverse table and have no
  // Shift-JIS code (encoding 2 looks one up).
  for (int e = 0; e < 6; ++e) {
    EXPECT_EQ(IndexReversePatch(e, INT32_MIN), INT32_MIN) << e;
    EXPECT_EQ(IndexReversePatch(e, INT32_MAX), INT32_MAX) << e;
  }
  EXPECT_EQ(IndexReversePatch(INT32_MIN, 19315), -1); // encoding 0
  EXPECT_EQ(IndexReversePatch(INT32_MAX, 19315), 19315);
}

// Patching reads no code setting: every class from -300 to 20000 under the
// encoding numbers 0 to 5 gives the same under text code 4 with code type
// 2, and under text code 1 with code type 255, as under 0 and 0.
TEST(IndexPatch, IgnoresTheCodeSetting) {
  auto results = [] {
    std::vector<int> all;
    for (int e = 0; e <= 5; ++e)
      for (int index = -300; index <= 20000; ++index) {
        all.push_back(IndexPatch(e, index));
        all.push_back(IndexReversePatch(e, index));
      }
    return all;
  };
  expect_independent_of_the_code_setting(results);
}

// The result reverse patching should give, from what it is said to do.
std::map<int, int> expected_reverse(int e) {
  std::map<int, int> listed; // layout class -> result
  // The symbols, nearest to zero first so that of two rows with one code
  // the nearer one is kept; the ideograph one is never produced.
  for (int symbol = -1; symbol >= -31; --symbol) {
    if (symbol == -7)
      continue;
    if (e == 1 && (symbol == -8 || symbol == -31)) // GB has no -8 and no -31
      continue;
    if (e == 2 && (symbol == -6 || symbol == -25)) // Shift-JIS: no -6; -25 comes below
      continue;
    int result = symbol;
    if (e == 0 && symbol == -21)
      result = -40; // the vertical parentheses become "(" and ")"
    if (e == 0 && symbol == -22)
      result = -41;
    if (e == 2 && symbol == -21)
      result = 101; // （ and ） come back as compact classes
    if (e == 2 && symbol == -22)
      result = 102;
    listed.emplace(IndexPatch(e, symbol), result);
  }
  if (e == 2) {
    listed.emplace(SJIS_to_index(0x814B), -25);           // not the degree sign 0x818B
    for (int compact : {97, 98, 100, 107, 108, 109, 110}) // 【 】 ～ 仝 々 ￥ 〒
      listed.emplace(IndexPatch(2, compact), compact);
  }
  return listed;
}

TEST(IndexReversePatch, EveryClassUnderEveryEncodingNumber) {
  for (int e = 0; e <= 5; ++e) {
    const std::map<int, int> listed = e < 4 ? expected_reverse(e) : std::map<int, int>{};
    int wrong = 0;
    int produced = 0;
    for (int index = -300; index <= 20000; ++index) {
      int expected = index;
      if (const auto it = listed.find(index); it != listed.end()) {
        expected = it->second;
      } else if (e == 2) {
        // Kana come back as compact classes, whichever class came in.
        const int code = Index_to_SJIS(index);
        if (code >= 0x829F && code <= 0x82F1)
          expected = code - 0x822F;
        else if (code >= 0x8340 && code <= 0x837E)
          expected = code - 0x827D;
        else if (code >= 0x8380 && code <= 0x8396)
          expected = code - 0x827E;
      }
      const int got = IndexReversePatch(e, index);
      produced += got != index;
      if (got != expected && ++wrong <= 10)
        ADD_FAILURE() << "encoding " << e << ", class " << index << ": got " << got << ", expected "
                      << expected;
    }
    EXPECT_EQ(wrong, 0) << "encoding " << e;
    if (e >= 4) {
      EXPECT_EQ(produced, 0);
    }
  }
  // The reverse table has 30 entries under BIG5, 24 under GB, 32 under
  // Shift-JIS (beside the kana) and 25 under KSC.
  EXPECT_EQ(expected_reverse(0).size(), 30u);
  EXPECT_EQ(expected_reverse(1).size(), 24u);
  EXPECT_EQ(expected_reverse(2).size(), 32u);
  EXPECT_EQ(expected_reverse(3).size(), 25u);
}

TEST(IsKanjiChar, ReadsTheFirstCandidateOfDoubleByteCharacters) {
  CHAR_NODE node{};
  node.cand_count = 2;
  node.cand_code[1] = 1; // only the first candidate counts
  struct named {
    int type;
    int cand;
    int min_class;
    int kanji;
  };
  const named cases[] = {
      {0, 1, 1, 1},       // 一, a BIG5 character
      {0, 19315, 1, 0},   // 。 reverse-patches to -1
      {0, 19312, 1, 1},   // a BIG5 symbol the table does not list counts
      {0, -65, 1, 0},     // A single byte
      {2, 6912, 281, 0},  // a kana reverse-patches to 112
      {2, 281, 281, 1},   // the first kanji
      {2, 112, 281, 0},   // a compact class
      {3, 1410, 1411, 0}, // below the Hangul
      {3, 1411, 1411, 1}, // the first Hangul syllable
      {255, 19315, 1, 1}, // code type 255 arrives as -1: no reverse patching
      {255, 0, 1, 0},
  };
  for (const named &c : cases) {
    node.char_type = 1;
    node.cand_code[0] = c.cand;
    EXPECT_EQ(is_kanji_char(&node, c.min_class, static_cast<signed char>(c.type)), c.kanji)
        << c.type << ' ' << c.cand;
    for (int char_type : {-1, 0, 2, 3, OCR_CHAR_TYPE_BLANK, 11, 18}) {
      node.char_type = char_type;
      EXPECT_EQ(is_kanji_char(&node, c.min_class, static_cast<signed char>(c.type)), 0);
    }
  }
}

TEST(IsKanjiChar, AgreesWithReversePatchingForEveryClass) {
  CHAR_NODE node{};
  node.char_type = 1;
  for (int type : known_code_types)
    for (int min_class : {1, 281, 1411}) {
      int wrong = 0;
      for (int index = -300; index <= 20000; ++index) {
        node.cand_code[0] = index;
        const int expected = IndexReversePatch(static_cast<signed char>(type), index) >= min_class;
        wrong += is_kanji_char(&node, min_class, static_cast<signed char>(type)) != expected;
      }
      EXPECT_EQ(wrong, 0) << type << ' ' << min_class;
    }
}

} // namespace
} // namespace ocrutil::test
