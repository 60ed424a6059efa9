// The maps between class indices and BIG5, GB, Shift-JIS and KSC codes.
//
// The exhaustive tests take every 16-bit code there and back, and every
// class from -300 to 20000 back and forth, and check each result against
// the layouts' own description: the accepted bytes, the cell numbering and
// the runs of cells of each encoding (reference_class below), and for BIG5
// the Hong Kong overlay as the class-to-code direction reports it.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "codes/code_setting_guard.hpp"
#include "ocrutil/codes.h"

namespace ocrutil::test {
namespace {

struct layout {
  const char *name;
  int encoding;
  int (*to_index)(int);
  std::uint16_t (*to_code)(int);
  int last_class;
};

const layout layouts[] = {
    {"BIG5", 0, BIG5_to_index, Index_to_BIG5, 19782},
    {"GB", 1, GB_to_index, Index_to_GB, 8178},
    {"Shift-JIS", 2, SJIS_to_index, Index_to_SJIS, 8039},
    {"KSC", 3, KSC_to_index, Index_to_KSC, 18470},
};

constexpr int hong_kong_first = 13081;
constexpr int hong_kong_last = 13880;

// The class of a double-byte code (0x100 and above) computed from the
// layout's accepted bytes, cell number and cell-to-class lines, without the
// Hong Kong overlay; 0 for bytes outside the layout or a cell without class.
int reference_class(int encoding, int code) {
  const int lead = code >> 8;
  const int trail = code & 0xFF;
  switch (encoding) {
  case 0: { // 157 cells a lead byte, trail bytes 0x40-0x7E then 0xA1-0xFE
    if (lead < 0x81 || lead > 0xFE)
      return 0;
    int column;
    if (trail >= 0x40 && trail < 0x7F)
      column = trail - 0x40;
    else if (trail >= 0xA1 && trail <= 0xFE)
      column = trail - 0x62;
    else
      return 0;
    const int n = (lead - 0x81) * 157 + column + 1;
    if (n <= 5495)
      return n + 14287;
    if (n <= 10896)
      return n - 5495;
    if (n <= 11304)
      return n + 2983;
    return n - 5903;
  }
  case 1: { // 94 cells a row
    if (lead < 0xA1 || lead > 0xF7 || trail < 0xA1 || trail > 0xFE)
      return 0;
    const int n = (lead - 0xA1) * 94 + (trail - 0xA1) + 1;
    if (n <= 1410)
      return n + 6763;
    if (n <= 5165)
      return n - 1410;
    if (n <= 5170)
      return n + 3008;
    return n - 1415;
  }
  case 2: { // 188 cells a lead byte, lead bytes 0xA0-0xDF counted but refused
    if (code < 0x8140 || code > 0xEA9E || (code >= 0x9FFD && code <= 0xE03F))
      return 0;
    if (trail < 0x40 || trail > 0xFC || trail == 0x7F)
      return 0;
    const int t = trail < 0x80 ? trail - 0x3F : trail - 0x40;
    const int n = (lead - 0x81) * 188 + t;
    if (n <= 1410)
      return n + 6629;
    if (n <= 4375)
      return n - 1130;
    if (n <= 4418)
      return 0;
    if (n <= 5828)
      return n - 1173;
    if (n <= 17860)
      return 0;
    return n - 13205;
  }
  default: // three areas, tried in order
    if (lead >= 0xA1 && lead <= 0xFD && trail >= 0xA1 && trail <= 0xFE)
      return (lead - 0xA1) * 94 + (trail - 0xA1) + 1;
    if (lead >= 0x81 && lead <= 0xA0 && trail >= 0x41 && trail <= 0xFE)
      return (lead - 0x81) * 190 + (trail - 0x41) + 8743;
    if (lead >= 0xA1 && lead <= 0xC6 && trail >= 0x41 && trail <= 0xA0)
      return (lead - 0xA1) * 96 + (trail - 0x41) + 14823;
    return 0;
  }
}

// Is a double-byte code made of bytes the layout accepts.
bool accepted(int encoding, int code) {
  const int lead = code >> 8;
  const int trail = code & 0xFF;
  switch (encoding) {
  case 0:
    return lead >= 0x81 && lead <= 0xFE &&
           ((trail >= 0x40 && trail <= 0x7E) || (trail >= 0xA1 && trail <= 0xFE));
  case 1: return lead >= 0xA1 && lead <= 0xF7 && trail >= 0xA1 && trail <= 0xFE;
  case 2:
    return code >= 0x8140 && code <= 0xEA9E && !(code >= 0x9FFD && code <= 0xE03F) &&
           trail >= 0x40 && trail <= 0xFC && trail != 0x7F;
  default:
    return (lead >= 0xA1 && lead <= 0xFD && trail >= 0xA1 && trail <= 0xFE) ||
           (lead >= 0x81 && lead <= 0xA0 && trail >= 0x41 && trail <= 0xFE) ||
           (lead >= 0xA1 && lead <= 0xC6 && trail >= 0x41 && trail <= 0xA0);
  }
}

// The Hong Kong table as the class-to-code direction reports it.
std::vector<std::uint16_t> hong_kong_table() {
  std::vector<std::uint16_t> table;
  for (int index = hong_kong_first; index <= hong_kong_last; ++index)
    table.push_back(Index_to_BIG5(index));
  return table;
}

// The BIG5 class of a code as the layout defines it: the table searched
// front to back, then the arithmetic.
int literal_big5_class(const std::vector<std::uint16_t> &table, int code) {
  if (code == 0)
    return 0;
  for (int p = 0; p < static_cast<int>(table.size()); ++p)
    if (table[static_cast<std::size_t>(p)] == code)
      return hong_kong_first + p;
  return code < 0x100 ? -code : reference_class(0, code);
}

std::string hex(int code) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(code));
  return text;
}

