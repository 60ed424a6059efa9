/*
 * ocrutil/layout.h - layout measurements and edits on the page tree: sub-block
 * statistics, merging a page into one sub-block, the box union, blanks for
 * spaces, boundary moves between touching characters, component geometry
 * and bar tests.
 */
#ifndef OCRUTIL_LAYOUT_H
#define OCRUTIL_LAYOUT_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Widens *dst to the union of both boxes: each field of dst is replaced
 * only where src lies strictly beyond it.  Neither pointer may be null. */
OCRUTIL_API void OCRUTIL_CDECL find_rectangle_boundary(BOX *dst, const BOX *src) OCRUTIL_NOEXCEPT;

/* ---- Blanks -----------------------------------------------------------------
 * Spaces and indentation become blank characters (NewBlankChar: one
 * candidate -32, char_type 9, no components) linked into a line. */

/* Inserts blanks into one line, by the characters' layout_box.  size is the
 * caller's nominal character size in pixels; vertical is 0 for a
 * horizontal line and anything else for a vertical one; origin is where an
 * unindented line starts (an x for a horizontal line, a y for a vertical
 * one).
 *
 * The reference size S is the line's char_size when that exceeds 2 * size,
 * else size; wide = 3S/2 and narrow = 3S/4.  A pair of neighbouring
 * characters p, c gets blanks only when c advances more than wide past p
 * (narrow for a horizontal line under code type 3, KSC, when S is size).
 * The unit after p is 4 * narrow / 5 when p's first candidate is -32 or
 * less (single-byte, blank, tab), else 5 * wide / 8.  A horizontal pair
 * gets one blank when its gap exceeds 1.3 units, the unit halved, or under
 * code type 3 replaced by a space width learnt from the gaps of this and
 * the following horizontal lines of the list; a vertical pair gets one
 * blank for each whole unit its gap exceeds a unit by.  There is no gap
 * after a blank or before a character without components.  Then
 * (start of the line - origin) / unit blanks go to the head of the line,
 * the unit 5 * wide / 8, halved for a horizontal line.  A unit of 0 gives
 * no blanks in the head and in vertical gaps.
 *
 * Reads the line's x0 or y0, char_size, char_list, next and direction and
 * the characters' layout_box, char_type, cpnt_list (empty or not), first
 * cand_code and next, and the code type (GetCodeParameter); writes only
 * the line's char_list and the characters' next links.  Nothing changes
 * when the line's char_size or size is 0 or less.  When the char pool
 * runs dry, a horizontal line gets no more blanks between its characters,
 * a vertical gap no more in that gap; the head goes on trying.  The line
 * must be valid (not null).  Returns 1. */
OCRUTIL_API int OCRUTIL_CDECL find_max_tabline_space_num(LINE_NODE *line, int size, int vertical,
                                                         int origin) OCRUTIL_NOEXCEPT;

/* ---- Boundary update --------------------------------------------------------
 * The page's bit image is the special bank image->bank: record y is row y,
 * pixel x is bit 128 >> (x % 8) of byte x / 8, a set bit is ink. */

/* Moves the boundary between two neighbouring characters to boundary (a
 * column for direction 104 'h', a row for 118 'v', image coordinates).
 * Every component of first, then of second, goes to the side where its
 * image_rect lies: ending at or before boundary to first, else starting at
 * or after it to second, each put at the front of its new list (so both
 * lists come out in reverse order).  A component that straddles the
 * boundary is cut into two (a new component from cpnt_alloc, a copy of
 * every field): first keeps the part up to boundary, second gets the part
 * from it, both containing it; the cut edge of image_rect and layout_rect
 * becomes boundary, and each piece's image_rect then shrinks to the ink it
 * holds (a piece without ink gets an empty rectangle: y0 = y1 + 1,
 * x0 = 8 * (x1 / 8) + 8, x1 = 8 * (x0 / 8) - 1 of its columns before).
 * Finally both characters' image_box, layout_box, image_width and
 * image_height are recomputed from their components (no components: the
 * empty box and widths of -65533).
 *
 * Nothing changes when first has no components or direction is neither
 * 104 nor 118.  When no component can be had, the straddling component
 * goes whole to first.  A piece with a negative coordinate, columns past
 * the bank's rows or a bank that names no rows keeps its rectangle; a
 * piece whose projection buffer cannot be had (OCR_malloc's message) keeps
 * its columns.  Rows past the last one read the last row, with the message
 * of mem_get_bank.  Reads only image->bank of the image.  No pointer may be
 * null.  Returns 1. */
OCRUTIL_API int OCRUTIL_CDECL UpdateBoundaryBetweenCharacters(const IMAGE_INFO *image,
                                                              CHAR_NODE *first, CHAR_NODE *second,
                                                              int boundary,
                                                              int direction) OCRUTIL_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* OCRUTIL_LAYOUT_H */
