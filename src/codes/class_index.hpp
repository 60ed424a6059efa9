// Internal header: not part of the public interface.
//
// class_index.hpp - the class index space: the maps between class indices
// and BIG5, GB, Shift-JIS and KSC codes, and the patching that the
// class-to-code direction runs first.  All of it is constexpr, so that the
// facts of the built-in tables are checked when the library is compiled.
//
//   big5_to_index, gb_to_index, sjis_to_index, ksc_to_index   code to class
//   index_patch                                               symbol and
//                                                             compact classes
//                                                             to layout classes
//   index_to_big5, index_to_gb, index_to_sjis, index_to_ksc   class to code
//   index_reverse_patch                                       layout classes
//                                                             to preferred ones
//   code_to_index, index_to_code                              by encoding number
//   hong_kong_position                                        Hong Kong lookup
//
// Method.  A layout numbers the cells of its code space in code order, lead
// byte by lead byte and trail byte by trail byte, counting from 1, and gives
// runs of cells their classes; one short run table per encoding serves both
// directions, so each conversion is a few comparisons and one
// multiplication or division.  KSC has three areas of different widths,
// each numbered on from the last.  BIG5 overlays the Hong Kong code table
// on the classes 13081 to 13880: a code found there takes the class of its
// first position.  Instead of searching the 800 positions for every code,
// `hong_kong_position` keeps one bit per BIG5 cell and a running count per
// 64 cells, built at compile time, and answers with the same first position
// in constant time.
//
// Class index space: 0 no character; -1 to -31 symbol classes; -32 to -255
// single bytes as minus the byte (so a code below 0x100 is minus itself,
// and the bytes 0x01 to 0x1F land on the symbol classes); 1 and above the
// double-byte classes of the layout.

#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "codes/hong_kong_table.hpp"
#include "codes/patch_tables.hpp"
#include "frame/popcount.hpp"

namespace ocrutil {

// Encoding numbers of the maps and of patching (the code types 0 to 3).
inline constexpr int encoding_big5 = 0;
inline constexpr int encoding_gb = 1;
inline constexpr int encoding_sjis = 2;
inline constexpr int encoding_ksc = 3;
inline constexpr int encoding_count = 4;

// What a class without a code gives.
inline constexpr std::uint16_t no_code = 0x20;

// Patching reads only the low 16 bits of its encoding number; anything but
// 0 to 3 there names no encoding.
constexpr int encoding_of(int type) noexcept { return type & 0xFFFF; }

// ---- Runs of cells ---------------------------------------------------------------

// Cells first_cell..last_cell take consecutive classes from first_class;
// a first_class of 0 marks cells without a class.
struct cell_run {
  int first_cell;
  int last_cell;
  int first_class;

