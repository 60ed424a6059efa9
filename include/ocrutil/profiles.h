/*
 * ocrutil/profiles.h - cut positions inside a rectangle of a one-bit page image.
 *
 * Bitmaps hold one bit per pixel, eight pixels per byte, the most
 * significant bit leftmost; a set bit is ink.  Rectangles are BOXes
 * inclusive on all four sides.  Both functions report cuts in a CUT_LIST
 * whose two arrays belong to the caller: on entry each is null or a block
 * from OCR_malloc/OCR_realloc; the functions may resize them with
 * OCR_realloc, and the caller releases them with OCR_free afterwards
 * (OCR_free of null is harmless).
 *
 * The direction names the way the profile is taken, not the way the text
 * runs: OCR_DIRECTION_VERTICAL counts down each column and gives x
 * positions (cuts between characters side by side, as in a horizontal
 * line); OCR_DIRECTION_HORIZONTAL counts along each row and gives y
 * positions (cuts between characters one above the other).
 */
#ifndef OCRUTIL_PROFILES_H
#define OCRUTIL_PROFILES_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Projects the rectangle box of the bitmap at bitmap (read only; row y
 * starts bytes_per_row * y bytes in) onto its columns (direction
 * OCR_DIRECTION_VERTICAL: a count per column, x positions) or its rows
 * (any other direction: a count per row, y positions), and reports one
 * cut in the valley between each two neighbouring runs of ink.
 *
 * Each position's count (ink pixels, or with invert non-zero the white
 * pixels inside the rectangle) is normalised to per cent of a reference
 * level, the smallest of the levels tried (from half the largest count up)
 * at or below which 95 per cent of all counted pixels lie.  A run opens at
 * a position whose value is at least threshold and ends at the first
 * position below it; a run still open at the rectangle's end does not
 * count.  Between runs i and i + 1 the cut is the first smallest value from
 * the end of run i to the start of run i + 1.  Positions are the bitmap's
 * own coordinates.
 *
 * result->cut_count becomes the number of cuts (runs - 1, or 0).  With two
 * runs or more both arrays are resized to 4 bytes per cut and cut_pos is
 * filled; cut_type entries are not set.  With exactly one run both arrays
 * are resized to 0 bytes and become null; the old blocks are released,
 * but the allocation counter keeps counting them, as a resize never
 * touches it (OCR_free of the nulls counts nothing).  With no run, or no pixel counted (an empty
 * rectangle among them), the arrays stay as they were.
 *
 * Returns 1 when the profile was made, also without a cut.  Returns 0 with
 * result untouched and nothing allocated when bitmap or result is null,
 * x0 or y0 is negative, bytes_per_row is 0 or less, x1 / 8 reaches
 * bytes_per_row, or the last position profiled (x1 or y1) is above 32767;
 * returns 0 with result untouched when a working block cannot be
 * allocated; returns 0 with cut_count 0 when resizing an array fails (the
 * arrays then stay valid blocks of the caller's). */
OCRUTIL_API int OCRUTIL_CDECL img_profile(const void *bitmap, int bytes_per_row, BOX box,
                                          int direction, CUT_LIST *result, int threshold,
                                          int invert) OCRUTIL_NOEXCEPT;

/* Finds cut positions in the rectangle box of the page image that image
 * describes (image->bank names the special bank whose records are the
 * rows; image->byte_limit is the largest byte index a rectangle may reach;
 * only these two fields are read).  The rectangle's rows are copied into a
 * scratch bitmap first; rows past the bank's end read as its last row
 * after the bank's "Access out of memory range. (offset=%d)" message.
 *
 * direction OCR_DIRECTION_VERTICAL profiles the columns and gives x cuts;
 * OCR_DIRECTION_HORIZONTAL, and any other value, the rows and y cuts.
 * method:
 *   1  projection runs as img_profile, with threshold param and no
 *      inversion (cut_type not set);
 *   2  every good cut on a cost profile of white, margins and ink, with
 *      kinds 32 (no ink at the cut), 24 and 16; both arrays are resized to
 *      the box's last scratch position + 32 entries;
 *   3  the one best cut near the middle, kind 32 (no ink) or 24; the
 *      arrays are resized to one entry when it is found;
 *   any other value: no cut.
 * For methods 2 and 3, param / 5 bounds the empty margin skipped at each
 * end.  Positions are image coordinates, ascending, computed in 16-bit
 * arithmetic.
 *
 * Returns 1 when the rectangle was profiled, also without a cut; a working
 * block that cannot be allocated inside a method, or a failed resize of
 * the arrays, gives cut_count 0 (the arrays then stay valid blocks of the
 * caller's).  Returns 0 with result untouched when image or result is
 * null, x0 or y0 is negative, x0 > x1, y0 > y1, x1 / 8 exceeds byte_limit,
 * the scratch bitmap's size does not fit an int or it cannot be
 * allocated, or the bank names no rows. */
OCRUTIL_API int OCRUTIL_CDECL binimg_profile(const IMAGE_INFO *image, BOX box, int direction,
                                             int method, CUT_LIST *result,
                                             int param) OCRUTIL_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* OCRUTIL_PROFILES_H */
