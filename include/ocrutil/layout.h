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

/* ---- Sub-block statistics -------------------------------------------------
 * Typical sizes of the characters already placed in a sub-block's lines,
 * measured on their layout_box (width x1 - x0 + 1, height y1 - y0 + 1).
 * A sub-block whose direction is OCR_DIRECTION_HORIZONTAL holds
 * horizontal lines: the characters stand side by side, so the pitch and
 * the gaps are measured along x and the line's extent across it is a
 * height.  Any other value counts as vertical (lines run down the page:
 * pitch and gaps along y, the extent across a width).  Each measure is
 * the peak of a 200-bin histogram of weighted votes (extents of 200 bins
 * or more do not count); sizes and the pitch are counted in bins of
 * char_size / 64 + 1 pixels (1 for a char_size below 64), gaps in single
 * pixels.  A confidence is 1 when the votes gather sharply around the
 * peak, 0 when fairly, -1 otherwise.
 *
 * The tree is only read.  The record is written, never read before, and
 * only in the fields each function names; size_valid and gap_valid are
 * set, never cleared.  The histograms are scratch memory of the system,
 * not counted by OCR_malloc's tally: when one cannot be had the record is
 * left as it was (the kanji functions give 0).  A null sub-block or record
 * is ignored the same way. */

/* Runs get_average_chinese_size_of_subblock, then
 * get_average_gap_of_subblock, with the same arguments. */
OCRUTIL_API void OCRUTIL_CDECL get_parameter_of_subblock(const SUBBLOCK_NODE *subblock,
                                                         SUBBLOCK_PARAMETER *param,
                                                         int mode) OCRUTIL_NOEXCEPT;
/* Size statistics of the full-size characters: writes char_width,
 * char_height, char_pitch and their three confidences, direction (a copy
 * of the sub-block's), line_extent (the mean over the lines of the largest
 * extent across the line), and size_valid = 1.  Mode 2 skips the second
 * look at the size along the line that finds characters split in two;
 * any other mode takes it. */
OCRUTIL_API void OCRUTIL_CDECL get_average_chinese_size_of_subblock(const SUBBLOCK_NODE *subblock,
                                                                    SUBBLOCK_PARAMETER *param,
                                                                    int mode) OCRUTIL_NOEXCEPT;
/* Gap statistics: writes char_gap (the blank between full-size
 * characters), left_gap and right_gap (the blanks before and after a
 * character of char_type 2), direction and gap_valid = 1.  `mode` is not
 * read. */
OCRUTIL_API void OCRUTIL_CDECL get_average_gap_of_subblock(const SUBBLOCK_NODE *subblock,
                                                           SUBBLOCK_PARAMETER *param,
                                                           int mode) OCRUTIL_NOEXCEPT;
/* Typical width in pixels of the kanji of the sub-block: characters of
 * char_type 1 whose first candidate, reverse-patched under `code_type`
 * (the encoding number, low byte only, read as a signed byte), is an
 * ideograph.  A character whose attribute 9 is 1 weighs half.  0 for a
 * sub-block without kanji. */
OCRUTIL_API int OCRUTIL_CDECL get_kanji_width_of_subblock(const SUBBLOCK_NODE *subblock,
                                                          int code_type) OCRUTIL_NOEXCEPT;
/* The same with heights. */
OCRUTIL_API int OCRUTIL_CDECL get_kanji_height_of_subblock(const SUBBLOCK_NODE *subblock,
                                                           int code_type) OCRUTIL_NOEXCEPT;

