// scoring_test.cpp - the scorer of `make accuracy`: the three forms a text
// is compared in, UTF-8 decoding of broken readings, and the distance and
// alignment, on worked examples and against the full distance table over
// random strings.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "scoring.hpp"

namespace ocrutil::test {
namespace {

using namespace ocrutil::accuracy;

// The textbook table, every cell kept: the oracle of both fast forms.
std::size_t full_table_distance(const std::u32string &a, const std::u32string &b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i)
    d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j)
    d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i)
    for (std::size_t j = 1; j <= b.size(); ++j)
      d[i][j] = std::min(
          {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
  return d[a.size()][b.size()];
}

// A match set is an alignment: increasing in both texts, equal characters.
void expect_matches_valid(const std::u32string &truth, const std::u32string &reading,
                          const alignment &found) {
  ASSERT_EQ(found.matched.size(), truth.size());
  std::size_t next = 0;
  for (std::size_t i = 0; i < truth.size(); ++i) {
    if (found.matched[i] == unmatched)
      continue;
    ASSERT_GE(found.matched[i], next) << "truth " << i;
    ASSERT_LT(found.matched[i], reading.size()) << "truth " << i;
    EXPECT_EQ(truth[i], reading[found.matched[i]]) << "truth " << i;
    next = found.matched[i] + 1;
  }
}

TEST(Scoring, WorkedDistancesAndMatches) {
  constexpr std::size_t u = unmatched;
  struct example {
    std::u32string truth, reading;
    std::size_t distance;
    std::vector<std::size_t> matched;
  };
  const example examples[] = {
      {U"", U"", 0, {}},
      {U"", U"ab", 2, {}},
      {U"abc", U"", 3, {u, u, u}},
      // k->s, e->i, g inserted; i, t, t, n matched.
      {U"kitten", U"sitting", 3, {u, 1, 2, 3, u, 5}},
      // Two characters swapped: two edits, whichever is kept.
      {U"abc", U"bac", 2, {}},
      // One wrong character among CJK, and a comma read as a letter.
      {U"文字辨識，完成", U"文宇辨識O完成", 2, {0, u, 2, 3, u, 5, 6}},
      // A character split in two, each half read as a character.
      {U"明天見", U"日月天見", 2, {u, 2, 3}},
  };
  for (std::size_t k = 0; k < std::size(examples); ++k) {
    const example &e = examples[k];
    SCOPED_TRACE(k);
    const alignment found = align(e.truth, e.reading);
    EXPECT_EQ(found.distance, e.distance);
    if (e.matched.empty()) // tied alignments: any valid one
      expect_matches_valid(e.truth, e.reading, found);
    else
      EXPECT_EQ(found.matched, e.matched);
    EXPECT_EQ(edit_distance(e.truth, e.reading), e.distance);
    EXPECT_EQ(edit_distance(e.reading, e.truth), e.distance);
  }
}

TEST(Scoring, AgreesWithTheFullTableOnRandomStrings) {
  std::mt19937 random(25);
  // Small alphabets make many equal characters, hence many tied paths.
  for (const std::uint32_t letters : {2u, 4u, 30u}) {
    std::uniform_int_distribution<std::uint32_t> code(0x4E00, 0x4E00 + letters - 1);
    auto letter = [&](std::mt19937 &r) { return static_cast<char32_t>(code(r)); };
    for (int round = 0; round < 300; ++round) {
      std::uniform_int_distribution<std::size_t> length(0, round < 290 ? 24 : 300);
      std::u32string a(length(random), U' '), b;
      std::generate(a.begin(), a.end(), [&] { return letter(random); });
      // The reading: the truth with edits, or a text of its own.
      if (round % 3 == 0) {
        b.resize(length(random));
        std::generate(b.begin(), b.end(), [&] { return letter(random); });
      } else {
        b = a;
        for (int edit = 0; edit < round % 7 && !b.empty(); ++edit) {
          const std::size_t at = random() % b.size();
          if (edit % 3 == 0)
            b.erase(at, 1);
          else if (edit % 3 == 1)
            b.insert(at, 1, letter(random));
          else
            b[at] = letter(random);
        }
      }
      const std::size_t want = full_table_distance(a, b);
      ASSERT_EQ(edit_distance(a, b), want) << "round " << round;
      const alignment found = align(a, b);
      ASSERT_EQ(found.distance, want) << "round " << round;
      expect_matches_valid(a, b, found);
    }
  }
}

TEST(Scoring, FormsRemoveFoldAndCollapse) {
  // Ideographic and ASCII spaces, a tab, line ends, a no-break space;
  // full-width letters, digits, comma, tilde; an ideographic full stop
  // (U+3002, outside the full-width ASCII block).
  const std::u32string text = U"　第１章\tＡＢ，c～\n\n 。x\u00A0y \n";
  EXPECT_EQ(prepare(text, form::strict), U"第１章ＡＢ，c～。xy");
  EXPECT_EQ(prepare(text, form::normalised), U"第1章AB,c~。xy");
  EXPECT_EQ(prepare(text, form::spaced), U"第1章 AB,c~ 。x y");
  // Just outside the block: U+FF00 and U+FF5F stay as they are.
  EXPECT_EQ(prepare(U"\uFF00\uFF01\uFF5E\uFF5F", form::normalised), U"\uFF00!~\uFF5F");
  EXPECT_EQ(prepare(U" \n\t　", form::spaced), U"");
}

TEST(Scoring, Utf8DecodingReplacesWhatIsMalformed) {
  constexpr char32_t r = 0xFFFD;
  struct example {
    std::string bytes;
    std::u32string want;
  };
  const example examples[] = {
      {"A\xE4\xB8\xAD\xF0\xA0\x80\x80", U"A中\U00020000"},
      {"\xC0\xAF", {r, r}},               // an overlong slash
      {"\xED\xA0\x80", {r, r, r}},        // a surrogate
      {"\xF4\x90\x80\x80", {r, r, r, r}}, // past U+10FFFF
      {"x\xE4\xB8", {U'x', r, r}},        // cut short at the end
      {"\xE4"
       "a\xB8",
       {r, U'a', r}}, // a lead byte without its trail
      {"\x80", {r}},  // a lone trail byte
  };
  for (const example &e : examples)
    EXPECT_EQ(decode_utf8(e.bytes), e.want) << e.bytes.size() << " bytes";
}

TEST(Scoring, AccuracyIsOneLessTheErrorRate) {
  EXPECT_DOUBLE_EQ(character_accuracy(0, 40), 1.0);
  EXPECT_DOUBLE_EQ(character_accuracy(10, 40), 0.75);
  // A reading far longer than the truth goes below zero, not to zero.
  EXPECT_DOUBLE_EQ(character_accuracy(60, 40), -0.5);
}

} // namespace
} // namespace ocrutil::test
