// patching.cpp - index patching, reverse patching and the kanji test.
//
//   IndexPatch         symbol and compact classes to layout classes
//   IndexReversePatch  layout classes to the classes the recognizer prefers
//   is_kanji_char      is a character node an ideograph (layout statistics)
//
// Both patch directions are the constexpr functions of class_index.hpp over
// the tables of patch_tables.hpp; this file exports them and checks that the
// codes carried by the tables give the classes the tables list.

#include <cstdint>

#include "codes/class_index.hpp"
#include "codes/codes.hpp"
#include "ocrutil/codes.h"

namespace ocrutil {
namespace {

// Every layout class of the reverse table is the class of the code listed
// beside it.
constexpr bool reverse_table_matches_maps() {
  for (const reverse_row &row : reverse_table)
    for (int e = 0; e < encoding_count; ++e) {
      const reverse_entry &entry = row.by_encoding[e];
      if (entry.layout_class != 0 && code_to_index(e, entry.code) != entry.layout_class)
        return false;
    }
  return true;
}
static_assert(reverse_table_matches_maps());

// Every symbol code and every code a compact class stands for has a class,
// so patching never turns a class into 0; and no symbol lands on the Hong
// Kong overlay, whose classes the BIG5 map resolves before patching.
constexpr bool patched_classes_are_layout_classes() {
  for (int e = 0; e < encoding_count; ++e)
    for (int index = -symbol_class_count; index <= -1; ++index) {
      const int patched = index_patch(e, index);
      if (patched <= 0)
        return false;
      if (e == encoding_big5 && patched >= hong_kong_first_class && patched <= hong_kong_last_class)
        return false;
    }
  for (int index = 1; index <= compact_last_class; ++index)
    if (compact_class_code(index) != 0 &&
        index_patch(encoding_sjis, index) < sjis_first_layout_class)
      return false;
  return true;
}
static_assert(patched_classes_are_layout_classes());

static_assert(index_patch(0, -1) == 19315 && index_patch(1, -1) == 6766);
static_assert(index_patch(2, -1) == 6632 && index_patch(3, -1) == 3 && index_patch(5, -1) == -1);
static_assert(index_patch(0, -7) == 1 && index_patch(1, -7) == 3223);
static_assert(index_patch(2, -7) == 356 && index_patch(3, -7) == 7123);
static_assert(index_patch(2, 1) == 6631 && index_patch(2, 112) == 6912);
static_assert(index_patch(2, 194) == 6994 && index_patch(2, 195) == 7006);
static_assert(index_patch(2, 280) == 7091 && index_patch(1, 112) == 112);
static_assert(index_reverse_patch(0, 19315) == -1 && index_reverse_patch(0, 19343) == -40);
static_assert(index_reverse_patch(2, 6912) == 112 && index_reverse_patch(2, 6704) == 6704);
static_assert(index_reverse_patch(2, 6641) == -25 && index_reverse_patch(1, 6965) == -24);
// Any int is a class argument; constant evaluation refuses an overflow.
static_assert(index_reverse_patch(0, INT32_MIN) == INT32_MIN);
static_assert(index_reverse_patch(2, INT32_MIN) == INT32_MIN);
static_assert(index_reverse_patch(3, INT32_MAX) == INT32_MAX);
static_assert(index_patch(2, INT32_MIN) == INT32_MIN && index_patch(2, INT32_MAX) == INT32_MAX);

} // namespace

int is_kanji_char(const CHAR_NODE *node, int min_class, signed char code_type) noexcept {
  if (node->char_type != 1)
    return 0;
  return index_reverse_patch(code_type, node->cand_code[0]) >= min_class ? 1 : 0;
}

} // namespace ocrutil

using namespace ocrutil;

extern "C" int IndexPatch(int type, int index) noexcept { return index_patch(type, index); }

extern "C" int IndexReversePatch(int type, int index) noexcept {
  return index_reverse_patch(type, index);
}
