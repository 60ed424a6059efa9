// Moving the boundary between two characters: the side and the order each
// component takes, the cut and its shrinking to the ink of the bit image,
// the characters' boxes, and the guards (unknown direction, no component
// for a cut, no projection buffer, rectangles the image cannot serve).

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "layout/boundary.hpp"
#include "ocrutil/frame.h"
#include "ocrutil/layout.h"
#include "page/page_fixture.hpp"
#include "support/tallies.hpp"

namespace ocrutil::test {
namespace {

constexpr int horizontal = OCR_DIRECTION_HORIZONTAL; // the boundary is a column
constexpr int vertical = OCR_DIRECTION_VERTICAL;     // the boundary is a row

// The test page: 8 bytes (64 pixels) a row, 24 rows.
constexpr int page_bytes = 8;
constexpr int page_rows = 24;

// Layout rectangles are the image rectangles moved by this much, so that
// a cut edge set to the boundary stands out.
constexpr int layout_shift = 100;

SPAN_RECT shifted(const SPAN_RECT &r) {
  return {r.x0 + layout_shift, r.x1 + layout_shift, r.y0 + layout_shift, r.y1 + layout_shift};
}

std::string text(const SPAN_RECT &r) {
  std::ostringstream out;
  out << r.x0 << "," << r.x1 << "," << r.y0 << "," << r.y1;
  return out.str();
}

std::string text(const BOX &b) {
  std::ostringstream out;
  out << b.x0 << "," << b.y0 << "," << b.x1 << "," << b.y1;
  return out.str();
}

class Boundaries : public Pages {
protected:
  void SetUp() override {
    Pages::SetUp();
    open_every_pool();
    ASSERT_EQ(TransferImageBufferToBank(pixels_.data(), "page", page_bytes, page_rows, &bank_), 1);
    image_.bank = bank_;
    image_.byte_limit = 0; // not read: a rectangle past it is still served
    capture.clear();
  }

  void ink(int x, int y) {
    pixels_[static_cast<std::size_t>(y * page_bytes + x / 8)] |=
        static_cast<unsigned char>(0x80 >> (x % 8));
  }
  void ink(const SPAN_RECT &r) {
    for (int y = r.y0; y <= r.y1; ++y)
      for (int x = r.x0; x <= r.x1; ++x)
        ink(x, y);
  }
  bool inked(int x, int y) const {
    return (pixels_[static_cast<std::size_t>(y * page_bytes + x / 8)] & (0x80 >> (x % 8))) != 0;
  }
  void wipe() { pixels_.assign(pixels_.size(), 0); }

  // A component with this image_rect, its layout_rect shifted, marked in
  // its engine bytes with its index so that a copy shows where it came
  // from.
  CPNT_NODE *component(const SPAN_RECT &r) {
    CPNT_NODE *c = cpnt_alloc();
    EXPECT_NE(static_cast<void *>(c), OCR_ALLOC_FAILED);
    c->image_rect = r;
    c->layout_rect = shifted(r);
    c->engine1[0] = static_cast<unsigned char>(originals_.size() + 1);
    originals_.push_back(c);
    return c;
  }

  CHAR_NODE *character(const std::vector<SPAN_RECT> &rects) {
    CHAR_NODE *ch = char_alloc();
    EXPECT_NE(static_cast<void *>(ch), OCR_ALLOC_FAILED);
    CPNT_NODE **tail = &ch->cpnt_list;
    for (const SPAN_RECT &r : rects) {
      *tail = component(r);
      tail = &(*tail)->next;
    }
    chars_.push_back(ch);
    return ch;
  }

  // A character's components, "k" for original k and "nk" for a new
  // copy of original k, each with its image_rect / layout_rect.
  std::string describe(const CHAR_NODE *ch) const {
    std::ostringstream out;
    const char *separator = "";
    for (const CPNT_NODE *c = ch->cpnt_list; c != nullptr; c = c->next) {
      out << separator;
      separator = "; ";
      std::string name = "?";
      for (std::size_t i = 0; i < originals_.size(); ++i)
        if (originals_[i] == c)
          name = std::to_string(i);
      if (name == "?" && c->engine1[0] != 0)
        name = "n" + std::to_string(c->engine1[0] - 1);
      out << name << " " << text(c->image_rect) << " / " << text(c->layout_rect);
    }
    return out.str();
  }