TEST(EncodingMaps, NamedCases) {
  struct named {
    int (*to_index)(int);
    int code;
    int index;
  };
  const named code_to_class[] = {
      {BIG5_to_index, 0x0000, 0},     {BIG5_to_index, 0x0041, -65},
      {BIG5_to_index, 0xA440, 1},     {BIG5_to_index, 0xC67E, 5401},
      {BIG5_to_index, 0xC940, 5402},  {BIG5_to_index, 0xF9D5, 13053},
      {BIG5_to_index, 0xA140, 19312}, {BIG5_to_index, 0xA3FE, 19782},
      {BIG5_to_index, 0x8140, 14288}, {BIG5_to_index, 0xC6A1, 13880},
      {BIG5_to_index, 0xC8FE, 14287}, {BIG5_to_index, 0xFC46, 13096},
      {BIG5_to_index, 0xA17F, 0},     {BIG5_to_index, 0xFF40, 0},
      {BIG5_to_index, 0xFEE9, 13589}, {GB_to_index, 0xB0A1, 1},
      {GB_to_index, 0xD7F9, 3755},    {GB_to_index, 0xD7FA, 8174},
      {GB_to_index, 0xD8A1, 3756},    {GB_to_index, 0xA1A1, 6764},
      {GB_to_index, 0xAFFE, 8173},    {GB_to_index, 0xF8A1, 0},
      {SJIS_to_index, 0x889F, 281},   {SJIS_to_index, 0x9872, 3245},
      {SJIS_to_index, 0x9873, 0},     {SJIS_to_index, 0x989F, 3246},
      {SJIS_to_index, 0x9FFC, 4655},  {SJIS_to_index, 0xE040, 4656},
      {SJIS_to_index, 0xEA9E, 6629},  {SJIS_to_index, 0xEA9F, 0},
      {SJIS_to_index, 0xA0A0, 0},     {SJIS_to_index, 0x8140, 6630},
      {SJIS_to_index, 0x82A0, 6913},  {SJIS_to_index, 0x817F, 0},
      {KSC_to_index, 0xA1A1, 1},      {KSC_to_index, 0xB0A1, 1411},
      {KSC_to_index, 0xFDFE, 8742},   {KSC_to_index, 0x8141, 8743},
      {KSC_to_index, 0xA0FE, 14822},  {KSC_to_index, 0xA141, 14823},
      {KSC_to_index, 0xC6A0, 18470},  {KSC_to_index, 0xC6A1, 3479},
      {KSC_to_index, 0xFE41, 0},
  };
  for (const named &c : code_to_class)
    EXPECT_EQ(c.to_index(c.code), c.index) << hex(c.code);

  struct named_back {
    std::uint16_t (*to_code)(int);
    int index;
    int code;
  };
  const named_back class_to_code[] = {
      {Index_to_BIG5, 13081, 0},      {Index_to_BIG5, 13880, 0},
      {Index_to_BIG5, 13096, 0xFC46}, {Index_to_BIG5, 13881, 0xC6A2},
      {Index_to_BIG5, 19783, 0x20},   {Index_to_BIG5, -65, 0x41},
      {Index_to_BIG5, -300, 0x20},    {Index_to_BIG5, 0, 0x20},
      {Index_to_BIG5, -1, 0xA143},    {Index_to_BIG5, 13589, 0xFEE9},
      {Index_to_BIG5, 13590, 0xFEE9}, {Index_to_GB, 8179, 0x20},
      {Index_to_SJIS, 8040, 0x20},    {Index_to_SJIS, 111, 0x20},
      {Index_to_SJIS, 280, 0x8396},   {Index_to_KSC, 18471, 0x20},
      {Index_to_SJIS, -6, 0x81A0},    {Index_to_SJIS, -25, 0x818B},
      {Index_to_GB, -8, 0xA1A4},      {Index_to_KSC, -24, 0xA3AE},
      {Index_to_GB, -31, 0xA1F8},
  };
  for (const named_back &c : class_to_code)
    EXPECT_EQ(c.to_code(c.index), c.code) << c.index;

  // Cells of the built-in tables.  The Hong Kong table: its first code
  // (13097), its last (13879, before the empty last position) and two
  // inside; each is also found at its position.  Compact classes: the
  // fifth and the forty-first of 1 to 49, the first and the last of 90 to
  // 110.  Symbol classes: four cells of each column, BIG5, GB, Shift-JIS,
  // KSC.
  const named_back table_cells[] = {
      {Index_to_BIG5, 13097, 0x9E52}, {Index_to_BIG5, 13100, 0x9CAE},
      {Index_to_BIG5, 13500, 0xFD42}, {Index_to_BIG5, 13879, 0x9FEC},
      {Index_to_SJIS, 5, 0x8149},     {Index_to_SJIS, 41, 0x8196},
      {Index_to_SJIS, 90, 0x819C},    {Index_to_SJIS, 110, 0x81A7},
      {Index_to_BIG5, -7, 0xA440},    {Index_to_BIG5, -21, 0xA15F},
      {Index_to_BIG5, -25, 0xA258},   {Index_to_BIG5, -31, 0xA1BF},
      {Index_to_GB, -3, 0xA3AC},      {Index_to_GB, -9, 0xA3AD},
      {Index_to_GB, -17, 0xA1B8},     {Index_to_GB, -25, 0xA1E3},
      {Index_to_SJIS, -1, 0x8142},    {Index_to_SJIS, -10, 0x819C},
      {Index_to_SJIS, -16, 0x8163},   {Index_to_SJIS, -26, 0x8173},
      {Index_to_KSC, -6, 0xA1E0},     {Index_to_KSC, -7, 0xECE9},
      {Index_to_KSC, -25, 0xA2AA},    {Index_to_KSC, -31, 0xA1E5},
  };
  for (const named_back &c : table_cells)
    EXPECT_EQ(c.to_code(c.index), c.code) << c.index;
  for (const named_back &c : table_cells)
    if (c.to_code == Index_to_BIG5 && c.index > 0) {
      EXPECT_EQ(BIG5_to_index(c.code), c.index) << hex(c.code);
    }

  // The ends of the int range: no class has a code there, and only the
  // low 16 bits of a code count (0x0000 and 0xFFFF, neither with a class).
  for (const layout &map : layouts) {
    EXPECT_EQ(map.to_code(INT32_MIN), 0x20) << map.name;
    EXPECT_EQ(map.to_code(INT32_MAX), 0x20) << map.name;
    EXPECT_EQ(map.to_index(INT32_MIN), 0) << map.name;
    EXPECT_EQ(map.to_index(INT32_MAX), 0) << map.name;
  }
}

