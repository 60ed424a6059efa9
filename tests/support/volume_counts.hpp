// volume_counts.hpp - the free and total blocks of a volume, measured by the
// tests the way the POSIX layer reads them: with 64-bit counts on every
// glibc target.  A 32-bit build's plain statvfs fails (EOVERFLOW) on a
// volume whose block or inode counts do not fit 32 bits.

#pragma once

#ifndef _WIN32

#include <sys/statvfs.h>

namespace ocrutil::test {

#ifdef __GLIBC__
using volume_counts = struct statvfs64;
inline int measure_volume(const char *path, volume_counts &counts) {
  return statvfs64(path, &counts);
}
#else
using volume_counts = struct statvfs;
inline int measure_volume(const char *path, volume_counts &counts) {
  return statvfs(path, &counts);
}
#endif

} // namespace ocrutil::test

#endif // _WIN32
