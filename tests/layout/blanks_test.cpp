// Blanks for spaces and indentation: where find_max_tabline_space_num puts
// them in horizontal, vertical and Korean lines, the learnt Korean space
// width, zero units, and what happens when the char pool runs dry.

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "codes/code_setting_guard.hpp"
#include "layout/blanks.hpp"
#include "ocrutil/codes.h"
#include "ocrutil/layout.h"
#include "page/page_fixture.hpp"
#include "support/tallies.hpp"

namespace ocrutil::test {
namespace {

constexpr int horizontal = OCR_DIRECTION_HORIZONTAL;
constexpr int vertical_direction = OCR_DIRECTION_VERTICAL;

// One character of a test line, along the line's axis.
struct glyph {
  int at;            // layout x0 (y0 in a vertical line)
  int extent = 40;   // width (height in a vertical line)
  int code = 100;    // first candidate: a double-byte class
  bool inked = true; // has a component
  int char_type = 1; // double-byte character
};

glyph single_byte(int at) { return glyph{at, 40, -65}; } // the letter A
glyph no_component(int at) { return glyph{at, 40, 100, false}; }
// A blank an earlier call left: no component, the space, the blank's type.
glyph old_blank(int at) { return glyph{at, 40, -32, false, OCR_CHAR_TYPE_BLANK}; }

struct line_syntax {
  std::vector<glyph> glyphs;
  bool vertical = false;
  int char_size = 40;
  int start = 0; // x0 of a horizontal line, y0 of a vertical one
  int direction = horizontal;
};

class Blanks : public Pages {
protected:
  void SetUp() override {
    Pages::SetUp();
    open_every_pool();
    SetCodeParameter(0, 0);
  }

  // Builds the line; the characters it made are kept in `originals_`.
  LINE_NODE *make_line(const line_syntax &syntax) {
    LINE_NODE *line = line_alloc();
    EXPECT_NE(static_cast<void *>(line), OCR_ALLOC_FAILED);
    // The coordinate the other orientation would read: far off, so that
    // a mix-up shows as leading blanks.
    line->x0 = syntax.vertical ? 999 : syntax.start;
    line->y0 = syntax.vertical ? syntax.start : 999;
    line->char_size = syntax.char_size;
    line->direction = syntax.direction;
    CHAR_NODE **tail = &line->char_list;
    for (const glyph &g : syntax.glyphs) {
      CHAR_NODE *c = char_alloc();
      EXPECT_NE(static_cast<void *>(c), OCR_ALLOC_FAILED);
      const int end = g.at + g.extent - 1;
      // The cross axis spans 0..39 and never decides anything.
      c->layout_box = syntax.vertical ? BOX{0, g.at, 39, end} : BOX{g.at, 0, end, 39};
      c->cand_count = 1;
      c->cand_code[0] = g.code;
      c->char_type = g.char_type;
      if (g.inked)
        c->cpnt_list = cpnt_alloc();
      *tail = c;
      tail = &c->next;
      originals_.push_back(c);
    }
    lines_.push_back(line);
    return line;
  }

  // The line as text: the index of each original character, "_" for a
  // blank that NewBlankChar made, "?" for anything else.
  std::string describe(const LINE_NODE *line) const {
    std::ostringstream out;
    const char *separator = "";
    for (const CHAR_NODE *c = line->char_list; c != nullptr; c = c->next) {
      out << separator;
      separator = " ";
      int index = -1;
      for (std::size_t i = 0; i < originals_.size(); ++i)
        if (originals_[i] == c)
          index = static_cast<int>(i);
      if (index >= 0)
        out << index;
      else
        out << (is_new_blank(*c) ? "_" : "?");
    }
    return out.str();
  }

  static bool is_new_blank(const CHAR_NODE &c) {
    CHAR_NODE blank;
    std::memset(&blank, 0, sizeof blank);
    blank.cand_count = 1;
    blank.cand_code[0] = -32;
    blank.char_type = OCR_CHAR_TYPE_BLANK;
    blank.next = c.next;
    return std::memcmp(&blank, &c, sizeof blank) == 0;
  }

