/*
 * ocrutil/codes.h - character codes and recognition class indices.
 *
 * A code is 16 bits with the lead byte high (a single-byte character is a
 * code below 0x100).  A class index is the recognizer's class number:
 * 0 no character, -1..-31 symbol classes, -32..-255 single bytes (minus the
 * byte value), 1 and up the double-byte classes of the code type's layout.
 *
 * The code setting (text code: 0 BIG5, 1 GB, 2 Shift-JIS, 3 KSC, 4 one
 * UTF-16 unit; code type: 0 BIG5, 1 GB, 2 Shift-JIS, 3 KSC, 255 single-byte
 * only) is process-wide, 0/0 at load, and read afresh by every call.
 */
#ifndef OCRUTIL_CODES_H
#define OCRUTIL_CODES_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Code setting and byte tests --------------------------------------- */

/* Stores the low byte of each argument, unchecked.  Returns 1. */
OCRUTIL_API int OCRUTIL_CDECL SetCodeParameter(int text_code, int code_type) OCRUTIL_NOEXCEPT;
/* Stores the current values through the pointers that are not null.
 * Returns 1. */
OCRUTIL_API int OCRUTIL_CDECL GetCodeParameter(unsigned char *text_code_out,
                                               unsigned char *code_type_out) OCRUTIL_NOEXCEPT;
/* 1 when the low byte of c is 0x20 or above, else 0. */
OCRUTIL_API int OCRUTIL_CDECL PRINTABLECHAR(int c) OCRUTIL_NOEXCEPT;
/* 1 when the low byte of c is a lead byte under the current code type. */
OCRUTIL_API int OCRUTIL_CDECL CChHigh(int c) OCRUTIL_NOEXCEPT;
/* 1 when the low 16 bits of code are a double-byte code under the current
 * code type. */
OCRUTIL_API int OCRUTIL_CDECL DBCS(int code) OCRUTIL_NOEXCEPT;

/* ---- Encoding maps ----------------------------------------------------------
 * Code to class: only the low 16 bits of the code are used; 0 when the code
 * has no class.  Class to code: 0x20 when the class has no code (0 for an
 * empty position of the Hong Kong table under BIG5).  None of them reads
 * the code setting. */

OCRUTIL_API int OCRUTIL_CDECL BIG5_to_index(int code) OCRUTIL_NOEXCEPT;
OCRUTIL_API int OCRUTIL_CDECL GB_to_index(int code) OCRUTIL_NOEXCEPT;
OCRUTIL_API int OCRUTIL_CDECL SJIS_to_index(int code) OCRUTIL_NOEXCEPT;
OCRUTIL_API int OCRUTIL_CDECL KSC_to_index(int code) OCRUTIL_NOEXCEPT;
OCRUTIL_API uint16_t OCRUTIL_CDECL Index_to_BIG5(int index) OCRUTIL_NOEXCEPT;
OCRUTIL_API uint16_t OCRUTIL_CDECL Index_to_GB(int index) OCRUTIL_NOEXCEPT;
OCRUTIL_API uint16_t OCRUTIL_CDECL Index_to_SJIS(int index) OCRUTIL_NOEXCEPT;
OCRUTIL_API uint16_t OCRUTIL_CDECL Index_to_KSC(int index) OCRUTIL_NOEXCEPT;

/* ---- Patching ---------------------------------------------------------------
 * `type` is the encoding number (0 BIG5, 1 GB, 2 Shift-JIS, 3 KSC; low 16
 * bits used); any other value leaves every class unchanged. */

/* Symbol classes, and Shift-JIS compact classes, to layout classes. */
OCRUTIL_API int OCRUTIL_CDECL IndexPatch(int type, int index) OCRUTIL_NOEXCEPT;
/* Layout classes to the classes the recognizer prefers for them. */
OCRUTIL_API int OCRUTIL_CDECL IndexReversePatch(int type, int index) OCRUTIL_NOEXCEPT;

/* ---- BIG5/GB conversion -------------------------------------------------------
 * Two tables loaded from "big5gb.tbx" and "gbbig5.tbx".  A conversion that
 * finds no equivalent yields the target's unconvertible mark: GB 0xA1F2,
 * BIG5 0xA1B7 (both the double circle). */

