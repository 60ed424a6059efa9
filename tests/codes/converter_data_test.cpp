// The committed conversion tables (data/big5gb.tbx, data/gbbig5.tbx, made
// by tools/make_tables.py from OpenCC's dictionaries): known pairs and how
// much of each code set converts.  The counts pin the committed files; a
// regenerated table that changes them is a deliberate change to review.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "codes/converter.hpp"
#include "ocrutil/codes.h"
#include "support/data_tables.hpp"

namespace ocrutil::test {
namespace {

using codes = std::vector<std::uint16_t>;

class ConverterData : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(converter_reference_count(), 0);
    tables_ = std::make_unique<data_tables>();
    ASSERT_TRUE(tables_->loaded());
  }
  void TearDown() override { tables_.reset(); }

  static codes big5_of(std::uint16_t gb) {
    std::uint16_t out[8] = {};
    const int found = GB_to_BIG5(gb, out);
    return codes(out, out + std::max(found, 0));
  }

private:
  std::unique_ptr<data_tables> tables_;
};

// BIG5 and GB 2312 codes of the characters named in the comments.
TEST_F(ConverterData, KnownPairs) {
  struct to_gb {
    std::uint16_t big5, gb;
  };
  const to_gb traditional[] = {
      {0xB0EA, 0xB9FA}, // 國 -> 国
      {0xB56F, 0xB7A2}, // 發 -> 发
      {0xBE76, 0xB7A2}, // 髮 -> 发
      {0xABE1, 0xBAF3}, // 後 -> 后
      {0xB746, 0xB8C9}, // 幹 -> 干
      {0xB0AE, 0xB8C9}, // 乾 -> 干 (OpenCC's first form)
      {0xA47A, 0xB8C9}, // 干 -> 干, written alike
      {0xA1B7, 0xA1F2}, // ◎ -> ◎: each side's unconvertible mark is the other's
  };
  for (const to_gb &pair : traditional) {
    std::uint16_t gb = 0;
    EXPECT_EQ(BIG5_to_GB(pair.big5, &gb), 1) << std::hex << pair.big5;
    EXPECT_EQ(gb, pair.gb) << std::hex << pair.big5;
  }

  struct to_big5 {
    std::uint16_t gb;
    codes big5;
  };
  const to_big5 simplified[] = {
      {0xB9FA, {0xB0EA}},                 // 国 -> 國
      {0xB7A2, {0xB56F, 0xBE76}},         // 发 -> 發 髮
      {0xBAF3, {0xABE1, 0xA65A}},         // 后 -> 後 后
      {0xB8C9, {0xB746, 0xB0AE, 0xA47A}}, // 干 -> 幹 乾 干
      {0xB4B2, {0xA7C9}},                 // 床 -> 床 (OpenCC offers only 牀, not in BIG5)
      {0xA1F2, {0xA1B7}},                 // ◎ -> ◎
  };
  for (const to_big5 &pair : simplified) {
    EXPECT_EQ(big5_of(pair.gb), pair.big5) << std::hex << pair.gb;
    EXPECT_EQ(GB_to_BIG5s(pair.gb), pair.big5.front()) << std::hex << pair.gb;
  }
  EXPECT_EQ(BIG5_to_GBs('A'), 'A');
  EXPECT_EQ(GB_to_BIG5s('A'), 'A');
}

// Every code of the BIG5 grid from `first` to `last`.
codes big5_span(std::uint16_t first, std::uint16_t last) {
  codes out;
  for (unsigned code = first; code <= last; ++code) {
    const unsigned trail = code & 0xFF;
    if ((trail >= 0x40 && trail <= 0x7E) || (trail >= 0xA1 && trail <= 0xFE))
      out.push_back(static_cast<std::uint16_t>(code));
  }
  return out;
}

TEST_F(ConverterData, Coverage) {
  // Level 1 (A440..C67E) holds the 5401 common characters, level 2
  // (C940..F9D5) 7652 rarer ones; every position of both is a character.
  // A character converts unless its simplified form is outside GB 2312.
  const codes level1 = big5_span(0xA440, 0xC67E);
  const codes level2 = big5_span(0xC940, 0xF9D5);
  ASSERT_EQ(level1.size(), 5401u);
  ASSERT_EQ(level2.size(), 7652u);
  auto converted = [](const codes &span) {
    codes out;
    for (std::uint16_t big5 : span) {
      std::uint16_t gb = 0;
      if (BIG5_to_GB(big5, &gb) == 1)
        out.push_back(big5);
    }
    return out;
  };
  const codes level1_converted = converted(level1);
  EXPECT_EQ(level1_converted.size(), 5188u);
  EXPECT_EQ(converted(level2).size(), 1601u);

  // Back again: of the converted level-1 characters, 5152 are among the
  // BIG5 forms of their GB character, 4982 of them as the first form.  The
  // others are variants that OpenCC folds one way only (乾 -> 干 -> 幹 first).
  int among = 0, first = 0;
  for (std::uint16_t big5 : level1_converted) {
    const codes back = big5_of(BIG5_to_GBs(big5));
    among += std::find(back.begin(), back.end(), big5) != back.end() ? 1 : 0;
    first += !back.empty() && back.front() == big5 ? 1 : 0;
  }
  EXPECT_EQ(among, 5152);
  EXPECT_EQ(first, 4982);

  // GB 2312's 6763 hanzi (B0A1..F7FE, without D7FA..D7FE): 6500 have BIG5
  // forms, 221 of them several (at most 4).
  int hanzi = 0, with_big5 = 0, several = 0;
  std::size_t most = 0;
  for (unsigned lead = 0xB0; lead <= 0xF7; ++lead)
    for (unsigned trail = 0xA1; trail <= 0xFE; ++trail) {
      const auto gb = static_cast<std::uint16_t>(lead << 8 | trail);
      if (gb >= 0xD7FA && gb <= 0xD7FE)
        continue;
      ++hanzi;
      const codes big5 = big5_of(gb);
      with_big5 += big5.empty() ? 0 : 1;
      several += big5.size() > 1 ? 1 : 0;
      most = std::max(most, big5.size());
    }
  EXPECT_EQ(hanzi, 6763);
  EXPECT_EQ(with_big5, 6500);
  EXPECT_EQ(several, 221);
  EXPECT_EQ(most, 4u);
}

} // namespace
} // namespace ocrutil::test