  // Leaves exactly `left` records on the char pool's free list; a pool that
  // an earlier case drained gets one more bank first.
  void leave_char_pool(int left) {
    if (free_count(node_kind::character) < left) {
      CHAR_NODE *c = char_node_alloc();
      ASSERT_NE(c, nullptr);
      char_node_free(c);
    }
    while (free_count(node_kind::character) > left)
      ASSERT_NE(char_node_alloc(), nullptr);
    ASSERT_EQ(free_count(node_kind::character), left);
  }

  void TearDown() override {
    for (LINE_NODE *line : lines_)
      line_free(line);
    Pages::TearDown();
  }

  code_setting_guard guard_;
  std::vector<CHAR_NODE *> originals_;
  std::vector<LINE_NODE *> lines_;
};

int blanks_in(const std::string &description) {
  int n = 0;
  for (char ch : description)
    n += ch == '_';
  return n;
}

struct blank_case {
  const char *what;
  int code_type;
  int size;
  int origin;
  line_syntax line;
  const char *want;
};

// Size 40 and char_size 40 unless said: S = 40, wide 60, narrow 30, the
// minimum advance 60 (30 for Korean horizontal lines), the unit 37 after a
// double-byte character and 24 after a single-byte one, halved in
// horizontal lines to 18 and 12 (blank when the gap exceeds 23.4 or
// 15.6); the leading unit 37, halved to 18.  Characters are 40 wide, so a
// character at x ends at x + 39.
const blank_case blank_cases[] = {
    // Advances 44, 44, 112; only the last exceeds 60, its gap 200 - 127 = 73
    // exceeds 23.4.  r = 0: no leading blank.
    {"four characters", 0, 40, 0, {{{0}, {44}, {88}, {200}}}, "0 1 2 _ 3"},
    // r = 0 - (-40) = 40 holds the leading unit 18 twice.
    {"four characters, origin -40", 0, 40, -40, {{{0}, {44}, {88}, {200}}}, "_ _ 0 1 2 _ 3"},
    // Advance 156 > 60, gap 200 - 83 = 117: 117 > 37, 80 > 37, 43 > 37.
    {"vertical gap of 117", 0, 40, 0, {{{0}, {44}, {200}}, true}, "0 1 _ _ _ 2"},
    // Advance 62, gap 62 - 39 = 23: over 15.6 after a single-byte
    // character, not over 23.4 after a double-byte one; 24 is.
    {"gap 23 after a single-byte character", 0, 40, 0, {{single_byte(0), {62}}}, "0 _ 1"},
    {"gap 23 after a double-byte character", 0, 40, 0, {{{0}, {62}}}, "0 1"},
    {"gap 24 after a double-byte character", 0, 40, 0, {{{0}, {63}}}, "0 _ 1"},
    // Size 22: wide 33, the unit 20 / 2 = 10, so 1.3 units are exactly 13.
    // A gap of 13 does not exceed it; 14 does.
    {"gap 13 by the unit 10", 0, 22, 0, {{{0, 22}, {34}}, false, 22}, "0 1"},
    {"gap 14 by the unit 10", 0, 22, 0, {{{0, 22}, {35}}, false, 22}, "0 _ 1"},
    {"gap 23 after a tab", 0, 40, 0, {{{0, 40, -94, true, 18}, {62}}}, "0 _ 1"},
    {"gap 23 after a space character", 0, 40, 0, {{{0, 40, -32}, {62}}}, "0 _ 1"},
    // Gap 161: by the unit 24, 161 137 113 89 65 41 exceed it (6 blanks);
    // by 37, 161 124 87 50 (4).
    {"vertical gap after a single-byte character",
     0,
     40,
     0,
     {{single_byte(0), {200}}, true},
     "0 _ _ _ _ _ _ 1"},
    {"vertical gap after a double-byte character", 0, 40, 0, {{{0}, {200}}, true}, "0 _ _ _ _ 1"},
    // No gap before a character without components; after it the gap
    // 400 - 239 = 161 counts as usual.
    {"character without components", 0, 40, 0, {{{0}, no_component(200), {400}}}, "0 1 _ 2"},
    // An old blank: no gap before it (no components) nor after it.
    {"old blank", 0, 40, 0, {{{0}, old_blank(200), {400}}}, "0 1 2"},
    // The rule after a blank goes by char_type, even with a component.
    {"blank with a component",
     0,
     40,
     0,
     {{{0}, {200, 40, -32, true, OCR_CHAR_TYPE_BLANK}, {400}}},
     "0 _ 1 2"},
    {"vertical old blank", 0, 40, 0, {{{0}, old_blank(200), {400}}, true}, "0 1 2"},
    // char_size 100 > 2 * 40: S = 100, wide 150, the minimum advance 150,
    // the unit 93 / 2 = 46 (gap 111 or 112 > 59.8); leading unit 46 fits
    // r = 100 twice.
    {"char_size 100, advance 150", 0, 40, 0, {{{0}, {150}}, false, 100}, "0 1"},
    {"char_size 100, advance 151", 0, 40, -100, {{{0}, {151}}, false, 100}, "_ _ 0 _ 1"},
    // 80 is not more than 2 * 40: S = 40 and advance 100 > 60 with gap 61.
    // 81 is: S = 81, wide 121 and advance 100 is too short.
    {"char_size 80 keeps the caller's size", 0, 40, 0, {{{0}, {100}}, false, 80}, "0 _ 1"},
    {"char_size 81 takes over", 0, 40, 0, {{{0}, {100}}, false, 81}, "0 1"},
    {"char_size 0", 0, 40, -400, {{{0}, {200}}, false, 0}, "0 1"},
    {"char_size -5", 0, 40, -400, {{{0}, {200}}, false, -5}, "0 1"},
    {"size 0", 0, 0, -400, {{{0}, {200}}}, "0 1"},
    {"size -1", 0, -1, -400, {{{0}, {200}}, true}, "0 1"},
    // An empty line gets its leading blanks: 40 / 18 = 2, vertically
    // 40 / 37 = 1.
    {"empty line", 0, 40, -40, {{}}, "_ _"},
    {"empty vertical line", 0, 40, -40, {{}, true}, "_"},
    // The indentation counts from the line's own x0 (100 / 18 = 5), not
    // from its first character.
    {"indented line", 0, 40, 0, {{{130}, {174}}, false, 40, 100}, "_ _ _ _ _ 0 1"},
    {"vertical line at y0 0", 0, 40, 0, {{{0}, {44}}, true}, "0 1"},
    // Korean: gaps 2, 12, 2, 12 give the unit 7 (blank over 9.1) and the
    // minimum advance 30; under BIG5 the same gaps never reach 23.4.
    {"Korean gaps 2 and 12", 3, 40, 0, {{{0}, {41}, {92}, {133}, {184}}}, "0 1 _ 2 3 _ 4"},
    {"the same under BIG5", 0, 40, 0, {{{0}, {41}, {92}, {133}, {184}}}, "0 1 2 3 4"},
    // One gap of 11: unit min(5, 11) = 5; advance 50 exceeds the narrow
    // minimum 30 at the caller's size.  With S = 100 the minimum is the
    // wide 150, not the narrow 75: advance 100 (one gap of 61, unit 30)
    // gets nothing.
    {"Korean narrow minimum advance", 3, 40, 0, {{{0}, {50}}}, "0 _ 1"},
    {"Korean at the line's size", 3, 40, 0, {{{0}, {100}}, false, 100}, "0 1"},
    // Gaps of 101 count in no bin: unit 0, so every gap over 0 takes one
    // blank; before a character without components the gap is 0.
    {"Korean gaps of 100 or more",
     3,
     40,
     0,
     {{{0}, {140}, {280}, no_component(420)}},
     "0 _ 1 _ 2 3"},
    // Korean leading blanks keep the unit 18.
    {"Korean indentation", 3, 40, -40, {{}}, "_ _"},
    // Vertical lines know no Korean rule: the minimum advance stays 60
    // (advance 50, gap 41 > 37 gets nothing), the unit 37.
    {"Korean vertical, advance 50", 3, 40, 0, {{{0, 10}, {50}}, true}, "0 1"},
    {"Korean vertical gap of 117", 3, 40, 0, {{{0}, {44}, {200}}, true}, "0 1 _ _ _ 2"},
    // Size 1: wide 1, every unit 0.  The vertical gap and the head get no
    // blank (and the loops end); the horizontal gap 10 > 1.3 * 0 gets one.
    {"size 1 vertical", 0, 1, -1000, {{{0, 1}, {100, 1}}, true, 1}, "0 1"},
    {"size 1 horizontal", 0, 1, -1000, {{{0, 1}, {10, 1}}, false, 1}, "0 _ 1"},
    // Size 2: wide 3, narrow 1; the vertical unit 5 * 3 / 8 = 1, so the gap
    // 10 - 1 = 9 takes 8 blanks and r = 5 five; after a single-byte
    // character the unit 4 * 1 / 5 is 0.
    {"size 2 vertical", 0, 2, -5, {{{0, 2}, {10, 2}}, true, 2}, "_ _ _ _ _ 0 _ _ _ _ _ _ _ _ 1"},
    {"size 2 vertical after a single-byte character",
     0,
     2,
     0,
     {{{0, 2, -65}, {10, 2}}, true, 2},
     "0 1"},
};

TEST_F(Blanks, EdgeCases) {
  for (const blank_case &c : blank_cases) {
    SCOPED_TRACE(c.what);
    SetCodeParameter(0, c.code_type);
    originals_.clear();
    LINE_NODE *line = make_line(c.line);
    const int free_before = free_count(node_kind::character);
    const int allocations_before = allocation_count();
    EXPECT_EQ(find_max_tabline_space_num(line, c.size, c.line.vertical ? 1 : 0, c.origin), 1);
    EXPECT_EQ(describe(line), c.want);
    // Every blank came from the pool, and nothing else did; the Korean
    // histograms take no counted memory.
    EXPECT_EQ(free_before - free_count(node_kind::character), blanks_in(c.want));
    EXPECT_EQ(allocation_count(), allocations_before);
  }
  EXPECT_TRUE(capture.traces.empty());
  EXPECT_TRUE(capture.messages.empty());
}

// Any non-zero `vertical` means vertical; the line's own direction does
// not.
TEST_F(Blanks, TheCallerChoosesTheOrientation) {
  LINE_NODE *line = make_line({{{0}, {200}}, true, 40, 0, horizontal});
  EXPECT_EQ(find_max_tabline_space_num(line, 40, -7, 0), 1);
  EXPECT_EQ(describe(line), "0 _ _ _ _ 1"); // the vertical gap 161 by 37
}

// Lines of characters 10 wide with the given gaps between neighbours.
struct gap_line {
  std::vector<int> gaps;
  int direction = horizontal;
  bool empty = false;
};

struct korean_case {
  const char *what;
  std::vector<gap_line> lines; // the unit is asked of the first
  int want;
};

// Smoothed, a gap g puts 1, 2, 1 into bins g-1, g, g+1.
const korean_case korean_cases[] = {
    // Mean (1+4+3 + 11+24+13)/8 = 7; from t = 5 the class means 2 and 12
    // give 7, and 7 again.
    {"gaps 2 and 12", {{{2, 12, 2, 12, 12, 2}}}, 7},
    // One gap of 30: mean 30; the class means 0 and 30 give t = 15 twice.
    {"one gap of 30", {{{30}}}, 15},
    // Ten gaps of 2 and one of 50: mean (10*8 + 200)/44 = 6 is below the
    // threshold 26 (class means 2 and 50).
    {"the mean below the threshold", {{{2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 50}}}, 6},
    // Gaps of 3: below 5 the mean is 3, above it 0, so the first pass
    // gives 1, lower than 5, and that value stays: min(1, 3) = 1.
    {"a threshold that falls", {{{3, 3, 3, 3}}}, 1},
    // Two gaps of 0 and one of 30: bin 0 itself stays empty, so the mean is
    // (1*2 + 29 + 2*30 + 31) / 6 = 20; the class means 1 and 30 give 15.
    {"gaps of 0", {{{0, 0, 30}}}, 15},
    {"no gaps", {{{}}}, 0},
    // Gaps of 100 and more and overlaps (negative gaps) count nowhere.
    {"gaps out of range", {{{100, 150, -3}}}, 0},
    // 99 is the last bin; smoothing leaves it 0 and counts 98 once: the
    // mean is 98 and the threshold (0 + 98) / 2 = 49.
    {"gap 99", {{{99}}}, 49},
    // The lines after the first count, vertical ones and lines without
    // characters do not; direction 0 is horizontal.
    {"later lines",
     {{{}, horizontal, true}, {{2, 12}, vertical_direction}, {{2}, 0}, {{12}, horizontal}},
     7},
    {"vertical lines only", {{{2, 12}, vertical_direction}, {{2, 12}, 'x'}}, 0},
};

TEST_F(Blanks, KoreanSpaceUnit) {
  for (const korean_case &c : korean_cases) {
    SCOPED_TRACE(c.what);
    LINE_NODE *first = nullptr;
    LINE_NODE *previous = nullptr;
    for (const gap_line &g : c.lines) {
      line_syntax syntax;
      syntax.direction = g.direction;
      if (!g.empty) {
        int at = 0;
        syntax.glyphs.push_back({at, 10});
        for (int gap : g.gaps) {
          at += 9 + gap; // the last column 9 further, then the gap
          syntax.glyphs.push_back({at, 10});
        }
      }
      LINE_NODE *line = make_line(syntax);
      if (previous == nullptr)
        first = line;
      else
        previous->next = line;
      previous = line;
    }
    EXPECT_EQ(korean_space_unit(*first), c.want);
  }
}

// Only this line and the lines after it teach the width.
TEST_F(Blanks, EarlierLinesTeachNothing) {
  LINE_NODE *earlier = make_line({{{0, 10}, {11, 10}}}); // gap 2
  LINE_NODE *line = make_line({{{0, 10}, {30, 10}}});    // gap 21
  earlier->next = line;
  // One gap of 21: class means 0 and 21 give 10; the unit min(10, 21).
  EXPECT_EQ(korean_space_unit(*line), 10);
}

struct shortage_case {
  const char *what;
  line_syntax line;
  int origin;
  int left;    // records left on the char pool
  bool sticky; // no record comes back for the rest of the call
  const char *want;
  int failures; // failed NewBlankChar calls
};

// Characters at 0, 200, 400, 600: each horizontal gap 161 takes one blank,
// each vertical gap four (161 124 87 50 by 37).
const shortage_case shortage_cases[] = {
    // The second blank fails: the inner blanks of the line stop there (no
    // try at the third gap) and the two leading ones are tried.
    {"horizontal, dry", {{{0}, {200}, {400}, {600}}}, -40, 1, true, "0 _ 1 2 3", 3},
    // The pool recovers at once, but the third gap still gets nothing;
    // the leading blanks come.
    {"horizontal, one failure", {{{0}, {200}, {400}, {600}}}, -40, 1, false, "_ _ 0 _ 1 2 3", 1},
    // The third blank of the first gap fails: that gap ends, the next
    // gap tries again (and fails once more).
    {"vertical, dry", {{{0}, {200}, {400}}, true}, 0, 2, true, "0 _ _ 1 2", 2},
    {"vertical, one failure", {{{0}, {200}, {400}}, true}, 0, 1, false, "0 _ 1 _ _ _ _ 2", 1},
    // 90 / 18 = 5 leading tries: each failure is skipped and counting
    // goes on.
    {"leading, dry", {{}}, -90, 2, true, "_ _", 3},
    {"leading, one failure", {{}}, -72, 1, false, "_ _ _", 1},
};

TEST_F(Blanks, ADryCharPool) {
  for (const shortage_case &c : shortage_cases) {
    SCOPED_TRACE(c.what);
    originals_.clear();
    LINE_NODE *line = make_line(c.line);
    leave_char_pool(c.left);
    // The pool's next bank cannot be had: once, or for good.
    os::testing::fail_allocation(1, c.sticky);
    capture.clear();
    EXPECT_EQ(find_max_tabline_space_num(line, 40, c.line.vertical ? 1 : 0, c.origin), 1);
    os::testing::fail_allocation(0);
    EXPECT_EQ(describe(line), c.want);
    // The records left went into blanks; after a single failure the pool
    // opened a fresh bank for the rest.
    const int opened = c.sticky ? 0 : kind_of(node_kind::character).per_bank;
    EXPECT_EQ(free_count(node_kind::character), c.left + opened - blanks_in(c.want));
    int failures = 0;
    for (const std::string &t : capture.traces)
      failures += t == "char_node_alloc err\n";
    EXPECT_EQ(failures, c.failures);
  }
}

} // namespace
} // namespace ocrutil::test