/* ---- Merging ----------------------------------------------------------------
 * merge_subblocks turns the page list *blocks into one new block holding
 * one new sub-block with every text line of the page, in page order; the
 * lines keep their characters and are moved, not copied.  A block whose
 * attribute OCR_ATTRIBUTE_TAKE_ALL_SUBBLOCKS is 1 gives all its
 * sub-blocks, and each of their lines counts as horizontal when its
 * sub-block's direction is OCR_DIRECTION_HORIZONTAL; the other blocks give
 * only the sub-blocks of direction OCR_DIRECTION_HORIZONTAL or
 * OCR_DIRECTION_VERTICAL, and each line counts as vertical when its own
 * direction is OCR_DIRECTION_VERTICAL.  The new sub-block's direction is
 * OCR_DIRECTION_HORIZONTAL when the lines' lengths sum higher horizontally
 * than vertically, else OCR_DIRECTION_VERTICAL (a tie too); it is stored
 * as attribute OCR_ATTRIBUTE_MERGED_DIRECTION (1 horizontal, 2 vertical)
 * with OCR_ATTRIBUTE_MERGED = 1 and the OR of every sub-block's attribute
 * 0 (kept out when that OR is not a valid value) on both new nodes.  Both
 * get the first block's info and the union of the taken sub-blocks'
 * boxes; the new block keeps the first block's component lists 1 and 2.
 * Everything else of the old blocks goes back to the pools, sub-blocks
 * not taken with their lines.
 *
 * Returns 1 with the new block stored in *blocks.  Returns -1 when no new
 * sub-block can be had (the trace lines "subblock_node_open() error\n"
 * and "subblock_alloc() error\n"), and for a null `blocks` or an empty
 * list (a null head, or OCR_ALLOC_FAILED); the page is then left exactly
 * as it was. */
OCRUTIL_API int OCRUTIL_CDECL merge_subblocks(BLOCK_NODE **blocks) OCRUTIL_NOEXCEPT;

/* Widens *dst to the union of both boxes: each field of dst is replaced
 * only where src lies strictly beyond it.  Neither pointer may be null. */
OCRUTIL_API void OCRUTIL_CDECL find_rectangle_boundary(BOX *dst, const BOX *src) OCRUTIL_NOEXCEPT;

/* ---- Component geometry ----------------------------------------------------
 * A component's layout_rect is its image_rect turned by the negative of the
 * page's skew angle (radians).  get_sin_cos_parameter makes five values
 * once per angle; rotate_single_component uses them for each component. */

/* Negates *angle in place (a second call on the same variable restores it;
 * 0 becomes -0).  With a the negated angle, writes cos(a), sin(a),
 * cos(|a|), sin(|a|), each computed in double and stored as float, and
 * *det = sin_abs * sin_abs - cos_abs * cos_abs in float arithmetic on the
 * stored values.  No pointer may be null.  Returns 0. */
OCRUTIL_API int OCRUTIL_CDECL get_sin_cos_parameter(float *angle, float *cos_angle,
                                                    float *sin_angle, float *cos_abs,
                                                    float *sin_abs, float *det) OCRUTIL_NOEXCEPT;

/* Writes the component's layout_rect from its image_rect and the five
 * values of get_sin_cos_parameter: the centre turned by the angle, and
 * half sizes of the upright rectangle whose bounding box at the angle has
 * the image_rect's width and height.  The image_rect is not changed.
 * When det is 0 (|angle| = pi/4), a value is not finite, or a coordinate
 * or an intermediate sum does not fit in 32 bits, the component is left
 * unchanged.  No pointer may be null.  Returns 0. */
OCRUTIL_API int OCRUTIL_CDECL rotate_single_component(CPNT_NODE *cpnt, const float *cos_angle,
                                                      const float *sin_angle, const float *cos_abs,
                                                      const float *sin_abs,
                                                      const float *det) OCRUTIL_NOEXCEPT;

/* For each block of the list, each sub-block of its subblock_list and each
 * word of the sub-block's word_list: the word's layout_rect and image_rect
 * become the unions of its components' rectangles, the sub-block's
 * layout_box and image_box the unions of its updated words', the block's
 * the unions of its updated sub-blocks'.  A word, sub-block or block with
 * no component below it keeps its rectangles and adds nothing to its
 * parent.  The block's word_list, the sub-block's word_list2, lines and
 * characters are not visited.  block_list may be null.  Returns 1. */
OCRUTIL_API int OCRUTIL_CDECL update_geometric_information_by_component_list(BLOCK_NODE *block_list)
    OCRUTIL_NOEXCEPT;

/* Bar tests for a character of a vertical line between its neighbours. */