// The maps read no code setting: under text code 4 with code type 2, and
// under text code 1 with code type 255, every code and every class from
// -300 to 20000 give what they give under 0 and 0.
TEST(EncodingMaps, IgnoreTheCodeSetting) {
  auto results = [] {
    std::vector<int> all;
    for (const layout &map : layouts) {
      for (int code = 0; code <= 0xFFFF; ++code)
        all.push_back(map.to_index(code));
      for (int index = -300; index <= 20000; ++index)
        all.push_back(map.to_code(index));
    }
    return all;
  };
  expect_independent_of_the_code_setting(results);
}

// What the Hong Kong table is: 800 positions, the first fifteen and the
// last empty and 62 more between them, and eight codes standing twice.
TEST(EncodingMaps, HongKongOverlay) {
  const std::vector<std::uint16_t> table = hong_kong_table();
  std::vector<int> empty;
  for (int p = 0; p < 800; ++p)
    if (table[static_cast<std::size_t>(p)] == 0)
      empty.push_back(hong_kong_first + p);
  ASSERT_EQ(empty.size(), 16u + 62u);
  for (int i = 0; i < 15; ++i)
    EXPECT_EQ(empty[static_cast<std::size_t>(i)], hong_kong_first + i);
  EXPECT_EQ(empty.back(), hong_kong_last);
  EXPECT_NE(table[15], 0); // the codes fill 13096 to 13879
  EXPECT_NE(table[798], 0);

  struct twice {
    int code;
    int lower;
    int upper;
  };
  const twice duplicates[] = {
      {0x90F9, 13791, 13807}, {0x9E5E, 13213, 13560}, {0x9FB0, 13559, 13755},
      {0x9FC6, 13659, 13707}, {0xA041, 13412, 13872}, {0xA0B5, 13564, 13654},
      {0xA0E2, 13698, 13714}, {0xFEE9, 13589, 13590},
  };
  for (const twice &d : duplicates) {
    EXPECT_EQ(BIG5_to_index(d.code), d.lower) << hex(d.code); // the lower class wins
    EXPECT_EQ(Index_to_BIG5(d.lower), d.code);
    EXPECT_EQ(Index_to_BIG5(d.upper), d.code);
  }
  std::set<int> seen;
  int repeated = 0;
  for (std::uint16_t code : table)
    if (code != 0 && !seen.insert(code).second)
      ++repeated;
  EXPECT_EQ(repeated, 8);
  // Every code of the table is a BIG5 double-byte code the layout accepts.
  for (std::uint16_t code : table) {
    if (code != 0) {
      EXPECT_TRUE(accepted(0, code)) << hex(code);
    }
  }
}

