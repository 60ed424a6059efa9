// The OS layer behind os.hpp, held to one contract on every target: the
// Win32 layer and the POSIX stand-in must give callers the same blocks,
// the same failure seam and the same query rules.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/os.hpp"
#include "support/bytes.hpp"
#include "support/tmpdir_setting.hpp"
#include "support/volume_counts.hpp"

namespace ocrutil::test {
namespace {

class OsLayer : public ::testing::Test {
protected:
  void SetUp() override { live_before_ = os::testing::live_blocks(); }
  void TearDown() override {
    os::testing::fail_allocation(0);
    EXPECT_EQ(os::testing::live_blocks(), live_before_) << "a platform block leaked";
  }

private:
  long live_before_ = 0;
};

TEST_F(OsLayer, GlobalBlockIsFoundAgainFromItsAddress) {
  for (std::size_t bytes :
       {std::size_t{1}, std::size_t{4}, std::size_t{32772}, std::size_t{1} << 20}) {
    os::mem_handle handle = os::global_alloc(bytes);
    ASSERT_NE(handle, nullptr) << bytes;
    void *address = os::global_lock(handle);
    ASSERT_NE(address, nullptr) << bytes;
    EXPECT_TRUE(all_zero(address, bytes)) << bytes;
    std::memset(address, 0x77, bytes);
    EXPECT_EQ(os::global_handle(address), handle) << bytes;
    os::global_unlock(handle);
    os::global_free(handle);
  }
}

TEST_F(OsLayer, LockedBlockKeepsItsAddress) {
  // Bank chunks are locked once and addressed for the bank's life, while
  // other blocks come and go.
  os::mem_handle chunk = os::global_alloc(32772);
  auto *address = static_cast<unsigned char *>(os::global_lock(chunk));
  ASSERT_NE(address, nullptr);
  address[32771] = 0x5A;
  std::vector<os::mem_handle> others;
  for (int i = 0; i < 64; ++i)
    others.push_back(os::global_alloc(static_cast<std::size_t>(100 + i * 977)));
  for (os::mem_handle other : others)
    os::global_free(other);
  EXPECT_EQ(os::global_lock(chunk), address);
  os::global_unlock(chunk);
  EXPECT_EQ(address[32771], 0x5A);
  os::global_unlock(chunk);
  os::global_free(chunk);
}

TEST_F(OsLayer, EmptyGlobalBlockStillHasAnAddress) {
  // A zero-byte request is a real block on both layers, so a caller that
  // allocates "4 bytes per chunk" for no chunks gets the same answer.
  os::mem_handle handle = os::global_alloc(0);
  ASSERT_NE(handle, nullptr);
  void *address = os::global_lock(handle);
  EXPECT_NE(address, nullptr);
  os::global_unlock(handle);
  os::global_free(handle);
}

TEST_F(OsLayer, ResizeKeepsContentAndZeroFillsGrowth) {
  os::mem_handle handle = os::global_alloc(16);
  auto *p = static_cast<unsigned char *>(os::global_lock(handle));
  std::memset(p, 0xAB, 16);
  os::global_unlock(handle);
  // Grow, shrink, grow again: bytes given up by the shrink must come back
  // as zeros, not as what was there before, whether the block stays where
  // it is (4096 to 8 and back to 3000 in the POSIX layer's size class) or
  // moves (8 to 100000, and the large block shrunk and grown again).
  const struct {
    std::size_t bytes;
    std::size_t kept; // leading bytes that still hold 0xAB
  } steps[] = {{4096, 16}, {8, 8}, {3000, 8}, {8, 8}, {100000, 8}, {8, 8}, {4096, 8}};
  for (const auto &step : steps) {
    handle = os::global_realloc(handle, step.bytes);
    ASSERT_NE(handle, nullptr) << step.bytes;
    p = static_cast<unsigned char *>(os::global_lock(handle));
    ASSERT_NE(p, nullptr);
    for (std::size_t i = 0; i < step.kept; ++i)
      ASSERT_EQ(p[i], 0xAB) << step.bytes << " byte " << i;
    EXPECT_TRUE(all_zero(p + step.kept, step.bytes - step.kept)) << step.bytes;
    // Fill the tail so that the next shrink has stale bytes to leave.
    std::memset(p + step.kept, 0xCD, step.bytes - step.kept);
    EXPECT_EQ(os::global_handle(p), handle);
    os::global_unlock(handle);
  }
  os::global_free(handle);
}

TEST_F(OsLayer, ReleasedBlocksComeBackZeroFilledAndApart) {
  // Blocks released and asked for again, of sizes small and large, each
  // size many times at once: every block is zero-filled although the last
  // ones of its size were filled and released, and no two share a byte
  // (each keeps the mark written into it).
  constexpr int at_once = 40;
  for (std::size_t bytes : {std::size_t{1}, std::size_t{48}, std::size_t{49}, std::size_t{1000},
                            std::size_t{14000}, std::size_t{40000}}) {
    SCOPED_TRACE(bytes);
    for (int round = 0; round < 3; ++round) {
      std::vector<unsigned char *> blocks;
      for (int i = 0; i < at_once; ++i) {
        auto *p = static_cast<unsigned char *>(os::global_lock(os::global_alloc(bytes)));
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(all_zero(p, bytes)) << "round " << round << " block " << i;
        std::memset(p, i + 1, bytes);
        blocks.push_back(p);
      }
      for (int i = 0; i < at_once; ++i) {
        const auto *p = blocks[static_cast<std::size_t>(i)];
        EXPECT_TRUE(std::all_of(p, p + bytes, [i](unsigned char b) { return b == i + 1; })) << i;
      }
      for (unsigned char *p : blocks) {
        os::global_unlock(os::global_handle(p));
        os::global_free(os::global_handle(p));
      }
    }
  }
}

TEST_F(OsLayer, ABlockTakenAgainSmallerGrowsBackToZeros) {
  // A block filled and released, then one a little smaller (where the
  // allocator may hand back the same memory), grown in steps to past the
  // first size: the bytes it never wrote are zeros at every step, never
  // what the released block held.
  for (std::size_t bytes : {std::size_t{64}, std::size_t{1000}, std::size_t{14000}}) {
    SCOPED_TRACE(bytes);
    os::mem_handle first = os::global_alloc(bytes);
    ASSERT_NE(first, nullptr);
    std::memset(os::global_lock(first), 0xCD, bytes);
    os::global_unlock(first);
    os::global_free(first);
    const std::size_t smaller = bytes - bytes / 8;
    os::mem_handle handle = os::global_alloc(smaller);
    ASSERT_NE(handle, nullptr);
    auto *p = static_cast<unsigned char *>(os::global_lock(handle));
    ASSERT_TRUE(all_zero(p, smaller));
    p[0] = 0x11;
    os::global_unlock(handle);
    for (std::size_t grown : {smaller + 1, bytes - 1, bytes, bytes + bytes / 4 + 1}) {
      handle = os::global_realloc(handle, grown);
      ASSERT_NE(handle, nullptr) << grown;
      p = static_cast<unsigned char *>(os::global_lock(handle));
      EXPECT_EQ(p[0], 0x11) << grown;
      EXPECT_TRUE(all_zero(p + 1, grown - 1)) << grown;
      os::global_unlock(handle);
    }
    os::global_free(handle);
  }
}

TEST_F(OsLayer, ResizeOfNoBlockMakesOne) {
  os::mem_handle handle = os::global_realloc(nullptr, 64);
  ASSERT_NE(handle, nullptr);
  void *p = os::global_lock(handle);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(all_zero(p, 64));
  os::global_unlock(handle);
  os::global_free(handle);
}

TEST_F(OsLayer, ScratchIsZeroFilled) {
  for (std::size_t bytes : {std::size_t{0}, std::size_t{400}, std::size_t{800}}) {
    void *block = os::scratch_alloc(bytes);
    ASSERT_NE(block, nullptr) << bytes;
    EXPECT_TRUE(all_zero(block, bytes));
    std::memset(block, 0xEE, bytes);
    os::scratch_free(block);
  }
  os::scratch_free(nullptr); // harmless
  os::global_free(nullptr);  // harmless
}

TEST_F(OsLayer, FailureSeamCoversEveryAllocatingCall) {
  // Each allocating call, made to fail as the next platform allocation:
  // null comes back, nothing is counted live, and a failed resize leaves
  // the old block as it was.
  os::mem_handle kept = os::global_alloc(8);
  std::memcpy(os::global_lock(kept), "content", 8);
  os::global_unlock(kept);
  const long live = os::testing::live_blocks();

  os::testing::fail_allocation(1);
  EXPECT_EQ(os::global_alloc(10), nullptr);
  os::testing::fail_allocation(1);
  EXPECT_EQ(os::scratch_alloc(10), nullptr);
  os::testing::fail_allocation(1);
  EXPECT_EQ(os::global_realloc(nullptr, 10), nullptr);
  os::testing::fail_allocation(1);
  EXPECT_EQ(os::global_realloc(kept, 100000), nullptr);
  EXPECT_EQ(os::testing::live_blocks(), live);
  EXPECT_STREQ(static_cast<const char *>(os::global_lock(kept)), "content");
  os::global_unlock(kept);

  // The third allocation from now fails, and with and_after every later
  // one: two succeed, then nothing.
  os::testing::fail_allocation(3, true);
  os::mem_handle first = os::global_alloc(4);
  void *second = os::scratch_alloc(4);
  EXPECT_NE(first, nullptr);
  EXPECT_NE(second, nullptr);
  EXPECT_EQ(os::global_alloc(4), nullptr);
  EXPECT_EQ(os::scratch_alloc(4), nullptr);
  EXPECT_EQ(os::global_realloc(kept, 16), nullptr);
  EXPECT_EQ(os::testing::live_blocks(), live + 2);
  os::testing::fail_allocation(0);
  os::global_free(first);
  os::scratch_free(second);
  os::global_free(kept);
}

TEST_F(OsLayer, TempPathFollowsTheGetTempPathRules) {
#ifdef _WIN32
  const char separator = '\\';
#else
  const char separator = '/';
#endif
  const std::uint32_t needed = os::temp_path(0, nullptr);
  ASSERT_GT(needed, 1u); // at least one character and the zero
  std::vector<char> buffer(needed + 8, '#');
  const std::uint32_t length = needed - 1;

  // Room for the path and its zero: the length, without the zero.
  EXPECT_EQ(os::temp_path(needed, buffer.data()), length);
  const std::string path(buffer.data());
  EXPECT_EQ(path.size(), length);
  EXPECT_EQ(path.back(), separator);
  EXPECT_EQ(buffer[needed], '#'); // nothing past the zero

  // One byte short (no room for the zero), or no room at all: the size
  // needed, zero included.
  for (std::uint32_t short_length : {length, std::uint32_t{1}, std::uint32_t{0}})
    EXPECT_EQ(os::temp_path(short_length, buffer.data()), needed) << short_length;

  // A larger buffer changes nothing.
  EXPECT_EQ(os::temp_path(needed + 8, buffer.data()), length);
  EXPECT_EQ(std::string(buffer.data()), path);
}

TEST_F(OsLayer, DiskSpaceOfTheSystemDrive) {
  // Drive C: exists on Windows and under Wine; the POSIX stand-in answers
  // every letter with the volume of the temporary directory.
  for (char drive : {'C', 'c'}) {
    os::disk_space space;
    ASSERT_TRUE(os::free_disk_space(drive, space)) << drive;
    EXPECT_GT(space.sectors_per_cluster, 0u);
    EXPECT_GT(space.bytes_per_sector, 0u);
    EXPECT_GT(space.total_clusters, 0u);
    EXPECT_LE(space.free_clusters, space.total_clusters);
  }
}

TEST_F(OsLayer, ProcessorQueries) {
#if defined(__i386__) || defined(__x86_64__)
  // Every x86 processor a 32-bit Windows program runs on is reported as
  // the Pentium class, and every one of them has MMX (bit 23).
  EXPECT_EQ(os::processor_type(), 586u);
  EXPECT_NE(os::cpuid_features_edx() & (1u << 23), 0u);
#else
  EXPECT_EQ(os::cpuid_features_edx(), 0u);
#endif
}

#ifndef _WIN32
TEST_F(OsLayer, DiskSpaceIsTheTemporaryDirectorysVolume) {
  // Every letter names the volume of TMPDIR, counted in its fundamental
  // blocks: total = f_blocks, free = f_bavail (what an unprivileged
  // process may use, not f_bfree, which counts the superuser's reserve).
  for (const char *directory : {"/tmp", "/proc", "/"}) {
    SCOPED_TRACE(directory);
    tmpdir_setting setting(directory);
    volume_counts before{};
    ASSERT_EQ(measure_volume(directory, before), 0);
    os::disk_space space;
    ASSERT_TRUE(os::free_disk_space('Q', space));
    volume_counts after{};
    ASSERT_EQ(measure_volume(directory, after), 0);
    EXPECT_EQ(space.sectors_per_cluster * space.bytes_per_sector, before.f_frsize);
    EXPECT_EQ(space.total_clusters, before.f_blocks);
    // Other programs may write meanwhile: allow 1% of the volume around
    // the two measures.
    const std::uint64_t slack = before.f_blocks / 100;
    const std::uint64_t low = std::min<std::uint64_t>(before.f_bavail, after.f_bavail);
    const std::uint64_t high = std::max<std::uint64_t>(before.f_bavail, after.f_bavail);
    EXPECT_GE(space.free_clusters + slack, low);
    EXPECT_LE(space.free_clusters, high + slack);
  }
  tmpdir_setting missing("/nonexistent/ocrutil-temp");
  os::disk_space space;
  EXPECT_FALSE(os::free_disk_space('C', space));
}
#endif

unsigned type_486() noexcept { return 486; }
std::uint32_t no_features() noexcept { return 0; }
bool no_disk(char, os::disk_space &) noexcept { return false; }

TEST_F(OsLayer, QueriesTakeStandInsUntilGivenBack) {
  const unsigned type = os::processor_type();
  const std::uint32_t features = os::cpuid_features_edx();
  os::disk_space before;
  const bool answered = os::free_disk_space('C', before);

  os::testing::replace_processor_type(&type_486);
  os::testing::replace_cpuid_features_edx(&no_features);
  os::testing::replace_free_disk_space(&no_disk);
  EXPECT_EQ(os::processor_type(), 486u);
  EXPECT_EQ(os::cpuid_features_edx(), 0u);
  os::disk_space space;
  EXPECT_FALSE(os::free_disk_space('C', space));

  // Null gives the system's queries back.
  os::testing::replace_processor_type(nullptr);
  os::testing::replace_cpuid_features_edx(nullptr);
  os::testing::replace_free_disk_space(nullptr);
  EXPECT_EQ(os::processor_type(), type);
  EXPECT_EQ(os::cpuid_features_edx(), features);
  os::disk_space after;
  EXPECT_EQ(os::free_disk_space('C', after), answered);
  EXPECT_EQ(after.total_clusters, before.total_clusters);
}

} // namespace
} // namespace ocrutil::test
