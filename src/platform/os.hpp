// Internal header: not part of the public interface.
//
// os.hpp - the operating-system services ocrutil needs, behind one
// interface with a Win32 implementation (src/platform/win32) and a POSIX
// stand-in (src/platform/posix), chosen at build time.  Nothing else in the
// library includes an OS header.
//
// The memory calls have the shape of Win32 movable global memory because
// the counted blocks and the bank chunks are made of it on Windows: a
// block is created movable and zero-filled, locked to obtain its address,
// found again from that address, resized with zero-filled growth, unlocked
// and released.  The POSIX stand-in keeps a small size header in front of
// each block so that growth can be zero-filled; its handle is the address.
//
// Every allocating call consults the allocation-failure seam below, so
// tests can make the k-th platform allocation fail and count what is
// still live, on both implementations.  The disk, processor type and
// CPUID queries can be replaced by tests in the same way.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ocrutil::os {

// ---- Message boxes ---------------------------------------------------------

enum class box_icon { error, information };

// Shows a modal box with an OK button and no owner window and returns when
// it is dismissed (POSIX: one line "<caption>: <text>" on stderr, flushed).
void show_message(const char *caption, const char *text, box_icon icon) noexcept;

// ---- Movable global memory -------------------------------------------------

using mem_handle = void *;

// A movable, zero-filled block of `bytes` bytes, or null.
mem_handle global_alloc(std::size_t bytes) noexcept;
// The block's address (the same for its whole life until resized), or null.
void *global_lock(mem_handle handle) noexcept;
void global_unlock(mem_handle handle) noexcept;
// The block whose address `address` is (as given by global_lock).
mem_handle global_handle(const void *address) noexcept;
// Resizes an unlocked block: content kept, growth zero-filled, may move.
// Returns the block's (possibly new) handle, or null with the old block
// left as it was.
mem_handle global_realloc(mem_handle handle, std::size_t bytes) noexcept;
void global_free(mem_handle handle) noexcept;

// ---- Scratch memory (histograms; not counted by the library) --------------

void *scratch_alloc(std::size_t bytes) noexcept; // zero-filled, or null
void scratch_free(void *block) noexcept;

// ---- Code pages (950, 936, 932, 949) ---------------------------------------

// Decodes `length` bytes of one character into at most `capacity` UTF-16
// units; returns the number produced, 0 on failure.  A byte string the code
// page cannot decode gives its default character.
int multibyte_to_wide(unsigned code_page, const char *bytes, int length, std::uint16_t *units,
                      int capacity) noexcept;
// Encodes one UTF-16 unit into at most `capacity` bytes; returns the number
// produced, 0 on failure.  A unit the code page cannot encode gives its
// default character.
int wide_to_multibyte(unsigned code_page, std::uint16_t unit, char *bytes, int capacity) noexcept;

// ---- System queries ---------------------------------------------------------
//
// Each query goes to the system unless a test has replaced it (see the
// testing namespace below); both layers implement the system's side as
// detail::system_<name>.

// The free space of a volume in the shape GetDiskFreeSpaceA gives it:
// free bytes = free_clusters x sectors_per_cluster x bytes_per_sector.  The
// fields are wider than the Win32 DWORDs so that the POSIX block counts of
// a large volume fit as they are.
struct disk_space {
  std::uint64_t sectors_per_cluster = 0;
  std::uint64_t bytes_per_sector = 0;
  std::uint64_t free_clusters = 0;
  std::uint64_t total_clusters = 0;
};
// Free space of the volume of drive `drive` (a letter); false when the
// query fails.  Win32 asks for the root "D:\" of the letter; POSIX has no
// letters and answers every one with the volume that holds the temporary
// directory (TMPDIR when set and not empty, else /tmp): statvfs, free
// bytes = f_bavail x f_frsize, the space an unprivileged process may use.
bool free_disk_space(char drive, disk_space &space) noexcept;

// The processor type as GetSystemInfo reports it (pentium_processor_type
// for the Pentium class and, to a 32-bit process, every later x86
// processor), or 0 when unknown.
unsigned processor_type() noexcept;
inline constexpr unsigned pentium_processor_type = 586;
// The EDX feature flags of CPUID function 1; 0 where there is no CPUID.
std::uint32_t cpuid_features_edx() noexcept;

// The temporary directory with a trailing separator, with the result rules
// of GetTempPathA: the length written without the zero, the size needed
// (with the zero) when `length` is too small, 0 on failure.  A too small
// buffer is left as it was.
std::uint32_t temp_path(std::uint32_t length, char *buffer) noexcept;

// ---- Allocation-failure seam (tests) ----------------------------------------

namespace testing {
// Counts allocations down to a failing one: armed with n, the nth call of
// allowed() from then on says no (and every later one with `and_after`);
// armed with 0 it always says yes.  It also counts the calls since it was
// armed, so a test can first learn how many allocations a run makes.  The platform seam below and
// the seam of the counted memory (frame/memory_seam.hpp) are each one of these.
class allocation_countdown {
public:
  void arm(long nth, bool and_after) noexcept {
    countdown_ = nth > 0 ? nth : 0;
    sticky_ = and_after;
    failing_ = false;
    asked_ = 0;
  }
  bool allowed() noexcept {
    ++asked_;
    if (failing_)
      return false;
    if (countdown_ == 0)
      return true;
    if (--countdown_ > 0)
      return true;
    failing_ = sticky_;
    return false;
  }
  long asked() const noexcept { return asked_; }

private:
  long countdown_ = 0;   // allocations left before the failing one; 0 = off
  bool sticky_ = false;  // keep failing once the countdown has run out
  bool failing_ = false; // the countdown has run out and `sticky_` is set
  long asked_ = 0;
};

// Makes the nth platform allocation from now fail (1 = the next one); with
// `and_after`, every later one fails too.  0 switches failures off.
void fail_allocation(long nth, bool and_after = false) noexcept;
// Platform allocations asked for since the last fail_allocation call,
// failed ones included.
long allocations_asked() noexcept;
// Platform blocks (global and scratch) allocated and not yet released.
long live_blocks() noexcept;

// Stand-ins for the system queries.  Each replaces its query for every
// later call, on either layer, until it is given null, which brings the
// system's answer back.
using disk_query = bool (*)(char drive, disk_space &space) noexcept;
using processor_type_query = unsigned (*)() noexcept;
using cpuid_query = std::uint32_t (*)() noexcept;
void replace_free_disk_space(disk_query query) noexcept;
void replace_processor_type(processor_type_query query) noexcept;
void replace_cpuid_features_edx(cpuid_query query) noexcept;
} // namespace testing

namespace detail {
// Called by each implementation before a platform allocation: false when
// the seam says this one fails.
bool allocation_allowed() noexcept;
void note_allocated() noexcept;
void note_released() noexcept;

// The system's side of each query, one per layer.
bool system_free_disk_space(char drive, disk_space &space) noexcept;
unsigned system_processor_type() noexcept;
std::uint32_t system_cpuid_features_edx() noexcept;
} // namespace detail

} // namespace ocrutil::os
