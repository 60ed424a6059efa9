/*
 * ocrutil/results.h - candidate lists and the filters that rewrite them.
 *
 * A character node's candidate list is cand_count, ten cand_score and ten
 * cand_code entries, best first (a smaller score is better).  Entry 0 of
 * cand_code is the recognized character.  A code of 0 or above is a class
 * index of the current code setting, -1..-31 a full-width symbol class,
 * -32..-255 a single-byte character as minus its byte value.  Entries at and
 * beyond cand_count are stale; nothing here clears them.
 *
 * Every function that walks a node's list takes a cand_count above 10 as 10,
 * so that no walk reads or writes past entry 9; a negative count walks
 * nothing.  None of them tests its node pointer unless it says so.
 */
#ifndef OCRUTIL_RESULTS_H
#define OCRUTIL_RESULTS_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Candidate lists and fixed lists ------------------------------------- */

/* Inserts last - first + 1 values (value1, value2, value3 in that order) at
 * positions first..last of one ten-entry array (a node's cand_code or
 * cand_score; call once for each and set cand_count yourself).  The
 * entries from first on move down to last + 1..9 in one move; what is
 * pushed past entry 9 is lost, and with last = 9 nothing moves.  Values
 * beyond the number inserted are ignored.  The array is left unchanged when
 * more than three values are asked for, when none are (last = first - 1),
 * and for any position outside 0..9 or last below first - 1; nothing past
 * entry 9 is read or written.  list must hold ten entries. */
OCRUTIL_API void OCRUTIL_CDECL OCR_InsertCandidate(int32_t *list, int first, int last, int value1,
                                                   int value2, int value3) OCRUTIL_NOEXCEPT;

/* The list of a space: cand_count 1, code -32 with score 10000.  char_type
 * is left as it was. */
OCRUTIL_API void OCRUTIL_CDECL OCR_RecordSpaceInformation(CHAR_NODE *node) OCRUTIL_NOEXCEPT;
/* The list of a horizontal rule: cand_count 3, codes -7, -7, -9 (the
 * ideograph one twice, the dash) with scores 2000, 2010, 2030; char_type 3. */
OCRUTIL_API void OCRUTIL_CDECL OCR_RecordHorLineInformation(CHAR_NODE *node) OCRUTIL_NOEXCEPT;
/* The list of a vertical rule: cand_count 5, codes -49, -108, -73, -23, -9
 * ("1", "l", "I", the full-width vertical bar, the dash) with scores 2000,
 * 2010, 2030, 2050, 2070; char_type 3.
 * All three write only the entries of their list: entries past the new
 * count keep what they held. */
OCRUTIL_API void OCRUTIL_CDECL OCR_RecordVerLineInformation(CHAR_NODE *node) OCRUTIL_NOEXCEPT;

/* ---- Filters and completion ------------------------------------------------ */

/* Removes every candidate whose code is a class of the Hong Kong range,
 * 13096..13879, whatever the code setting: the codes and scores after it
 * move up one place, keeping their order.  Stores the new count; a list of
 * Hong Kong characters alone ends with cand_count 0.  An empty list is left
 * as it is, and a negative count stays.  A cand_count above 10 is stored
 * back as at most 10 even when nothing is removed. */
OCRUTIL_API void OCRUTIL_CDECL OCR_RemoveHongKongCharacter(CHAR_NODE *node) OCRUTIL_NOEXCEPT;

/* Completes a single-byte result with its look-alikes.  When entry 0 of
 * cand_code is a character of a look-alike group (codes -126..0; the groups
 * are "1Il]", "!fijrt|", "2Zz", "5Ss", "89g", "0Oo", "6G", "7?", ":;" and
 * ",."), its group's k alternatives (2 to 4) go to entries 1..k in a fixed
 * order, also where they repeat the result, and entries 1..9-k move to
 * 1+k..9 (what is pushed past entry 9 is lost).  Only cand_code changes
 * among the entries: the new candidates take the scores that stand at their
 * places.  cand_count becomes the smaller of cand_count + k and 10, and 3
 * for the groups ":;" and ",." (the result and its two alternatives).  Any
 * other result changes nothing.  node may be null (nothing happens). */
OCRUTIL_API void OCRUTIL_CDECL OCR_AppendVANTOresult(CHAR_NODE *node) OCRUTIL_NOEXCEPT;

/* ---- The Class II filter -----------------------------------------------------
 * A process-wide table of 15000 flags, one per class index 0..14999, and a
 * switch; at load every flag is clear and the filter is off. */

/* Clears every flag, then loads `codes`: a zero-terminated string of
 * two-byte codes, each read as two unsigned bytes with the first high.
 * Reading stops where a zero byte stands in place of a pair's first byte,
 * or at a zero second byte (a lone last byte is ignored); nothing past the
 * terminator is read.  Each code goes through Code_to_index_for_train under
 * the code setting in force, so choose the setting first; the flag of its
 * class is set, and a class outside 0..14999 is ignored.  A code without a
 * class converts to class 0 and so flags class 0.  A null or empty string
 * switches the filter off; any other switches it on, also when no code
 * gave a class.  Returns 1. */
OCRUTIL_API int OCRUTIL_CDECL OCR_InitClassIIFilter(const char *codes) OCRUTIL_NOEXCEPT;
/* Switches the filter off and clears every flag. */
OCRUTIL_API void OCRUTIL_CDECL OCR_TermClassIIFilter(void) OCRUTIL_NOEXCEPT;
/* Demotes a flagged result.  Acts only when the filter is on, char_type is
 * 1 and entry 0 of cand_code is a class 0..14999 whose flag is set: the
 * first of the entries 1..cand_count-1 whose code is below 5401 (negative
 * codes included) exchanges codes with entry 0.  Scores and the count are
 * not touched; when no entry qualifies the list stays as it is. */
OCRUTIL_API void OCRUTIL_CDECL OCR_RemoveClassIICharacter(CHAR_NODE *node) OCRUTIL_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* OCRUTIL_RESULTS_H */