  void TearDown() override {
    for (CHAR_NODE *ch : chars_)
      char_free(ch);
    Pages::TearDown();
  }

  std::vector<unsigned char> pixels_ = std::vector<unsigned char>(page_bytes * page_rows);
  int bank_ = 0;
  IMAGE_INFO image_{};
  std::vector<CPNT_NODE *> originals_;
  std::vector<CHAR_NODE *> chars_;
};

// A character's boxes, checked against its components with a union of
// our own.
void expect_boxes_from_components(const CHAR_NODE &ch) {
  BOX image{32767, 32767, -32767, -32767};
  BOX layout = image;
  auto widen = [](BOX &b, const SPAN_RECT &r) {
    b.x0 = std::min(b.x0, r.x0);
    b.y0 = std::min(b.y0, r.y0);
    b.x1 = std::max(b.x1, r.x1);
    b.y1 = std::max(b.y1, r.y1);
  };
  for (const CPNT_NODE *c = ch.cpnt_list; c != nullptr; c = c->next) {
    widen(image, c->image_rect);
    widen(layout, c->layout_rect);
  }
  EXPECT_EQ(text(ch.image_box), text(image));
  EXPECT_EQ(text(ch.layout_box), text(layout));
  EXPECT_EQ(ch.image_width, image.x1 - image.x0 + 1);
  EXPECT_EQ(ch.image_height, image.y1 - image.y0 + 1);
}

int new_pieces(const std::string &want) {
  int n = 0;
  for (std::size_t i = 0; i < want.size(); ++i)
    n += want[i] == 'n' && (i == 0 || want[i - 1] == ' ');
  return n;
}

struct boundary_case {
  const char *what;
  std::vector<SPAN_RECT> ink; // filled rectangles, x0, x1, y0, y1
  std::vector<SPAN_RECT> first, second;
  int boundary;
  int direction;
  const char *want_first;
  const char *want_second;
};

// Rectangles are x0, x1, y0, y1; the layout rectangles are the image
// rectangles plus 100 until a cut sets an edge to the boundary.
const boundary_case boundary_cases[] = {
    // None straddles: the lists come out reversed.
    {"no cut",
     {},
     {{1, 9, 1, 9}, {12, 18, 1, 9}},
     {{30, 40, 1, 9}},
     20,
     horizontal,
     "1 12,18,1,9 / 112,118,101,109; 0 1,9,1,9 / 101,109,101,109",
     "2 30,40,1,9 / 130,140,101,109"},
    // The walk takes the first's components, then the second's, each to
    // the front of its side.
    {"both lists walked",
     {},
     {{1, 9, 0, 5}, {30, 40, 0, 5}},
     {{5, 15, 0, 5}, {50, 60, 0, 5}},
     20,
     horizontal,
     "2 5,15,0,5 / 105,115,100,105; 0 1,9,0,5 / 101,109,100,105",
     "3 50,60,0,5 / 150,160,100,105; 1 30,40,0,5 / 130,140,100,105"},
    // Columns 10..30 cut at 20: 10..20 and 20..30, each shrunk to its own
    // ink; the ink just outside the component (columns 9 and 31, row 10)
    // is not its own.
    {"cut at 20",
     {{12, 17, 6, 8}, {22, 28, 3, 9}, {9, 9, 0, 12}, {31, 31, 0, 12}, {9, 31, 10, 10}},
     {{10, 30, 0, 9}},
     {},
     20,
     horizontal,
     "0 12,17,6,8 / 110,20,100,109",
     "n0 22,28,3,9 / 20,130,100,109"},
    // Column 20 belongs to both pieces.
    {"ink across the boundary",
     {{15, 25, 2, 4}},
     {{10, 30, 0, 9}},
     {},
     20,
     horizontal,
     "0 15,20,2,4 / 110,20,100,109",
     "n0 20,25,2,4 / 20,130,100,109"},
    // Columns 9..13 lie in one byte; pixels 8 and 14 of it are inked in
    // every row and never count.
    {"one byte",
     {{8, 8, 0, 9}, {14, 14, 0, 9}, {10, 10, 4, 4}, {12, 12, 7, 7}},
     {{9, 13, 0, 9}},
     {},
     11,
     horizontal,
     "0 10,10,4,4 / 109,11,100,109",
     "n0 12,12,7,7 / 11,113,100,109"},
    // The piece 20..30 has no ink: y0 = 9 + 1, y1 = 9, x0 = 8 * 3 + 8,
    // x1 = 8 * 2 - 1; it still joins the second character.
    {"inkless piece",
     {{10, 15, 2, 3}},
     {{10, 30, 0, 9}},
     {},
     20,
     horizontal,
     "0 10,15,2,3 / 110,20,100,109",
     "n0 32,15,10,9 / 20,130,100,109"},
    {"boundary at x1",
     {},
     {{10, 20, 0, 9}},
     {},
     20,
     horizontal,
     "0 10,20,0,9 / 110,120,100,109",
     ""},
    {"boundary at x0",
     {},
     {{20, 30, 0, 9}},
     {},
     20,
     horizontal,
     "",
     "0 20,30,0,9 / 120,130,100,109"},
    {"one column at the boundary",
     {},
     {{20, 20, 0, 9}},
     {},
     20,
     horizontal,
     "0 20,20,0,9 / 120,120,100,109",
     ""},
    // A straddler on each side: two cuts.
    {"two cuts",
     {{10, 30, 0, 9}, {15, 25, 12, 20}},
     {{10, 30, 0, 9}},
     {{15, 25, 12, 20}},
     20,
     horizontal,
     "1 15,20,12,20 / 115,20,112,120; 0 10,20,0,9 / 110,20,100,109",
     "n1 20,25,12,20 / 20,125,112,120; n0 20,30,0,9 / 20,130,100,109"},
    // Rows: 10 is y1 of the third component (first side) and belongs to
    // both pieces of a vertical cut.
    {"vertical sides",
     {},
     {{0, 60, 0, 5}},
     {{0, 60, 12, 20}, {0, 60, 8, 10}},
     10,
     vertical,
     "2 0,60,8,10 / 100,160,108,110; 0 0,60,0,5 / 100,160,100,105",
     "1 0,60,12,20 / 100,160,112,120"},
    {"vertical cut",
     {{12, 14, 3, 6}, {15, 18, 10, 15}},
     {{10, 20, 0, 19}},
     {},
     10,
     vertical,
     "0 12,18,3,10 / 110,120,100,10",
     "n0 15,18,10,15 / 110,120,10,119"},
};

TEST_F(Boundaries, EdgeCases) {
  for (const boundary_case &c : boundary_cases) {
    SCOPED_TRACE(c.what);
    wipe();
    for (const SPAN_RECT &r : c.ink)
      ink(r);
    originals_.clear();
    CHAR_NODE *first = character(c.first);
    CHAR_NODE *second = character(c.second);
    const int free_before = free_count(node_kind::cpnt);
    const int allocations_before = allocation_count();
    EXPECT_EQ(UpdateBoundaryBetweenCharacters(&image_, first, second, c.boundary, c.direction), 1);
    EXPECT_EQ(describe(first), c.want_first);
    EXPECT_EQ(describe(second), c.want_second);
    expect_boxes_from_components(*first);
    expect_boxes_from_components(*second);
    // One new component per cut; every projection buffer went back.
    EXPECT_EQ(free_before - free_count(node_kind::cpnt),
              new_pieces(c.want_first) + new_pieces(c.want_second));
    EXPECT_EQ(allocation_count(), allocations_before);
  }
  EXPECT_TRUE(capture.messages.empty());
  EXPECT_TRUE(capture.traces.empty());
}

using bytes = std::vector<unsigned char>;

template <typename Node> bytes bytes_of(const Node *node) {
  bytes out(sizeof(Node));
  std::memcpy(out.data(), node, sizeof(Node));
  return out;
}

// Both characters and their components, byte for byte.
std::vector<bytes> nodes_as_bytes(const CHAR_NODE *first, const CHAR_NODE *second) {
  std::vector<bytes> out;
  for (const CHAR_NODE *ch : {first, second}) {
    out.push_back(bytes_of(ch));
    for (const CPNT_NODE *c = ch->cpnt_list; c != nullptr; c = c->next)
      out.push_back(bytes_of(c));
  }
  return out;
}

// Both characters stay exactly as they were, components included.
TEST_F(Boundaries, NothingChanges) {
  struct Case {
    const char *what;
    bool first_empty;
    int direction;
  };
  const Case cases[] = {
      {"first without components", true, horizontal},
      {"first without components, vertical", true, vertical},
      {"direction 0", false, 0},
      {"direction 'x'", false, 'x'},
      {"direction 'H'", false, 'H'},
  };
  ink(SPAN_RECT{0, 63, 0, 23});
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    originals_.clear();
    CHAR_NODE *first = character(c.first_empty ? std::vector<SPAN_RECT>{}
                                               : std::vector<SPAN_RECT>{{10, 30, 0, 9}});
    CHAR_NODE *second = character({{15, 25, 0, 9}, {40, 50, 0, 9}});
    for (CHAR_NODE *ch : {first, second}) {
      ch->image_box = BOX{1, 2, 3, 4};
      ch->layout_box = BOX{5, 6, 7, 8};
      ch->image_width = 77;
      ch->image_height = 88;
    }
    const std::vector<bytes> before = nodes_as_bytes(first, second);
    const int free_before = free_count(node_kind::cpnt);
    EXPECT_EQ(UpdateBoundaryBetweenCharacters(&image_, first, second, 20, c.direction), 1);
    EXPECT_EQ(nodes_as_bytes(first, second), before);
    EXPECT_EQ(free_count(node_kind::cpnt), free_before);
  }
  EXPECT_TRUE(capture.messages.empty());
}

// Random ink and rectangles at every start and end pixel of a byte, with
// ink all round just outside the rectangle: the result is the per-pixel
// bounding box of the ink inside, or the empty rectangle of the bytes.
TEST_F(Boundaries, TightenFindsTheInk) {
  std::mt19937 random(20261224);
  auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  const int allocations_before = allocation_count();
  for (int m0 = 0; m0 < 8; ++m0)
    for (int m1 = 0; m1 < 8; ++m1)
      for (int trial = 0; trial < 6; ++trial) {
        const int b0 = pick(0, 5);
        int b1 = pick(b0, 6);
        if (b1 == b0 && m1 < m0)
          ++b1;
        const int y0 = pick(1, 10);
        const SPAN_RECT rect{8 * b0 + m0, 8 * b1 + m1, y0, pick(y0, 20)};
        SCOPED_TRACE(text(rect) + " trial " + std::to_string(trial));
        wipe();
        // The frame just outside.
        for (int y = 0; y < page_rows; ++y) {
          if (rect.x0 > 0)
            ink(rect.x0 - 1, y);
          ink(rect.x1 + 1, y);
        }
        for (int x = 0; x < page_bytes * 8; ++x) {
          ink(x, rect.y0 - 1);
          ink(x, rect.y1 + 1);
        }
        // Trial 0 leaves the inside white; the others put in a few pixels,
        // the last ones many.
        const int dots = trial == 0 ? 0 : trial < 4 ? trial : 40;
        for (int i = 0; i < dots; ++i)
          ink(pick(rect.x0, rect.x1), pick(rect.y0, rect.y1));
        SPAN_RECT want{32767, -32767, 32767, -32767};
        for (int y = rect.y0; y <= rect.y1; ++y)
          for (int x = rect.x0; x <= rect.x1; ++x)
            if (inked(x, y)) {
              want.x0 = std::min(want.x0, x);
              want.x1 = std::max(want.x1, x);
              want.y0 = std::min(want.y0, y);
              want.y1 = std::max(want.y1, y);
            }
        if (want.x0 > want.x1) // no ink
          want = {8 * (rect.x1 / 8) + 8, 8 * (rect.x0 / 8) - 1, rect.y1 + 1, rect.y1};
        CPNT_NODE c{};
        c.image_rect = rect;
        c.layout_rect = shifted(rect);
        tighten_component(bank_, c);
        EXPECT_EQ(text(c.image_rect), text(want));
        EXPECT_EQ(text(c.layout_rect), text(shifted(rect)));
      }
  EXPECT_EQ(allocation_count(), allocations_before);
  EXPECT_TRUE(capture.messages.empty());
}

// No component for a cut: the straddler goes whole, untightened, to the
// first character; the others go their ways.
TEST_F(Boundaries, NoComponentForACut) {
  ink(SPAN_RECT{12, 14, 2, 3});
  CHAR_NODE *first = character({{10, 30, 0, 9}, {1, 5, 0, 9}});
  CHAR_NODE *second = character({{40, 50, 0, 9}});
  while (free_count(node_kind::cpnt) > 0)
    ASSERT_NE(cpnt_node_alloc(), nullptr);
  os::testing::fail_allocation(1, true); // and no new bank for the pool
  capture.clear();
  EXPECT_EQ(UpdateBoundaryBetweenCharacters(&image_, first, second, 20, horizontal), 1);
  os::testing::fail_allocation(0);
  EXPECT_EQ(describe(first), "1 1,5,0,9 / 101,105,100,109; 0 10,30,0,9 / 110,130,100,109");
  EXPECT_EQ(describe(second), "2 40,50,0,9 / 140,150,100,109");
  expect_boxes_from_components(*first);
  expect_boxes_from_components(*second);
  bool reported = false;
  for (const std::string &t : capture.traces)
    reported = reported || t == "cpnt_node_alloc err\n";
  EXPECT_TRUE(reported);
}

// No projection buffer: the rows are shrunk already, the columns stay;
// OCR_malloc's message shows and its count stays up.
TEST_F(Boundaries, NoProjectionBuffer) {
  ink(SPAN_RECT{12, 17, 6, 8});
  ink(SPAN_RECT{22, 28, 3, 9});
  CPNT_NODE c{};
  c.image_rect = {10, 30, 0, 12}; // bytes 1..3
  const int allocations_before = allocation_count();
  os::testing::fail_allocation(1);
  tighten_component(bank_, c);
  os::testing::fail_allocation(0);
  EXPECT_EQ(text(c.image_rect), "10,30,3,9");
  EXPECT_EQ(capture.texts(), std::vector<std::string>{"OCR_malloc Fail (size=3)"});
  EXPECT_EQ(allocation_count(), allocations_before + 1);

  // In a cut, the first piece's buffer fails and the second's does not.
  capture.clear();
  CHAR_NODE *first = character({{10, 30, 0, 12}});
  CHAR_NODE *second = character({});
  os::testing::fail_allocation(1);
  EXPECT_EQ(UpdateBoundaryBetweenCharacters(&image_, first, second, 20, horizontal), 1);
  os::testing::fail_allocation(0);
  EXPECT_EQ(describe(first), "0 10,20,6,8 / 110,20,100,112");
  EXPECT_EQ(describe(second), "n0 22,28,3,9 / 20,130,100,112");
  EXPECT_EQ(capture.texts(), std::vector<std::string>{"OCR_malloc Fail (size=2)"});
  EXPECT_EQ(allocation_count(), allocations_before + 2);
}

// Rectangles the image cannot serve are left as they are, with nothing
// read: a bank that names no rows, a negative coordinate, columns past the
// row width.
TEST_F(Boundaries, RectanglesOutsideTheImageStay) {
  ink(SPAN_RECT{0, 63, 0, 23});
  struct Case {
    const char *what;
    int bank;
    SPAN_RECT rect;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"no such bank", 70, {10, 30, 0, 9}, {"Not allocated handle. (hd=70)"}},
      {"bank 0", 0, {10, 30, 0, 9}, {"Not allocated handle. (hd=0)"}},
      {"negative x0", bank_, {-3, 30, 0, 9}, {}},
      {"negative x1", bank_, {10, -1, 0, 9}, {}},
      {"negative y0", bank_, {10, 30, -1, 9}, {}},
      {"negative y1", bank_, {10, 30, 0, -2}, {}},
      {"columns past the row", bank_, {60, 64, 0, 9}, {}},
      {"columns far past the row", bank_, {100, 120, 0, 9}, {}},
  };
  const int allocations_before = allocation_count();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    capture.clear();
    CPNT_NODE cpnt{};
    cpnt.image_rect = c.rect;
    tighten_component(c.bank, cpnt);
    EXPECT_EQ(text(cpnt.image_rect), text(c.rect));
    EXPECT_EQ(capture.texts(), c.messages);
  }
  EXPECT_EQ(allocation_count(), allocations_before);
  // The last column of the row is served.
  CPNT_NODE last{};
  last.image_rect = {60, 63, 0, 9};
  wipe();
  ink(62, 4);
  tighten_component(bank_, last);
  EXPECT_EQ(text(last.image_rect), "62,62,4,4");
}

