// numerals.cpp - the ideographic numerals one to ten.
//
//   convert_CNumber_to_digit   numeral one to nine to the class of its digit
//   be_Chinese_number          is a class a numeral one to ten
//
// Both look the class up in the numeral table of the current code type.
// A digit d becomes the single-byte class of its character, -(0x30 + d).
// Shift-JIS adds two look-alikes that read as digits but are no numerals:
// the compact class of the hiragana tsu (0x82C2) as 8 and the horizontal bar
// (0x815C) as 1.  The classes 19343 and 19344 become the single-byte
// parentheses under every code type: under BIG5 they are the vertical
// parentheses, which the recognizer reads in place of "(" and ")".

#include <array>

#include "codes/class_index.hpp"
#include "codes/codes.hpp"
#include "ocrutil/codes.h"

namespace ocrutil {
namespace {

// numeral_classes[d - 1][code type] is the class of the numeral d; the last
// row is ten, which counts as a numeral but has no digit.
// clang-format off
constexpr std::array<std::array<int, 4>, 10> numeral_classes = {{
    // BIG5 GB   SJIS  KSC
    {1,    3223, 356,  7123}, // 1 一
    {8,    658,  2431, 7053}, // 2 二
    {21,   2349, 1330, 5846}, // 3 三
    {218,  2574, 1359, 5778}, // 4 四
    {76,   2889, 1094, 6653}, // 5 五
    {90,   1687, 3221, 6983}, // 6 六
    {4,    2131, 1431, 8040}, // 7 七
    {12,   43,   2548, 8180}, // 8 八
    {6,    1353, 913,  4320}, // 9 九
    {18,   2458, 1531, 6306}, // ten 十
}};
// clang-format on
constexpr unsigned digit_rows = 9;

// A Shift-JIS class that reads as a digit although it is no numeral.
struct digit_look_alike {
  int index;
  int digit;
};
constexpr std::array<digit_look_alike, 2> sjis_digit_look_alikes = {{
    {147, 8},  // hiragana tsu, compact class
    {6658, 1}, // horizontal bar
}};

constexpr int left_parenthesis_class = 19343;
constexpr int right_parenthesis_class = 19344;

constexpr int digit_class(int digit) { return -(0x30 + digit); }

// The numeral one is the ideograph one of the symbol classes.
static_assert(numeral_classes[0][0] == index_patch(0, -7));
static_assert(numeral_classes[0][1] == index_patch(1, -7));
static_assert(numeral_classes[0][2] == index_patch(2, -7));
static_assert(numeral_classes[0][3] == index_patch(3, -7));
static_assert(sjis_digit_look_alikes[0].index == index_reverse_patch(2, sjis_to_index(0x82C2)));
static_assert(sjis_digit_look_alikes[1].index == sjis_to_index(0x815C));
// Under BIG5 the two classes are the vertical parentheses, which reverse
// patching already turns into "(" and ")".
static_assert(index_reverse_patch(0, left_parenthesis_class) == -'(');
static_assert(index_reverse_patch(0, right_parenthesis_class) == -')');
static_assert(digit_class(1) == -'1' && digit_class(9) == -'9');

// The classes of one column are distinct double-byte classes.
constexpr bool columns_are_distinct() {
  for (unsigned t = 0; t < 4; ++t)
    for (unsigned a = 0; a < numeral_classes.size(); ++a) {
      if (numeral_classes[a][t] <= 0)
        return false;
      for (unsigned b = 0; b < a; ++b)
        if (numeral_classes[a][t] == numeral_classes[b][t])
          return false;
    }
  return true;
}
static_assert(columns_are_distinct());

} // namespace
} // namespace ocrutil

using namespace ocrutil;

extern "C" int convert_CNumber_to_digit(int index) noexcept {
  if (index == left_parenthesis_class)
    return -'(';
  if (index == right_parenthesis_class)
    return -')';
  const unsigned type = current_code_type();
  if (type > code_type_ksc)
    return index;
  for (unsigned row = 0; row < digit_rows; ++row)
    if (numeral_classes[row][type] == index)
      return digit_class(static_cast<int>(row) + 1);
  if (type == code_type_sjis)
    for (const digit_look_alike &alike : sjis_digit_look_alikes)
      if (alike.index == index)
        return digit_class(alike.digit);
  return index;
}

extern "C" int be_Chinese_number(int index) noexcept {
  const unsigned type = current_code_type();
  if (type > code_type_ksc)
    return 0;
  for (const auto &row : numeral_classes)
    if (row[type] == index)
      return 1;
  return 0;
}
