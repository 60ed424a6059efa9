/*
 * ocrutil/platform.h - file streams with the engine's binary convention,
 * the settings-file reader and the system queries (free disk space, MMX,
 * the temporary directory).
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

/* ---- Settings files --------------------------------------------------------
 * A settings file is plain text read line by line ("rt"): a line whose
 * first non-blank character is "[" opens a section, named by the text after
 * it up to the first "]" or the end of the line (blanks inside the brackets
 * belong to the name; text after "]" is ignored); any other line in a
 * section is a key line, "key = value".  Blanks are space, tab, carriage
 * return and line feed.
 *  - Lines are read into a 128-byte buffer: a line of more than 127
 *    characters is read as several lines of 127 characters (and the rest),
 *    each of which may read as a header or a key line.  A line ends at a
 *    zero byte or a carriage return; what follows on the same line is not
 *    read.
 *  - Lines before the first header are ignored; there are no comments (a
 *    line starting with ";" is a key line).
 *  - The key runs from the line's first non-blank character to the first
 *    "=", trailing blanks cut; the value follows that "=", leading spaces
 *    and tabs and trailing blanks cut, later "=" kept.  A line without "="
 *    is a key line whose key is the whole line and which has no value.
 *  - Section and key names compare with the ASCII letters A-Z folded to
 *    lower case and every other byte (0x80 and above included) exactly, in
 *    every locale.
 *  - On Windows the file is read in the C runtime's text mode: a Ctrl-Z
 *    byte (0x1A) ends it.
 *
 * OCR_GetProfileString copies default_value into result (in full; null
 * reads as the empty string), then looks in the file at path for the first
 * key line named key in a section named section; a later header of another
 * name closes the section, a header of the same name opens it again.  The
 * first key line with that name ends the read:
 *  - with a value, result receives at most size characters of it and a
 *    terminating zero (so result holds size + 1 bytes, and at least the
 *    default with its zero); a size of 0 or less gives the empty string;
 *  - without "=", result keeps the default.
 * Returns the number of characters of the value copied into result: 0 for
 * an empty value, a size of 0 or less, a line without "=", a key not
 * found (result keeps the default), or a file that cannot be read (missing,
 * a directory, empty).  A null section, key or path reads no file and gives
 * 0 with the default; a null result writes nothing and gives 0. */
OCRUTIL_API int OCRUTIL_CDECL OCR_GetProfileString(const char *section, const char *key,
                                                   const char *default_value, char *result,
                                                   int size, const char *path) OCRUTIL_NOEXCEPT;

/* ---- System queries --------------------------------------------------------- */

/* 1 when the free space of drive `drive` (a letter, "D" for "D:\") is at
 * least required_bytes (unsigned: 0xFFFFFFFF is 4 GiB less one byte), else
 * 0.  The free space is computed in floating point and rounded to float,
 * and required_bytes is compared with it as a float: amounts that single
 * precision cannot tell apart (above 2^24 bytes) count as equal.  A drive
 * whose free space cannot be queried has 0 free bytes: 1 for a requirement
 * of 0, else 0.
 * POSIX has no drive letters: every letter names the volume that holds the
 * temporary directory (see OCR_GetTempPath), whose free space is
 * f_bavail x f_frsize of statvfs, the room an unprivileged process may
 * use. */
OCRUTIL_API int OCRUTIL_CDECL CheckFreeDiskSpace(char drive,
                                                 uint32_t required_bytes) OCRUTIL_NOEXCEPT;

/* 1 when the processor has the MMX instructions, else 0: on Windows the
 * processor type GetSystemInfo reports must be 586 (the Pentium class),
 * then CPUID function 1 must set EDX bit 23.  On POSIX, CPUID on x86
 * processors; 0 on any other processor. */
OCRUTIL_API int OCRUTIL_CDECL MMX_Technology_Found(void) OCRUTIL_NOEXCEPT;

/* The directory for temporary files, with its trailing separator, under the
 * rules of GetTempPathA: when length bytes hold the path and its zero,
 * buffer receives both and the path's length (without the zero) is
 * returned; otherwise nothing is written and the size needed (with the
 * zero) is returned, also for a negative length or a null buffer.  0 when
 * the system gives no directory.  Windows: GetTempPathA (TMP, TEMP,
 * USERPROFILE, then the Windows directory).  POSIX: TMPDIR when it is set
 * and not empty, else "/tmp", with "/" added when it does not end in
 * one. */
OCRUTIL_API int OCRUTIL_CDECL OCR_GetTempPath(int length, char *buffer) OCRUTIL_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* OCRUTIL_PLATFORM_H */