// Rows past the last one are the bank's business: each read shows its
// message and gives the last row, so the last row's ink repeats.
TEST_F(Boundaries, RowsPastTheLastOne) {
  ink(11, 21);
  ink(SPAN_RECT{10, 12, 23, 23});
  CPNT_NODE c{};
  c.image_rect = {8, 15, 20, 26};
  tighten_component(bank_, c);
  // Top scan 20, 21 (ink); bottom scan 26 (the last row: ink); projection
  // 21 .. 26.  One row a call: the offset is the row plus 1.
  EXPECT_EQ(text(c.image_rect), "10,12,21,26");
  EXPECT_EQ(capture.texts(), (std::vector<std::string>{"Access out of memory range. (offset=27)",
                                                       "Access out of memory range. (offset=25)",
                                                       "Access out of memory range. (offset=26)",
                                                       "Access out of memory range. (offset=27)"}));
}

TEST_F(Boundaries, RecomputeCharBoxes) {
  CHAR_NODE ch{};
  CPNT_NODE a{}, b{};
  a.image_rect = {1, 2, 3, 4}; // x0 1, x1 2, y0 3, y1 4
  a.layout_rect = {0, 9, -7, 5};
  b.image_rect = {10, 20, -5, 0};
  b.layout_rect = {11, 12, 13, 14};
  a.next = &b;
  ch.cpnt_list = &a;
  ch.image_box = BOX{-100, -100, 100, 100}; // replaced, not widened
  ch.layout_box = BOX{-100, -100, 100, 100};
  recompute_char_boxes(ch);
  EXPECT_EQ(text(ch.image_box), "1,-5,20,4");
  EXPECT_EQ(text(ch.layout_box), "0,-7,12,14");
  EXPECT_EQ(ch.image_width, 20);
  EXPECT_EQ(ch.image_height, 10);

  CHAR_NODE none{};
  none.image_box = BOX{1, 2, 3, 4};
  none.layout_box = BOX{1, 2, 3, 4};
  recompute_char_boxes(none);
  EXPECT_EQ(text(none.image_box), "32767,32767,-32767,-32767");
  EXPECT_EQ(text(none.layout_box), "32767,32767,-32767,-32767");
  EXPECT_EQ(none.image_width, -65533);
  EXPECT_EQ(none.image_height, -65533);
}

// The cut that leaves the second character without components: the first
// gets all, the second the empty boxes.
TEST_F(Boundaries, ASideLeftEmpty) {
  CHAR_NODE *first = character({{1, 9, 0, 9}});
  CHAR_NODE *second = character({{10, 19, 0, 9}});
  EXPECT_EQ(UpdateBoundaryBetweenCharacters(&image_, first, second, 30, horizontal), 1);
  EXPECT_EQ(describe(first), "1 10,19,0,9 / 110,119,100,109; 0 1,9,0,9 / 101,109,100,109");
  EXPECT_EQ(second->cpnt_list, nullptr);
  EXPECT_EQ(text(second->image_box), "32767,32767,-32767,-32767");
  EXPECT_EQ(text(second->layout_box), "32767,32767,-32767,-32767");
  EXPECT_EQ(second->image_width, -65533);
  EXPECT_EQ(second->image_height, -65533);
  EXPECT_EQ(text(first->image_box), "1,0,19,9");
  EXPECT_EQ(text(first->layout_box), "101,100,119,109");
  EXPECT_EQ(first->image_width, 19);
  EXPECT_EQ(first->image_height, 10);
}

} // namespace
} // namespace ocrutil::test
