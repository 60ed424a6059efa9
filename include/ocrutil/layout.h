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
 * A sub-block whose direction is 104 ('h') is horizontal; any other value
 * counts as vertical.  Each measure is the peak of a 200-bin histogram of
 * weighted votes (extents of 200 bins or more do not count); sizes and the
 * pitch are counted in bins of char_size / 64 + 1 pixels (1 for a
 * char_size below 64), gaps in single pixels.  A confidence is 1 when the
 * votes gather sharply around the peak, 0 when fairly, -1 otherwise.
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
 * attribute 7 is 1 gives all its sub-blocks, the others only those of
 * direction 104 ('h') or 118 ('v').  The direction is 'h' when the lines'
 * lengths sum higher horizontally than vertically, else 'v' (a tie gives
 * 'v'); it is stored as attribute 5 (1 'h', 2 'v') with attribute 6 = 1
 * and the OR of every sub-block's attribute 0 (kept out when that OR is
 * not a valid value) on both new nodes.  Both get the first block's info
 * and the union of the taken sub-blocks' boxes; the new block keeps the
 * first block's component lists 1 and 2.  Everything else of the old
 * blocks goes back to the pools, sub-blocks not taken with their lines.
 *
 * Returns 1 with the new block stored in *blocks.  Returns -1 when no new
 * sub-block can be had (the trace lines "subblock_node_open() error\n"
 * and "subblock_alloc() error\n"), and for a null `blocks` or an empty
 * list; the page is then left exactly as it was. */
OCRUTIL_API int OCRUTIL_CDECL merge_subblocks(BLOCK_NODE **blocks) OCRUTIL_NOEXCEPT;

/* Widens *dst to the union of both boxes: each field of dst is replaced
 * only where src lies strictly beyond it.  Neither pointer may be null. */
OCRUTIL_API void OCRUTIL_CDECL find_rectangle_boundary(BOX *dst, const BOX *src) OCRUTIL_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* OCRUTIL_LAYOUT_H */
