// encoding_maps.cpp - the exported maps between class indices and codes.
//
//   BIG5_to_index, GB_to_index, SJIS_to_index, KSC_to_index    code to class
//   Index_to_BIG5, Index_to_GB, Index_to_SJIS, Index_to_KSC    class to code
//
// The maps themselves are the constexpr functions of class_index.hpp; this
// file exports them and checks, at compile time, the shape of the layouts
// and that the constant-time Hong Kong lookup agrees with searching the
// table from the front.  None of the maps reads the code setting.

#include <array>
#include <cstdint>

#include "codes/class_index.hpp"
#include "ocrutil/codes.h"

namespace ocrutil {
namespace {

// The runs of each layout cover its cells in order and number its classes
// 1 to the last class (Shift-JIS from 281: below are the compact classes).
static_assert(runs_tile(big5_runs, big5_cells, 1, big5_last_class));
static_assert(runs_tile(gb_runs, gb_cells, 1, gb_last_class));
static_assert(runs_tile(sjis_runs, sjis_cells, sjis_first_layout_class, sjis_last_class));
static_assert(ksc_areas[0].first_class == 1 &&
              ksc_areas[1].first_class == ksc_areas[0].last_class() + 1 &&
              ksc_areas[2].first_class == ksc_areas[1].last_class() + 1 &&
              ksc_areas[2].last_class() == ksc_last_class);

// The last classes of the layouts, and the first beyond them.
static_assert(big5_last_class == 19782 && index_to_big5(19782) == 0xA3FE &&
              index_to_big5(19783) == no_code);
static_assert(gb_last_class == 8178 && index_to_gb(8178) == 0xD7FE && index_to_gb(8179) == no_code);
static_assert(sjis_last_class == 8039 && index_to_sjis(8039) == 0x889E &&
              index_to_sjis(8040) == no_code);
static_assert(ksc_last_class == 18470 && index_to_ksc(18470) == 0xC6A0 &&
              index_to_ksc(18471) == no_code);

// Landmarks of the layouts.
static_assert(big5_to_index(0xA440) == 1 && big5_to_index(0xC67E) == 5401);
static_assert(big5_to_index(0xC940) == 5402 && big5_to_index(0xF9D5) == 13053);
static_assert(big5_to_index(0x8140) == 14288 && big5_to_index(0xA140) == 19312);
static_assert(big5_to_index(0xC6A1) == 13880 && big5_to_index(0xC8FE) == 14287);
static_assert(gb_to_index(0xB0A1) == 1 && gb_to_index(0xD7F9) == 3755);
static_assert(gb_to_index(0xD8A1) == 3756 && gb_to_index(0xA1A1) == 6764);
static_assert(gb_to_index(0xAFFE) == 8173 && gb_to_index(0xD7FA) == 8174);
static_assert(sjis_to_index(0x889F) == 281 && sjis_to_index(0x9872) == 3245);
static_assert(sjis_to_index(0x989F) == 3246 && sjis_to_index(0x9FFC) == 4655);
static_assert(sjis_to_index(0xE040) == 4656 && sjis_to_index(0xEA9E) == 6629);
static_assert(sjis_to_index(0x8140) == 6630 && sjis_to_index(0x9873) == 0);
static_assert(ksc_to_index(0xB0A1) == 1411 && ksc_to_index(0xFDFE) == 8742);
static_assert(ksc_to_index(0x8141) == 8743 && ksc_to_index(0xA0FE) == 14822);
static_assert(ksc_to_index(0xA141) == 14823 && ksc_to_index(0xC6A1) == 3479);

// The Hong Kong overlay: the empty first and last positions give 0, and
// the lower class of a code standing twice wins.
static_assert(index_to_big5(13081) == 0 && index_to_big5(13880) == 0);
static_assert(big5_to_index(0xFC46) == 13096 && index_to_big5(13096) == 0xFC46);
static_assert(big5_to_index(0xFEE9) == 13589 && index_to_big5(13590) == 0xFEE9);

// Per BIG5 cell, the first position of its code found by searching the
// table front to back (-1 when absent), and how many positions hold it.
struct searched_table {
  std::array<int, big5_cells> first{};
  std::array<int, big5_cells> count{};
};

constexpr searched_table search_table() {
  searched_table table;
  for (int &first : table.first)
    first = -1;
  for (int p = 0; p < hong_kong_positions; ++p) {
    const int cell = big5_cell(hong_kong_codes[static_cast<unsigned>(p)]);
    if (cell == 0)
      continue;
    const unsigned i = static_cast<unsigned>(cell - 1);
    if (table.first[i] < 0)
      table.first[i] = p;
    ++table.count[i];
  }
  return table;
}

// The constant-time lookup gives the searched position for every cell.
// Exactly eight codes stand twice and none more often; 714 distinct codes
// fill the 722 positions that are not empty.
constexpr bool lookup_agrees_with_search() {
  const searched_table table = search_table();
  int twice = 0;
  int distinct = 0;
  for (int cell = 1; cell <= big5_cells; ++cell) {
    const unsigned i = static_cast<unsigned>(cell - 1);
    if (hong_kong_position(cell) != table.first[i] || table.count[i] > 2)
      return false;
    twice += table.count[i] == 2;
    distinct += table.count[i] != 0;
  }
  return twice == 8 && distinct == 714;
}
static_assert(lookup_agrees_with_search());

} // namespace
} // namespace ocrutil

using namespace ocrutil;

extern "C" int BIG5_to_index(int code) noexcept { return big5_to_index(code); }
extern "C" int GB_to_index(int code) noexcept { return gb_to_index(code); }
extern "C" int SJIS_to_index(int code) noexcept { return sjis_to_index(code); }
extern "C" int KSC_to_index(int code) noexcept { return ksc_to_index(code); }

extern "C" std::uint16_t Index_to_BIG5(int index) noexcept { return index_to_big5(index); }
extern "C" std::uint16_t Index_to_GB(int index) noexcept { return index_to_gb(index); }
extern "C" std::uint16_t Index_to_SJIS(int index) noexcept { return index_to_sjis(index); }
extern "C" std::uint16_t Index_to_KSC(int index) noexcept { return index_to_ksc(index); }
