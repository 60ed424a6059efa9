/*
 * ocrutil/platform.h - file streams with the engine's binary convention.
 * (The settings-file reader and the system queries join this header when
 * they are built.)
 *
 * Binary convention: integers travel as 16-bit little-endian values, long
 * integers and floats as 32-bit little-endian values; floats that are zero,
 * denormal, infinite or not a number read as the nearest finite normal
 * value of the same sign.
 *
 * Every stream passed to these functions must come from OCR_fopen and go
 * back through OCR_fclose.  On Windows the library has a C runtime of its
 * own, whose FILE is not the caller's: a stream opened by the caller's
 * fopen (or its stdout and stderr) must not be passed in, nor a stream from
 * OCR_fopen to the caller's stdio functions.
 */
#ifndef OCRUTIL_PLATFORM_H
#define OCRUTIL_PLATFORM_H

#include <stddef.h>
#include <stdio.h>

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Stream wrappers: each returns what the standard call returns ------- */

OCRUTIL_API FILE *OCRUTIL_CDECL OCR_fopen(const char *path, const char *mode) OCRUTIL_NOEXCEPT;
OCRUTIL_API int OCRUTIL_CDECL OCR_fclose(FILE *stream) OCRUTIL_NOEXCEPT;
OCRUTIL_API int OCRUTIL_CDECL OCR_fseek(FILE *stream, long offset, int origin) OCRUTIL_NOEXCEPT;
OCRUTIL_API long OCRUTIL_CDECL OCR_ftell(FILE *stream) OCRUTIL_NOEXCEPT;
OCRUTIL_API size_t OCRUTIL_CDECL OCR_fread(void *buffer, size_t size, size_t count,
                                           FILE *stream) OCRUTIL_NOEXCEPT;
OCRUTIL_API size_t OCRUTIL_CDECL OCR_fwrite(const void *buffer, size_t size, size_t count,
                                            FILE *stream) OCRUTIL_NOEXCEPT;
OCRUTIL_API int OCRUTIL_CDECL OCR_fputc(int c, FILE *stream) OCRUTIL_NOEXCEPT;
OCRUTIL_API int OCRUTIL_CDECL OCR_remove(const char *path) OCRUTIL_NOEXCEPT;

/* Reads a line as fgets does (at most length - 1 characters, stopping
 * after a line feed), then turns every carriage return and line feed before
 * its terminating zero into a zero byte.  Returns buffer, or null at end of
 * file, on error or for a length below 1 (the buffer is then not
 * scanned).  A length of 1 reads nothing: buffer receives the empty line
 * and is returned. */
OCRUTIL_API char *OCRUTIL_CDECL OCR_fgets(char *buffer, int length, FILE *stream) OCRUTIL_NOEXCEPT;

/* ---- Typed readers and writer: each returns count, whatever was read ------
 * A value whose bytes are not all in the file (a short read) is stored as
 * if its bytes were zero: 0 for the integer readers, 1.17549435e-38 (what
 * a stored 0.0 reads as) for OCR_fread_float.  A count of 0 or less reads
 * nothing. */

/* 2 bytes per value, sign-extended. */
OCRUTIL_API int OCRUTIL_CDECL OCR_fread_int(int *values, int count, FILE *stream) OCRUTIL_NOEXCEPT;
/* 2 bytes per value, zero-extended. */
OCRUTIL_API int OCRUTIL_CDECL OCR_fread_uint(unsigned int *values, int count,
                                             FILE *stream) OCRUTIL_NOEXCEPT;
OCRUTIL_API int OCRUTIL_CDECL OCR_fread_short(int16_t *values, int count,
                                              FILE *stream) OCRUTIL_NOEXCEPT;
OCRUTIL_API int OCRUTIL_CDECL OCR_fread_ushort(uint16_t *values, int count,
                                               FILE *stream) OCRUTIL_NOEXCEPT;
/* 4 bytes per value. */
OCRUTIL_API int OCRUTIL_CDECL OCR_fread_long(int32_t *values, int count,
                                             FILE *stream) OCRUTIL_NOEXCEPT;
/* 4 bytes per value; zero and denormals read as +-1.17549435e-38, infinities
 * and NaNs as +-3.40282347e+38. */
OCRUTIL_API int OCRUTIL_CDECL OCR_fread_float(float *values, int count,
                                              FILE *stream) OCRUTIL_NOEXCEPT;
/* Writes the low 16 bits of each value, low byte first. */
OCRUTIL_API int OCRUTIL_CDECL OCR_fwrite_int(const int *values, int count,
                                             FILE *stream) OCRUTIL_NOEXCEPT;

/* Formatted output, written one conversion at a time: each piece of the
 * format up to and including a conversion is written with fprintf and the
 * one argument that conversion takes, typed by its length modifier (hh h l
 * ll j z t L; on Windows also I64, I32 and I), so the text equals one
 * fprintf of the whole format.  %S and %C take a wide string and a wide
 * character; %m (the text of errno) and a percent sign with flags or width
 * ("%5%") take no argument.  On Windows %Lf, %Le, %Lg and their siblings
 * take a double, the long double of Microsoft's compiler.
 * Returns what the write of the last piece returned (0 for an empty
 * format), -1 for a null format or when the scratch buffer cannot be
 * allocated (nothing is written then).
 * Not supported: `*` widths and precisions (that directive and the
 * rest of the format are written as literal text, taking no argument),
 * positional arguments ("%1$d", written as text, taking no argument); an
 * unknown conversion character and a directive cut off by the end of
 * the format are written as text.  %n counts the characters of its own
 * piece. */
OCRUTIL_API int OCRUTIL_CDECL OCR_fprintf(FILE *stream, const char *format, ...) OCRUTIL_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* OCRUTIL_PLATFORM_H */
