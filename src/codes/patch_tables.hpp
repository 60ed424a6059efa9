// Internal header: not part of the public interface.
//
// patch_tables.hpp - the built-in tables of index patching.
//
//   symbol_code_table    the code of each symbol class -1 to -31 in each
//                        encoding
//   compact classes      the Shift-JIS code each compact class 1 to 280
//                        stands for (compact_class_code) and the way back
//                        from a kana code (compact_class_of_kana)
//   reverse_table        the layout classes reverse patching replaces, per
//                        encoding, and by what (reverse_table_result)
//
// The recognizer gives the 31 most frequent full-width marks their own
// classes, alike under every code type, and under Shift-JIS numbers
// frequent symbols and all kana with small compact classes.  These tables
// carry the codes the classes stand for; the layout classes are computed
// from the codes by the maps, so that the tables cannot drift from them.
//
// The reverse table is deliberately not the inverse of the symbol table:
// the ideograph one (-7) is never produced, the BIG5 vertical parentheses
// come back as the single-byte parentheses -40 and -41, a code standing in
// two rows of a column gives the row nearer to zero, GB has no -8 and -31
// and Shift-JIS no -6, Shift-JIS -25 comes from 0x814B and not from the
// degree sign, and some Shift-JIS marks come back as compact classes.

#pragma once

#include <array>
#include <cstdint>