  constexpr int last_class() const { return first_class + (last_cell - first_cell); }
};

template <std::size_t N>
constexpr int class_of_cell(const std::array<cell_run, N> &runs, int cell) noexcept {
  for (const cell_run &run : runs)
    if (cell >= run.first_cell && cell <= run.last_cell)
      return run.first_class == 0 ? 0 : run.first_class + (cell - run.first_cell);
  return 0;
}

// The cell of a class, or 0 when no run gives that class.
template <std::size_t N>
constexpr int cell_of_class(const std::array<cell_run, N> &runs, int index) noexcept {
  for (const cell_run &run : runs)
    if (run.first_class != 0 && index >= run.first_class && index <= run.last_class())
      return run.first_cell + (index - run.first_class);
  return 0;
}

// The runs cover the cells 1..cells in order, and their classes cover
// first..last, each class exactly once: the runs with classes lie inside
// first..last, do not overlap, and together hold as many classes.
template <std::size_t N>
constexpr bool runs_tile(const std::array<cell_run, N> &runs, int cells, int first, int last) {
  int next_cell = 1;
  int classes = 0;
  for (const cell_run &run : runs) {
    if (run.first_cell != next_cell || run.last_cell < run.first_cell)
      return false;
    next_cell = run.last_cell + 1;
    if (run.first_class == 0)
      continue;
    if (run.first_class < first || run.last_class() > last)
      return false;
    for (const cell_run &other : runs)
      if (&other != &run && other.first_class != 0 && other.first_class <= run.last_class() &&
          run.first_class <= other.last_class())
        return false;
    classes += run.last_cell - run.first_cell + 1;
  }
  return next_cell == cells + 1 && classes == last - first + 1;
}

// ---- BIG5 layout -----------------------------------------------------------------
//
// 157 cells a lead byte (0x81 to 0xFE): trail bytes 0x40 to 0x7E are columns
// 0 to 62, 0xA1 to 0xFE columns 63 to 156.

inline constexpr int big5_cells_per_lead = 157;
inline constexpr int big5_cells = 126 * big5_cells_per_lead;
inline constexpr int big5_last_class = 19782;

inline constexpr std::array<cell_run, 4> big5_runs = {{
    {1, 5495, 14288},      // 0x8140-0xA3FE: lead bytes 0x81-0xA0, then the symbols 0xA140-0xA3FE
    {5496, 10896, 1},      // 0xA440-0xC67E: frequently used characters
    {10897, 11304, 13880}, // 0xC6A1-0xC8FE: the cells between the two levels
    {11305, 19782, 5402},  // 0xC940-0xFEFE: less frequently used characters, the cells after
}};

// The cell of a BIG5 code (16 bits), or 0 when its bytes are not accepted.
constexpr int big5_cell(int code) noexcept {
  const int lead = code >> 8;
  const int trail = code & 0xFF;
  if (lead < 0x81 || lead > 0xFE)
    return 0;
  int column;
  if (trail >= 0x40 && trail <= 0x7E)
    column = trail - 0x40;
  else if (trail >= 0xA1 && trail <= 0xFE)
    column = trail - 0x62;
  else
    return 0;
  return (lead - 0x81) * big5_cells_per_lead + column + 1;
}

constexpr std::uint16_t big5_code_of_cell(int cell) noexcept {
  const int c = cell - 1;
  int trail = 0x40 + c % big5_cells_per_lead;
  if (trail > 0x7E)
    trail += 0x22;
  return static_cast<std::uint16_t>((0x81 + c / big5_cells_per_lead) << 8 | trail);
}

// The Hong Kong lookup: bit (cell - 1) of `present` is set when the code of
// that cell stands in the table; `rank` counts the set bits of the earlier
// words, so that the cells present, in cell order, index `position`, which
// holds the first table position of each.
struct hong_kong_index {
  static constexpr int words = (big5_cells + 63) / 64;
  std::array<std::uint64_t, words> present{};
  std::array<std::uint16_t, words> rank{};
  std::array<std::uint16_t, hong_kong_positions> position{};
  bool every_code_has_a_cell = true;
};

constexpr hong_kong_index build_hong_kong_index() {
  hong_kong_index index;
  for (std::uint16_t code : hong_kong_codes) {
    if (code == 0)
      continue;
    const int cell = big5_cell(code);
    if (cell == 0) {
      index.every_code_has_a_cell = false;
      continue;
    }
    const unsigned bit = static_cast<unsigned>(cell - 1);
    index.present[bit / 64] |= std::uint64_t{1} << (bit % 64);
  }
  int count = 0;
  for (unsigned w = 0; w < hong_kong_index::words; ++w) {
    index.rank[w] = static_cast<std::uint16_t>(count);
    count += std::popcount(index.present[w]);
  }
  constexpr std::uint16_t unset = 0xFFFF;
  for (std::uint16_t &slot : index.position)
    slot = unset;
  // Front to back, so that the first position of a code standing twice is
  // the one kept.
  for (int p = 0; p < hong_kong_positions; ++p) {
    const int cell = big5_cell(hong_kong_codes[static_cast<unsigned>(p)]);
    if (cell == 0)
      continue;
    const unsigned bit = static_cast<unsigned>(cell - 1);
    const std::uint64_t below = index.present[bit / 64] & ((std::uint64_t{1} << (bit % 64)) - 1);
    std::uint16_t &slot =
        index.position[index.rank[bit / 64] + static_cast<unsigned>(std::popcount(below))];
    if (slot == unset)
      slot = static_cast<std::uint16_t>(p);
  }
  return index;
}

inline constexpr hong_kong_index hong_kong_lookup = build_hong_kong_index();
// Every code of the table is an accepted double-byte BIG5 code, so looking
// codes up by their cell finds all of them.
static_assert(hong_kong_lookup.every_code_has_a_cell);

// The first table position holding the code of BIG5 cell `cell` (1 to
// 19782), or -1 when the table does not hold it.
constexpr int hong_kong_position(int cell) noexcept {
  const unsigned bit = static_cast<unsigned>(cell - 1);
  const std::uint64_t word = hong_kong_lookup.present[bit / 64];
  const std::uint64_t mask = std::uint64_t{1} << (bit % 64);
  if ((word & mask) == 0)
    return -1;
  const unsigned slot =
      hong_kong_lookup.rank[bit / 64] + static_cast<unsigned>(word_popcount(word & (mask - 1)));
  return hong_kong_lookup.position[slot];
}

// ---- GB layout -------------------------------------------------------------------
//
// 94 cells a row (lead byte 0xA1 to 0xF7), trail bytes 0xA1 to 0xFE.

inline constexpr int gb_cells_per_lead = 94;
inline constexpr int gb_cells = 87 * gb_cells_per_lead;
inline constexpr int gb_last_class = 8178;

inline constexpr std::array<cell_run, 4> gb_runs = {{
    {1, 1410, 6764},    // 0xA1A1-0xAFFE: symbols, full-width Latin, kana, Greek, Cyrillic, ...
    {1411, 5165, 1},    // 0xB0A1-0xD7F9: level 1 characters
    {5166, 5170, 8174}, // 0xD7FA-0xD7FE: the five cells after the last level 1 character
    {5171, 8178, 3756}, // 0xD8A1-0xF7FE: level 2 characters
}};

constexpr int gb_cell(int code) noexcept {
  const int lead = code >> 8;
  const int trail = code & 0xFF;
  if (lead < 0xA1 || lead > 0xF7 || trail < 0xA1 || trail > 0xFE)
    return 0;
  return (lead - 0xA1) * gb_cells_per_lead + (trail - 0xA1) + 1;
}

constexpr std::uint16_t gb_code_of_cell(int cell) noexcept {
  const int c = cell - 1;
  return static_cast<std::uint16_t>((0xA1 + c / gb_cells_per_lead) << 8 |
                                    (0xA1 + c % gb_cells_per_lead));
}

// ---- Shift-JIS layout --------------------------------------------------------------
//
// 188 cells a lead byte, counted on from 0x81 without skipping the lead
// bytes 0xA0 to 0xDF: trail bytes 0x40 to 0x7E are cells 1 to 63 and 0x80
// to 0xFC cells 64 to 188.  The classes 1 to 280 are the compact classes,
// which have no cells of their own.

inline constexpr int sjis_cells_per_lead = 188;
inline constexpr int sjis_cells = 19834; // up to 0xEA9E
inline constexpr int sjis_first_layout_class = compact_last_class + 1;
inline constexpr int sjis_last_class = 8039;

inline constexpr std::array<cell_run, 6> sjis_runs = {{
    {1, 1410, 6630},      // 0x8140-0x889E: symbols, alphanumerics, kana, Greek, Cyrillic, lines
    {1411, 4375, 281},    // 0x889F-0x9872: level 1 kanji
    {4376, 4418, 0},      // 0x9873-0x989E: no class
    {4419, 5828, 3246},   // 0x989F-0x9FFC: level 2 kanji, first part
    {5829, 17860, 0},     // lead bytes 0xA0-0xDF: not double-byte codes
    {17861, 19834, 4656}, // 0xE040-0xEA9E: level 2 kanji, second part
}};

constexpr int sjis_cell(int code) noexcept {
  const int trail = code & 0xFF;
  if (code < 0x8140 || code > 0xEA9E || (code >= 0x9FFD && code <= 0xE03F))
    return 0;
  if (trail < 0x40 || trail > 0xFC || trail == 0x7F)
    return 0;
  const int t = trail < 0x80 ? trail - 0x3F : trail - 0x40;
  return ((code >> 8) - 0x81) * sjis_cells_per_lead + t;
}

constexpr std::uint16_t sjis_code_of_cell(int cell) noexcept {
  const int c = cell - 1;
  int trail = 0x40 + c % sjis_cells_per_lead;
  if (trail > 0x7E)
    trail += 1;
  return static_cast<std::uint16_t>((0x81 + c / sjis_cells_per_lead) << 8 | trail);
}

// ---- KSC layout ------------------------------------------------------------------

// A rectangle of the code space numbered row by row from first_class.
struct ksc_area {
  int lead_first;
  int lead_last;
  int trail_first;
  int trail_last;
  int first_class;