#define OCR_GB_UNCONVERTIBLE 0xA1F2
#define OCR_BIG5_UNCONVERTIBLE 0xA1B7
/* Most BIG5 alternatives GB_to_BIG5 stores. */
#define OCR_MAX_ALTERNATIVES 8

/* Loads both tables from `directory` (ending in its separator) on the first
 * call and counts every call.  Returns 1 when both tables are loaded, -1
 * otherwise (also for a path of more than 127 characters, an empty or
 * unreadable file, or a null directory). */
OCRUTIL_API int OCRUTIL_CDECL init_code_converter(const char *directory) OCRUTIL_NOEXCEPT;
/* Counts one call down and releases the tables when the count reaches 0.
 * Returns 1.  A call at count 0 leaves it at -1: the next init then only
 * brings it back to 0 and returns -1. */
OCRUTIL_API int OCRUTIL_CDECL close_code_converter(void) OCRUTIL_NOEXCEPT;
/* Stores the GB code of a BIG5 code and returns 1, or stores the GB mark and
 * returns 0.  Codes below 0x80 convert to themselves while the table is
 * loaded.  gb_out may be null. */
OCRUTIL_API int OCRUTIL_CDECL BIG5_to_GB(int code, uint16_t *gb_out) OCRUTIL_NOEXCEPT;
/* The GB code of a BIG5 code, or the GB mark; a code below 0x80 comes back
 * unchanged, loaded table or not. */
OCRUTIL_API uint16_t OCRUTIL_CDECL BIG5_to_GBs(int code) OCRUTIL_NOEXCEPT;
/* Stores the BIG5 alternatives of a GB code into big5_out (room for eight)
 * and returns their number, 0 when there are none (the first place then
 * holds the BIG5 mark, or 0 after an empty list).  A single code fills the
 * first place only; a list fills the places after its codes with 0.
 * big5_out may be null. */
OCRUTIL_API int OCRUTIL_CDECL GB_to_BIG5(int code, uint16_t *big5_out) OCRUTIL_NOEXCEPT;
/* The first BIG5 alternative of a GB code, or the BIG5 mark; a code below
 * 0x80 comes back unchanged, loaded table or not. */
OCRUTIL_API uint16_t OCRUTIL_CDECL GB_to_BIG5s(int code) OCRUTIL_NOEXCEPT;

/* ---- Code/index entry points --------------------------------------------------
 * Codes of the text code to classes of the code type and back, converting
 * between BIG5 and GB and through the code pages (950, 936, 932, 949) for
 * Unicode text as needed. */

OCRUTIL_API int OCRUTIL_CDECL Code_to_index(int code) OCRUTIL_NOEXCEPT;
OCRUTIL_API int OCRUTIL_CDECL Code_to_index_for_train(int code) OCRUTIL_NOEXCEPT;
/* As Code_to_index_for_train; also stores which BIG5 alternative of its GB
 * equivalent a BIG5 code is (0 unless BIG5 text meets the GB layout). */
OCRUTIL_API int OCRUTIL_CDECL Code_to_index_for_train_with_offset(int code, signed char *offset_out)
    OCRUTIL_NOEXCEPT;
OCRUTIL_API uint16_t OCRUTIL_CDECL Index_to_code(int index) OCRUTIL_NOEXCEPT;
/* As Index_to_code; BIG5 text under the GB layout takes the alternative at
 * `offset`, the first one when the offset is out of range. */
OCRUTIL_API uint16_t OCRUTIL_CDECL Index_to_code_with_offset(int index,
                                                             signed char offset) OCRUTIL_NOEXCEPT;
/* The maps of the code type alone, ignoring the text code. */
OCRUTIL_API int OCRUTIL_CDECL CodeToIndex(int code) OCRUTIL_NOEXCEPT;
OCRUTIL_API uint16_t OCRUTIL_CDECL IndexToCode(int index) OCRUTIL_NOEXCEPT;

/* ---- Numerals ------------------------------------------------------------------ */

/* The class of an ideographic one to nine becomes the single-byte class of
 * its digit (-49..-57); 19343 and 19344 become -40 and -41. */
OCRUTIL_API int OCRUTIL_CDECL convert_CNumber_to_digit(int index) OCRUTIL_NOEXCEPT;
/* 1 when the class is an ideographic one to ten of the code type. */
OCRUTIL_API int OCRUTIL_CDECL be_Chinese_number(int index) OCRUTIL_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* OCRUTIL_CODES_H */
