// Sub-block statistics: the vote weight, the full-size test, the peak
// search, the refinement along the line, the record each measure fills,
// the kanji sizes, and what happens when a histogram cannot be had.
//
// The sub-blocks here are plain records on the test's stack and heap: the
// statistics only read the tree, so no pool is involved.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

#include "layout/statistics.hpp"
#include "ocrutil/codes.h"
#include "ocrutil/frame.h"
#include "ocrutil/layout.h"
#include "ocrutil/page.h"
#include "platform/os.hpp"
#include "support/tallies.hpp"

namespace ocrutil::test {
namespace {

constexpr int h_dir = OCR_DIRECTION_HORIZONTAL;
constexpr int v_dir = OCR_DIRECTION_VERTICAL;

// A double-byte class that every encoding's reverse patching leaves as it
// is and that lies above every lowest kanji class (checked below).
constexpr int kanji_class = 5000;

// One character: its layout box and what the statistics read of it.
struct glyph {
  BOX box{};
  int type = 1;
  int code = kanji_class;
  signed char grade = 0;
  int image_width = 0;
  int image_height = 0;
  bool half_vote = false; // attribute 9
};

// A sub-block whose lines and characters live as long as the builder.
class subblock_builder {
public:
  subblock_builder(int char_size, int direction) {
    sb_.char_size = char_size;
    sb_.direction = direction;
  }
  subblock_builder(const subblock_builder &) = delete;
  subblock_builder &operator=(const subblock_builder &) = delete;