namespace ocrutil {

// ---- Symbol classes ----------------------------------------------------------

inline constexpr int symbol_class_count = 31;

// symbol_code_table[-class - 1] holds the codes of one symbol class under
// BIG5, GB, Shift-JIS and KSC (the encoding number is the column).  Class
// -7 is the ideograph one, which also stands for a horizontal rule.
// clang-format off
inline constexpr std::array<std::array<std::uint16_t, 4>, symbol_class_count> symbol_code_table = {{
    // BIG5   GB      SJIS    KSC        class
    {0xA143, 0xA1A3, 0x8142, 0xA1A3}, // -1  。 。 。 。
    {0xA142, 0xA1A2, 0x8141, 0xA1A2}, // -2  、 、 、 、
    {0xA141, 0xA3AC, 0x8143, 0xA3AC}, // -3  ， ， ， ，
    {0xA146, 0xA3BB, 0x8147, 0xA3BB}, // -4  ； ； ； ；
    {0xA147, 0xA3BA, 0x8146, 0xA3BA}, // -5  ： ： ： ：
    {0xA1BC, 0xA1F5, 0x81A0, 0xA1E0}, // -6  □ □ □ □
    {0xA440, 0xD2BB, 0x88EA, 0xECE9}, // -7  一 一 一 一
    {0xA144, 0xA1A4, 0x8145, 0xA3AE}, // -8  ． ・ ・ ．
    {0xA158, 0xA3AD, 0x815D, 0xA1AA}, // -9  — － ‐ ―
    {0xA1B4, 0xA1F1, 0x819C, 0xA1DC}, // -10 ● ● ● ●
    {0xA175, 0xA1B8, 0x8175, 0xA1B8}, // -11 「 「 「 「
    {0xA176, 0xA1B9, 0x8176, 0xA1B9}, // -12 」 」 」 」
    {0xA179, 0xA1BA, 0x8177, 0xA1BA}, // -13 『 『 『 『
    {0xA17A, 0xA1BB, 0x8178, 0xA1BB}, // -14 』 』 』 』
    {0xA14C, 0xA1A7, 0x8164, 0xA1A5}, // -15 ‥ ¨ ‥ ‥
    {0xA14B, 0xA1AD, 0x8163, 0xA1A6}, // -16 … … … …
    {0xA177, 0xA1B8, 0x8175, 0xA1B8}, // -17 ﹁ 「 「 「
    {0xA178, 0xA1B9, 0x8176, 0xA1B9}, // -18 ﹂ 」 」 」
    {0xA17B, 0xA1BA, 0x8177, 0xA1BA}, // -19 ﹃ 『 『 『
    {0xA17C, 0xA1BB, 0x8178, 0xA1BB}, // -20 ﹄ 』 』 』
    {0xA15F, 0xA3A8, 0x8169, 0xA3A8}, // -21 ︵ （ （ （
    {0xA160, 0xA3A9, 0x816A, 0xA3A9}, // -22 ︶ ） ） ）
    {0xA155, 0xA3FC, 0x8162, 0xA3FC}, // -23 ｜ ｜ ｜ ｜
    {0xA14F, 0xA3AE, 0x8144, 0xA3AE}, // -24 ﹒ ． ． ．
    {0xA258, 0xA1E3, 0x818B, 0xA2AA}, // -25 ° ° ° ˚
    {0xA16D, 0xA1B6, 0x8173, 0xA1EC}, // -26 《 《 《 ≪
    {0xA16E, 0xA1B7, 0x8174, 0xA1ED}, // -27 》 》 》 ≫
    {0xA1BB, 0xA1F4, 0x819F, 0xA1DF}, // -28 ◆ ◆ ◆ ◆
    {0xA1BD, 0xA1F6, 0x81A1, 0xA1E1}, // -29 ■ ■ ■ ■
    {0xA1B6, 0xA1F8, 0x81A3, 0xA1E3}, // -30 ▲ ▲ ▲ ▲
    {0xA1BF, 0xA1F8, 0x81A5, 0xA1E5}, // -31 ▼ ▲ ▼ ▼
}};
// clang-format on

namespace patch_facts {

// Two symbol classes with the same code in one column.
struct repeat {
  int earlier; // the class nearer to zero
  int later;
  friend constexpr bool operator==(const repeat &, const repeat &) = default;
};
using repeat_list = std::array<repeat, 8>; // unused places stay {0, 0}

// Every class of column `encoding` whose code already stands nearer to zero.
constexpr repeat_list repeats(unsigned encoding) {
  repeat_list found{};
  unsigned n = 0;
  for (unsigned later = 1; later < symbol_class_count; ++later)
    for (unsigned earlier = 0; earlier < later; ++earlier)
      if (symbol_code_table[later][encoding] == symbol_code_table[earlier][encoding]) {
        if (n < found.size())
          found[n] = {-static_cast<int>(earlier) - 1, -static_cast<int>(later) - 1};
        ++n;
        break;
      }
  return found;
}

constexpr bool every_symbol_is_double_byte() {
  for (const auto &row : symbol_code_table)
    for (std::uint16_t code : row)
      if (code < 0x8140)
        return false;
  return true;
}

} // namespace patch_facts

static_assert(patch_facts::every_symbol_is_double_byte());
// Where a code stands twice in a column: never under BIG5; the vertical
// brackets -17 to -20 repeat -11 to -14 under GB, Shift-JIS and KSC; GB -31
// repeats -30 and KSC -24 repeats -8.
static_assert(patch_facts::repeats(0) == patch_facts::repeat_list{});
static_assert(patch_facts::repeats(1) ==
              patch_facts::repeat_list{
                  {{-11, -17}, {-12, -18}, {-13, -19}, {-14, -20}, {-30, -31}}});
static_assert(patch_facts::repeats(2) ==
              patch_facts::repeat_list{{{-11, -17}, {-12, -18}, {-13, -19}, {-14, -20}}});
static_assert(patch_facts::repeats(3) ==
              patch_facts::repeat_list{
                  {{-11, -17}, {-12, -18}, {-13, -19}, {-14, -20}, {-8, -24}}});

// ---- Compact classes (Shift-JIS) ---------------------------------------------
//
// 1 to 49 and 90 to 110 stand for one code each (the second group repeats
// some of the first and some symbol classes); 112 to 280 are the kana in
// code order; 50 to 89 and 111 stand for nothing.

inline constexpr int compact_last_class = 280;
inline constexpr int compact_symbol_first_class = 1;
inline constexpr int compact_mark_first_class = 90;

// clang-format off
inline constexpr std::array<std::uint16_t, 49> compact_symbol_codes = {{
    0x8141, 0x8146, 0x8147, 0x8148, 0x8149, 0x8156, 0x8157, 0x8158, // 1 to 8: 、 ： ； ？ ！ 〃 仝 々
    0x815E, 0x815F, 0x8160, 0x8169, 0x816A, 0x816B, 0x816C, 0x816D, // 9 to 16: ／ ＼ ～ （ ） 〔 〕 ［
    0x816E, 0x8173, 0x8174, 0x8175, 0x8176, 0x8179, 0x817A, 0x817B, // 17 to 24: ］ 《 》 「 」 【 】 ＋
    0x817E, 0x8180, 0x8181, 0x8182, 0x8183, 0x8184, 0x8185, 0x8186, // 25 to 32: × ÷ ＝ ≠ ＜ ＞ ≦ ≧
    0x8187, 0x818F, 0x8190, 0x8191, 0x8192, 0x8193, 0x8194, 0x8195, // 33 to 40: ∞ ￥ ＄ ￠ ￡ ％ ＃ ＆
    0x8196, 0x8197, 0x8198, 0x81A6, 0x81A7, 0x81A8, 0x81A9, 0x81AA, // 41 to 48: ＊ ＠ § ※ 〒 → ← ↑
    0x81AB, // 49: ↓
}};

inline constexpr std::array<std::uint16_t, 21> compact_mark_codes = {{
    0x819C, 0x819F, 0x81A1, 0x81A3, 0x81A5, 0x8179, 0x817A, 0x8179, // 90 to 97: ● ◆ ■ ▲ ▼ 【 】 【
    0x817A, 0x8160, 0x8160, 0x8169, 0x816A, 0x8175, 0x8176, 0x8175, // 98 to 105: 】 ～ ～ （ ） 「 」 「
    0x8176, 0x8157, 0x8158, 0x818F, 0x81A7, // 106 to 110: 」 仝 々 ￥ 〒
}};
// clang-format on

// Runs of classes standing for consecutive codes.
struct compact_run {
  int first_class;
  int last_class;
  std::uint16_t first_code;

