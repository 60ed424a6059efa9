// boundary.cpp - moving the boundary between two touching characters.
//
// Every component of the two characters goes to the side of the boundary
// where its image_rect lies; one that straddles it is cut in two at the
// boundary (both pieces keep the boundary column or row), and each piece
// is shrunk to the ink it holds in the page's bit image.  Then both
// characters' boxes are recomputed from their new components.
//
// Shrinking reads the piece's rows one at a time through mem_get_bank: a
// top scan and a bottom scan that stop at the first row with ink, then a
// projection of the inked rows' bytes (OR-ed, the edge bytes masked to the
// piece's columns) whose first and last set bits give the new columns.
// Only the bytes of the piece's columns are touched, and a row's byte scan
// stops at its first inked byte.
//
// Guards: an unknown direction leaves both characters as they are; when
// no component can be had for a cut, the straddling component goes whole
// to the first character; a piece that would be read outside the bank's
// rows (a negative coordinate, columns past the row width, a bank that
// names no rows) is left as it is.  Rows past the last one read the last
// row, with mem_get_bank's message, as the bank gives them.
//
//   tighten_component                  shrink an image_rect to its ink
//   recompute_char_boxes               boxes and sizes from the components
//   UpdateBoundaryBetweenCharacters    the exported entry point

#include "layout/boundary.hpp"

#include <cstdint>

#include "frame/bits.hpp"
#include "layout/boxes.hpp"
#include "ocrutil/frame.h"
#include "ocrutil/layout.h"
#include "ocrutil/page.h"

namespace ocrutil {
namespace {

// The bytes of a piece's columns x0..x1 in a row, with the masks of its
// edge bytes.
struct column_bytes {
  int b0, b1;
  unsigned char first_mask, last_mask;

  column_bytes(int x0, int x1) noexcept
      : b0(byte_of(x0)), b1(byte_of(x1)), first_mask(first_byte_mask(x0)),
        last_mask(last_byte_mask(x1)) {}

  int count() const noexcept { return b1 - b0 + 1; }

  bool inked(const unsigned char *row) const noexcept {
    if (b0 == b1)
      return (row[b0] & first_mask & last_mask) != 0;
    if ((row[b0] & first_mask) != 0)
      return true;
    for (int b = b0 + 1; b < b1; ++b)
      if (row[b] != 0)
        return true;
    return (row[b1] & last_mask) != 0;
  }
};

// The rows of the bit image, fetched one at a time.  The first row that
// comes back proves the bank names rows, so its entry can be read
// quietly for the row width; a piece whose bytes lie past it is refused.
class image_rows {
public:
  image_rows(int bank, const column_bytes &columns) noexcept : bank_(bank), columns_(columns) {}

