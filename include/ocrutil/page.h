/*
 * ocrutil/page.h - the page structure: node pools, allocation and release
 * of node trees, deep copies, and the packed attribute words.
 *
 * Nodes come from nine process-wide pools (block, subblock, line, word,
 * char, cpnt, record, rtf_record, sblk_record), each fed by up to ten
 * ordinary memory banks; mem_init_bank must have run first.  A pool opens a
 * bank on demand, so the init_ functions are optional.  Close the pools
 * before mem_close_bank.
 */
#ifndef OCRUTIL_PAGE_H
#define OCRUTIL_PAGE_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Pools ----------------------------------------------------------------
 * init_<kind> opens one more bank for the kind (at most ten in all) and
 * returns 1, or -1 when no bank could be opened.  close_<kind> releases
 * every bank of the kind, with every node in them, and returns 1. */

OCRUTIL_API int OCRUTIL_CDECL init_block(void) OCRUTIL_NOEXCEPT;
OCRUTIL_API int OCRUTIL_CDECL close_block(void) OCRUTIL_NOEXCEPT;
OCRUTIL_API int OCRUTIL_CDECL init_subblock(void) OCRUTIL_NOEXCEPT;
OCRUTIL_API int OCRUTIL_CDECL close_subblock(void) OCRUTIL_NOEXCEPT;
OCRUTIL_API int OCRUTIL_CDECL init_line(void) OCRUTIL_NOEXCEPT;
OCRUTIL_API int OCRUTIL_CDECL close_line(void) OCRUTIL_NOEXCEPT;
OCRUTIL_API int OCRUTIL_CDECL init_word(void) OCRUTIL_NOEXCEPT;
OCRUTIL_API int OCRUTIL_CDECL close_word(void) OCRUTIL_NOEXCEPT;
OCRUTIL_API int OCRUTIL_CDECL init_char(void) OCRUTIL_NOEXCEPT;
OCRUTIL_API int OCRUTIL_CDECL close_char(void) OCRUTIL_NOEXCEPT;
OCRUTIL_API int OCRUTIL_CDECL init_cpnt(void) OCRUTIL_NOEXCEPT;
OCRUTIL_API int OCRUTIL_CDECL close_cpnt(void) OCRUTIL_NOEXCEPT;
OCRUTIL_API int OCRUTIL_CDECL init_record(void) OCRUTIL_NOEXCEPT;
OCRUTIL_API int OCRUTIL_CDECL close_record(void) OCRUTIL_NOEXCEPT;
OCRUTIL_API int OCRUTIL_CDECL init_rtf_record(void) OCRUTIL_NOEXCEPT;
OCRUTIL_API int OCRUTIL_CDECL close_rtf_record(void) OCRUTIL_NOEXCEPT;
OCRUTIL_API int OCRUTIL_CDECL init_sblk_record(void) OCRUTIL_NOEXCEPT;
OCRUTIL_API int OCRUTIL_CDECL close_sblk_record(void) OCRUTIL_NOEXCEPT;

/* ---- Allocation -------------------------------------------------------------
 * Each returns a zero-filled node of its kind, or OCR_ALLOC_FAILED (the
 * address -1, not null) when the pool has none.  char_alloc sets char_type
 * to -1; nothing else is non-zero. */

OCRUTIL_API BLOCK_NODE *OCRUTIL_CDECL block_alloc(void) OCRUTIL_NOEXCEPT;
OCRUTIL_API SUBBLOCK_NODE *OCRUTIL_CDECL subblock_alloc(void) OCRUTIL_NOEXCEPT;
OCRUTIL_API LINE_NODE *OCRUTIL_CDECL line_alloc(void) OCRUTIL_NOEXCEPT;
OCRUTIL_API WORD_NODE *OCRUTIL_CDECL word_alloc(void) OCRUTIL_NOEXCEPT;
OCRUTIL_API CHAR_NODE *OCRUTIL_CDECL char_alloc(void) OCRUTIL_NOEXCEPT;
OCRUTIL_API CPNT_NODE *OCRUTIL_CDECL cpnt_alloc(void) OCRUTIL_NOEXCEPT;
OCRUTIL_API RECORD_NODE *OCRUTIL_CDECL record_alloc(void) OCRUTIL_NOEXCEPT;
OCRUTIL_API RTF_RECORD_NODE *OCRUTIL_CDECL rtf_record_alloc(void) OCRUTIL_NOEXCEPT;
OCRUTIL_API SBLK_RECORD_NODE *OCRUTIL_CDECL sblk_record_alloc(void) OCRUTIL_NOEXCEPT;

