/*
 * ocrutil/types.h - records shared in place between the engine and ocrutil.
 *
 * Every record here is read and written in place by both sides, so the
 * field order, names and widths are part of the interface.  On 32-bit
 * builds (i686 Linux, the Windows DLL) the layouts are byte-exact with the
 * engine's; the library checks every size and offset at compile time.  On
 * 64-bit builds they are the natural C layout of the same fields.
 *
 * Bytes marked "engine" belong to the engine: the library never reads or
 * writes them, except when it zero-fills a node taken from a pool or copies
 * a whole node.
 *
 * Also here: the export and calling-convention macros used by every public
 * header, OCR_ALLOC_FAILED, the address value -1 that a failed node
 * allocation returns, and the named values of the shared fields: the
 * direction codes, the blank's char_type and the attribute identifiers
 * the library itself uses.
 */
#ifndef OCRUTIL_TYPES_H
#define OCRUTIL_TYPES_H

#include <stdint.h>

#if defined(_WIN32)
#define OCRUTIL_API
#define OCRUTIL_CDECL __cdecl
#elif defined(__GNUC__)
#define OCRUTIL_API __attribute__((visibility("default")))
#define OCRUTIL_CDECL
#else
#define OCRUTIL_API
#define OCRUTIL_CDECL
#endif

