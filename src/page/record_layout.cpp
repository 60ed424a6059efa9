// record_layout.cpp - compile-time checks of the shared record layouts
// and of the named values of their fields.
//
// The engine reads these records in place, so on every 32-bit build each
// record's size and each named field's offset must equal the engine's byte
// positions.  On 64-bit builds only the natural C layout applies and the
// layout checks are skipped; the values are checked on every build.

#include <cstddef>
#include <cstdint>

#include "ocrutil/types.h"

// The named values of the shared fields are the engine's: the direction
// codes are the letters h and v.
static_assert(OCR_DIRECTION_HORIZONTAL == 'h' && OCR_DIRECTION_VERTICAL == 'v');
static_assert(OCR_CHAR_TYPE_BLANK == 9 && OCR_MAX_CANDIDATES == 10);
static_assert(OCR_ATTRIBUTE_MERGED_DIRECTION == 5 && OCR_ATTRIBUTE_MERGED == 6 &&
              OCR_ATTRIBUTE_TAKE_ALL_SUBBLOCKS == 7);

#if UINTPTR_MAX == 0xFFFFFFFFu

#define OCRUTIL_AT(type, field, offset)                                                            \
  static_assert(offsetof(type, field) == (offset), #type "." #field " moved")

// Both types are 16 bytes, so the size cannot tell them apart; only the offsets below catch a swap
// of the middle two values.
static_assert(sizeof(BOX) == 16 && sizeof(SPAN_RECT) == 16);
// The two orders of the four values: x0 y0 x1 y1, and x0 x1 y0 y1.
OCRUTIL_AT(BOX, y0, 4);
OCRUTIL_AT(BOX, x1, 8);
OCRUTIL_AT(SPAN_RECT, x1, 4);
OCRUTIL_AT(SPAN_RECT, y0, 8);
static_assert(sizeof(IMAGE_INFO) == 8);
OCRUTIL_AT(IMAGE_INFO, bank, 0);
OCRUTIL_AT(IMAGE_INFO, byte_limit, 4);
static_assert(sizeof(CUT_LIST) == 12);
OCRUTIL_AT(CUT_LIST, cut_count, 0);
OCRUTIL_AT(CUT_LIST, cut_pos, 4);
OCRUTIL_AT(CUT_LIST, cut_type, 8);

// The offsets also pin the length of block_cpnt_lists: seven 4-byte list heads from 56 end at 56 +
// 7 x 4 = 84, where info starts. An eighth list would move info and stop the build.
static_assert(sizeof(BLOCK_NODE) == 212);
OCRUTIL_AT(BLOCK_NODE, image_box, 0);
OCRUTIL_AT(BLOCK_NODE, attr, 16);
OCRUTIL_AT(BLOCK_NODE, subblock_list, 24);
OCRUTIL_AT(BLOCK_NODE, next, 28);
OCRUTIL_AT(BLOCK_NODE, layout_box, 36);
OCRUTIL_AT(BLOCK_NODE, word_list, 52);
OCRUTIL_AT(BLOCK_NODE, block_cpnt_lists, 56);
OCRUTIL_AT(BLOCK_NODE, info, 84);

// attr is at 20 here but at 16 in BLOCK_NODE and CHAR_NODE, and next differs between kinds too, so
// no common header can be assumed across node types.
static_assert(sizeof(SUBBLOCK_NODE) == 276);
OCRUTIL_AT(SUBBLOCK_NODE, image_box, 0);
OCRUTIL_AT(SUBBLOCK_NODE, attr, 20);
OCRUTIL_AT(SUBBLOCK_NODE, line_list, 28);
OCRUTIL_AT(SUBBLOCK_NODE, next, 32);
OCRUTIL_AT(SUBBLOCK_NODE, layout_box, 40);
OCRUTIL_AT(SUBBLOCK_NODE, char_size, 64);
OCRUTIL_AT(SUBBLOCK_NODE, direction, 72);
OCRUTIL_AT(SUBBLOCK_NODE, word_list, 80);
OCRUTIL_AT(SUBBLOCK_NODE, cpnt_list, 84);
OCRUTIL_AT(SUBBLOCK_NODE, word_list2, 88);
OCRUTIL_AT(SUBBLOCK_NODE, info, 144);
OCRUTIL_AT(SUBBLOCK_NODE, cpnt_list2, 272);

static_assert(sizeof(LINE_NODE) == 96);
OCRUTIL_AT(LINE_NODE, x0, 0);
OCRUTIL_AT(LINE_NODE, y0, 4);
OCRUTIL_AT(LINE_NODE, direction, 24);
OCRUTIL_AT(LINE_NODE, char_list, 28);
OCRUTIL_AT(LINE_NODE, next, 32);
OCRUTIL_AT(LINE_NODE, length, 56);
OCRUTIL_AT(LINE_NODE, char_size, 60);
OCRUTIL_AT(LINE_NODE, cpnt_list, 92);

// The layout rectangle comes first here and in CPNT_NODE, whereas blocks, sub-blocks and
// characters start with the image box.
static_assert(sizeof(WORD_NODE) == 60);
OCRUTIL_AT(WORD_NODE, layout_rect, 0);
OCRUTIL_AT(WORD_NODE, image_rect, 16);
OCRUTIL_AT(WORD_NODE, cpnt_list, 52);
OCRUTIL_AT(WORD_NODE, next, 56);

static_assert(sizeof(CHAR_NODE) == 172);
OCRUTIL_AT(CHAR_NODE, image_box, 0);
OCRUTIL_AT(CHAR_NODE, attr, 16);
OCRUTIL_AT(CHAR_NODE, cand_count, 24);
OCRUTIL_AT(CHAR_NODE, cand_score, 28);
OCRUTIL_AT(CHAR_NODE, cand_code, 68);
OCRUTIL_AT(CHAR_NODE, next, 120);
OCRUTIL_AT(CHAR_NODE, char_type, 124);
OCRUTIL_AT(CHAR_NODE, image_width, 128);
OCRUTIL_AT(CHAR_NODE, image_height, 132);
OCRUTIL_AT(CHAR_NODE, layout_box, 136);
OCRUTIL_AT(CHAR_NODE, cpnt_list, 152);
OCRUTIL_AT(CHAR_NODE, grade, 156);

// Two separate links let a component be on a block's list through next2 while next holds it on
// another list.
static_assert(sizeof(CPNT_NODE) == 56);
OCRUTIL_AT(CPNT_NODE, layout_rect, 0);
OCRUTIL_AT(CPNT_NODE, image_rect, 16);
OCRUTIL_AT(CPNT_NODE, next, 48);
OCRUTIL_AT(CPNT_NODE, next2, 52);

// In these three records the link is the last 4 bytes (20 + 4 = 24, 4 + 4 = 8, 44 + 4 = 48), so a
// field added after it changes the size and one added before it moves next.
static_assert(sizeof(RECORD_NODE) == 24);
OCRUTIL_AT(RECORD_NODE, next, 20);
static_assert(sizeof(RTF_RECORD_NODE) == 8);
OCRUTIL_AT(RTF_RECORD_NODE, next, 4);
static_assert(sizeof(SBLK_RECORD_NODE) == 48);
OCRUTIL_AT(SBLK_RECORD_NODE, next, 44);

static_assert(sizeof(BANK_INFO) == 64);
OCRUTIL_AT(BANK_INFO, name, 0);
OCRUTIL_AT(BANK_INFO, handle, 32);
OCRUTIL_AT(BANK_INFO, record_size, 36);
OCRUTIL_AT(BANK_INFO, record_count, 40);
OCRUTIL_AT(BANK_INFO, chunk_handles, 44);
OCRUTIL_AT(BANK_INFO, chunk_table, 48);
OCRUTIL_AT(BANK_INFO, records_per_chunk, 52);
OCRUTIL_AT(BANK_INFO, chunk_count, 56);
OCRUTIL_AT(BANK_INFO, chunk_span, 60);

// All 13 four-byte slots are listed (13 x 4 = 52), so exchanging two fields fails here even though
// the size stays the same.
static_assert(sizeof(SUBBLOCK_PARAMETER) == 52);
OCRUTIL_AT(SUBBLOCK_PARAMETER, char_width, 0);
OCRUTIL_AT(SUBBLOCK_PARAMETER, char_height, 4);
OCRUTIL_AT(SUBBLOCK_PARAMETER, char_pitch, 8);
OCRUTIL_AT(SUBBLOCK_PARAMETER, width_confidence, 12);
OCRUTIL_AT(SUBBLOCK_PARAMETER, height_confidence, 16);
OCRUTIL_AT(SUBBLOCK_PARAMETER, pitch_confidence, 20);
OCRUTIL_AT(SUBBLOCK_PARAMETER, char_gap, 24);
OCRUTIL_AT(SUBBLOCK_PARAMETER, left_gap, 28);
OCRUTIL_AT(SUBBLOCK_PARAMETER, right_gap, 32);
OCRUTIL_AT(SUBBLOCK_PARAMETER, direction, 36);
OCRUTIL_AT(SUBBLOCK_PARAMETER, line_extent, 40);
OCRUTIL_AT(SUBBLOCK_PARAMETER, size_valid, 44);
OCRUTIL_AT(SUBBLOCK_PARAMETER, gap_valid, 48);

#undef OCRUTIL_AT

#endif
