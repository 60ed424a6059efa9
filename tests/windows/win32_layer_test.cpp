// The Win32 OS layer against the system itself: counted blocks are real
// movable global objects, code pages convert through the system's tables
// with their default characters, and the queries name the right drive,
// directory and processor flags.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/os.hpp"

namespace ocrutil::test {
namespace {

TEST(Win32Memory, BlocksAreMovableGlobalObjects) {
  os::mem_handle handle = os::global_alloc(100);
  ASSERT_NE(handle, nullptr);
  HGLOBAL global = static_cast<HGLOBAL>(handle);
  // A movable object: its handle is not its address, and a lock counts.
  EXPECT_EQ(GlobalFlags(global) & GMEM_LOCKCOUNT, 0u);
  void *address = os::global_lock(handle);
  ASSERT_NE(address, nullptr);
  EXPECT_NE(address, handle);
  EXPECT_EQ(GlobalFlags(global) & GMEM_LOCKCOUNT, 1u);
  EXPECT_GE(GlobalSize(global), 100u);
  EXPECT_EQ(GlobalHandle(address), global);
  os::global_unlock(handle);
  EXPECT_EQ(GlobalFlags(global) & GMEM_LOCKCOUNT, 0u);

  // Growth through the layer keeps the object and zero-fills.
  os::mem_handle grown = os::global_realloc(handle, 70000);
  ASSERT_NE(grown, nullptr);
  EXPECT_GE(GlobalSize(static_cast<HGLOBAL>(grown)), 70000u);
  os::global_free(grown);
}

TEST(Win32Memory, ScratchIsLocalMemory) {
  void *block = os::scratch_alloc(800);
  ASSERT_NE(block, nullptr);
  EXPECT_GE(LocalSize(static_cast<HLOCAL>(block)), 800u);
  os::scratch_free(block);
}

// One character of a code page and its UTF-16 unit, both ways.
struct code_point {
  unsigned code_page;
  const char *bytes;
  std::uint16_t unit;
};
// U+4E00 (the ideograph one) in each of the four code pages, a Latin
// letter in each, the half-width katakana of 932, the euro sign of 936 and
// the first hangul syllable of 949.
constexpr code_point round_trips[] = {
    {950, "\xA4\x40", 0x4E00}, {936, "\xD2\xBB", 0x4E00}, {932, "\x88\xEA", 0x4E00},
    {949, "\xEC\xE9", 0x4E00}, {950, "A", 0x0041},        {936, "A", 0x0041},
    {932, "A", 0x0041},        {949, "A", 0x0041},        {932, "\xB1", 0xFF71},
    {936, "\x80", 0x20AC},     {949, "\xB0\xA1", 0xAC00},
};

TEST(Win32CodePages, SingleCharactersConvertBothWays) {
  for (const code_point &c : round_trips) {
    SCOPED_TRACE(testing::Message() << "code page " << c.code_page << " unit " << c.unit);
    const int length = static_cast<int>(std::string(c.bytes).size());
    std::uint16_t units[8] = {};
    ASSERT_EQ(os::multibyte_to_wide(c.code_page, c.bytes, length, units, 8), 1);
    EXPECT_EQ(units[0], c.unit);
    char bytes[8] = {};
    ASSERT_EQ(os::wide_to_multibyte(c.code_page, c.unit, bytes, 8), length);
    EXPECT_EQ(std::string(bytes, static_cast<std::size_t>(length)), c.bytes);
  }
}

TEST(Win32CodePages, WhatACodePageCannotHoldGivesItsDefaultCharacter) {
  // Decoding: a lead byte without its trail byte gives "?" except in 932,
  // whose default is the katakana middle dot U+30FB.
  const struct {
    unsigned code_page;
    std::uint16_t unit;
  } decode_defaults[] = {{950, 0x003F}, {936, 0x003F}, {932, 0x30FB}, {949, 0x003F}};
  for (const auto &d : decode_defaults) {
    std::uint16_t unit = 0;
    EXPECT_EQ(os::multibyte_to_wide(d.code_page, "\x81", 1, &unit, 1), 1) << d.code_page;
    EXPECT_EQ(unit, d.unit) << d.code_page;
  }
  // Encoding: a Thai letter is in none of them and comes out as "?".
  for (unsigned code_page : {950u, 936u, 932u, 949u}) {
    char bytes[8] = {};
    EXPECT_EQ(os::wide_to_multibyte(code_page, 0x0E01, bytes, 8), 1) << code_page;
    EXPECT_EQ(bytes[0], '?') << code_page;
  }
}

TEST(Win32CodePages, TooSmallABufferOrNoInputGivesZero) {
  char byte = 0;
  EXPECT_EQ(os::wide_to_multibyte(950, 0x4E00, &byte, 1), 0); // needs two bytes
  EXPECT_EQ(os::wide_to_multibyte(950, 0x4E00, nullptr, 8), 0);
  std::uint16_t unit = 0;
  EXPECT_EQ(os::multibyte_to_wide(950, "\xA4\x40", 2, &unit, 0), 0);
  EXPECT_EQ(os::multibyte_to_wide(950, "", 0, &unit, 1), 0);
  EXPECT_EQ(os::multibyte_to_wide(950, nullptr, 2, &unit, 1), 0);
}

TEST(Win32System, DiskSpaceIsAskedOfTheDrivesRoot) {
  const DWORD drives = GetLogicalDrives();
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const bool present = (drives >> (letter - 'A') & 1) != 0;
    os::disk_space space;
    const bool answered = os::free_disk_space(letter, space);
    if (!present) {
      EXPECT_FALSE(answered) << letter << ": is not a drive";
      continue;
    }
    const char root[] = {letter, ':', '\\', '\0'};
    if (GetDriveTypeA(root) != DRIVE_FIXED)
      continue; // removable or remote: the answer may change between calls
    ASSERT_TRUE(answered) << letter;
    ULARGE_INTEGER available{}, total{}, free_bytes{};
    ASSERT_TRUE(GetDiskFreeSpaceExA(root, &available, &total, &free_bytes));
    const unsigned long long cluster =
        static_cast<unsigned long long>(space.sectors_per_cluster) * space.bytes_per_sector;
    EXPECT_EQ(space.total_clusters * cluster, total.QuadPart) << letter;
  }
}

TEST(Win32System, TempPathIsTheSystemsWithItsTrailingBackslash) {
  // GetTempPathA takes TMP first; the layer passes its answer on.
  char saved[MAX_PATH + 1] = {};
  const DWORD saved_length = GetEnvironmentVariableA("TMP", saved, sizeof saved);
  char windows[MAX_PATH + 1] = {};
  ASSERT_GT(GetWindowsDirectoryA(windows, sizeof windows), 0u);
  ASSERT_TRUE(SetEnvironmentVariableA("TMP", windows));
  char buffer[MAX_PATH + 2] = {};
  const std::uint32_t length = os::temp_path(sizeof buffer, buffer);
  SetEnvironmentVariableA("TMP", saved_length > 0 ? saved : nullptr);
  EXPECT_EQ(std::string(buffer, length), std::string(windows) + "\\");
}

TEST(Win32System, MmxFlagAgreesWithTheSystem) {
  const bool flag = (os::cpuid_features_edx() >> 23 & 1) != 0;
  EXPECT_EQ(flag, IsProcessorFeaturePresent(PF_MMX_INSTRUCTIONS_AVAILABLE) != 0);
  SYSTEM_INFO info{};
  GetSystemInfo(&info);
  EXPECT_EQ(os::processor_type(), info.dwProcessorType);
}

} // namespace
} // namespace ocrutil::test