#ifdef __cplusplus
#define OCRUTIL_NOEXCEPT noexcept
/* A hook that takes any arguments and reads none. */
#define OCRUTIL_ANY_ARGS ...
extern "C" {
#else
#define OCRUTIL_NOEXCEPT
#if defined(__STDC_VERSION__) && __STDC_VERSION__ >= 202311L
#define OCRUTIL_ANY_ARGS ...
#else
/* Before C23 an empty parameter list leaves the arguments unchecked. */
#define OCRUTIL_ANY_ARGS
#endif
#endif

/* The address value -1 (all bits set) returned by block_alloc and its
 * siblings and by NewBlankChar when no node can be had.  Compare results
 * with this value, not with null. */
#define OCR_ALLOC_FAILED ((void *)(intptr_t)-1)

/* Inclusive box in the order x0, y0, x1, y1 (blocks, sub-blocks,
 * characters).  The empty box is (32767, 32767, -32767, -32767). */
typedef struct BOX {
  int32_t x0;
  int32_t y0;
  int32_t x1;
  int32_t y1;
} BOX;

/* Inclusive rectangle in the order x0, x1, y0, y1 (words, components).
 * Not interchangeable with BOX. */
typedef struct SPAN_RECT {
  int32_t x0;
  int32_t x1;
  int32_t y0;
  int32_t y1;
} SPAN_RECT;

/* The two leading fields of the engine's description of the page image;
 * the engine's record goes on beyond them. */
typedef struct IMAGE_INFO {
  int32_t bank;       /* special bank whose records are the image rows */
  int32_t byte_limit; /* largest byte index in a row a rectangle may reach */
} IMAGE_INFO;

/* Cut positions found in a rectangle.  Both arrays belong to the caller:
 * null or blocks from OCR_malloc, resized by the library with OCR_realloc
 * and released by the caller with OCR_free. */
typedef struct CUT_LIST {
  int16_t cut_count;
  int16_t *cut_pos;  /* ascending positions in image coordinates */
  int16_t *cut_type; /* kind of each cut */
} CUT_LIST;

/* One entry of the bank table, read in place by the engine. */
typedef struct BANK_INFO {
  char name[32];               /* zero-terminated, at most 31 characters */
  int32_t handle;              /* the entry's own handle */
  int32_t record_size;         /* bytes per record */
  int32_t record_count;        /* records (image rows for a special bank) */
  void *chunk_handles;         /* platform block holding the chunks' handles;
                                  null for a special bank */
  unsigned char **chunk_table; /* start address of each chunk */
  int32_t records_per_chunk;   /* 32764 / record_size */
  int32_t chunk_count;
  int32_t chunk_span;
} BANK_INFO;

/* Statistics of a sub-block, filled by the sub-block measurements. */
typedef struct SUBBLOCK_PARAMETER {
  int32_t char_width;
  int32_t char_height;
  int32_t char_pitch;
  int32_t width_confidence;
  int32_t height_confidence;
  int32_t pitch_confidence;
  int32_t char_gap;
  int32_t left_gap;
  int32_t right_gap;
  int32_t direction;
  int32_t line_extent;
  int32_t size_valid;
  int32_t gap_valid;
} SUBBLOCK_PARAMETER;

typedef struct BLOCK_NODE BLOCK_NODE;
typedef struct SUBBLOCK_NODE SUBBLOCK_NODE;
typedef struct LINE_NODE LINE_NODE;
typedef struct WORD_NODE WORD_NODE;
typedef struct CHAR_NODE CHAR_NODE;
typedef struct CPNT_NODE CPNT_NODE;
typedef struct RECORD_NODE RECORD_NODE;
typedef struct RTF_RECORD_NODE RTF_RECORD_NODE;
typedef struct SBLK_RECORD_NODE SBLK_RECORD_NODE;

/* Number of component lists a block holds (block component lists 1 to 7,
 * stored at indices 0 to 6). */
#define OCR_BLOCK_CPNT_LISTS 7
/* Room for recognition candidates in a character. */
#define OCR_MAX_CANDIDATES 10

/* Direction codes, the letters 'h' and 'v': the direction of a sub-block
 * or a line, and the direction argument of the layout and profile
 * functions, whose contracts say what it means to each.  A line may also
 * hold 0 for horizontal text. */
#define OCR_DIRECTION_HORIZONTAL 104
#define OCR_DIRECTION_VERTICAL 118

/* char_type of a blank character, as NewBlankChar makes it: a space or an
 * indentation step, with no components. */
#define OCR_CHAR_TYPE_BLANK 9

/* Identifiers of the attributes (get_attribute, set_attribute) that
 * merge_subblocks reads or writes; the others are the engine's. */
/* The direction the merge decided: 1 horizontal, 2 vertical. */
#define OCR_ATTRIBUTE_MERGED_DIRECTION 5
/* 1 on the sub-block and the block a merge made. */
#define OCR_ATTRIBUTE_MERGED 6
/* On a block: 1 lets the merge take every sub-block of the block; else
 * only those whose direction is horizontal or vertical. */
#define OCR_ATTRIBUTE_TAKE_ALL_SUBBLOCKS 7

/* A text block (212 bytes on 32-bit builds). */
struct BLOCK_NODE {
  BOX image_box;
  unsigned char attr[8];
  SUBBLOCK_NODE *subblock_list;
  BLOCK_NODE *next;
  unsigned char engine1[4];
  BOX layout_box;
  WORD_NODE *word_list;
  CPNT_NODE *block_cpnt_lists[OCR_BLOCK_CPNT_LISTS]; /* chained by next2 */
  unsigned char info[128];
};

/* A sub-block: a run of lines with one direction (276 bytes). */
struct SUBBLOCK_NODE {
  BOX image_box;
  unsigned char engine1[4];
  unsigned char attr[8];
  LINE_NODE *line_list;
  SUBBLOCK_NODE *next;
  unsigned char engine2[4];
  BOX layout_box;
  unsigned char engine3[8];
  int32_t char_size;
  unsigned char engine4[4];
  int32_t direction; /* OCR_DIRECTION_HORIZONTAL, OCR_DIRECTION_VERTICAL */
  unsigned char engine5[4];
  WORD_NODE *word_list;
  CPNT_NODE *cpnt_list;
  WORD_NODE *word_list2;
  unsigned char engine6[52];
  unsigned char info[128];
  CPNT_NODE *cpnt_list2;
};

/* A text line (96 bytes). */
struct LINE_NODE {
  int32_t x0;
  int32_t y0;
  unsigned char engine1[16];
  int32_t direction; /* 0 or OCR_DIRECTION_HORIZONTAL, OCR_DIRECTION_VERTICAL */
  CHAR_NODE *char_list;
  LINE_NODE *next;
  unsigned char engine2[20];
  int32_t length;
  int32_t char_size;
  unsigned char engine3[28];
  CPNT_NODE *cpnt_list;
};

/* A word (60 bytes). */
struct WORD_NODE {
  SPAN_RECT layout_rect;
  SPAN_RECT image_rect;
  unsigned char engine1[20];
  CPNT_NODE *cpnt_list;
  WORD_NODE *next;
};

/* A character with its recognition candidates (172 bytes). */
struct CHAR_NODE {
  BOX image_box;
  unsigned char attr[8];
  int32_t cand_count;
  int32_t cand_score[OCR_MAX_CANDIDATES];
  int32_t cand_code[OCR_MAX_CANDIDATES];
  unsigned char engine1[12];
  CHAR_NODE *next;
  int32_t char_type; /* -1 fresh, 1 double-byte, 3 rule, 9 blank
                        (OCR_CHAR_TYPE_BLANK), 18 tab */
  int32_t image_width;
  int32_t image_height;
  BOX layout_box;
  CPNT_NODE *cpnt_list;
  signed char grade;
  unsigned char engine2[15];
};

/* A connected component (56 bytes). */
struct CPNT_NODE {
  SPAN_RECT layout_rect;
  SPAN_RECT image_rect;
  unsigned char engine1[16];
  CPNT_NODE *next;
  CPNT_NODE *next2; /* link of the block component lists */
};

/* Records pooled for the engine; the library reads only their link. */
struct RECORD_NODE {
  unsigned char engine1[20];
  RECORD_NODE *next;
};

struct RTF_RECORD_NODE {
  unsigned char engine1[4];
  RTF_RECORD_NODE *next;
};

struct SBLK_RECORD_NODE {
  unsigned char engine1[44];
  SBLK_RECORD_NODE *next;
};

#ifdef __cplusplus
}
#endif

#endif /* OCRUTIL_TYPES_H */