  constexpr int last_code() const { return first_code + (last_class - first_class); }
};

inline constexpr std::array<compact_run, 3> compact_kana_runs = {{
    {112, 194, 0x829F}, // hiragana 0x829F to 0x82F1
    {195, 257, 0x8340}, // katakana 0x8340 to 0x837E
    {258, 280, 0x8380}, // katakana 0x8380 to 0x8396 (0x837F is no code)
}};

static_assert(compact_kana_runs[0].last_code() == 0x82F1);
static_assert(compact_kana_runs[1].last_code() == 0x837E);
static_assert(compact_kana_runs[2].last_code() == 0x8396);
static_assert(compact_kana_runs[2].last_class == compact_last_class);
static_assert(compact_mark_first_class + static_cast<int>(compact_mark_codes.size()) == 111);

// The Shift-JIS code a compact class stands for; 0 for a class that stands
// for nothing (50 to 89, 111, and everything outside 1 to 280).
constexpr std::uint16_t compact_class_code(int index) noexcept {
  if (index >= compact_symbol_first_class &&
      index < compact_symbol_first_class + static_cast<int>(compact_symbol_codes.size()))
    return compact_symbol_codes[static_cast<unsigned>(index - compact_symbol_first_class)];
  if (index >= compact_mark_first_class &&
      index < compact_mark_first_class + static_cast<int>(compact_mark_codes.size()))
    return compact_mark_codes[static_cast<unsigned>(index - compact_mark_first_class)];
  for (const compact_run &run : compact_kana_runs)
    if (index >= run.first_class && index <= run.last_class)
      return static_cast<std::uint16_t>(run.first_code + (index - run.first_class));
  return 0;
}

// The compact class of a kana code (112 to 280), or 0 for any other code.
constexpr int compact_class_of_kana(int code) noexcept {
  for (const compact_run &run : compact_kana_runs)
    if (code >= run.first_code && code <= run.last_code())
      return run.first_class + (code - run.first_code);
  return 0;
}

static_assert(compact_class_code(49) == 0x81AB && compact_class_code(50) == 0);
static_assert(compact_class_code(89) == 0 && compact_class_code(111) == 0);
static_assert(compact_class_code(280) == 0x8396 && compact_class_code(281) == 0);
// The kana come back as code - 0x822F, code - 0x827D and code - 0x827E.
static_assert(compact_class_of_kana(0x829F) == 0x829F - 0x822F);
static_assert(compact_class_of_kana(0x8340) == 0x8340 - 0x827D);
static_assert(compact_class_of_kana(0x8396) == 0x8396 - 0x827E);
static_assert(compact_class_of_kana(0x837F) == 0 && compact_class_of_kana(0x82F2) == 0);

// ---- Reverse table -------------------------------------------------------------

// A layout class with its code (the code is carried so that the class can
// be checked against the maps); a zero class means the row has no entry
// for the encoding.
struct reverse_entry {
  int layout_class;
  std::uint16_t code;
};
inline constexpr reverse_entry no_entry{0, 0};

struct reverse_row {
  int result;
  reverse_entry by_encoding[4]; // BIG5, GB, Shift-JIS, KSC
};

// clang-format off
inline constexpr std::array<reverse_row, 41> reverse_table = {{
    // result  BIG5, GB, Shift-JIS, KSC                                         characters
    {-1, {{19315, 0xA143}, {6766, 0xA1A3}, {6632, 0x8142}, {3, 0xA1A3}}}, // 。 。 。 。
    {-2, {{19314, 0xA142}, {6765, 0xA1A2}, {6631, 0x8141}, {2, 0xA1A2}}}, // 、 、 、 、
    {-3, {{19313, 0xA141}, {6963, 0xA3AC}, {6633, 0x8143}, {200, 0xA3AC}}}, // ， ， ， ，
    {-4, {{19318, 0xA146}, {6978, 0xA3BB}, {6637, 0x8147}, {215, 0xA3BB}}}, // ； ； ； ；
    {-5, {{19319, 0xA147}, {6977, 0xA3BA}, {6636, 0x8146}, {214, 0xA3BA}}}, // ： ： ： ：
    {-6, {{19402, 0xA1BC}, {6848, 0xA1F5}, no_entry, {64, 0xA1E0}}}, // □ □ - □
    {-8, {{19316, 0xA144}, no_entry, {6635, 0x8145}, {202, 0xA3AE}}}, // ． - ・ ．
    {-9, {{19336, 0xA158}, {6964, 0xA3AD}, {6659, 0x815D}, {10, 0xA1AA}}}, // — － ‐ ―
    {-10, {{19394, 0xA1B4}, {6844, 0xA1F1}, {6721, 0x819C}, {60, 0xA1DC}}}, // ● ● ● ●
    {-11, {{19365, 0xA175}, {6787, 0xA1B8}, {6683, 0x8175}, {24, 0xA1B8}}}, // 「 「 「 「
    {-12, {{19366, 0xA176}, {6788, 0xA1B9}, {6684, 0x8176}, {25, 0xA1B9}}}, // 」 」 」 」
    {-13, {{19369, 0xA179}, {6789, 0xA1BA}, {6685, 0x8177}, {26, 0xA1BA}}}, // 『 『 『 『
    {-14, {{19370, 0xA17A}, {6790, 0xA1BB}, {6686, 0x8178}, {27, 0xA1BB}}}, // 』 』 』 』
    {-15, {{19324, 0xA14C}, {6770, 0xA1A7}, {6666, 0x8164}, {5, 0xA1A5}}}, // ‥ ¨ ‥ ‥
    {-16, {{19323, 0xA14B}, {6776, 0xA1AD}, {6665, 0x8163}, {6, 0xA1A6}}}, // … … … …
    {-17, {{19367, 0xA177}, no_entry, no_entry, no_entry}}, // ﹁ - - -
    {-18, {{19368, 0xA178}, no_entry, no_entry, no_entry}}, // ﹂ - - -
    {-19, {{19371, 0xA17B}, no_entry, no_entry, no_entry}}, // ﹃ - - -
    {-20, {{19372, 0xA17C}, no_entry, no_entry, no_entry}}, // ﹄ - - -
    {-21, {no_entry, {6959, 0xA3A8}, no_entry, {196, 0xA3A8}}}, // - （ - （
    {-22, {no_entry, {6960, 0xA3A9}, no_entry, {197, 0xA3A9}}}, // - ） - ）
    {-23, {{19333, 0xA155}, {7043, 0xA3FC}, {6664, 0x8162}, {280, 0xA3FC}}}, // ｜ ｜ ｜ ｜
    {-24, {{19327, 0xA14F}, {6965, 0xA3AE}, {6634, 0x8144}, no_entry}}, // ﹒ ． ． -
    {-25, {{19493, 0xA258}, {6830, 0xA1E3}, {6641, 0x814B}, {104, 0xA2AA}}}, // ° ° ゜ ˚
    {-26, {{19357, 0xA16D}, {6785, 0xA1B6}, {6681, 0x8173}, {76, 0xA1EC}}}, // 《 《 《 ≪
    {-27, {{19358, 0xA16E}, {6786, 0xA1B7}, {6682, 0x8174}, {77, 0xA1ED}}}, // 》 》 》 ≫
    {-28, {{19401, 0xA1BB}, {6847, 0xA1F4}, {6724, 0x819F}, {63, 0xA1DF}}}, // ◆ ◆ ◆ ◆
    {-29, {{19403, 0xA1BD}, {6849, 0xA1F6}, {6726, 0x81A1}, {65, 0xA1E1}}}, // ■ ■ ■ ■
    {-30, {{19396, 0xA1B6}, {6851, 0xA1F8}, {6728, 0x81A3}, {67, 0xA1E3}}}, // ▲ ▲ ▲ ▲
    {-31, {{19405, 0xA1BF}, no_entry, {6730, 0x81A5}, {69, 0xA1E5}}}, // ▼ - ▼ ▼
    {-40, {{19343, 0xA15F}, no_entry, no_entry, no_entry}}, // ︵ - - -
    {-41, {{19344, 0xA160}, no_entry, no_entry, no_entry}}, // ︶ - - -
    {97, {no_entry, no_entry, {6687, 0x8179}, no_entry}}, // - - 【 -
    {98, {no_entry, no_entry, {6688, 0x817A}, no_entry}}, // - - 】 -
    {100, {no_entry, no_entry, {6662, 0x8160}, no_entry}}, // - - ～ -
    {101, {no_entry, no_entry, {6671, 0x8169}, no_entry}}, // - - （ -
    {102, {no_entry, no_entry, {6672, 0x816A}, no_entry}}, // - - ） -
    {107, {no_entry, no_entry, {6653, 0x8157}, no_entry}}, // - - 仝 -
    {108, {no_entry, no_entry, {6654, 0x8158}, no_entry}}, // - - 々 -
    {109, {no_entry, no_entry, {6708, 0x818F}, no_entry}}, // - - ￥ -
    {110, {no_entry, no_entry, {6732, 0x81A7}, no_entry}}, // - - 〒 -
}};
// clang-format on

// Constant-time lookup: per encoding, the results of a window of layout
// classes starting at the lowest listed one (0 where nothing is listed).
struct reverse_index {
  static constexpr int window = 280;
  std::array<int, 4> lowest{};
  std::array<std::array<std::int8_t, window>, 4> result{};
  bool fits = true;     // every listed class lies inside its window
  bool distinct = true; // no class listed twice under one encoding
};

constexpr reverse_index build_reverse_index() {
  reverse_index index;
  for (unsigned e = 0; e < 4; ++e) {
    int lowest = 0;
    for (const reverse_row &row : reverse_table) {
      const int c = row.by_encoding[e].layout_class;
      if (c != 0 && (lowest == 0 || c < lowest))
        lowest = c;
    }
    index.lowest[e] = lowest;
    for (const reverse_row &row : reverse_table) {
      const int c = row.by_encoding[e].layout_class;
      if (c == 0)
        continue;
      const int slot = c - lowest;
      if (slot >= reverse_index::window || row.result < -128 || row.result > 127) {
        index.fits = false;
        continue;
      }
      std::int8_t &entry = index.result[e][static_cast<unsigned>(slot)];
      if (entry != 0)
        index.distinct = false;
      entry = static_cast<std::int8_t>(row.result);
    }
  }
  return index;
}

inline constexpr reverse_index reverse_lookup = build_reverse_index();
static_assert(reverse_lookup.fits);
static_assert(reverse_lookup.distinct);

// The class the reverse table gives for `index` under `encoding` (0 to 3),
// or 0 when the table does not list it.
constexpr int reverse_table_result(int encoding, int index) noexcept {
  const unsigned e = static_cast<unsigned>(encoding);
  // Any int may come in: the distance is taken in a wider type.
  const long long slot = static_cast<long long>(index) - reverse_lookup.lowest[e];
  if (slot < 0 || slot >= reverse_index::window)
    return 0;
  return reverse_lookup.result[e][static_cast<unsigned>(slot)];
}

} // namespace ocrutil
