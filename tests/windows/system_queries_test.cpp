// The exported system queries against the Win32 services themselves:
// free space of real and missing drives, the MMX gate on the processor
// type the system reports, and GetTempPathA's length rules.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ocrutil/platform.h"
#include "support/temp_path_lengths.hpp"

namespace ocrutil::test {
namespace {

TEST(Win32Queries, FreeSpaceOfRealAndMissingDrives) {
  // Drive C: is there; measure what it has free here, then ask for half of
  // it (or all 32 bits, for a drive with more than 8 GiB free).
  ULARGE_INTEGER available{}, total{}, free_bytes{};
  ASSERT_TRUE(GetDiskFreeSpaceExA("C:\\", &available, &total, &free_bytes));
  constexpr unsigned long long most = 0xFFFFFFFFu;
  const unsigned long long half = available.QuadPart / 2;
  EXPECT_EQ(CheckFreeDiskSpace('C', static_cast<std::uint32_t>(half < most ? half : most)), 1);
  EXPECT_EQ(CheckFreeDiskSpace('C', 0), 1);
  if (2 * available.QuadPart + 1 <= most) {
    EXPECT_EQ(CheckFreeDiskSpace('C', static_cast<std::uint32_t>(2 * available.QuadPart + 1)), 0);
  }

  // A letter with no drive: the query fails, nothing is free.
  const DWORD drives = GetLogicalDrives();
  int missing = 0;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if ((drives >> (letter - 'A') & 1) != 0)
      continue;
    ++missing;
    EXPECT_EQ(CheckFreeDiskSpace(letter, 1), 0) << letter;
    EXPECT_EQ(CheckFreeDiskSpace(letter, 0xFFFFFFFFu), 0) << letter;
    EXPECT_EQ(CheckFreeDiskSpace(letter, 0), 1) << letter;
  }
  EXPECT_GT(missing, 0) << "every letter is a drive";
}

TEST(Win32Queries, MmxFollowsTheReportedProcessorType) {
  SYSTEM_INFO info{};
  GetSystemInfo(&info);
  const bool pentium_class = info.dwProcessorType == PROCESSOR_INTEL_PENTIUM;
  const bool mmx = IsProcessorFeaturePresent(PF_MMX_INSTRUCTIONS_AVAILABLE) != 0;
  EXPECT_EQ(MMX_Technology_Found(), pentium_class && mmx ? 1 : 0)
      << "processor type " << info.dwProcessorType;
  // A 32-bit process on any x86 processor is told the Pentium class.
  EXPECT_TRUE(pentium_class) << info.dwProcessorType;
}

TEST(Win32Queries, TempPathLengthsFromGetTempPathA) {
  // As the system has it, then with TMP naming the Windows directory, with
  // and without its trailing backslash: the path always ends in one.
  char system_path[MAX_PATH + 1] = {};
  const DWORD system_length = GetTempPathA(sizeof system_path, system_path);
  ASSERT_GT(system_length, 0u);
  ASSERT_EQ(system_path[system_length - 1], '\\');
  expect_temp_path_rules(system_path);

  char saved[MAX_PATH + 1] = {};
  const DWORD saved_length = GetEnvironmentVariableA("TMP", saved, sizeof saved);
  char windows[MAX_PATH + 1] = {};
  ASSERT_GT(GetWindowsDirectoryA(windows, sizeof windows), 0u);
  for (const std::string &tmp : {std::string(windows), std::string(windows) + "\\"}) {
    SCOPED_TRACE(tmp);
    ASSERT_TRUE(SetEnvironmentVariableA("TMP", tmp.c_str()));
    expect_temp_path_rules(std::string(windows) + "\\");
  }
  SetEnvironmentVariableA("TMP", saved_length > 0 ? saved : nullptr);
}

} // namespace
} // namespace ocrutil::test
