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

#ifdef __cplusplus
}
#endif

#endif /* OCRUTIL_LAYOUT_H */
