// mapping_test.cpp - a line reader's symbols on the character nodes: the
// alignment of the two sequences alone, then each way a symbol and a node
// meet settled on the tree of the small page (two lines, "中文字 OCR 範例"
// and "第二行 123"), read by a stand-in line reader that gives the truth's
// characters as symbols, with the layout changed where a case needs a
// node the segmentation got wrong.

#include <gtest/gtest.h>

#include <functional>

#include "pipeline/symbol_alignment.hpp"
#include "scripted_reading.hpp"

namespace ocrutil::test {
namespace {

using tool::meeting;

// ---- The alignment alone -------------------------------------------------

struct kinds_case {
  const char *what;
  std::vector<tool::symbol_span> symbols;
  std::vector<tool::span> nodes;
  std::vector<meeting> expected;
  std::size_t joined = 1; // nodes of the symbol_on_pair, where there is one
};

tool::symbol_span wide(int lo, int hi, bool lost = false) { return {{lo, hi}, lost, false, 90}; }
tool::symbol_span narrow(int lo, int hi) { return {{lo, hi}, false, true, 90}; }

TEST(ToolMapping, TheAlignmentTakesEachMeetingOnItsEvidence) {
  // Characters of 40 pixels at a pitch of 45, a cell of 40.
  const std::vector<tool::span> three = {{0, 39}, {45, 84}, {90, 129}};
  const kinds_case cases[] = {
      {"boxes a whole character late still go on the nodes in order",
       {wide(40, 89), wide(85, 134), wide(130, 170)},
       three,
       {meeting::one_to_one, meeting::one_to_one, meeting::one_to_one}},
      {"a node the reader skipped is left alone, the others keep theirs",
       {wide(0, 44), wide(90, 129)},
       three,
       {meeting::one_to_one, meeting::node_alone, meeting::one_to_one}},
      {"two symbols starting on a node two cells long share it",
       {wide(0, 44), wide(45, 89), wide(95, 130)},
       {{0, 84}, {95, 134}},
       {meeting::pair_on_node, meeting::one_to_one}},
      {"but not on a node of one cell, where the less sure is one too many",
       {wide(0, 19), {{20, 44}, false, false, 60}, wide(45, 84)},
       {{0, 39}, {45, 84}},
       {meeting::one_to_one, meeting::symbol_alone, meeting::one_to_one}},
      {"two narrow symbols share a node of half a cell",
       {narrow(0, 10), narrow(11, 22), wide(30, 69)},
       {{0, 21}, {30, 69}},
       {meeting::pair_on_node, meeting::one_to_one}},
      {"two narrow symbols do not share a node of a third of a cell",
       {narrow(0, 6), {{7, 13}, false, true, 60}, wide(30, 69)},
       {{0, 13}, {30, 69}},
       {meeting::one_to_one, meeting::symbol_alone, meeting::one_to_one}},
      {"a mark set close after its character shares the character's node",
       {wide(0, 27), narrow(30, 39), wide(45, 84)},
       {{0, 39}, {45, 84}},
       {meeting::pair_on_node, meeting::one_to_one}},
      {"but not where their boxes overlap: the mark is one too many",
       {wide(0, 31), {{30, 39}, false, true, 60}, wide(45, 84)},
       {{0, 39}, {45, 84}},
       {meeting::one_to_one, meeting::symbol_alone, meeting::one_to_one}},
      {"one symbol too many before boxes that start a character late is the one left out",
       {wide(0, 19),
        {{20, 44}, false, false, 60},
        wide(90, 134),
        wide(135, 179),
        wide(180, 224),
        wide(225, 269),
        wide(270, 314),
        wide(315, 350)},
       {{0, 39}, {45, 84}, {90, 129}, {135, 174}, {180, 219}, {225, 264}, {270, 309}},
       {meeting::one_to_one, meeting::symbol_alone, meeting::one_to_one, meeting::one_to_one,
        meeting::one_to_one, meeting::one_to_one, meeting::one_to_one, meeting::one_to_one}},
      {"one symbol over the two halves of a character joins them",
       {wide(0, 39), wide(45, 84)},
       {{0, 17}, {22, 39}, {45, 84}},
       {meeting::symbol_on_pair, meeting::one_to_one},
       2},
      {"and over four pieces cut too small",
       {wide(0, 39), wide(45, 84)},
       {{0, 9}, {10, 19}, {20, 29}, {30, 39}, {45, 84}},
       {meeting::symbol_on_pair, meeting::one_to_one},
       4},
      {"two nodes longer than a character together are not joined",
       {wide(0, 84)},
       {{0, 39}, {45, 84}},
       {meeting::one_to_one, meeting::node_alone}},
      {"nor two narrow ones under a narrow symbol, beyond a half-width character",
       {narrow(0, 14)},
       {{0, 14}, {22, 38}},
       {meeting::one_to_one, meeting::node_alone}},
      {"but the pieces of one letter are",
       {narrow(0, 20), wide(45, 84)},
       {{0, 8}, {12, 20}, {45, 84}},
       {meeting::symbol_on_pair, meeting::one_to_one},
       2},
      {"a symbol over lost ink between two nodes stands alone",
       {wide(0, 39), wide(40, 44, true), wide(45, 84)},
       {{0, 39}, {45, 84}},
       {meeting::one_to_one, meeting::symbol_alone, meeting::one_to_one}},
      {"no symbols: every node alone",
       {},
       {{0, 39}, {45, 84}},
       {meeting::node_alone, meeting::node_alone}},
      {"no nodes: every symbol alone", {wide(0, 39)}, {}, {meeting::symbol_alone}},
  };
  for (const kinds_case &c : cases) {
    const std::vector<tool::meeting_group> groups = tool::align_symbols(c.symbols, c.nodes, 40);
    std::vector<meeting> kinds;
    std::size_t symbols = 0, nodes = 0;
    for (const tool::meeting_group &g : groups) {
      kinds.push_back(g.kind);
      // Every symbol and node once, in order.
      if (g.kind != meeting::node_alone) {
        EXPECT_EQ(g.symbol, symbols) << c.what;
      }
      if (g.kind != meeting::symbol_alone) {
        EXPECT_EQ(g.node, nodes) << c.what;
      }
      symbols += g.kind == meeting::pair_on_node ? 2 : g.kind == meeting::node_alone ? 0 : 1;
      nodes += g.kind == meeting::symbol_alone ? 0 : g.nodes;
      if (g.kind == meeting::symbol_on_pair) {
        EXPECT_EQ(g.nodes, c.joined) << c.what;
      }
    }
    EXPECT_EQ(kinds, c.expected) << c.what;
    EXPECT_EQ(symbols, c.symbols.size()) << c.what;
    EXPECT_EQ(nodes, c.nodes.size()) << c.what;
  }
}

TEST(ToolMapping, OfTwoSymbolsOneTooManyTheLessSureStandsAlone) {
  // Two symbols start on one node of a cell: one of them goes.
  const std::vector<tool::span> node = {{0, 39}};
  for (const float first : {40.0f, 95.0f}) {
    const std::vector<tool::symbol_span> symbols = {{{0, 19}, false, false, first},
                                                    {{20, 44}, false, false, 70}};
    const auto groups = tool::align_symbols(symbols, node, 40);
    ASSERT_EQ(groups.size(), 2u);
    const std::size_t alone =
        groups[0].kind == meeting::symbol_alone ? groups[0].symbol : groups[1].symbol;
    EXPECT_EQ(alone, first < 70 ? 0u : 1u) << first;
  }
}

// ---- The meetings settled on the tree ------------------------------------

// The page's text, blanks aside, as the truth has it.
const std::string small_text = "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97OCR\xE7\xAF\x84\xE4\xBE\x8B"
                               "\xE7\xAC\xAC\xE4\xBA\x8C\xE8\xA1\x8C"
                               "123";

std::string without_blanks(const std::string &utf8) {
  std::string out;
  for (char c : utf8)
    if (c != ' ' && c != '\n')
      out += c;
  return out;
}

// Every node taken is given back, and the tallies end where they began.
void expect_released(const tool::page_figures &f) {
  EXPECT_EQ(f.release.after_close, expected_final_tallies(f));
}

TEST(ToolMapping, EachSymbolOnItsNodeWhenTheBoxesLag) {
  // An LSTM's box starts late and runs on to where the next symbol starts.
  const scripted_result r = run_scripted({nullptr, [](std::vector<tool::symbol> &symbols) {
                                            for (std::size_t i = 0; i < symbols.size(); ++i) {
                                              symbols[i].box.x0 += 20;
                                              if (i + 1 < symbols.size())
                                                symbols[i].box.x1 = symbols[i + 1].box.x0 + 19;
                                            }
                                          }});
  const tool::mapping_figures &m = r.figures.reading.mapping;
  EXPECT_EQ(m.lines, 2);
  EXPECT_EQ(m.one_to_one, 14);
  EXPECT_EQ(m.pairs_cut + m.joined + m.read_alone + m.made, 0);
  EXPECT_TRUE(m.dropped.empty());
  EXPECT_EQ(without_blanks(r.figures.text.utf8), small_text);
  EXPECT_EQ(r.boxes_read, 0);
  expect_released(r.figures);
}

TEST(ToolMapping, TwoSymbolsOnOneNodeCutItBetweenThem) {
  // 中 and 文 made one node, and no split step to cut it: the two symbols
  // over it cut it in the gap between the two inks (columns 144..151).
  const scripted_result r =
      run_scripted({[](tool::page_layout &l) { merge_chars(l, 0, 0); }, nullptr, true});
  const tool::mapping_figures &m = r.figures.reading.mapping;
  EXPECT_EQ(r.figures.tree.chars, 13);
  EXPECT_EQ(m.pairs_cut, 1);
  ASSERT_EQ(m.cuts.size(), 1u);
  EXPECT_EQ(m.cuts[0].line, 1);
  EXPECT_GE(m.cuts[0].at, 143);
  EXPECT_LE(m.cuts[0].at, 152);
  EXPECT_EQ(m.one_to_one, 12);
  EXPECT_EQ(without_blanks(r.figures.text.utf8), small_text);
  // Each half holds its own character's ink.
  EXPECT_EQ(r.figures.before_filters.right, 14);
  expect_released(r.figures);
}

TEST(ToolMapping, OneSymbolOverTwoNodesJoinsThem) {
  // The two strokes of 二 (line 2, character 2) made two nodes.
  const scripted_result r = run_scripted({[](tool::page_layout &l) {
    tool::text_line &line = l.lines[1];
    ASSERT_EQ(line.char_components[1].size(), 2u);
    const tool::rect top = line.char_components[1][0], bottom = line.char_components[1][1];
    line.chars[1] = top;
    line.char_components[1] = {top};
    line.chars.insert(line.chars.begin() + 2, bottom);
    line.char_components.insert(line.char_components.begin() + 2, {bottom});
  }});
  const tool::mapping_figures &m = r.figures.reading.mapping;
  EXPECT_EQ(r.figures.tree.chars, 15);
  EXPECT_EQ(m.joined, 1);
  EXPECT_EQ(m.nodes_freed, 1);
  EXPECT_EQ(m.one_to_one, 13);
  EXPECT_EQ(without_blanks(r.figures.text.utf8), small_text);
  EXPECT_EQ(r.figures.release.nodes, r.figures.taken.total() - 1);
  expect_released(r.figures);
}

TEST(ToolMapping, ANodeNoSymbolCoversIsReadAloneAndKeptWhenSure) {
  // The reader misses the 2 of line 2.
  auto skip_two = [](std::vector<tool::symbol> &symbols) {
    std::erase_if(symbols, [](const tool::symbol &s) { return s.alternatives[0].code == '2'; });
  };
  for (const float sure : {95.0f, 40.0f}) {
    const scripted_result r = run_scripted({nullptr, skip_two, false, sure});
    const tool::mapping_figures &m = r.figures.reading.mapping;
    EXPECT_EQ(m.read_alone, 1);
    EXPECT_EQ(r.boxes_read, 1);
    EXPECT_EQ(m.alone_kept, sure > 80 ? 1 : 0);
    const std::string expected =
        sure > 80 ? small_text : small_text.substr(0, small_text.size() - 2) + "3";
    EXPECT_EQ(without_blanks(r.figures.text.utf8), expected) << sure;
    EXPECT_EQ(r.figures.recognition.empty, sure > 80 ? 0 : 1);
    expect_released(r.figures);
  }
}

TEST(ToolMapping, ASymbolOverLostInkMakesANodeAndOneOverNothingIsLeftOut) {
  // The segmentation loses the 1 of line 2 (its component is in no
  // character), and the reader sees a mark on blank paper after 例.
  const scripted_result r =
      run_scripted({[](tool::page_layout &l) {
                      tool::text_line &line = l.lines[1];
                      line.chars.erase(line.chars.begin() + 3);
                      line.char_components.erase(line.char_components.begin() + 3);
                    },
                    [](std::vector<tool::symbol> &symbols) {
                      if (symbols.size() == 8) // line 1
                        symbols.push_back({"x", {500, 110, 520, 140}, 60, {{"x", 60}}});
                    }});
  const tool::mapping_figures &m = r.figures.reading.mapping;
  EXPECT_EQ(r.figures.tree.chars, 13);
  EXPECT_EQ(m.made, 1);
  ASSERT_EQ(m.made_nodes.size(), 1u);
  EXPECT_EQ(m.made_nodes[0].line, 2);
  EXPECT_EQ(m.made_nodes[0].box.x0, 280);
  ASSERT_EQ(m.dropped.size(), 1u);
  EXPECT_EQ(m.dropped[0].line, 1);
  EXPECT_EQ(m.dropped[0].text, "x");
  EXPECT_EQ(without_blanks(r.figures.text.utf8), small_text);
  expect_released(r.figures);
}

} // namespace
} // namespace ocrutil::test