/* 1 when the bar's image_width is below 80% (80 * m / 100, truncated) of
 * m, the larger image_width of previous and next; else 0.  Any of the
 * three may be null and then counts as width 0, so a null bar is short
 * beside a neighbour at least 2 pixels wide. */
OCRUTIL_API int OCRUTIL_CDECL BeShortBarInVerLine(const CHAR_NODE *previous, const CHAR_NODE *bar,
                                                  const CHAR_NODE *next) OCRUTIL_NOEXCEPT;

/* Whether the bar stands apart from its neighbours along the line.  Each
 * neighbour's allowance is size / d, d from its grade (4 for 32 and above,
 * 3 for 24..31, 2 for 16..23, 1 below 16); the next one's is 2 * size / d
 * when double_next is not 0.  Writes *touch_previous and *touch_next (0 or
 * 1) always, and for each neighbour that is not null its gap
 * (*gap_previous = bar y0 - previous y1, *gap_next = next y0 - bar y1, from
 * the layout_box); a neighbour touches when its gap is at most its
 * allowance.  Returns 1 when neither touches, else 0; returns 0 and writes
 * nothing when bar is null.  previous and next may be null; the four
 * output pointers may not (when bar is not null). */
OCRUTIL_API int OCRUTIL_CDECL BeIsolatedBarInVerLine(const CHAR_NODE *previous,
                                                     const CHAR_NODE *bar, const CHAR_NODE *next,
                                                     int size, int double_next, int *touch_previous,
                                                     int *touch_next, int *gap_previous,
                                                     int *gap_next) OCRUTIL_NOEXCEPT;

/* ---- Blanks -----------------------------------------------------------------
 * Spaces and indentation become blank characters (NewBlankChar: one
 * candidate -32, char_type OCR_CHAR_TYPE_BLANK, no components) linked into
 * a line. */

/* Inserts blanks into one line, by the characters' layout_box.  size is the
 * caller's nominal character size in pixels; vertical is 0 for a
 * horizontal line and anything else for a vertical one; origin is where an
 * unindented line starts (an x for a horizontal line, a y for a vertical
 * one).
 *
 * The line's own direction matters only to the learnt Korean space width
 * below: it reads the lines whose direction is 0 or
 * OCR_DIRECTION_HORIZONTAL.
 *
 * The reference size S is the line's char_size when that exceeds 2 * size,
 * else size; wide = 3S/2 and narrow = 3S/4.  A pair of neighbouring
 * characters p, c gets blanks only when c advances more than wide past p
 * (narrow for a horizontal line under code type 3, KSC, when S is size).
 * The unit after p is 4 * narrow / 5 when p's first candidate is -32 or
 * less (single-byte, blank, tab), else 5 * wide / 8.  A horizontal pair
 * gets one blank when its gap exceeds 1.3 units, the unit halved, or under
 * code type 3 replaced by a space width learnt from the gaps of this and
 * the following horizontal lines of the list; a vertical pair gets
 * (gap - 1) / unit blanks, one for each multiple of the unit below its gap
 * (117 by 37: three).  There is no gap after a blank or before a character
 * without components.  Then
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

/* Moves the boundary between two neighbouring characters to boundary, in
 * image coordinates.  With direction OCR_DIRECTION_HORIZONTAL the text is
 * horizontal: first stands left of second and boundary is a column.  With
 * OCR_DIRECTION_VERTICAL first stands above second and boundary is a row.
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
 * OCR_DIRECTION_HORIZONTAL nor OCR_DIRECTION_VERTICAL.  When no component
 * can be had, the straddling component goes whole to first.  A piece
 * with a negative coordinate, columns past the bank's rows or a bank that
 * names no rows keeps its rectangle; a piece whose projection buffer
 * cannot be had (OCR_malloc's message) keeps its columns.  Rows past the
 * last one read the last row, with the message of mem_get_bank.  Reads
 * only image->bank of the image.  No pointer may be null.  Returns 1. */
OCRUTIL_API int OCRUTIL_CDECL UpdateBoundaryBetweenCharacters(const IMAGE_INFO *image,
                                                              CHAR_NODE *first, CHAR_NODE *second,
                                                              int boundary,
                                                              int direction) OCRUTIL_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* OCRUTIL_LAYOUT_H */