  constexpr int width() const { return trail_last - trail_first + 1; }
  constexpr int last_class() const {
    return first_class + (lead_last - lead_first + 1) * width() - 1;
  }
};

inline constexpr int ksc_last_class = 18470;

// Tried in this order (the first and third share lead bytes).
inline constexpr std::array<ksc_area, 3> ksc_areas = {{
    {0xA1, 0xFD, 0xA1, 0xFE, 1},     // symbols, Hangul from 0xB0A1 (class 1411), hanja
    {0x81, 0xA0, 0x41, 0xFE, 8743},  // lead bytes 0x81-0xA0, 190 cells a lead byte
    {0xA1, 0xC6, 0x41, 0xA0, 14823}, // lead bytes 0xA1-0xC6, trail bytes below the first area
}};

// ---- Code to class ---------------------------------------------------------------

// Only the low 16 bits of a code count; a code below 0x100 is a single
// byte, minus itself as a class (0 gives 0).

constexpr int big5_to_index(int code) noexcept {
  code &= 0xFFFF;
  if (code < 0x100)
    return -code; // the table holds no single bytes: nothing to look up
  const int cell = big5_cell(code);
  if (cell == 0)
    return 0;
  if (const int position = hong_kong_position(cell); position >= 0)
    return hong_kong_first_class + position;
  return class_of_cell(big5_runs, cell);
}

constexpr int gb_to_index(int code) noexcept {
  code &= 0xFFFF;
  if (code < 0x100)
    return -code;
  const int cell = gb_cell(code);
  return cell == 0 ? 0 : class_of_cell(gb_runs, cell);
}

constexpr int sjis_to_index(int code) noexcept {
  code &= 0xFFFF;
  if (code < 0x100)
    return -code;
  const int cell = sjis_cell(code);
  return cell == 0 ? 0 : class_of_cell(sjis_runs, cell);
}

constexpr int ksc_to_index(int code) noexcept {
  code &= 0xFFFF;
  if (code < 0x100)
    return -code;
  const int lead = code >> 8;
  const int trail = code & 0xFF;
  for (const ksc_area &area : ksc_areas)
    if (lead >= area.lead_first && lead <= area.lead_last && trail >= area.trail_first &&
        trail <= area.trail_last)
      return area.first_class + (lead - area.lead_first) * area.width() +
             (trail - area.trail_first);
  return 0;
}

constexpr int code_to_index(int encoding, int code) noexcept {
  switch (encoding) {
  case encoding_big5: return big5_to_index(code);
  case encoding_gb: return gb_to_index(code);
  case encoding_sjis: return sjis_to_index(code);
  case encoding_ksc: return ksc_to_index(code);
  default: return 0;
  }
}

// ---- Patching --------------------------------------------------------------------

// Symbol classes become the layout class of their code in the encoding;
// under Shift-JIS compact classes become the layout class of the code they
// stand for.  Every other class, and every class under an encoding number
// other than 0 to 3, is returned unchanged.
constexpr int index_patch(int type, int index) noexcept {
  const int encoding = encoding_of(type);
  if (encoding >= encoding_count)
    return index;
  if (index <= -1 && index >= -symbol_class_count)
    return code_to_index(
        encoding,
        symbol_code_table[static_cast<unsigned>(-index - 1)][static_cast<unsigned>(encoding)]);
  if (encoding == encoding_sjis)
    if (const std::uint16_t code = compact_class_code(index); code != 0)
      return sjis_to_index(code);
  return index;
}

// ---- Class to code ---------------------------------------------------------------

// The code of a class that is not positive after patching: -1 to -255 are
// single bytes; 0 and anything below -255 have no code.
constexpr std::uint16_t single_byte_code(int index) noexcept {
  return index <= -1 && index >= -255 ? static_cast<std::uint16_t>(-index) : no_code;
}

constexpr std::uint16_t index_to_big5(int index) noexcept {
  if (index >= hong_kong_first_class && index <= hong_kong_last_class)
    return hong_kong_codes[static_cast<unsigned>(index - hong_kong_first_class)];
  index = index_patch(encoding_big5, index);
  if (index <= 0)
    return single_byte_code(index);
  const int cell = cell_of_class(big5_runs, index);
  return cell == 0 ? no_code : big5_code_of_cell(cell);
}

constexpr std::uint16_t index_to_gb(int index) noexcept {
  index = index_patch(encoding_gb, index);
  if (index <= 0)
    return single_byte_code(index);
  const int cell = cell_of_class(gb_runs, index);
  return cell == 0 ? no_code : gb_code_of_cell(cell);
}

constexpr std::uint16_t index_to_sjis(int index) noexcept {
  index = index_patch(encoding_sjis, index);
  if (index <= 0)
    return single_byte_code(index);
  // A class of 280 or below is left only by a compact class that stands for
  // nothing; the runs give it no cell.
  const int cell = cell_of_class(sjis_runs, index);
  return cell == 0 ? no_code : sjis_code_of_cell(cell);
}

constexpr std::uint16_t index_to_ksc(int index) noexcept {
  index = index_patch(encoding_ksc, index);
  if (index <= 0)
    return single_byte_code(index);
  for (const ksc_area &area : ksc_areas)
    if (index >= area.first_class && index <= area.last_class()) {
      const int c = index - area.first_class;
      return static_cast<std::uint16_t>((area.lead_first + c / area.width()) << 8 |
                                        (area.trail_first + c % area.width()));
    }
  return no_code;
}

constexpr std::uint16_t index_to_code(int encoding, int index) noexcept {
  switch (encoding) {
  case encoding_big5: return index_to_big5(index);
  case encoding_gb: return index_to_gb(index);
  case encoding_sjis: return index_to_sjis(index);
  case encoding_ksc: return index_to_ksc(index);
  default: return no_code;
  }
}

// ---- Reverse patching ------------------------------------------------------------

// The class the recognizer prefers for a layout class: what the reverse
// table lists; under Shift-JIS otherwise the compact class of a kana code,
// whichever of its two classes came in; else the class itself.
constexpr int index_reverse_patch(int type, int index) noexcept {
  const int encoding = encoding_of(type);
  if (encoding >= encoding_count)
    return index;
  if (const int listed = reverse_table_result(encoding, index); listed != 0)
    return listed;
  if (encoding == encoding_sjis)
    if (const int compact = compact_class_of_kana(index_to_sjis(index)); compact != 0)
      return compact;
  return index;
}

} // namespace ocrutil