  // Row y, or null when it cannot be read.
  const unsigned char *row(int y) noexcept {
    const auto *r = static_cast<const unsigned char *>(mem_get_bank(bank_, y, nullptr, 1));
    if (r != nullptr && !width_checked_) {
      const BANK_INFO *info = mem_bank_info(bank_);
      within_width_ =
          info != nullptr && columns_.b0 < info->record_size && columns_.b1 < info->record_size;
      width_checked_ = true;
    }
    return within_width_ ? r : nullptr;
  }

private:
  int bank_;
  const column_bytes &columns_;
  bool width_checked_ = false;
  bool within_width_ = false;
};

// The first inked row from y0 to y1 (y1 + 1 when there is none) and the
// last from y1 down to it (y1 when there is none); false when a row cannot
// be read.
bool inked_rows(image_rows &rows, const column_bytes &columns, int y0, int y1, int &top,
                int &bottom) noexcept {
  top = y1 + 1;
  for (int y = y0; y <= y1; ++y) {
    const unsigned char *r = rows.row(y);
    if (r == nullptr)
      return false;
    if (columns.inked(r)) {
      top = y;
      break;
    }
  }
  bottom = y1;
  for (int y = y1; y >= top; --y) {
    const unsigned char *r = rows.row(y);
    if (r == nullptr)
      return false;
    if (columns.inked(r)) {
      bottom = y;
      break;
    }
  }
  return true;
}

// The new columns from the projection of rows top..bottom: after the
// first and before the last inked pixel.  An inkless projection gives
// x0 = 8 * b1 + 8 and x1 = 8 * b0 - 1.  False when the projection buffer
// or a row cannot be had.
bool inked_columns(image_rows &rows, const column_bytes &columns, int top, int bottom, int &x0,
                   int &x1) noexcept {
  const int n = columns.count();
  auto *projection = static_cast<unsigned char *>(OCR_malloc(n));
  if (projection == nullptr)
    return false;
  for (int y = top; y <= bottom; ++y) {
    const unsigned char *r = rows.row(y);
    if (r == nullptr) {
      OCR_free(projection);
      return false;
    }
    for (int i = 0; i < n; ++i)
      projection[i] |= r[columns.b0 + i];
  }
  projection[0] &= columns.first_mask;
  projection[n - 1] &= columns.last_mask;

  int first = 0;
  while (first < n && projection[first] == 0)
    ++first;
  int last = n - 1;
  while (last >= 0 && projection[last] == 0)
    --last;
  x0 = pixels_per_byte * (columns.b0 + first) + (first < n ? leading_white(projection[first]) : 0);
  x1 = pixels_per_byte * columns.b1 + pixel_in_byte - pixels_per_byte * (n - 1 - last) -
       (last >= 0 ? trailing_white(projection[last]) : 0);
  OCR_free(projection);
  return true;
}

// The two ends of a rectangle along the axis the boundary cuts.
struct cut_axis {
  std::int32_t SPAN_RECT::*low;
  std::int32_t SPAN_RECT::*high;
};

void put_first(CHAR_NODE &ch, CPNT_NODE &c) noexcept {
  c.next = ch.cpnt_list;
  ch.cpnt_list = &c;
}

// Hands c to the side of p where it lies, cutting it when it straddles p.
void hand_over(CPNT_NODE &c, CHAR_NODE &first, CHAR_NODE &second, int p, cut_axis axis,
               const IMAGE_INFO &image) noexcept {
  if (c.image_rect.*axis.high <= p) {
    put_first(first, c);
    return;
  }
  if (c.image_rect.*axis.low >= p) {
    put_first(second, c);
    return;
  }
  CPNT_NODE *piece = cpnt_alloc();
  if (static_cast<void *>(piece) == OCR_ALLOC_FAILED) {
    put_first(first, c); // whole and as it was
    return;
  }
  *piece = c;
  c.image_rect.*axis.high = p;
  c.layout_rect.*axis.high = p;
  piece->image_rect.*axis.low = p;
  piece->layout_rect.*axis.low = p;
  tighten_component(image.bank, c);
  tighten_component(image.bank, *piece);
  put_first(first, c);
  put_first(second, *piece);
}

// x1 - x0 + 1 without overflow for any box; the empty box gives -65533.
std::int32_t extent(std::int32_t low, std::int32_t high) noexcept {
  return static_cast<std::int32_t>(std::int64_t{high} - low + 1);
}

} // namespace

void tighten_component(int bank, CPNT_NODE &c) noexcept {
  SPAN_RECT &r = c.image_rect;
  if (r.x0 < 0 || r.x1 < 0 || r.y0 < 0 || r.y1 < 0)
    return; // no byte or row of the image to read
  const column_bytes columns(r.x0, r.x1);
  image_rows rows(bank, columns);
  int top = 0, bottom = 0;
  if (!inked_rows(rows, columns, r.y0, r.y1, top, bottom))
    return;
  r.y0 = top;
  r.y1 = bottom;
  int x0 = 0, x1 = 0;
  if (!inked_columns(rows, columns, top, bottom, x0, x1))
    return;
  r.x0 = x0;
  r.x1 = x1;
}

void recompute_char_boxes(CHAR_NODE &ch) noexcept {
  init_box(ch.image_box);
  init_box(ch.layout_box);
  for (const CPNT_NODE *c = ch.cpnt_list; c != nullptr; c = c->next) {
    widen_box(ch.image_box, box_of_rect(c->image_rect));
    widen_box(ch.layout_box, box_of_rect(c->layout_rect));
  }
  ch.image_width = extent(ch.image_box.x0, ch.image_box.x1);
  ch.image_height = extent(ch.image_box.y0, ch.image_box.y1);
}

} // namespace ocrutil

using namespace ocrutil;

extern "C" int UpdateBoundaryBetweenCharacters(const IMAGE_INFO *image, CHAR_NODE *first,
                                               CHAR_NODE *second, int boundary,
                                               int direction) noexcept {
  if (first->cpnt_list == nullptr)
    return 1;
  // Horizontal text: the characters stand side by side and the boundary
  // is a column.  Vertical text: one above the other, the boundary a row.
  cut_axis axis{};
  if (direction == OCR_DIRECTION_HORIZONTAL)
    axis = {&SPAN_RECT::x0, &SPAN_RECT::x1};
  else if (direction == OCR_DIRECTION_VERTICAL)
    axis = {&SPAN_RECT::y0, &SPAN_RECT::y1};
  else
    return 1; // no side for any component: leave both characters whole

  // First's components, then second's; each link is read before its
  // component moves.
  CPNT_NODE *const lists[] = {first->cpnt_list, second->cpnt_list};
  first->cpnt_list = nullptr;
  second->cpnt_list = nullptr;
  for (CPNT_NODE *c : lists)
    while (c != nullptr) {
      CPNT_NODE *following = c->next;
      hand_over(*c, *first, *second, boundary, axis, *image);
      c = following;
    }
  recompute_char_boxes(*first);
  recompute_char_boxes(*second);
  return 1;
}
