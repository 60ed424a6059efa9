/*
 * ocrutil/matching.h - string alignment tolerant of look-alike characters, word-list
 * matching and template filling.
 *
 * Strings are zero-terminated byte strings of at most 64 bytes mixing
 * single-byte characters (bytes below 0x80) and double-byte characters (a
 * byte of 0x80 or above and its trail byte).  Lengths are measured up to 65
 * bytes, so a longer string is refused without being read to its end.
 *
 * An alignment map holds one entry per byte of the recognized string: the
 * byte position of the reference string that byte stands for, or -1.
 *
 * None of these functions keeps state between calls; all of them run on
 * the caller's thread alone.
 */
#ifndef OCRUTIL_MATCHING_H
#define OCRUTIL_MATCHING_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Aligns the recognized string s with the reference string t, byte by byte,
 * tolerating look-alike characters ("0" for "O", "l" for "1", ...), missing
 * and added characters and small shifts, and stores one entry per byte of s
 * in map: a position of t or -1.  s is read only (it is handed back
 * unchanged).  Returns 0 after filling the first strlen(s) entries of map
 * (an empty s writes none; an empty t gives -1 everywhere); returns -1 and
 * leaves map untouched when s or t is longer than 64 bytes or any argument
 * is null. */
OCRUTIL_API int OCRUTIL_CDECL match_two_string(char *s, const char *t,
                                               int16_t *map) OCRUTIL_NOEXCEPT;

/* Replaces s by the word of word_list it resembles most.  The list holds
 * count words one after another, each zero-terminated, with any number of
 * further zero bytes between two words; nothing after the terminator of the
 * last counted word is read.  A word's score is the number of bytes of s
 * that align with it (match_two_string) plus 1 when the first byte does; a
 * word or s longer than 64 bytes scores 0.  The first word with the highest
 * score above 0 wins: it is copied into s (which must have room for it),
 * its alignment map into map (64 entries; the entries from strlen(s) on are
 * set to -1), and its ordinal (from 0) is returned.  Returns -1 and leaves
 * s and map untouched when no word scores above 0, when count is 0 or
 * less, or when s, word_list or map is null. */
OCRUTIL_API int OCRUTIL_CDECL match_wordlist(char *s, const char *word_list, int16_t count,
                                             int16_t *map) OCRUTIL_NOEXCEPT;

/* Forces s into template_string and returns s.  Wildcards of the template:
 * "A" an upper-case letter, "a" a lower-case letter, "n" a digit, the byte
 * pair 0xA4 0xA4 any double-byte character; every other byte is a literal
 * and stands in the output whatever s holds.  s is aligned with the
 * template with the wildcards matching their characters; a wildcard
 * position takes the character aligned to it when that character fits, a
 * look-alike conversion of the unaligned byte of s at the same position
 * ("l" becomes "1" at "n", "0" becomes "O" at "A", ...), or else `fill`.
 * The result has the template's length: s must have room for it and its
 * terminator, which are all written even when fill is 0.  s comes back
 * unchanged when s or the template is longer than 64 bytes or the template
 * is null; a null s gives null. */
OCRUTIL_API char *OCRUTIL_CDECL match_FLE(char *s, const char *template_string,
                                          char fill) OCRUTIL_NOEXCEPT;

/* The byte count of the first count words of word_list (laid out as for
 * match_wordlist): the offset of the last counted word's terminating zero
 * from the start of the list, counted modulo 65536.  0 when the list is
 * null, starts with a zero byte, or count is 0 or less. */
OCRUTIL_API uint16_t OCRUTIL_CDECL WordListLen(const char *word_list,
                                               int16_t count) OCRUTIL_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* OCRUTIL_MATCHING_H */
