// win32_system.cpp - the system queries on Win32.
//
//   detail::system_free_disk_space     GetDiskFreeSpaceA on the drive's root
//   detail::system_processor_type      GetSystemInfo's dwProcessorType
//   detail::system_cpuid_features_edx  CPUID function 1, EDX
//   temp_path                          GetTempPathA, its results unchanged

#include <windows.h>

#include <cpuid.h>

#include "platform/os.hpp"

namespace ocrutil::os {

bool detail::system_free_disk_space(char drive, disk_space &space) noexcept {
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

static_assert(pentium_processor_type == PROCESSOR_INTEL_PENTIUM);

unsigned detail::system_processor_type() noexcept {
  SYSTEM_INFO info{};
  GetSystemInfo(&info);
  return info.dwProcessorType;
}

std::uint32_t detail::system_cpuid_features_edx() noexcept {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0)
    return 0;
  return edx;
}

std::uint32_t temp_path(std::uint32_t length, char *buffer) noexcept {
  // No buffer is no room: GetTempPathA then answers the size needed
  // rather than refusing a null buffer with a length.
  return GetTempPathA(buffer != nullptr ? length : 0, buffer);
}

} // namespace ocrutil::os
