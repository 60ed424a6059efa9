// The ideographic numerals one to ten under every code type.

#include <gtest/gtest.h>

#include <cstdint>

#include "codes/code_setting_guard.hpp"
#include "ocrutil/codes.h"

namespace ocrutil::test {
namespace {

int (*const to_index[])(int) = {BIG5_to_index, GB_to_index, SJIS_to_index, KSC_to_index};

// The codes of 一 二 三 四 五 六 七 八 九 十 in BIG5, GB, Shift-JIS and KSC (KSC
// lists some hanja once per reading; 六 is the one read yuk, 0xEBBB).
constexpr std::uint16_t numeral_codes[10][4] = {
    {0xA440, 0xD2BB, 0x88EA, 0xECE9}, {0xA447, 0xB6FE, 0x93F1, 0xECA3},
    {0xA454, 0xC8FD, 0x8E4F, 0xDFB2}, {0xA57C, 0xCBC4, 0x8E6C, 0xDECC},
    {0xA4AD, 0xCEE5, 0x8CDC, 0xE7E9}, {0xA4BB, 0xC1F9, 0x985A, 0xEBBB},
    {0xA443, 0xC6DF, 0x8EB5, 0xF6D2}, {0xA44B, 0xB0CB, 0x94AA, 0xF8A2},
    {0xA445, 0xBEC5, 0x8BE3, 0xCEFA}, {0xA451, 0xCAAE, 0x8F5C, 0xE4A8},
};

TEST(Numerals, NamedCases) {
  code_setting_guard guard;
  SetCodeParameter(0, 0);
  EXPECT_EQ(convert_CNumber_to_digit(1), -49);
  EXPECT_EQ(convert_CNumber_to_digit(6), -57);
  EXPECT_EQ(convert_CNumber_to_digit(18), 18);
  EXPECT_EQ(be_Chinese_number(18), 1);
  EXPECT_EQ(be_Chinese_number(19), 0);
  SetCodeParameter(0, 1);
  EXPECT_EQ(convert_CNumber_to_digit(1687), -54);
  EXPECT_EQ(convert_CNumber_to_digit(2349), -51);
  EXPECT_EQ(be_Chinese_number(1687), 1);
  EXPECT_EQ(be_Chinese_number(2349), 1);
  EXPECT_EQ(be_Chinese_number(2458), 1);
  EXPECT_EQ(convert_CNumber_to_digit(2458), 2458);
  SetCodeParameter(0, 2);
  EXPECT_EQ(convert_CNumber_to_digit(147), -56);
  EXPECT_EQ(convert_CNumber_to_digit(6658), -49);
  EXPECT_EQ(be_Chinese_number(147), 0);
  EXPECT_EQ(be_Chinese_number(6658), 0);
  SetCodeParameter(0, 255);
  EXPECT_EQ(convert_CNumber_to_digit(1), 1);
  EXPECT_EQ(convert_CNumber_to_digit(19343), -40);
  EXPECT_EQ(be_Chinese_number(1), 0);
  // The ends of the int range are no numeral under any code type.
  for (int type : known_code_types) {
    SetCodeParameter(0, type);
    EXPECT_EQ(convert_CNumber_to_digit(INT32_MIN), INT32_MIN) << type;
    EXPECT_EQ(convert_CNumber_to_digit(INT32_MAX), INT32_MAX) << type;
    EXPECT_EQ(be_Chinese_number(INT32_MIN), 0) << type;
    EXPECT_EQ(be_Chinese_number(INT32_MAX), 0) << type;
  }
}

// Every class from -300 to 20000 under every code type (any byte may be
// stored as the code type; only 0 to 3 have numerals).  The numerals are
// the classes of their characters' codes.
TEST(Numerals, EveryClassUnderEveryCodeType) {
  code_setting_guard guard;
  for (int type = 0; type < 256; ++type) {
    SetCodeParameter(type == 0 ? 1 : 0, type); // the text code plays no part
    int wrong = 0;
    for (int index = -300; index <= 20000; ++index) {
      int digit = 0;        // the digit the class converts to, 0 for none
      bool numeral = false; // one to ten
      if (type < 4)
        for (int d = 1; d <= 10; ++d)
          if (to_index[type](numeral_codes[d - 1][type]) == index) {
            numeral = true;
            digit = d < 10 ? d : 0;
          }
      if (type == 2 && index == IndexReversePatch(2, SJIS_to_index(0x82C2)))
        digit = 8; // hiragana tsu, as its compact class 147
      if (type == 2 && index == SJIS_to_index(0x815C))
        digit = 1; // the horizontal bar
      int expected = digit != 0 ? -(0x30 + digit) : index;
      if (index == 19343)
        expected = -'(';
      if (index == 19344)
        expected = -')';
      if (convert_CNumber_to_digit(index) != expected || be_Chinese_number(index) != numeral) {
        if (++wrong <= 10)
          ADD_FAILURE() << "code type " << type << ", class " << index << ": "
                        << convert_CNumber_to_digit(index) << ", " << be_Chinese_number(index);
      }
    }
    EXPECT_EQ(wrong, 0) << "code type " << type;
  }
}

} // namespace
} // namespace ocrutil::test
