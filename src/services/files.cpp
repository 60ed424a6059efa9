// files.cpp - the stream wrappers and the line reader.
//
//   OCR_fopen, OCR_fclose, OCR_fseek, OCR_ftell, OCR_fread, OCR_fwrite,
//   OCR_fputc, OCR_remove   each hands its arguments to the standard call of
//                           the same role and returns its result unchanged
//   OCR_fgets               fgets, then every carriage return and line feed
//                           of the line becomes a zero byte
//
// The wrappers add nothing: their arguments are the standard calls'
// arguments with the standard calls' preconditions (a valid stream, a
// valid path).  They exist so that the engine and the library share one C
// runtime's streams: a FILE * opened here is closed here.

#include <cstdio>
#include <cstring>

#include "ocrutil/platform.h"

extern "C" FILE *OCR_fopen(const char *path, const char *mode) noexcept {
  return std::fopen(path, mode);
}

extern "C" int OCR_fclose(FILE *stream) noexcept { return std::fclose(stream); }

extern "C" int OCR_fseek(FILE *stream, long offset, int origin) noexcept {
  return std::fseek(stream, offset, origin);
}

extern "C" long OCR_ftell(FILE *stream) noexcept { return std::ftell(stream); }

extern "C" size_t OCR_fread(void *buffer, size_t size, size_t count, FILE *stream) noexcept {
  return std::fread(buffer, size, count, stream);
}

extern "C" size_t OCR_fwrite(const void *buffer, size_t size, size_t count, FILE *stream) noexcept {
  return std::fwrite(buffer, size, count, stream);
}

extern "C" int OCR_fputc(int c, FILE *stream) noexcept { return std::fputc(c, stream); }

extern "C" int OCR_remove(const char *path) noexcept { return std::remove(path); }

extern "C" char *OCR_fgets(char *buffer, int length, FILE *stream) noexcept {
  // glibc already answers null for a length of 0 or less; other C runtimes
  // treat it as an invalid parameter, so answer the same everywhere.
  if (length <= 0)
    return nullptr;
  // Room for the terminating zero alone: nothing is read, and the result
  // is the empty line, as glibc and Microsoft's runtimes give it (Wine's
  // msvcrt answers null).
  if (length == 1) {
    buffer[0] = '\0';
    return buffer;
  }
  if (std::fgets(buffer, length, stream) == nullptr)
    return nullptr;
  // The line ends at the zero fgets wrote.  Measure it first: a carriage
  // return inside the line ("ab\rcd\n") must not hide the line feed after it.
  const std::size_t line_length = std::strlen(buffer);
  for (std::size_t i = 0; i < line_length; ++i)
    if (buffer[i] == '\r' || buffer[i] == '\n')
      buffer[i] = '\0';
  return buffer;
}