// Every 16-bit code to its class and back, under each map.  Only the low 16
// bits of the argument count.  Single bytes are minus themselves, so the
// control bytes 0x01 to 0x1F land on the symbol classes and come back as
// the symbols' double-byte codes.  Every accepted double-byte code comes
// back as itself, except (BIG5) 0xC6A1 and the codes from 0xF9F1 to 0xFEFE
// that the Hong Kong table does not hold, whose computed classes fall on the
// overlay: 665 codes in all.
TEST(EncodingMaps, EveryCodeThereAndBack) {
  const std::vector<std::uint16_t> table = hong_kong_table();
  const std::set<int> in_table(table.begin(), table.end());
  for (const layout &map : layouts) {
    SCOPED_TRACE(map.name);
    int wrong = 0;
    auto report = [&](int code, const std::string &what) {
      if (++wrong <= 10)
        ADD_FAILURE() << hex(code) << ": " << what;
    };
    std::set<int> one_way;
    std::set<int> without_class;
    int classes = 0;
    for (int code = 0; code <= 0xFFFF; ++code) {
      const int index = map.to_index(code);
      if (map.to_index(code | 0x70000) != index || map.to_index(code - 0x10000) != index)
        report(code, "high bits of the argument change the class");
      const int expected = map.encoding == 0 ? literal_big5_class(table, code)
                           : code < 0x100    ? -code
                                             : reference_class(map.encoding, code);
      if (index != expected) {
        report(code, "class " + std::to_string(index) + ", expected " + std::to_string(expected));
        continue;
      }
      const int back = map.to_code(index);
      if (code == 0) {
        if (back != 0x20)
          report(code, "class 0 gives " + hex(back));
      } else if (code < 0x20) {
        if (back < 0x8140 || map.to_index(back) != IndexPatch(map.encoding, index))
          report(code, "symbol class " + std::to_string(index) + " gives " + hex(back));
      } else if (code < 0x100) {
        if (back != code)
          report(code, "single byte comes back as " + hex(back));
      } else if (index == 0) {
        if (accepted(map.encoding, code))
          without_class.insert(code);
      } else {
        ++classes;
        if (index < 1 || index > map.last_class || !accepted(map.encoding, code))
          report(code, "class " + std::to_string(index) + " outside the layout");
        if (back != code)
          one_way.insert(code);
      }
    }
    EXPECT_EQ(wrong, 0);
    switch (map.encoding) {
    case 0: {
      std::set<int> expected{0xC6A1};
      for (int code = 0xF9F1; code <= 0xFEFE; ++code)
        if (accepted(0, code) && in_table.count(code) == 0)
          expected.insert(code);
      EXPECT_EQ(expected.size(), 665u);
      EXPECT_EQ(one_way, expected);
      EXPECT_TRUE(without_class.empty());
      EXPECT_EQ(classes, 19782); // every cell has a class
      break;
    }
    case 2: {
      // The 43 codes 0x9873 to 0x989E are the only accepted codes without a
      // class.
      std::set<int> expected;
      for (int code = 0x9873; code <= 0x989E; ++code)
        if (code != 0x987F)
          expected.insert(code);
      EXPECT_EQ(expected.size(), 43u);
      EXPECT_EQ(without_class, expected);
      EXPECT_TRUE(one_way.empty());
      EXPECT_EQ(classes, 8039 - 280);
      break;
    }
    default:
      EXPECT_TRUE(one_way.empty());
      EXPECT_TRUE(without_class.empty());
      EXPECT_EQ(classes, map.last_class);
    }
  }
}