/* A blank character (one candidate -32, char_type 9), or OCR_ALLOC_FAILED. */
OCRUTIL_API CHAR_NODE *OCRUTIL_CDECL NewBlankChar(void) OCRUTIL_NOEXCEPT;
/* A tab character (one candidate -94, char_type 18), or null. */
OCRUTIL_API CHAR_NODE *OCRUTIL_CDECL NewTabChar(void) OCRUTIL_NOEXCEPT;

/* ---- Release ----------------------------------------------------------------
 * Each gives the node back to its pool together with everything on its
 * lists (block component lists are walked by next2, every other list by
 * next).  word_free releases the word alone, not its components.  The node
 * is not unlinked from a list it is on.  Null and OCR_ALLOC_FAILED are
 * ignored.  Each returns 1. */

OCRUTIL_API int OCRUTIL_CDECL block_free(BLOCK_NODE *block) OCRUTIL_NOEXCEPT;
OCRUTIL_API int OCRUTIL_CDECL subblock_free(SUBBLOCK_NODE *subblock) OCRUTIL_NOEXCEPT;
OCRUTIL_API int OCRUTIL_CDECL line_free(LINE_NODE *line) OCRUTIL_NOEXCEPT;
OCRUTIL_API int OCRUTIL_CDECL word_free(WORD_NODE *word) OCRUTIL_NOEXCEPT;
OCRUTIL_API int OCRUTIL_CDECL char_free(CHAR_NODE *ch) OCRUTIL_NOEXCEPT;
OCRUTIL_API int OCRUTIL_CDECL cpnt_free(CPNT_NODE *cpnt) OCRUTIL_NOEXCEPT;
OCRUTIL_API int OCRUTIL_CDECL record_free(RECORD_NODE *record) OCRUTIL_NOEXCEPT;
OCRUTIL_API int OCRUTIL_CDECL rtf_record_free(RTF_RECORD_NODE *record) OCRUTIL_NOEXCEPT;
OCRUTIL_API int OCRUTIL_CDECL sblk_record_free(SBLK_RECORD_NODE *record) OCRUTIL_NOEXCEPT;

/* ---- Duplication ------------------------------------------------------------
 * Deep copies: every list holds new copies in the source's order, every
 * other field is copied byte for byte, and the copy's own next is null.
 * Returns null when the pools cannot supply the copy; nothing is left
 * allocated then.  The source is only read. */

OCRUTIL_API BLOCK_NODE *OCRUTIL_CDECL duplicate_block(const BLOCK_NODE *block) OCRUTIL_NOEXCEPT;
OCRUTIL_API SUBBLOCK_NODE *OCRUTIL_CDECL duplicate_subblock(const SUBBLOCK_NODE *subblock)
    OCRUTIL_NOEXCEPT;
OCRUTIL_API LINE_NODE *OCRUTIL_CDECL duplicate_line(const LINE_NODE *line) OCRUTIL_NOEXCEPT;
OCRUTIL_API WORD_NODE *OCRUTIL_CDECL duplicate_word(const WORD_NODE *word) OCRUTIL_NOEXCEPT;
OCRUTIL_API CHAR_NODE *OCRUTIL_CDECL duplicate_char(const CHAR_NODE *ch) OCRUTIL_NOEXCEPT;
/* Copies the list that starts at first (walked by next); the copy is
 * chained through both next and next2.  Null gives null. */
OCRUTIL_API CPNT_NODE *OCRUTIL_CDECL duplicate_cpnt_list(const CPNT_NODE *first) OCRUTIL_NOEXCEPT;

/* ---- Attribute words --------------------------------------------------------
 * `word` is the 8-byte attr field of a block, sub-block or character.
 * Identifiers run from 0 to 18; each has a range of valid values. */

/* Reads attribute `id`.  Returns the value, or -1 when the word is null,
 * the identifier unknown or the value out of range.  When value_out is not
 * null it receives the value read, also an invalid one (an identifier
 * outside 0..18 reads as 0); nothing is written for a null word. */
OCRUTIL_API int OCRUTIL_CDECL get_attribute(int id, const void *word,
                                            int *value_out) OCRUTIL_NOEXCEPT;
/* Writes attribute `id`.  Returns the value, or -1 (word unchanged). */
OCRUTIL_API int OCRUTIL_CDECL set_attribute(int id, void *word, int value) OCRUTIL_NOEXCEPT;
/* Copies attribute `id` from one word to another.  Returns the value, or
 * -1 (destination unchanged). */
OCRUTIL_API int OCRUTIL_CDECL copy_attribute(int id, const void *source,
                                             void *destination) OCRUTIL_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* OCRUTIL_PAGE_H */
