// posix_system.cpp - POSIX stand-ins for the system queries: free disk space,
// the processor's MMX support and the temporary directory.
//
//   detail::system_free_disk_space     statvfs of the temporary directory
//   detail::system_processor_type      586 on x86, 0 elsewhere
//   detail::system_cpuid_features_edx  CPUID function 1, EDX
//   temp_path                          TMPDIR or /tmp, GetTempPathA's rules
//
// Drive letters do not exist here, so every letter names the volume that
// holds the temporary directory, the place a caller asking for room is
// about to write to.  Its free space is f_bavail x f_frsize: the blocks an
// unprivileged process may still use, not those kept for the superuser.
// The processor type mirrors what a 32-bit Windows process is told on any
// x86 machine (586, the Pentium class); CPUID answers the rest.
//
// 64-bit file-system counts on every target: without this, a 32-bit
// glibc build gets the statvfs with 32-bit block and inode counts, which
// fails (EOVERFLOW) on any volume whose counts do not fit, e.g. a large
// XFS or btrfs volume or a tmpfs with many inodes, and such a volume would
// read as one with no free space.  It must precede every system header.
#define _FILE_OFFSET_BITS 64

#include <sys/statvfs.h>

#include <cstdlib>
#include <cstring>
#include <limits>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

#include "platform/os.hpp"

namespace ocrutil::os {
namespace {

// TMPDIR when it is set and not empty, else /tmp.
const char *temp_directory() noexcept {
  const char *dir = std::getenv("TMPDIR");
  return dir == nullptr || *dir == '\0' ? "/tmp" : dir;
}

} // namespace

#ifdef __GLIBC__
static_assert(sizeof(decltype(statvfs::f_bavail)) >= sizeof(std::uint64_t) &&
                  sizeof(decltype(statvfs::f_files)) >= sizeof(std::uint64_t),
              "statvfs must report 64-bit counts");
#endif

bool detail::system_free_disk_space(char, disk_space &space) noexcept {
  struct statvfs fs {};
  if (statvfs(temp_directory(), &fs) != 0)
    return false;
  // One "cluster" per fundamental block: the counts stay exact.
  space.sectors_per_cluster = 1;
  space.bytes_per_sector = fs.f_frsize != 0 ? fs.f_frsize : fs.f_bsize;
  space.free_clusters = fs.f_bavail;
  space.total_clusters = fs.f_blocks;
  return true;
}

unsigned detail::system_processor_type() noexcept {
#if defined(__i386__) || defined(__x86_64__)
  return pentium_processor_type;
#else
  return 0;
#endif
}

std::uint32_t detail::system_cpuid_features_edx() noexcept {
#if defined(__i386__) || defined(__x86_64__)
  // __get_cpuid checks that function 1 exists (and, on i386, that the
  // processor has CPUID at all) before it executes the instruction.
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0)
    return 0;
  return edx;
#else
  return 0;
#endif
}

std::uint32_t temp_path(std::uint32_t length, char *buffer) noexcept {
  const char *dir = temp_directory();
  const std::size_t dir_length = std::strlen(dir);
  const bool add_separator = dir[dir_length - 1] != '/';
  const std::size_t path_length = dir_length + (add_separator ? 1 : 0);
  if (path_length >= std::numeric_limits<std::uint32_t>::max())
    return 0;
  // Too small a buffer (or none): the size needed, terminating zero included.
  if (buffer == nullptr || length < path_length + 1)
    return static_cast<std::uint32_t>(path_length + 1);
  std::memcpy(buffer, dir, dir_length);
  if (add_separator)
    buffer[dir_length] = '/';
  buffer[path_length] = '\0';
  return static_cast<std::uint32_t>(path_length);
}

} // namespace ocrutil::os
