// system.cpp - POSIX stand-ins for the system queries: free disk space,
// the processor's MMX support and the temporary directory.
//
// Drive letters do not exist here, so every drive letter names the volume
// that holds the current working directory.  The processor type mirrors
// what a 32-bit Windows process is told on any x86 machine (586, the
// Pentium class); CPUID answers the rest.

#include <sys/statvfs.h>

#include <cstdlib>
#include <cstring>
#include <limits>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

#include "platform/os.hpp"

namespace ocrutil::os {

bool free_disk_space(char, disk_space &space) noexcept {
  struct statvfs fs {};
  if (statvfs(".", &fs) != 0)
    return false;
  // Express the volume in clusters that fit 32 bits, as GetDiskFreeSpaceA
  // does: double the cluster while the counts are too large.
  unsigned long long unit = fs.f_frsize != 0 ? fs.f_frsize : fs.f_bsize;
  unsigned long long free_units = fs.f_bavail;
  unsigned long long total_units = fs.f_blocks;
  unsigned long long sectors = 1;
  constexpr unsigned long long limit = std::numeric_limits<std::uint32_t>::max();
  while ((free_units > limit || total_units > limit) && sectors < (1ULL << 31)) {
    sectors *= 2;
    free_units /= 2;
    total_units /= 2;
  }
  if (unit > limit)
    return false;
  space.sectors_per_cluster = static_cast<std::uint32_t>(sectors);
  space.bytes_per_sector = static_cast<std::uint32_t>(unit);
  space.free_clusters = static_cast<std::uint32_t>(free_units > limit ? limit : free_units);
  space.total_clusters = static_cast<std::uint32_t>(total_units > limit ? limit : total_units);
  return true;
}

unsigned processor_type() noexcept {
#if defined(__i386__) || defined(__x86_64__)
  return 586;
#else
  return 0;
#endif
}

std::uint32_t cpuid_features_edx() noexcept {
#if defined(__i386__) || defined(__x86_64__)
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0)
    return 0;
  return edx;
#else
  return 0;
#endif
}

std::uint32_t temp_path(std::uint32_t length, char *buffer) noexcept {
  const char *dir = std::getenv("TMPDIR");
  if (dir == nullptr || *dir == '\0')
    dir = "/tmp";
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