// Every class from -300 to 20000 to its code and back, under each map.
TEST(EncodingMaps, EveryClassThereAndBack) {
  const std::vector<std::uint16_t> table = hong_kong_table();
  const std::set<int> in_table(table.begin(), table.end());
  const std::set<int> upper_duplicates = {13807, 13560, 13755, 13707, 13872, 13654, 13714, 13590};
  for (const layout &map : layouts) {
    SCOPED_TRACE(map.name);
    int wrong = 0;
    auto report = [&](int index, const std::string &what) {
      if (++wrong <= 10)
        ADD_FAILURE() << "class " << index << ": " << what;
    };
    std::set<int> codes_seen;
    for (int index = -300; index <= 20000; ++index) {
      const int code = map.to_code(index);
      if (index <= -256 || index == 0 || index > map.last_class) {
        if (code != 0x20)
          report(index, "no code expected, got " + hex(code));
      } else if (index <= -32) {
        if (code != -index)
          report(index, "single byte expected, got " + hex(code));
      } else if (index < 0) {
        // A symbol class gives the code its patched class stands for.
        if (code < 0x8140 || map.to_index(code) != IndexPatch(map.encoding, index))
          report(index, "symbol code expected, got " + hex(code));
      } else if (map.encoding == 0 && index >= hong_kong_first && index <= hong_kong_last) {
        // The overlay gives its table entry; that code comes back to the
        // same class, or to the lower one where it stands twice.
        if (code == 0)
          continue;
        const int again = map.to_index(code);
        const bool lower = upper_duplicates.count(index) != 0;
        if (lower ? (again >= index || map.to_code(again) != code) : again != index)
          report(index, hex(code) + " comes back as " + std::to_string(again));
      } else if (map.encoding == 2 && index <= 280) {
        // Compact classes give the code of their layout class; 50 to 89
        // and 111 stand for nothing.
        const bool nothing = (index >= 50 && index <= 89) || index == 111;
        const int patched = IndexPatch(2, index);
        if (nothing ? (code != 0x20 || patched != index)
                    : (patched < 6630 || patched > 8039 || code != map.to_code(patched)))
          report(index, "compact class gives " + hex(code));
      } else {
        // The code is the cell of the class by the layout's arithmetic (the
        // overlay classes were taken above), so a class given a table code
        // or a neighbouring cell is caught here.
        if (code < 0x100 || reference_class(map.encoding, code) != index)
          report(index, hex(code) + " is not the cell of the class");
        const int again = map.to_index(code);
        if (again == index) {
          if (!codes_seen.insert(code).second)
            report(index, hex(code) + " given twice");
        } else if (!(map.encoding == 0 && in_table.count(code) != 0 && again >= hong_kong_first &&
                     again <= hong_kong_last)) {
          // Only a BIG5 code that the Hong Kong table holds may come back to
          // another class, its table class.
          report(index, hex(code) + " comes back as " + std::to_string(again));
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

} // namespace
} // namespace ocrutil::test