  subblock_builder &line(const std::vector<glyph> &glyphs) {
    LINE_NODE &l = lines_.emplace_back();
    *(last_line_ == nullptr ? &sb_.line_list : &last_line_->next) = &l;
    last_line_ = &l;
    CHAR_NODE **tail = &l.char_list;
    for (const glyph &g : glyphs) {
      CHAR_NODE &c = chars_.emplace_back();
      c.layout_box = g.box;
      c.char_type = g.type;
      c.cand_count = 1;
      c.cand_code[0] = g.code;
      c.grade = g.grade;
      c.image_width = g.image_width;
      c.image_height = g.image_height;
      EXPECT_EQ(set_attribute(9, c.attr, g.half_vote ? 1 : 0), g.half_vote ? 1 : 0);
      *tail = &c;
      tail = &c.next;
    }
    return *this;
  }
  const SUBBLOCK_NODE *get() const { return &sb_; }

private:
  SUBBLOCK_NODE sb_{};
  std::deque<LINE_NODE> lines_;
  std::deque<CHAR_NODE> chars_;
  LINE_NODE *last_line_ = nullptr;
};

// `count` glyphs of w x h pixels, the first at x = first, one every `step`
// pixels along x (along y with `vertical`), otherwise like `proto`.
std::vector<glyph> row(int count, int w, int h, int step, glyph proto = {}, int first = 0,
                       bool vertical = false) {
  std::vector<glyph> out;
  for (int i = 0; i < count; ++i) {
    const int at = first + i * step;
    proto.box = vertical ? BOX{0, at, w - 1, at + h - 1} : BOX{at, 0, at + w - 1, h - 1};
    out.push_back(proto);
  }
  return out;
}

glyph at(int x0, int y0, int w, int h, glyph proto = {}) {
  proto.box = BOX{x0, y0, x0 + w - 1, y0 + h - 1};
  return proto;
}

glyph fresh() { return glyph{.type = -1, .code = 0}; }

using fields = std::array<std::int32_t, 13>;
static_assert(sizeof(SUBBLOCK_PARAMETER) == sizeof(fields));

fields fields_of(const SUBBLOCK_PARAMETER &p) {
  fields out;
  std::memcpy(out.data(), &p, sizeof p);
  return out;
}

constexpr std::int32_t sentinel = 24301; // no measure here comes out as this

SUBBLOCK_PARAMETER sentinel_record() {
  SUBBLOCK_PARAMETER p;
  fields f;
  f.fill(sentinel);
  std::memcpy(&p, f.data(), sizeof p);
  return p;
}

class Statistics : public ::testing::Test {
protected:
  void TearDown() override { os::testing::fail_allocation(0); }
};

TEST_F(Statistics, TheTestKanjiClassIsAKanjiUnderEveryCodeType) {
  for (int type : {0, 1, 2, 3, -1})
    EXPECT_EQ(IndexReversePatch(type, kanji_class), kanji_class) << type;
}

TEST_F(Statistics, SizeWeightTakesTheFirstTestThatHolds) {
  struct Case {
    int value, reference, weight;
  };
  const Case cases[] = {
      // Reference 40: thresholds 20, 37, 43, 60, 80.
      {19, 40, 1},
      {20, 40, 2},
      {36, 40, 2},
      {37, 40, 3},
      {42, 40, 3},
      {43, 40, 4},
      {59, 40, 4},
      {60, 40, 2},
      {79, 40, 2},
      {80, 40, 1},
      // Reference 41: 41/2 = 20 and 3*41/2 = 61 truncate.
      {19, 41, 1},
      {20, 41, 2},
      {60, 41, 4},
      {61, 41, 2},
      // Reference 0: only "within 3" (v < 3) and beyond.
      {0, 0, 3},
      {2, 0, 3},
      {3, 0, 1},
  };
  for (const Case &c : cases)
    EXPECT_EQ(size_weight(c.value, c.reference), c.weight) << c.value << " vs " << c.reference;
}

TEST_F(Statistics, FullSizeTestInItsFourSteps) {
  struct Case {
    const char *what;
    glyph g;
    int reference;
    bool regular;
  };
  const glyph none{.type = -1};
  const glyph two{.type = 2};
  const Case cases[] = {
      {"type 1, tiny", at(0, 0, 2, 2), 40, true},
      {"type 11, tiny", at(0, 0, 2, 2, {.type = 11}), 40, true},
      {"square just below the reference", at(0, 0, 39, 39, two), 40, false},
      {"square at the reference", at(0, 0, 40, 40, two), 40, true},
      {"unscaled reference: 100 < 128", at(0, 0, 100, 100, none), 128, false},
      // Aspect 100 * h / w strictly between 66 and 150.
      {"aspect 67", at(0, 0, 40, 27, none), 40, true},
      {"aspect 65", at(0, 0, 40, 26, none), 40, false},
      {"aspect 147", at(0, 0, 40, 59, none), 40, true},
      {"aspect 150", at(0, 0, 40, 60, none), 40, false},
      {"aspect 66", at(0, 0, 50, 33, none), 40, false},
      // x1 < x0: the width is 0 or less and the aspect 0.
      {"inverted box", glyph{.box = {10, 0, 9, 49}, .type = -1}, 40, false},
  };
  for (const Case &c : cases) {
    CHAR_NODE ch{};
    ch.char_type = c.g.type;
    ch.layout_box = c.g.box;
    EXPECT_EQ(is_regular_char(&ch, c.reference), c.regular) << c.what;
  }
  EXPECT_FALSE(is_regular_char(nullptr, 40));
}

TEST_F(Statistics, PeakSearchOnSmallHistograms) {
  struct Case {
    const char *what;
    std::vector<std::pair<int, int>> bins; // bin, count
    int peak, confidence;
  };
  const Case cases[] = {
      // One spike of v smooths to v 2v 2v 2v v around it: the peak is the
      // bin before it and the window holds 7v of 8v, a share of 87.
      {"spike at 40", {{40, 30}}, 39, 1},
      // At bin 0 the spike gives S0 = S1 = 2v, S2 = v (T = 5v); the window
      // counts S0 three times: 9v of 5v.
      {"spike at 0", {{0, 10}}, 0, 1},
      // Bin -2 reads bin 2: S0 = S1 = S2 = S3 = 2v, so the peak is 0, not 1.
      {"spike at 2, mirrored", {{2, 10}}, 0, 1},
      {"spike at 199", {{199, 10}}, 198, 1},
      // Bin 200 reads bin 198: S199 = 4v beats S198 = 3v.
      {"spike at 198, mirrored", {{198, 10}}, 199, 1},
      // Equal spikes: the lower wins; 7v of 16v is 43 percent.
      {"two equal spikes", {{30, 10}, {70, 10}}, 29, -1},
      {"all zero", {}, 0, -1},
      // S0 = S1 = 20 ties with S99..S101 = 20; the clamped window
      // 3 * 20 + 20 + 10 = 90 of 130 is 69 percent.
      {"window clamped at bin 0", {{0, 10}, {100, 10}}, 0, 0},
      // Spikes a and b far apart: the share is 700a / 8(a + b).
      {"share exactly 75", {{50, 6}, {150, 1}}, 49, 0},
      {"share 76", {{50, 7}, {150, 1}}, 49, 1},
      {"share exactly 50", {{50, 4}, {150, 3}}, 49, -1},
      {"share 54", {{50, 5}, {150, 3}}, 49, 0},
  };
  for (const Case &c : cases) {
    std::array<std::int32_t, histogram_bins> h{};
    for (auto [bin, count] : c.bins)
      h[static_cast<std::size_t>(bin)] = count;
    const histogram_peak p = find_histogram_peak(h);
    EXPECT_EQ(p.peak, c.peak) << c.what;
    EXPECT_EQ(p.confidence, c.confidence) << c.what;
  }
}

TEST_F(Statistics, ScaleDivisor) {
  EXPECT_EQ(scale_divisor(100), 2);
  EXPECT_EQ(scale_divisor(63), 1);
  EXPECT_EQ(scale_divisor(64), 2);
  EXPECT_EQ(scale_divisor(128), 3);
  EXPECT_EQ(scale_divisor(-500), 1);
}

// ---- The record of each case ---------------------------------------------

// Pairs of 20-pixel halves of 40-pixel ideographs, one pair every 44
// pixels (x0 = 0, 20, 44, 64, ...), each half with the image width of the
// whole: the first pass finds 20-pixel characters.
std::vector<glyph> split_halves(bool vertical) {
  std::vector<glyph> out;
  for (int i = 0; i < 10; ++i) {
    const int along = (i / 2) * 44 + (i % 2) * 20;
    glyph g{.image_width = 40, .image_height = 40};
    g.box = vertical ? BOX{0, along, 39, along + 19} : BOX{along, 0, along + 19, 39};
    out.push_back(g);
  }
  return out;
}

struct record_case {
  const char *what;
  int char_size, direction, mode;
  void (*build)(subblock_builder &);
  fields want;                   // every field of the record after get_parameter_of_subblock
  int kanji_width, kanji_height; // under code type 0
};

// Field order: width, height, pitch, their confidences, char gap, left
// gap, right gap, direction, line extent, size valid, gap valid.
const record_case record_cases[] = {
    {"empty sub-block", 40, h_dir, 0, [](subblock_builder &) {},
     {0, 0, 0, -1, -1, -1, 0, 0, 0, h_dir, 0, 1, 1}, 0, 0},

    // Widths and heights: ten votes of weight 3 (within 3 of 40) in bin 40,
    // peak 39.  Pitch: centres 44 apart, weight 4, doubled for two
    // ideographs, peak 43.  Gaps: 44 - 39 = 5, peak 4.
    {"ten 40-pixel squares, char_size 40", 40, h_dir, 0,
     [](subblock_builder &b) { b.line(row(10, 40, 40, 44)); },
     {39, 39, 43, 1, 1, 1, 4, 0, 0, h_dir, 40, 1, 1}, 39, 39},

    // s = 128/64 + 1 = 3: widths in bin 40/3 = 13, peak 12, times 3 = 36;
    // the pitch in bin 88/2/3 = 14, peak 13, 39.  Gaps count pixels.
    {"ten 40-pixel squares, char_size 128", 128, h_dir, 0,
     [](subblock_builder &b) { b.line(row(10, 40, 40, 44)); },
     {36, 36, 39, 1, 1, 1, 4, 0, 0, h_dir, 40, 1, 1}, 36, 36},

    // One character a line: five 30 wide (weight 2) and five 70 wide
    // (weight 2) tie, the lower bin wins with 43 percent.  No pitch votes:
    // pitch 0 at -1 against a width at -1 is not repaired.
    {"tie between two widths; no repair when both are -1", 40, h_dir, 0,
     [](subblock_builder &b) {
       for (int i = 0; i < 10; ++i)
         b.line({at(0, 50 * i, i % 2 == 0 ? 70 : 30, 40)});
     },
     {29, 39, 0, -1, 1, -1, 0, 0, 0, h_dir, 40, 1, 1}, 29, 39},

    // Ten squares on top of each other: nine pitch votes in bin 0; the
    // window counts S0 three times, 162 of 90.  Gaps 0 - 39 are dropped.
    {"pitch peak at bin 0", 40, h_dir, 0, [](subblock_builder &b) { b.line(row(10, 40, 40, 0)); },
     {39, 39, 0, 1, 1, 1, 0, 0, 0, h_dir, 40, 1, 1}, 39, 39},

    // First pass: width 19 (< 3 * 39 / 4), pitch 19 at -1 (centres 20 and
    // 24 apart).  Images 40 > 6 * 19 / 5, so the refinement looks at the
    // pairs with m = 29: every pair of neighbours is narrow, joined extents
    // 40, 44, 40, ... (five 40s of weight 4, four 44s of weight 2): peak
    // 39 at 62 percent.  The repair then lifts the pitch to 39.  Gaps: 1
    // (five) and 5 (four) peak at 0.
    {"split ideographs: refined, pitch repaired", 40, h_dir, 0,
     [](subblock_builder &b) { b.line(split_halves(false)); },
     {39, 39, 39, 0, 1, -1, 0, 0, 0, h_dir, 40, 1, 1}, 19, 39},
    {"split ideographs, mode 2: first pass kept", 40, h_dir, 2,
     [](subblock_builder &b) { b.line(split_halves(false)); },
     {19, 39, 19, 1, 1, -1, 0, 0, 0, h_dir, 40, 1, 1}, 19, 39},
    // The same turned: heights refined, the pitch compared with the height,
    // the line extent taken across (widths).
    {"split ideographs in a vertical sub-block", 40, v_dir, 0,
     [](subblock_builder &b) { b.line(split_halves(true)); },
     {39, 39, 39, 1, 0, -1, 0, 0, 0, v_dir, 40, 1, 1}, 39, 19},

    // Line 1: three ideographs 44 apart, two pitch votes of 4 doubled
    // (16).  Line 2: five type-11 characters, 30 by 30 (too small to be
    // full-size by shape), 50 apart: four votes of 4, not doubled (16).
    // The tie goes to 44: peak 43.  Widths and heights: 10 in bin 30
    // against 9 in bin 40.  Gaps 5 (two) and 21 (four).
    {"type 11 is full-size; its pitch vote is not doubled", 40, h_dir, 0,
     [](subblock_builder &b) {
       b.line(row(3, 40, 40, 44));
       b.line(row(5, 30, 30, 50, {.type = 11}));
     },
     {29, 29, 43, -1, -1, -1, 20, 0, 0, h_dir, 35, 1, 1}, 39, 39},

    // Two 30-wide characters graded 32 with a real candidate vote 3 * 2
    // each, one graded 33 votes 2: 14.  Four 50-wide ones vote 4 each
    // (16): graded 0, graded 31, graded -1, and graded 32 without a
    // candidate.  Were every grade from 32 up to count, bin 30 would win.
    {"only grade exactly 32 with a candidate votes three times", 40, h_dir, 0,
     [](subblock_builder &b) {
       b.line({at(0, 0, 30, 40, {.grade = 32})});
       b.line({at(0, 50, 30, 40, {.grade = 32})});
       b.line({at(0, 100, 30, 40, {.grade = 33})});
       b.line({at(0, 150, 50, 40)});
       b.line({at(0, 200, 50, 40, {.grade = 31})});
       b.line({at(0, 250, 50, 40, {.grade = -1})});
       b.line({at(0, 300, 50, 40, {.code = 0, .grade = 32})});
     },
     {49, 39, 0, -1, 1, -1, 0, 0, 0, h_dir, 40, 1, 1}, 29, 39},

    // Kanji votes: three 30-wide at 2 tie with six 50-wide whose attribute
    // 9 is 1, at 1.  The size statistics do not read attribute 9: 6
    // against 24, peak 49 at 70 percent, and the pitch (0, -1) is repaired
    // to it.
    {"attribute 9 halves a kanji vote", 40, h_dir, 0,
     [](subblock_builder &b) {
       for (int i = 0; i < 3; ++i)
         b.line({at(0, 50 * i, 30, 40)});
       for (int i = 3; i < 9; ++i)
         b.line({at(0, 50 * i, 50, 40, {.half_vote = true})});
     },
     {49, 39, 49, 0, 1, -1, 0, 0, 0, h_dir, 40, 1, 1}, 29, 39},

    // Ten 20 by 40 Latin letters 22 apart: ratio 50, so each votes 2 in
    // bin 20 and 3 in bin 40 (peak 39 at 52 percent), and 3 for the pitch
    // 41 - 0 = 41.  Line 2 holds ratios 33 and 66, which do not vote.
    {"half-width characters", 40, h_dir, 0,
     [](subblock_builder &b) {
       b.line(row(10, 20, 40, 22, fresh()));
       b.line({at(0, 50, 33, 100, fresh()), at(100, 50, 66, 100, fresh())});
     },
     {39, 0, 40, 0, -1, 1, 0, 0, 0, h_dir, 70, 1, 1}, 0, 0},
    // Two half-width letters graded 32 with a real candidate: their votes
    // take no factor 3, and the vote at twice the width weighs once.  Widths:
    // 2 + 2 in bin 20 and 3 + 3 in bin 40 lose to four 60-wide ideographs
    // (2 each, 8 in bin 60).  Pitches: the letters' 41 - 0 = 41 (3) loses
    // to the ideograph pair 64 apart (2, doubled: 4).  Gap 64 - 59 = 5.
    {"half-width votes take no grade and weigh once at twice the width", 40, h_dir, 0,
     [](subblock_builder &b) {
       const glyph graded{.type = -1, .grade = 32};
       b.line({at(0, 0, 20, 40, graded), at(22, 0, 20, 40, graded)});
       b.line({at(0, 50, 60, 40), at(64, 50, 60, 40)});
       b.line({at(0, 100, 60, 40)});
       b.line({at(0, 150, 60, 40)});
     },
     {59, 39, 63, -1, 1, -1, 4, 0, 0, h_dir, 40, 1, 1}, 59, 39},
    {"half-width characters in a vertical sub-block cast no vote", 40, v_dir, 0,
     [](subblock_builder &b) { b.line(row(10, 20, 40, 22, fresh())); },
     {0, 0, 0, -1, -1, -1, 0, 0, 0, v_dir, 20, 1, 1}, 0, 0},

    // Lines out of order give negative pitches and gaps; a 250-pixel
    // character, an inverted box and a gap of 261 fall beyond the bins.
    // What is left: widths 66 in bin 40 and 20 in bin 20 (67 percent),
    // heights 36 in bin 40.  The empty pitch is repaired to the width.
    {"votes outside the bins are dropped", 40, h_dir, 0,
     [](subblock_builder &b) {
       b.line(row(10, 40, 40, -44, {}, 396));
       b.line(row(10, 20, 40, -22, fresh(), 198));
       b.line({at(0, 0, 250, 250)});
       b.line({glyph{.box = {10, 0, 0, 39}}});
       b.line({at(0, 0, 40, 40), at(300, 0, 40, 40)});
     },
     {39, 39, 39, 0, 1, -1, 0, 0, 0, h_dir, 82, 1, 1}, 39, 39},

    // s = 2 and r = 32.  First pass: widths in bin 10 (peak 9, 18),
    // heights in bin 20 (38), pitch bins 10 and 12 (peak 11, 22 at 87
    // percent).  The refinement (m = 28) sees joined pairs of 40 (weight 4)
    // and 44 (weight 2) and stores its peak 39 as it is, not times s.  The
    // pitch, sure at 1, is not repaired.
    {"the refined width is stored unscaled", 64, h_dir, 0,
     [](subblock_builder &b) { b.line(split_halves(false)); },
     {39, 38, 22, 0, 1, 1, 0, 0, 0, h_dir, 40, 1, 1}, 18, 38},

    // 27 by 40 at s = 2: in pixels the ratio is 67, in bins 13 / 20 = 65,
    // a half-width shape.  Widths: 1 in bin 13, 2 in bin 26 (peak 25, 50);
    // pitches (26 + 30) / 2 = 28, weight 2 (peak 27, 54).
    {"the half-width ratio is taken on bins", 64, h_dir, 0,
     [](subblock_builder &b) { b.line(row(10, 27, 40, 30, fresh())); },
     {50, 0, 54, 0, -1, 1, 0, 0, 0, h_dir, 40, 1, 1}, 0, 0},

    // A line without characters counts 0 in the mean: (40 + 0) / 2.
    {"an empty line counts in the line extent", 40, h_dir, 0,
     [](subblock_builder &b) { b.line(row(10, 40, 40, 44)).line({}); },
     {39, 39, 43, 1, 1, 1, 4, 0, 0, h_dir, 20, 1, 1}, 39, 39},

    {"direction 0 is vertical", 40, 0, 0,
     [](subblock_builder &b) { b.line(row(10, 40, 40, 44, {}, 0, true)); },
     {39, 39, 43, 1, 1, 1, 4, 0, 0, 0, 40, 1, 1}, 39, 39},

    // 100 by 100 is below the unscaled char_size 128 (not 128 / 3), and
    // 33 by 33 bins is no half-width shape: no votes.
    {"the full-size test takes the unscaled char_size", 128, h_dir, 0,
     [](subblock_builder &b) { b.line(row(10, 100, 100, 110, fresh())); },
     {0, 0, 0, -1, -1, -1, 0, 0, 0, h_dir, 100, 1, 1}, 0, 0},

    // Line 1: squares 46 apart, gaps 7 (peak 6 = char_gap).  Line 2: small
    // type-2 marks each followed by a square: blanks before the marks are
    // 3 (peak 2); after them 6 four times and 12 three times.  Halving
    // bins 0..6 leaves 2 against 3: peak 11.
    {"blanks around type 2", 40, h_dir, 0,
     [](subblock_builder &b) {
       b.line(row(5, 40, 40, 46));
       std::vector<glyph> marks;
       int x = 0; // each step puts the next x0 the gap beyond this x1
       for (int i = 0; i < 7; ++i) {
         marks.push_back(at(x, 0, 10, 10, {.type = 2, .code = 0}));
         x += 9 + (i < 4 ? 6 : 12);
         marks.push_back(at(x, 0, 40, 40));
         x += 39 + 3;
       }
       b.line(marks);
     },
     {39, 39, 45, 1, 1, 1, 6, 2, 11, h_dir, 40, 1, 1}, 39, 39},
};

TEST_F(Statistics, RecordOfEachCase) {
  for (const record_case &c : record_cases) {
    SCOPED_TRACE(c.what);
    subblock_builder b(c.char_size, c.direction);
    c.build(b);
    SUBBLOCK_PARAMETER p = sentinel_record();
    get_parameter_of_subblock(b.get(), &p, c.mode);
    EXPECT_EQ(fields_of(p), c.want);
    EXPECT_EQ(get_kanji_width_of_subblock(b.get(), 0), c.kanji_width);
    EXPECT_EQ(get_kanji_height_of_subblock(b.get(), 0), c.kanji_height);
  }
}

// Which fields each measure writes: the others keep the sentinel.
TEST_F(Statistics, EachMeasureWritesItsFieldsOnly) {
  subblock_builder b(40, h_dir);
  b.line(row(10, 40, 40, 44));
  const fields s = fields_of(sentinel_record());
  const fields size = {39, 39, 43, 1, 1, 1, s[6], s[7], s[8], h_dir, 40, 1, s[12]};
  const fields gap = {s[0], s[1], s[2], s[3], s[4], s[5], 4, 0, 0, h_dir, s[10], s[11], 1};

  SUBBLOCK_PARAMETER p = sentinel_record();
  get_average_chinese_size_of_subblock(b.get(), &p, 0);
  EXPECT_EQ(fields_of(p), size);
  p = sentinel_record();
  get_average_chinese_size_of_subblock(b.get(), &p, 2);
  EXPECT_EQ(fields_of(p), size);
  p = sentinel_record();
  get_average_gap_of_subblock(b.get(), &p, 0);
  EXPECT_EQ(fields_of(p), gap);

  // The flags are set, never cleared: a record already marked keeps both.
  p = sentinel_record();
  p.size_valid = 1;
  p.gap_valid = 1;
  get_average_gap_of_subblock(b.get(), &p, 0);
  EXPECT_EQ(p.size_valid, 1);
  get_average_chinese_size_of_subblock(b.get(), &p, 0);
  EXPECT_EQ(p.gap_valid, 1);
}

TEST_F(Statistics, KanjiCodeTypeIsTheLowByteAsASignedByte) {
  // Three classes: one below the first Shift-JIS kanji (281), one between
  // it and the first KSC kanji (1411), one above both.
  constexpr int below_sjis = 100, between = 1000, above = kanji_class;
  for (int type : {0, 1, 2, 3, -1}) {
    ASSERT_EQ(IndexReversePatch(type, between), between) << type;
    ASSERT_EQ(IndexReversePatch(type, below_sjis), below_sjis) << type;
  }
  // Widths 30 (four kanji of the lowest class), 70 (three), 50 (two).
  subblock_builder b(40, h_dir);
  b.line(row(4, 30, 40, 50, {.code = below_sjis}));
  b.line(row(3, 70, 40, 80, {.code = between}));
  b.line(row(2, 50, 40, 60, {.code = above}));
  struct Case {
    int code_type, width;
  };
  const Case cases[] = {
      {0, 29},     // every class counts: the four 30s win
      {2, 69},     // from 281: the three 70s beat the two 50s
      {0x102, 69}, // only the low byte counts
      {-254, 69},  // 0xFFFFFF02: low byte 2
      {3, 49},     // from 1411: the 50s alone
      {0x303, 49}, //
      {255, 29},   // the byte 255 is -1: no encoding, every class counts
      {1, 29},     // GB: from class 1
  };
  for (const Case &c : cases)
    EXPECT_EQ(get_kanji_width_of_subblock(b.get(), c.code_type), c.width) << c.code_type;
  // Heights 40 throughout; only characters of type 1 count.
  EXPECT_EQ(get_kanji_height_of_subblock(b.get(), 2), 39);
  subblock_builder marks(40, h_dir);
  marks.line(row(4, 30, 40, 50, {.type = 11}));
  EXPECT_EQ(get_kanji_width_of_subblock(marks.get(), 0), 0);
}

TEST_F(Statistics, RefinementVotesAlongTheLine) {
  // m = (20 + 40) / 2 = 30.  Pairs: (A, B) A is 45 > m and votes 45
  // (weight 2); (B, C) both 10 < m: the pair joined, 71 - 50 + 1 = 22
  // (weight 2); (C, D) D is not narrow: no vote.  D has no successor and
  // casts none.  A tie of 2 and 2: peak 21 at 43 percent.
  subblock_builder b(40, h_dir);
  b.line({at(0, 0, 45, 40, {.image_width = 45}), at(50, 0, 10, 40), at(62, 0, 10, 40),
          at(80, 0, 45, 40)});
  std::array<std::int32_t, histogram_bins> scratch{};
  scratch[7] = 99; // cleared before use
  SUBBLOCK_PARAMETER p = sentinel_record();
  p.char_width = 20;
  p.char_height = 40;
  refine_char_size(*b.get(), p, scratch);
  EXPECT_EQ(p.char_width, 21);
  EXPECT_EQ(p.width_confidence, -1);
  EXPECT_EQ(p.char_height, 40);
  EXPECT_EQ(p.height_confidence, sentinel);
}

TEST_F(Statistics, RefinementRunsOnlyPastBothThresholds) {
  struct Case {
    int width, height, widest;
    bool runs;
  };
  const Case cases[] = {
      {29, 40, 35, true},   // 29 < 3 * 40 / 4 = 30, 35 > 6 * 29 / 5 = 34
      {30, 40, 100, false}, // 30 is not below 30
      {29, 40, 34, false},  // 34 is not above 34
  };
  for (const Case &c : cases) {
    subblock_builder b(40, h_dir);
    b.line({at(0, 0, 45, 40, {.image_width = c.widest}), at(50, 0, 10, 40)});
    std::array<std::int32_t, histogram_bins> scratch{};
    SUBBLOCK_PARAMETER p = sentinel_record();
    p.char_width = c.width;
    p.char_height = c.height;
    refine_char_size(*b.get(), p, scratch);
    // When it runs, the one vote (45) gives 44.
    EXPECT_EQ(p.char_width, c.runs ? 44 : c.width) << c.width << " " << c.widest;
  }
}

// ---- Scratch memory -----------------------------------------------------------

TEST_F(Statistics, HistogramsAreScratchMemoryGivenBack) {
  subblock_builder b(40, h_dir);
  b.line(split_halves(false)); // the refinement runs too
  const int tally = allocation_count();
  const long live = os::testing::live_blocks();
  SUBBLOCK_PARAMETER p = sentinel_record();
  get_parameter_of_subblock(b.get(), &p, 0);
  EXPECT_EQ(p.char_width, 39);
  EXPECT_EQ(get_kanji_width_of_subblock(b.get(), 0), 19);
  EXPECT_EQ(get_kanji_height_of_subblock(b.get(), 0), 39);
  EXPECT_EQ(allocation_count(), tally);
  EXPECT_EQ(os::testing::live_blocks(), live);
}

TEST_F(Statistics, NoHistogramLeavesTheRecordUntouched) {
  subblock_builder b(40, h_dir);
  b.line(split_halves(false));
  const int tally = allocation_count();
  const long live = os::testing::live_blocks();
  const fields untouched = fields_of(sentinel_record());
  // Whichever histogram of the call is refused, nothing is written.
  for (long nth = 1; nth <= 3; ++nth) {
    SCOPED_TRACE(nth);
    SUBBLOCK_PARAMETER p = sentinel_record();
    os::testing::fail_allocation(nth, true);
    get_average_chinese_size_of_subblock(b.get(), &p, 0);
    EXPECT_EQ(fields_of(p), untouched);
    os::testing::fail_allocation(nth, true);
    get_average_gap_of_subblock(b.get(), &p, 0);
    EXPECT_EQ(fields_of(p), untouched);
    os::testing::fail_allocation(nth, true);
    get_parameter_of_subblock(b.get(), &p, 0);
    EXPECT_EQ(fields_of(p), untouched);
    os::testing::fail_allocation(0);
  }
  os::testing::fail_allocation(1, true);
  EXPECT_EQ(get_kanji_width_of_subblock(b.get(), 0), 0);
  EXPECT_EQ(get_kanji_height_of_subblock(b.get(), 0), 0);
  os::testing::fail_allocation(0);
  EXPECT_EQ(allocation_count(), tally);
  EXPECT_EQ(os::testing::live_blocks(), live);

  // One refusal, in the size part: the gap part still runs.
  SUBBLOCK_PARAMETER p = sentinel_record();
  os::testing::fail_allocation(1);
  get_parameter_of_subblock(b.get(), &p, 0);
  const fields s = untouched;
  EXPECT_EQ(fields_of(p),
            (fields{s[0], s[1], s[2], s[3], s[4], s[5], 0, 0, 0, h_dir, s[10], s[11], 1}));
  EXPECT_EQ(os::testing::live_blocks(), live);
}

TEST_F(Statistics, NullArgumentsAreIgnored) {
  subblock_builder b(40, h_dir);
  SUBBLOCK_PARAMETER p = sentinel_record();
  get_parameter_of_subblock(nullptr, &p, 0);
  EXPECT_EQ(fields_of(p), fields_of(sentinel_record()));
  get_parameter_of_subblock(b.get(), nullptr, 0);
  EXPECT_EQ(get_kanji_width_of_subblock(nullptr, 0), 0);
  EXPECT_EQ(get_kanji_height_of_subblock(nullptr, 0), 0);
}

} // namespace
} // namespace ocrutil::test
