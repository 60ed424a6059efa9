// The code/index entry points under every pair of text code and code type,
// the alternatives offset of BIG5 text under the GB layout, and the
// Unicode round trip through the code pages (the system's on Windows, the
// iconv-built tables elsewhere: the same expectations hold for both).

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "codes/code_setting_guard.hpp"
#include "codes/codes.hpp"
#include "ocrutil/codes.h"
#include "support/data_tables.hpp"

namespace ocrutil::test {
namespace {

// A character's code in each text code (0 BIG5, 1 GB, 2 Shift-JIS, 3 KSC,
// 4 UTF-16), 0 where the code set lacks it; what the conversion tables
// turn it into: its GB form from BIG5 and its first BIG5 form from GB (the
// other side's unconvertible mark where there is none); and its code in
// the code pages 950 and 936, '?' where they lack it (936 holds more than
// GB 2312: its codes outside GB 2312 have no class in the GB layout).
struct character {
  const char *name;
  std::uint16_t code[5];
  std::uint16_t gb_of_big5, big5_of_gb;
  std::uint16_t cp950, cp936;
};

const character characters[] = {
    {"one", {0xA440, 0xD2BB, 0x88EA, 0xECE9, 0x4E00}, 0xD2BB, 0xA440, 0xA440, 0xD2BB},
    {"country (traditional)", {0xB0EA, 0, 0x9AA0, 0xCFD0, 0x570B}, 0xB9FA, 0, 0xB0EA, 0x87F8},
    {"country (simplified)", {0, 0xB9FA, 0x8D91, 0, 0x56FD}, 0, 0xB0EA, 0x3F, 0xB9FA},
    {"double circle", {0xA1B7, 0xA1F2, 0x819D, 0xA1DD, 0x25CE}, 0xA1F2, 0xA1B7, 0xA1B7, 0xA1F2},
    {"letter A", {0x41, 0x41, 0x41, 0x41, 0x41}, 0x41, 0x41, 0x41, 0x41},
    {"fu (no GB form)", {0xA5ED, 0, 0, 0, 0x4F15}, OCR_GB_UNCONVERTIBLE, 0, 0xA5ED, 0x81B8},
    {"bo (no BIG5 form)", {0, 0xB2A7, 0, 0, 0x94B5}, 0, OCR_BIG5_UNCONVERTIBLE, 0x3F, 0xB2A7},
};

int layout_class(int code_type, std::uint16_t code) {
  switch (code_type) {
  case 0: return BIG5_to_index(code);
  case 1: return GB_to_index(code);
  case 2: return SJIS_to_index(code);
  case 3: return KSC_to_index(code);
  default: return 0;
  }
}

// What Code_to_index_for_train gives for the character handed in under
// the text code, as the conversion rules say: the class of its code in the
// layout's own code set, reached straight, through the other Chinese
// code set's table, or through UTF-16; Shift-JIS and KSC only from their
// own text code; other codes taken as they are.
int expected_class(int text_code, int code_type, const character &ch) {
  const std::uint16_t code = ch.code[text_code];
  switch (code_type) {
  case 0:
    if (text_code == 1)
      return BIG5_to_index(ch.big5_of_gb);
    if (text_code == 4)
      return BIG5_to_index(ch.cp950);
    return BIG5_to_index(code); // BIG5 text, or codes taken as BIG5 as they are
  case 1:
    if (text_code == 0)
      return GB_to_index(ch.gb_of_big5);
    if (text_code == 4)
      return GB_to_index(ch.cp936);
    return GB_to_index(code);
  case 2:
  case 3: return text_code == code_type ? layout_class(code_type, code) : 0;
  default: return 0;
  }
}

class EntryPoints : public ::testing::Test {
protected:
  code_setting_guard setting;
  data_tables tables;
};

TEST_F(EntryPoints, EveryTextCodeUnderEveryCodeType) {
  for (int text_code = 0; text_code <= 4; ++text_code) {
    for (int code_type : {0, 1, 2, 3, 255}) {
      SetCodeParameter(text_code, code_type);
      for (const character &ch : characters) {
        const std::uint16_t code = ch.code[text_code];
        if (code == 0)
          continue;
        SCOPED_TRACE(testing::Message()
                     << ch.name << ", text code " << text_code << ", code type " << code_type);
        const int expected = expected_class(text_code, code_type, ch);
        EXPECT_EQ(Code_to_index_for_train(code), expected);
        signed char offset = 99;
        EXPECT_EQ(Code_to_index_for_train_with_offset(code, &offset), expected);
        if (code_type != 1 || text_code != 0) {
          EXPECT_EQ(offset, 0);
        }
        if (code_type == 255) {
          // Single-byte only: minus a single-byte code, 0 for a double-byte
          // one and for anything handed in as UTF-16 (no code page).
          EXPECT_EQ(Code_to_index(code), text_code == 4 || code >= 0x8000 ? 0 : -code);
        } else {
          EXPECT_EQ(Code_to_index(code), expected);
        }
        // CodeToIndex ignores the text code.
        EXPECT_EQ(CodeToIndex(code), layout_class(code_type, code));
      }
    }
  }
}

TEST_F(EntryPoints, ClassesBackToEveryTextCode) {
  for (int text_code = 0; text_code <= 4; ++text_code) {
    for (int code_type : {0, 1, 2, 3}) {
      SetCodeParameter(text_code, code_type);
      for (const character &ch : characters) {
        const std::uint16_t own = ch.code[code_type];
        if (own == 0)
          continue;
        SCOPED_TRACE(testing::Message()
                     << ch.name << ", text code " << text_code << ", code type " << code_type);
        const int index = layout_class(code_type, own);
        std::uint16_t expected = own; // BIG5 under BIG5, or Shift-JIS/KSC text as is
        if (code_type == 0 && text_code == 1)
          expected = ch.gb_of_big5;
        else if (code_type == 1 && text_code == 0)
          expected = ch.big5_of_gb;
        else if (code_type >= 2 && text_code != code_type)
          expected = 0; // Shift-JIS and KSC take only their own text code
        else if (text_code == 4)
          expected = ch.code[4];
        EXPECT_EQ(Index_to_code(index), expected);
        EXPECT_EQ(Index_to_code_with_offset(index, 0), expected);
        // IndexToCode ignores the text code.
        EXPECT_EQ(IndexToCode(index), own);
      }
    }
  }
}

TEST_F(EntryPoints, WorkedExamples) {
  SetCodeParameter(0, 0);
  EXPECT_EQ(Code_to_index(0xA440), 1);
  EXPECT_EQ(Index_to_code(1), 0xA440);
  EXPECT_EQ(Index_to_code(-1), 0xA143); // the symbol class of the full stop
  // No equivalent: the class of the other side's unconvertible mark.
  SetCodeParameter(1, 0);
  EXPECT_EQ(Code_to_index(0xB2A7), 19397);
  EXPECT_EQ(BIG5_to_index(OCR_BIG5_UNCONVERTIBLE), 19397);
  SetCodeParameter(0, 1);
  EXPECT_EQ(Code_to_index(0xA5ED), 6845);
  EXPECT_EQ(GB_to_index(OCR_GB_UNCONVERTIBLE), 6845);
  // Shift-JIS text under the BIG5 layout: taken as a BIG5 code.
  SetCodeParameter(2, 0);
  EXPECT_EQ(Code_to_index(0xA440), 1);
  EXPECT_EQ(Index_to_code(1), 0xA440);
}

TEST_F(EntryPoints, UnicodeTextNeedsTheBig5OrGbLayout) {
  for (int code_type : {2, 3}) {
    SetCodeParameter(4, code_type);
    for (int code : {0x4E00, 0x41, 0x3042, 0xAC00}) {
      EXPECT_EQ(Code_to_index(code), 0) << code_type;
      EXPECT_EQ(Code_to_index_for_train(code), 0) << code_type;
      EXPECT_EQ(Code_to_index_for_train_with_offset(code, nullptr), 0) << code_type;
    }
    for (int index : {1, 281, 1411, 6630, -1, -65}) {
      EXPECT_EQ(Index_to_code(index), 0) << code_type;
      EXPECT_EQ(Index_to_code_with_offset(index, 0), 0) << code_type;
    }
    // The maps of the code type alone still work.
    EXPECT_EQ(IndexToCode(code_type == 2 ? 356 : 7123), code_type == 2 ? 0x88EA : 0xECE9);
    EXPECT_EQ(CodeToIndex(code_type == 2 ? 0x88EA : 0xECE9), code_type == 2 ? 356 : 7123);
  }
}

TEST_F(EntryPoints, SingleByteCodeType) {
  for (int text_code : {0, 1, 2, 3}) {
    SetCodeParameter(text_code, 255);
    EXPECT_EQ(Code_to_index(0x41), -65);
    EXPECT_EQ(Code_to_index(0xA440), 0);
    EXPECT_EQ(Code_to_index(0x8000), 0);
    EXPECT_EQ(Code_to_index(0x7FFF), -0x7FFF); // not double-byte: minus the code
    EXPECT_EQ(Code_to_index(0x10041), -65);    // low 16 bits only
    EXPECT_EQ(Index_to_code(-65), 0x41);
    EXPECT_EQ(Index_to_code(-32), 0x20);
    EXPECT_EQ(Index_to_code(-300), 300); // the byte value taken to 16 bits
    EXPECT_EQ(Index_to_code(-65536 - 65), 0x41);
    EXPECT_EQ(Index_to_code(INT32_MIN), 0);
    for (int index : {-5, -31, 0, 100})
      EXPECT_EQ(Index_to_code(index), 0) << index;
    for (int value : {0x41, 0xA440, -65, 1, 100}) {
      EXPECT_EQ(Code_to_index_for_train(value), 0);
      EXPECT_EQ(Index_to_code_with_offset(value, 0), 0);
      EXPECT_EQ(CodeToIndex(value), 0);
      EXPECT_EQ(IndexToCode(value), 0);
    }
  }
  // Unicode text has no code page under it.
  SetCodeParameter(4, 255);
  EXPECT_EQ(Index_to_code(-65), 0);
  EXPECT_EQ(Code_to_index(0x41), 0);
  // Code types without a layout give 0 everywhere.
  SetCodeParameter(0, 7);
  EXPECT_EQ(Code_to_index(0x41), 0);
  EXPECT_EQ(Index_to_code(-65), 0);
}

// BIG5 text under the GB layout: the offset records which traditional
// form came in, and brings the same one back.
TEST_F(EntryPoints, AlternativesOffsetRoundTrip) {
  SetCodeParameter(0, 1);
  struct {
    std::uint16_t big5;
    signed char offset;
    std::uint16_t gb;
  } const cases[] = {
      {0xB56F, 0, 0xB7A2}, // fa (issue) of the simplified fa
      {0xBE76, 1, 0xB7A2}, // fa (hair): the second alternative
      {0xB746, 0, 0xB8C9}, // gan (do)
      {0xB0AE, 1, 0xB8C9}, // qian (dry)
      {0xA47A, 2, 0xB8C9}, // gan (shield)
      {0xA440, 0, 0xD2BB}, // one: a single equivalent
      {0xA5ED, 0, 0xA1F2}, // no GB form: the GB mark, offset 0
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.big5);
    signed char offset = -7;
    const int index = Code_to_index_for_train_with_offset(c.big5, &offset);
    EXPECT_EQ(index, GB_to_index(c.gb));
    EXPECT_EQ(offset, c.offset);
    if (c.gb != OCR_GB_UNCONVERTIBLE) {
      EXPECT_EQ(Index_to_code_with_offset(index, offset), c.big5);
    }
  }
  // Offsets out of range give the first alternative.
  const int fa = GB_to_index(0xB7A2);
  EXPECT_EQ(Index_to_code_with_offset(fa, -1), 0xB56F);
  EXPECT_EQ(Index_to_code_with_offset(fa, 2), 0xB56F); // two alternatives
  EXPECT_EQ(Index_to_code_with_offset(fa, 127), 0xB56F);
  // A GB character with no BIG5 form gives the BIG5 mark at any offset.
  const int bo = GB_to_index(0xB2A7);
  EXPECT_EQ(Index_to_code_with_offset(bo, 0), OCR_BIG5_UNCONVERTIBLE);
  EXPECT_EQ(Index_to_code_with_offset(bo, 3), OCR_BIG5_UNCONVERTIBLE);
  // The plain entry points take the first alternative.
  EXPECT_EQ(Index_to_code(fa), 0xB56F);
  EXPECT_EQ(Code_to_index(0xBE76), fa);
}

TEST(EntryPointsWithoutTables, ConvertToTheMarks) {
  code_setting_guard setting;
  ASSERT_EQ(converter_reference_count(), 0);
  SetCodeParameter(1, 0);
  EXPECT_EQ(Code_to_index(0xD2BB), 19397);
  EXPECT_EQ(Code_to_index(0x41), -65); // below 0x80: passes through
  SetCodeParameter(0, 1);
  EXPECT_EQ(Code_to_index(0xA440), 6845);
  EXPECT_EQ(Index_to_code(3223), OCR_BIG5_UNCONVERTIBLE);
  EXPECT_EQ(Index_to_code_with_offset(3223, 0), OCR_BIG5_UNCONVERTIBLE);
  EXPECT_EQ(Index_to_code(-65), 0x41);
}

// The code pages' default characters: what a code page cannot decode
// comes back as U+003F (U+30FB under Shift-JIS), what it cannot encode as
// '?'.
TEST(CodePages, DefaultCharacters) {
  // A lone lead byte, and a lead byte with a trail byte no table holds.
  EXPECT_EQ(code_to_wide(0x81, 0), 0x3F);
  EXPECT_EQ(code_to_wide(0x81, 2), 0x30FB);
  EXPECT_EQ(code_to_wide(0xA47F, 0), 0x3F);
  EXPECT_EQ(code_to_wide(0x8120, 2), 0x30FB);
  for (int code_type : {0, 1, 2, 3}) {
    SCOPED_TRACE(code_type);
    EXPECT_EQ(code_to_wide(0x41, static_cast<unsigned char>(code_type)), 0x41);
    EXPECT_EQ(code_to_wide(0, static_cast<unsigned char>(code_type)), 0);
    // Thai is in none of the four code pages.
    EXPECT_EQ(wide_to_code(0x0E01, static_cast<unsigned char>(code_type)), 0x3F);
    EXPECT_EQ(wide_to_code(0xD800, static_cast<unsigned char>(code_type)), 0x3F);
    EXPECT_EQ(wide_to_code(0x41, static_cast<unsigned char>(code_type)), 0x41);
    EXPECT_EQ(wide_to_code(0x4E00, static_cast<unsigned char>(code_type)),
              characters[0].code[code_type]);
    EXPECT_EQ(code_to_wide(characters[0].code[code_type], static_cast<unsigned char>(code_type)),
              0x4E00);
  }
  EXPECT_EQ(code_to_wide(0xA440, 255), 0);
  EXPECT_EQ(wide_to_code(0x4E00, 255), 0);
}

// Every class of the BIG5 and GB layouts whose code the code page maps
// goes class -> UTF-16 -> class and comes back as the class of its code:
// itself, but for symbol classes (the layout class of their code) and the
// few codes the layout reaches twice or the code page holds twice.  Six
// BIG5 codes share their character with another code, which is the one
// the code page encodes it to.
TEST(UnicodeRoundTrip, EveryMappedClassComesBack) {
  code_setting_guard setting;
  struct one_way {
    std::uint16_t code, other;
  };
  const one_way big5_one_way[] = {{0xA2A4, 0xF9F9}, {0xA2A5, 0xF9E9}, {0xA2A6, 0xF9EA},
                                  {0xA2A7, 0xF9EB}, {0xA2CC, 0xA451}, {0xA2CE, 0xA4CA}};
  for (int code_type : {0, 1}) {
    SCOPED_TRACE(code_type);
    const auto type = static_cast<unsigned char>(code_type);
    const int last = code_type == 0 ? 19782 : 8178;
    const std::uint16_t unknown = 0x3F;
    int unchanged = 0, mapped = 0;
    SetCodeParameter(4, code_type);
    for (int index = -255; index <= last; ++index) {
      if (index == 0)
        continue;
      const std::uint16_t code = IndexToCode(index);
      const std::uint16_t unit = Index_to_code(index);
      ASSERT_EQ(unit, code_to_wide(code, type)) << index;
      if (code == 0 || (unit == unknown && code != unknown))
        continue; // an empty table position, or a code the code page lacks
      std::uint16_t back = code;
      for (const one_way &w : big5_one_way)
        if (code_type == 0 && code == w.code)
          back = w.other;
      const int expected = layout_class(code_type, back);
      ASSERT_EQ(Code_to_index(unit), expected) << index << " U+" << std::hex << unit;
      unchanged += expected == index;
      ++mapped;
    }
    // The same figures on every target: Windows' code pages and the
    // stand-in agree on every character they hold.
    EXPECT_EQ(mapped, code_type == 0 ? 19771 : 8307);
    EXPECT_EQ(unchanged, code_type == 0 ? 19147 : 8276);
  }
}

} // namespace
} // namespace ocrutil::test
