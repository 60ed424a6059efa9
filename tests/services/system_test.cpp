// The system queries over the OS layer: the free-space comparison in
// single precision, the MMX gate and the temporary directory, first with
// the OS layer's queries replaced, then against the system itself.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#ifndef _WIN32
#include <sys/statvfs.h>
#endif

#include "ocrutil/platform.h"
#include "platform/os.hpp"
#include "support/temp_path_lengths.hpp"
#include "support/tmpdir_setting.hpp"

namespace ocrutil::test {
namespace {

class SystemQueries : public ::testing::Test {
protected:
  void TearDown() override {
    os::testing::replace_free_disk_space(nullptr);
    os::testing::replace_processor_type(nullptr);
    os::testing::replace_cpuid_features_edx(nullptr);
  }
};

// What the replaced disk query answers, and the drive it was asked for.
struct disk_stand_in {
  static inline os::disk_space answer;
  static inline bool succeeds = true;
  static inline char asked = '\0';
  static bool query(char drive, os::disk_space &space) noexcept {
    asked = drive;
    if (!succeeds) {
      // A failing query may leave anything behind: 4 TiB free here.
      space = {8, 512, std::uint64_t{1} << 30, std::uint64_t{1} << 31};
      return false;
    }
    space = answer;
    return true;
  }
  static void install(std::uint64_t sectors, std::uint64_t bytes, std::uint64_t free_clusters) {
    answer = {sectors, bytes, free_clusters, free_clusters};
    succeeds = true;
    os::testing::replace_free_disk_space(&query);
  }
};

TEST_F(SystemQueries, FreeSpaceIsComparedInSinglePrecision) {
  const struct {
    std::uint64_t sectors, bytes, free_clusters; // free = their product
    std::uint32_t required;
    int expected;
  } cases[] = {
      {1, 512, 1000, 512000, 1}, // 512000 free, exactly what is required
      {1, 512, 1000, 512001, 0}, // one byte more
      {1, 512, 0, 0, 1},         // nothing free, nothing required
      {1, 512, 0, 1, 0},
      // 2^24 + 1 rounds to 2^24 in single precision (24 significant bits):
      // the same amount as the free 2^24.  2^24 + 2 is a float of its own.
      {1, 1, 1u << 24, (1u << 24) + 1, 1},
      {1, 1, 1u << 24, (1u << 24) + 2, 0},
      // 3 GiB free (786432 clusters of 8 x 512 bytes): requirements above
      // 2^31 are unsigned, so 0xFFFFFFFF is 4 GiB, not -1.
      {8, 512, 786432, 0x80000000u, 1},
      {8, 512, 786432, 0xC0000000u, 1},
      // Floats between 2^31 and 2^32 are 256 apart: 3 GiB + 1 is 3 GiB,
      // 3 GiB + 256 is more.
      {8, 512, 786432, 0xC0000001u, 1},
      {8, 512, 786432, 0xC0000100u, 0},
      {8, 512, 786432, 0xFFFFFFFFu, 0},
      // 2^20 clusters of 4096 bytes are 2^32 bytes, 0 in 32-bit arithmetic;
      // 0xFFFFFFFF rounds to 2^32 as a float.
      {8, 512, 1u << 20, 0xFFFFFFFFu, 1},
      {8, 512, 1u << 20, 1, 1},
      // A volume counted in more than 32 bits of blocks (16 TiB).
      {1, 4096, std::uint64_t{1} << 32, 0xFFFFFFFFu, 1},
  };
  for (const auto &c : cases) {
    disk_stand_in::install(c.sectors, c.bytes, c.free_clusters);
    EXPECT_EQ(CheckFreeDiskSpace('D', c.required), c.expected)
        << c.free_clusters << " x " << c.sectors << " x " << c.bytes << " against " << c.required;
  }
}

TEST_F(SystemQueries, FreeSpaceQueryGetsTheLetterAndMayFail) {
  disk_stand_in::install(1, 512, 1000);
  for (char drive : {'C', 'd', 'Z'}) {
    EXPECT_EQ(CheckFreeDiskSpace(drive, 0), 1);
    EXPECT_EQ(disk_stand_in::asked, drive);
  }
  // A failed query counts as no free space, whatever it left behind.
  disk_stand_in::succeeds = false;
  EXPECT_EQ(CheckFreeDiskSpace('C', 0), 1);
  EXPECT_EQ(CheckFreeDiskSpace('C', 1), 0);
  EXPECT_EQ(CheckFreeDiskSpace('C', 0xFFFFFFFFu), 0);
}

// What the replaced processor queries answer.
struct processor_stand_in {
  static inline unsigned type = 0;
  static inline std::uint32_t edx = 0;
  static unsigned processor_type() noexcept { return type; }
  static std::uint32_t features() noexcept { return edx; }
};

TEST_F(SystemQueries, MmxNeedsThePentiumClassAndTheFlag) {
  os::testing::replace_processor_type(&processor_stand_in::processor_type);
  os::testing::replace_cpuid_features_edx(&processor_stand_in::features);
  constexpr std::uint32_t mmx = 1u << 23;
  const struct {
    unsigned type;
    std::uint32_t edx;
    int expected;
  } cases[] = {
      {586, mmx, 1},
      {586, 0xFFFFFFFFu, 1},
      {586, 0, 0},
      {586, ~mmx, 0}, // every flag but MMX
      // Any other type gives 0 whatever the flags say: 386, 486, the
      // Itanium and x86-64 types, and none.
      {486, 0xFFFFFFFFu, 0},
      {386, mmx, 0},
      {2200, mmx, 0},
      {8664, mmx, 0},
      {0, mmx, 0},
  };
  for (const auto &c : cases) {
    processor_stand_in::type = c.type;
    processor_stand_in::edx = c.edx;
    EXPECT_EQ(MMX_Technology_Found(), c.expected) << c.type << " with " << std::hex << c.edx;
  }
}

TEST_F(SystemQueries, MmxOfThisProcessor) {
#if defined(__i386__) || defined(__x86_64__)
  // Every x86 processor since the Pentium MMX has it.
  EXPECT_EQ(MMX_Technology_Found(), 1);
#else
  EXPECT_EQ(MMX_Technology_Found(), 0);
#endif
}

TEST_F(SystemQueries, NothingRequiredAlwaysFits) {
  for (char drive : {'C', 'c'})
    EXPECT_EQ(CheckFreeDiskSpace(drive, 0), 1) << drive;
}

#ifndef _WIN32

TEST_F(SystemQueries, TempPathFromTmpdir) {
  const struct {
    const char *tmpdir; // null: unset
    const char *expected;
  } cases[] = {
      {nullptr, "/tmp/"},         {"", "/tmp/"}, {"/var/tmp", "/var/tmp/"},
      {"/var/tmp/", "/var/tmp/"}, {"/", "/"},    {"relative dir", "relative dir/"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.tmpdir != nullptr ? c.tmpdir : "(unset)");
    tmpdir_setting setting(c.tmpdir);
    expect_temp_path_rules(c.expected);
  }
}

// Free bytes of the volume of `directory`, measured here: what an
// unprivileged process may use.
unsigned long long measured_free_bytes(const char *directory) {
  struct statvfs fs {};
  EXPECT_EQ(statvfs(directory, &fs), 0) << directory;
  return static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize;
}

TEST_F(SystemQueries, FreeSpaceOfTheTemporaryDirectorysVolume) {
  // The temporary directory as it stands, and /proc, a volume with no
  // free blocks at all: the answer follows TMPDIR, not the current
  // directory, for every letter.
  constexpr unsigned long long most = 0xFFFFFFFFu;
  for (const char *directory : {"/tmp", "/proc"}) {
    tmpdir_setting setting(directory);
    const unsigned long long free_bytes = measured_free_bytes(directory);
    // Half and twice the free space: far enough from it that other
    // programs writing meanwhile change nothing.
    const unsigned long long below = free_bytes / 2 < most ? free_bytes / 2 : most;
    const unsigned long long above = 2 * free_bytes + 1;
    for (char drive : {'C', 'D', 'q'}) {
      SCOPED_TRACE(testing::Message()
                   << directory << " (" << free_bytes << " bytes free), drive " << drive);
      EXPECT_EQ(CheckFreeDiskSpace(drive, static_cast<std::uint32_t>(below)), 1);
      // A requirement above a volume of more than 4 GiB does not fit in
      // 32 bits.
      if (above <= most) {
        EXPECT_EQ(CheckFreeDiskSpace(drive, static_cast<std::uint32_t>(above)), 0);
      }
    }
  }
  // A temporary directory that does not exist: the query fails, nothing
  // is free.
  tmpdir_setting setting("/nonexistent/ocrutil-temp");
  EXPECT_EQ(CheckFreeDiskSpace('C', 0), 1);
  EXPECT_EQ(CheckFreeDiskSpace('C', 1), 0);
}

#endif // _WIN32

} // namespace
} // namespace ocrutil::test
