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

#ifdef __cplusplus
}
#endif

#endif /* OCRUTIL_LAYOUT_H */
