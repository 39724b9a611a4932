/*
 * These tests check the Windows version flags and the small memory, stream and set routines. The
 * flags are globals filled by InitializeOSVersionFlags, and the table test feeds it made-up
 * versions and compares all the flags at once as a string of digits. Since the flags are shared,
 * that test ends by setting them again from the platform.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/classes/Streams.h"
#include "ui/foundation/core/Core.h"
#include "ui/foundation/core/OSVersion.h"

namespace {

// ---- version flags ------------------------------------------------------------------------------

struct VersionCase {
  const char* Name;
  win::DWORD Platform, Major, Minor;
  // 9x, 95, 98, ME, NT, 2000, 2000+, XP, XP+, 2000|XP, Vista, Vista+, 7
  const char* Flags;
};

std::string CurrentFlags() {
  std::string s;
  // The order of this list must match the order noted in VersionCase, since a flag is known only
  // by its position.
  for (bool f : {IsWindows9xPlatform, IsWindows95, IsWindows98, IsWindowsME, IsWindowsNTPlatform, IsWindows2000,
                 IsWindows2000OrLater, IsWindowsXP, IsWindowsXPOrLater, IsWindows2000OrXP, IsWindowsVista,
                 IsWindowsVistaOrLater, IsWindows7})
    s += f ? '1' : '0';
  return s;
}

TEST(OSVersionFlags, Table) {
  // The exact flags and the "or later" flags part ways for newer systems. Each 6.x row sets the
  // Vista flag, 7 and 8 included, while 10.0 keeps only the "or later" ones. The flag for 7 is set
  // for 6.1 alone.
  const VersionCase cases[] = {
      {"95", win::VER_PLATFORM_WIN32_WINDOWS, 4, 0, "1100000000000"},
      {"98", win::VER_PLATFORM_WIN32_WINDOWS, 4, 10, "1010000000000"},
      {"ME", win::VER_PLATFORM_WIN32_WINDOWS, 4, 90, "1001000000000"},
      {"NT 4", win::VER_PLATFORM_WIN32_NT, 4, 0, "0000100000000"},
      {"2000", win::VER_PLATFORM_WIN32_NT, 5, 0, "0000111001000"},
      {"XP", win::VER_PLATFORM_WIN32_NT, 5, 1, "0000101111000"},
      {"Vista", win::VER_PLATFORM_WIN32_NT, 6, 0, "0000101010110"},
      {"7", win::VER_PLATFORM_WIN32_NT, 6, 1, "0000101010111"},
      {"8", win::VER_PLATFORM_WIN32_NT, 6, 2, "0000101010110"},
      {"10", win::VER_PLATFORM_WIN32_NT, 10, 0, "0000101010010"},
  };
  for (const auto& c : cases) {
    win::OSVERSIONINFO v;
    v.dwPlatformId = c.Platform;
    v.dwMajorVersion = c.Major;
    v.dwMinorVersion = c.Minor;
    InitializeOSVersionFlags(v);
    EXPECT_EQ(CurrentFlags(), c.Flags) << c.Name;
    EXPECT_FALSE(IsRunningUnderWow64);
  }
  // Without an argument the version comes from the platform. This undoes the last table row, which
  // would otherwise upset the next test.
  InitializeOSVersionFlags();
}

TEST(OSVersionFlags, PlatformReportsWindows7) {
  // Set before any test ran, from the platform's own answer.
  EXPECT_EQ(CurrentFlags(), "0000101010111");
  EXPECT_FALSE(IsRunningUnderWow64);
}

// ---- memory, streams ----------------------------------------------------------------------------

TEST(CoreServices, MemoryAndStreamRoutines) {
  char buf[8] = "abcdefg";
  // The source comes first and the target second, the reverse of memmove. Copying abcd two places
  // up must give ababcdg; a plain forward copy would read bytes it had already overwritten and
  // give abababg.
  MoveMemoryBlock(buf, buf + 2, 4);  // overlapping
  EXPECT_STREQ(buf, "ababcdg");
  ZeroFillMemory(buf + 1, 2);
  // Compared with memcmp because the buffer now holds zero bytes, at which a string comparison
  // would stop.
  EXPECT_EQ(std::memcmp(buf, "a\0\0bcdg", 7), 0);

  TMemoryStream stream;
  WriteInt32ToStream(&stream, -2);
  WriteInt32ToStream(&stream, 0x01020304);
  ASSERT_EQ(stream.Size(), 8);
  const auto* p = static_cast<const unsigned char*>(stream.Memory());
  // Each integer takes four bytes, lowest byte first, and -2 is written in two's complement as FE
  // FF FF FF.
  const unsigned char expected[8] = {0xFE, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01};
  EXPECT_EQ(std::memcmp(p, expected, 8), 0);

  int a = 1, b = 2;
  SwapIntegers(a, b);
  EXPECT_EQ(a * 10 + b, 21);

  TCharSet256 set;
  set.Include('a');
  // 255 is the highest member the set can hold, so it checks the upper end.
  set.Include(255);
  EXPECT_TRUE(TestCharInSet('a', set));
  EXPECT_TRUE(TestCharInSet(255, set));
  EXPECT_FALSE(TestCharInSet('b', set));

  try {
    throw EdxException("library error");
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "library error");
  }
}

}  // namespace
