// The code setting and the byte tests.

#include <gtest/gtest.h>

#include <utility>

#include "codes/code_setting_guard.hpp"
#include "ocrutil/codes.h"

namespace ocrutil::test {
namespace {

// Read during static initialization, before any test can have changed it.
const std::pair<int, int> setting_at_load = [] {
  unsigned char text_code = 0xEE;
  unsigned char code_type = 0xEE;
  GetCodeParameter(&text_code, &code_type);
  return std::pair<int, int>{text_code, code_type};
}();

std::pair<int, int> setting() {
  unsigned char text_code = 0xEE;
  unsigned char code_type = 0xEE;
  GetCodeParameter(&text_code, &code_type);
  return {text_code, code_type};
}

TEST(CodeSetting, IsBig5BothWaysAtLoad) { EXPECT_EQ(setting_at_load, std::make_pair(0, 0)); }

TEST(CodeSetting, StoresTheLowByteOfEachArgumentUnchecked) {
  code_setting_guard guard;
  EXPECT_EQ(SetCodeParameter(0x104, 0x1FF), 1);
  EXPECT_EQ(setting(), std::make_pair(4, 255));
  EXPECT_EQ(SetCodeParameter(-1, -256), 1); // 0xFF and 0x00
  EXPECT_EQ(setting(), std::make_pair(255, 0));
  // Any pair of bytes is kept as it is, whatever the higher bits.
  for (int text_code = 0; text_code < 256; ++text_code)
    for (int code_type = 0; code_type < 256; code_type += 17) {
      ASSERT_EQ(SetCodeParameter(text_code | 0x7A00, code_type - 0x300), 1);
      ASSERT_EQ(setting(), std::make_pair(text_code, code_type));
      ASSERT_EQ(SetCodeParameter(text_code - 0x100, code_type + 0x500), 1);
      ASSERT_EQ(setting(), std::make_pair(text_code, code_type));
    }
}

TEST(CodeSetting, GetSkipsNullPointers) {
  code_setting_guard guard;
  SetCodeParameter(3, 2);
  unsigned char text_code = 0xEE;
  unsigned char code_type = 0xEE;
  EXPECT_EQ(GetCodeParameter(nullptr, &code_type), 1);
  EXPECT_EQ(code_type, 2);
  EXPECT_EQ(GetCodeParameter(&text_code, nullptr), 1);
  EXPECT_EQ(text_code, 3);
  EXPECT_EQ(GetCodeParameter(nullptr, nullptr), 1);
}

// The edge cases named for the byte tests, under the code types they name.
TEST(ByteTests, NamedCases) {
  code_setting_guard guard;
  EXPECT_EQ(PRINTABLECHAR(0x1F), 0);
  EXPECT_EQ(PRINTABLECHAR(0x20), 1);
  EXPECT_EQ(PRINTABLECHAR(0x7F), 1);
  EXPECT_EQ(PRINTABLECHAR(0xA4), 1);
  EXPECT_EQ(PRINTABLECHAR(0x141), 1); // only the low byte 0x41 counts
  EXPECT_EQ(PRINTABLECHAR(0x100), 0);
  for (int type : known_code_types) {
    SetCodeParameter(0, type);
    EXPECT_EQ(CChHigh(0x80), 0) << type;
    EXPECT_EQ(DBCS(0x8000), 1) << type;
    EXPECT_EQ(DBCS(0x7FFF), 0) << type;
  }
  SetCodeParameter(0, 0);
  EXPECT_EQ(CChHigh(0xA0), 1);
  EXPECT_EQ(DBCS(0xA440), 1);
  SetCodeParameter(0, 2);
  EXPECT_EQ(CChHigh(0xA0), 0);
  EXPECT_EQ(CChHigh(0xE0), 1);
  EXPECT_EQ(DBCS(0xA440), 0);
  EXPECT_EQ(DBCS(0x9FFF), 1);
  EXPECT_EQ(DBCS(0xE000), 1);
}

// Every byte and every code under the code types that mean something and
// some that do not (any byte may be stored; only 2, Shift-JIS, has lead
// bytes of its own), with high bits and signs that must not matter.
TEST(ByteTests, EveryByteAndCodeUnderEveryKindOfCodeType) {
  code_setting_guard guard;
  for (int type : {0, 1, 2, 3, 255, 4, 5, 0x82, 0xFE}) {
    SetCodeParameter(4, type); // the text code plays no part
    const bool sjis = type == 2;
    int mismatches = 0;
    for (int code = 0; code <= 0xFFFF; ++code) {
      const int byte = code & 0xFF;
      // Shift-JIS keeps 0xA0 to 0xDF for single-byte katakana.
      const bool lead = sjis ? (byte >= 0x81 && byte <= 0x9F) || byte >= 0xE0 : byte >= 0x81;
      const bool dbcs =
          sjis ? (code >= 0x8000 && code <= 0x9FFF) || code >= 0xE000 : code >= 0x8000;
      const bool printable = byte >= 0x20;
      for (int variant : {code, code | 0x30000, code - 0x10000}) {
        if (CChHigh(variant) != (lead ? 1 : 0) || DBCS(variant) != (dbcs ? 1 : 0) ||
            PRINTABLECHAR(variant) != (printable ? 1 : 0)) {
          if (++mismatches <= 5)
            ADD_FAILURE() << "code type " << type << ", argument " << variant << ": CChHigh "
                          << CChHigh(variant) << ", DBCS " << DBCS(variant) << ", PRINTABLECHAR "
                          << PRINTABLECHAR(variant);
        }
      }
    }
    EXPECT_EQ(mismatches, 0) << "code type " << type;
  }
}

} // namespace
} // namespace ocrutil::test
