// os_seams.cpp - the test seams shared by both OS layers.
//
// Allocation failures: each layer asks allocation_allowed() before it
// allocates a platform block and reports every block it hands out and
// takes back, so tests can fail the k-th allocation and then check that
// nothing is left live.
//
// System queries: free_disk_space, processor_type and cpuid_features_edx
// are defined here, once for both layers: each asks the stand-in a test
// has installed, or else the layer's detail::system_ query.

#include "platform/os.hpp"

namespace ocrutil::os {
namespace {
testing::allocation_countdown platform_failures;
long live = 0;

testing::disk_query disk_stand_in = nullptr;
testing::processor_type_query processor_type_stand_in = nullptr;
testing::cpuid_query cpuid_stand_in = nullptr;
} // namespace

void testing::fail_allocation(long nth, bool and_after) noexcept {
  platform_failures.arm(nth, and_after);
}

long testing::allocations_asked() noexcept { return platform_failures.asked(); }

long testing::live_blocks() noexcept { return live; }

bool detail::allocation_allowed() noexcept { return platform_failures.allowed(); }

void detail::note_allocated() noexcept { ++live; }
void detail::note_released() noexcept { --live; }

void testing::replace_free_disk_space(disk_query query) noexcept { disk_stand_in = query; }
void testing::replace_processor_type(processor_type_query query) noexcept {
  processor_type_stand_in = query;
}
void testing::replace_cpuid_features_edx(cpuid_query query) noexcept { cpuid_stand_in = query; }

bool free_disk_space(char drive, disk_space &space) noexcept {
  return disk_stand_in != nullptr ? disk_stand_in(drive, space)
                                  : detail::system_free_disk_space(drive, space);
}

unsigned processor_type() noexcept {
  return processor_type_stand_in != nullptr ? processor_type_stand_in()
                                            : detail::system_processor_type();
}

std::uint32_t cpuid_features_edx() noexcept {
  return cpuid_stand_in != nullptr ? cpuid_stand_in() : detail::system_cpuid_features_edx();
}

} // namespace ocrutil::os
