// corrections_test.cpp - the corrections after recognition on small cases:
// the small page read by the scripted line reader with readings a
// recogniser gets wrong, each correction's change and the accuracy after
// it, --corrections.

#include <gtest/gtest.h>

#include "cli/tool_error.hpp"
#include "ocrutil/codes.h"
#include "pipeline/corrections.hpp"
#include "scripted_reading.hpp"

namespace ocrutil::test {
namespace {

// The first candidates of the page as UTF-8, blanks aside, a line a line.
std::string text_of(const tool::page_figures &f) {
  std::string out;
  for (char c : f.text.utf8)
    if (c != ' ')
      out += c;
  return out;
}

// Line 1's readings (中 文 字 O C R 範 例), the first few given as texts
// (an empty one left as the truth's).
std::function<void(std::vector<tool::symbol> &)>
line_one_reads(std::vector<std::vector<tool::alternative>> readings) {
  return [readings](std::vector<tool::symbol> &symbols) {
    if (symbols.size() != 8)
      return; // line 2
    for (std::size_t i = 0; i < readings.size(); ++i)
      if (!readings[i].empty())
        symbols[i].alternatives = readings[i];
  };
}

const tool::correction_figures::stage &stage(const tool::page_figures &f, std::string_view name) {
  for (const auto &s : f.reading.corrections.stages)
    if (s.name.find(name) != std::string::npos)
      return s;
  throw std::runtime_error("no stage " + std::string(name));
}

TEST(ToolCorrections, EachStageIsScoredAndTheBlanksCountInTheSpacedForm) {
  const scripted_result r = run_scripted({});
  const auto &stages = r.figures.reading.corrections.stages;
  ASSERT_TRUE(r.figures.reading.corrections.scored);
  // Recognition, three filters, the blanks, the words, the widths and the
  // marks.
  ASSERT_EQ(stages.size(), 8u);
  EXPECT_EQ(stages.front().name, "recognition");
  for (const auto &s : stages) {
    EXPECT_TRUE(s.chosen && s.applied) << s.name;
    // The truth read right: 14 characters, none wrong.
    EXPECT_EQ(s.score.chars, 14) << s.name;
    EXPECT_EQ(s.score.strict_errors, 0) << s.name;
    EXPECT_EQ(s.score.normalised_errors, 0) << s.name;
  }
  // Without blanks "中文字OCR範例" has no space where the truth has two;
  // with them the two come back.
  const auto &before = stage(r.figures, "Class II"), &after = stage(r.figures, "blanks");
  EXPECT_EQ(after.changed, 2);
  // The truth's three spaces: all missing before, one (in line 2) after.
  EXPECT_EQ(before.score.spaced_errors, 3);
  EXPECT_EQ(after.score.spaced_errors, 1);
  // O, 1 and 2 have look-alikes; C, R and 3 none.
  EXPECT_EQ(stage(r.figures, "look-alike").changed, 3);
}

TEST(ToolCorrections, WidthsFollowTheContext) {
  // 字 read as a comma (between two Chinese characters... and O), C as a
  // full-width comma between Latin letters, 例 as a full stop after 範.
  const scripted_result r = run_scripted(
      {nullptr,
       line_one_reads({{}, {}, {{",", 90}}, {}, {{"\xEF\xBC\x8C", 90}}, {}, {}, {{".", 90}}})});
  EXPECT_EQ(stage(r.figures, "full-width").changed, 3);
  const std::string line_one = text_of(r.figures).substr(0, text_of(r.figures).find('\n'));
  EXPECT_EQ(line_one, "\xE4\xB8\xAD\xE6\x96\x87\xEF\xBC\x8C"
                      "O,R"
                      "\xE7\xAF\x84\xE3\x80\x82");
}

TEST(ToolCorrections, AMarkIsJudgedByItsInk) {
  // Marks of some 13 pixels as a page at 300 dpi has them: a ring, the
  // ring a scan broke, a comma (a round head, its tail down to the left).
  auto mark = [](auto ink) {
    tool::bitmap b(16, 20);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 16; ++x)
        if (ink(x - 8, y - 8))
          b.set_ink(x, y);
    return b;
  };
  auto ring = [](int dx, int dy) { return dx * dx + dy * dy >= 16 && dx * dx + dy * dy <= 40; };
  auto broken = [&](int dx, int dy) { return ring(dx, dy) && !(dy >= -1 && dy <= 1 && dx > 0); };
  auto comma = [](int dx, int dy) {
    return dx * dx + dy * dy <= 16 || (dy > 0 && dy <= 9 && dx <= 2 - dy / 2 && dx >= -dy / 2);
  };
  const tool::rect box{1, 1, 14, 18};
  const tool::mark_ink r = tool::ink_of_mark(mark(ring), box);
  EXPECT_GE(r.enclosed, 30);
  EXPECT_FALSE(r.centre);
  const tool::mark_ink b = tool::ink_of_mark(mark(broken), box);
  EXPECT_EQ(b.enclosed, 0);
  EXPECT_FALSE(b.centre);
  const tool::mark_ink c = tool::ink_of_mark(mark(comma), box);
  EXPECT_EQ(c.enclosed, 0);
  EXPECT_TRUE(c.centre);
  // A box reaching past the page is clipped to it.
  EXPECT_GE(tool::ink_of_mark(mark(ring), {-5, -5, 40, 40}).enclosed, 30);
}

TEST(ToolCorrections, ANumberKeepsItsHalfWidthCommaAndHalfWidthDigits) {
  // Line 2's 1 2 3 read as 1 , ３ : the comma between two digits stays,
  // the full-width digit is made half-width.
  const scripted_result r = run_scripted({nullptr, [](std::vector<tool::symbol> &symbols) {
                                            if (symbols.size() != 6)
                                              return;
                                            symbols[4].alternatives = {{",", 90}};
                                            symbols[5].alternatives = {{"\xEF\xBC\x93", 90}};
                                          }});
  EXPECT_EQ(stage(r.figures, "full-width").changed, 1);
  EXPECT_NE(r.figures.text.utf8.find("1,3\n"), std::string::npos) << r.figures.text.utf8;
}

TEST(ToolCorrections, AStrongMatchCorrectsAWordAndAWeakOneIsKept) {
  // O C R 範 (例) read as "mou5e" (5 for s, a look-alike: every letter
  // aligns with mouse), then as "docx" (a letter dock does not have: a word
  // the list lacks, not a misreading).
  for (const char *read : {"mou5e", "docx"}) {
    std::vector<std::vector<tool::alternative>> readings(3);
    for (const char *c = read; *c != '\0'; ++c)
      readings.push_back({{std::string(1, *c), 90}});
    const scripted_result r = run_scripted({nullptr, line_one_reads(readings)});
    const tool::correction_figures &c = r.figures.reading.corrections;
    ASSERT_EQ(c.words.size(), 1u) << read;
    EXPECT_EQ(c.words[0].read, read);
    EXPECT_EQ(c.words[0].line, 1);
    const bool strong = std::string(read) == "mou5e";
    // Every byte aligned, the first too: the length plus one.
    EXPECT_EQ(c.words[0].needed, strong ? 6 : 5);
    EXPECT_EQ(c.words[0].corrected, strong) << read;
    EXPECT_EQ(c.words[0].best, strong ? "mouse" : "dock");
    EXPECT_EQ(c.words[0].score, strong ? 6 : 4);
    EXPECT_EQ(stage(r.figures, "words").changed, strong ? 1 : 0);
    EXPECT_NE(r.figures.text.utf8.find(strong ? "mouse" : read), std::string::npos);
    EXPECT_GT(c.listed_words, 50000);
  }
}

TEST(ToolCorrections, AWordOfTheListOrAShortOneIsNotMatched) {
  // "house" is a word; "OCR" is three letters.
  std::vector<std::vector<tool::alternative>> readings(3);
  for (const char c : std::string("house"))
    readings.push_back({{std::string(1, c), 90}});
  const scripted_result house = run_scripted({nullptr, line_one_reads(readings)});
  EXPECT_TRUE(house.figures.reading.corrections.words.empty());
  EXPECT_EQ(stage(house.figures, "words").changed, 0);
  const scripted_result ocr = run_scripted({});
  EXPECT_TRUE(ocr.figures.reading.corrections.words.empty());
  // No word to match: the list is not even read.
  EXPECT_TRUE(ocr.figures.reading.corrections.word_list.empty());
}

// The first character of the Traditional Chinese Class II list.
std::string first_class_ii_character() {
  const std::string list = read_text(tool::default_table_dir() + "class_ii/tc.txt");
  std::size_t at = 0;
  while (list[at] == '#')
    at = list.find('\n', at) + 1;
  return list.substr(at, list.find('\n', at) - at);
}

TEST(ToolCorrections, TheClassIIFilterGivesWayToAnAlternative) {
  // 中 read as a character Traditional Chinese pages almost never hold,
  // 中 itself beside it.
  const std::string rare = first_class_ii_character();
  ASSERT_EQ(rare.size(), 3u);
  const auto read_rare = line_one_reads({{{rare, 90}, {"\xE4\xB8\xAD", 60}}});
  for (const bool on : {true, false}) {
    scripted_run script{nullptr, read_rare};
    if (!on)
      script.corrections = std::vector<std::string>{"lookalike", "hongkong", "words", "widths"};
    const scripted_result r = run_scripted(script);
    const auto &s = stage(r.figures, "Class II");
    EXPECT_EQ(s.chosen, on);
    EXPECT_EQ(s.changed, on ? 1 : 0);
    EXPECT_EQ(r.figures.text.utf8.substr(0, 3), on ? "\xE4\xB8\xAD" : rare);
    EXPECT_GT(r.figures.set_up.class_ii_codes, 5000);
  }
}

TEST(ToolCorrections, HongKongCharactersGiveWayOnABig5Page) {
  // 中's first reading a class of the Hong Kong table, its own second.
  SetCodeParameter(0, 0);
  const auto hong_kong = static_cast<std::uint32_t>(Index_to_code(13096));
  const std::uint32_t zhong = 0xA4A4;
  const scripted_result r =
      run_scripted({nullptr, line_one_reads({{{"", 90, hong_kong}, {"", 80, zhong}}})});
  EXPECT_EQ(stage(r.figures, "Hong Kong").changed, 1);
  EXPECT_EQ(r.figures.text.utf8.substr(0, 3), "\xE4\xB8\xAD");
}

TEST(ToolCorrections, TheListOfCorrections) {
  EXPECT_EQ(tool::parse_corrections("none"), std::vector<std::string>{});
  EXPECT_EQ(tool::parse_corrections("all").size(), std::size(tool::correction_table));
  EXPECT_EQ(tool::parse_corrections("widths,words"), (std::vector<std::string>{"widths", "words"}));
  try {
    tool::parse_corrections("widths,spelling");
    FAIL();
  } catch (const tool::tool_error &e) {
    EXPECT_EQ(std::string(e.what()),
              "bad --corrections 'widths,spelling': 'spelling' is none of "
              "all, none, lookalike, hongkong, classii, words, widths, marks");
  }
  // Switched off, a correction changes nothing and says so.
  const scripted_result r = run_scripted(
      {nullptr, line_one_reads({{}, {}, {{",", 90}}}), false, 95, std::vector<std::string>{}});
  for (const auto &s : r.figures.reading.corrections.stages)
    if (s.name != "recognition" && s.name.find("blanks") == std::string::npos) {
      EXPECT_FALSE(s.chosen) << s.name;
    }
  EXPECT_EQ(stage(r.figures, "full-width").changed, 0);
  EXPECT_NE(r.figures.text.utf8.find(','), std::string::npos);
}

} // namespace
} // namespace ocrutil::test
