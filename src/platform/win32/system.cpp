// system.cpp - the system queries on Win32: free disk space of a drive
// (GetDiskFreeSpaceA on the drive's root), the processor type
// (GetSystemInfo), the CPUID feature flags and the temporary directory
// (GetTempPathA, whose result rules the caller passes on unchanged).

#include <windows.h>

#include <cpuid.h>

#include "platform/os.hpp"

namespace ocrutil::os {

bool free_disk_space(char drive, disk_space &space) noexcept {
  // The root of drive D is "D:\".
  const char root[] = {drive, ':', '\\', '\0'};
  DWORD sectors = 0, bytes = 0, free_clusters = 0, total_clusters = 0;
  if (!GetDiskFreeSpaceA(root, &sectors, &bytes, &free_clusters, &total_clusters))
    return false;
  space.sectors_per_cluster = sectors;
  space.bytes_per_sector = bytes;
  space.free_clusters = free_clusters;
  space.total_clusters = total_clusters;
  return true;
}

unsigned processor_type() noexcept {
  SYSTEM_INFO info{};
  GetSystemInfo(&info);
  return info.dwProcessorType;
}

std::uint32_t cpuid_features_edx() noexcept {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0)
    return 0;
  return edx;
}

std::uint32_t temp_path(std::uint32_t length, char *buffer) noexcept {
  return GetTempPathA(length, buffer);
}

} // namespace ocrutil::os
