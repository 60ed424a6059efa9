// system.cpp - the system queries the engine asks for, over the OS layer.
//
//   CheckFreeDiskSpace    whether a drive has room for a number of bytes
//   MMX_Technology_Found  whether the processor has the MMX instructions
//   OCR_GetTempPath       the temporary directory, GetTempPathA's rules
//
// The free space is the product of the three factors of the disk query,
// computed in double (exact for any volume below 2^53 bytes) and rounded to
// float; the requirement is compared with it as a float.  Both roundings go
// through a float in memory: on i686 the x87 unit would otherwise keep the
// values in extended precision, compare them exactly, and answer
// differently from the other targets.

#include <cstdint>

#include "ocrutil/platform.h"
#include "platform/os.hpp"

namespace ocrutil {
namespace {

// The MMX flag among the EDX feature flags of CPUID function 1.
constexpr std::uint32_t mmx_feature_bit = std::uint32_t{1} << 23;

// `value` rounded to single precision, through memory.
float stored_as_float(double value) {
  volatile float stored = static_cast<float>(value);
  return stored;
}

// The free bytes of drive `drive`; 0 when the query fails.
float free_bytes_of(char drive) {
  os::disk_space space; // all zero until the query fills it
  if (!os::free_disk_space(drive, space))
    return 0.0f;
  return stored_as_float(static_cast<double>(space.free_clusters) *
                         static_cast<double>(space.sectors_per_cluster) *
                         static_cast<double>(space.bytes_per_sector));
}

} // namespace
} // namespace ocrutil

extern "C" int CheckFreeDiskSpace(char drive, uint32_t required_bytes) noexcept {
  const float free_bytes = ocrutil::free_bytes_of(drive);
  const float required = ocrutil::stored_as_float(static_cast<double>(required_bytes));
  return required > free_bytes ? 0 : 1;
}

extern "C" int MMX_Technology_Found(void) noexcept {
  if (ocrutil::os::processor_type() != ocrutil::os::pentium_processor_type)
    return 0;
  return (ocrutil::os::cpuid_features_edx() & ocrutil::mmx_feature_bit) != 0 ? 1 : 0;
}

extern "C" int OCR_GetTempPath(int length, char *buffer) noexcept {
  // No room to write to: the size needed, asked with a length of 0 so
  // that a negative length never reaches the system as a huge unsigned
  // one.
  const bool room = length >= 0 && buffer != nullptr;
  const std::uint32_t answer = ocrutil::os::temp_path(room ? static_cast<std::uint32_t>(length) : 0,
                                                      room ? buffer : nullptr);
  return static_cast<int>(answer);
}
