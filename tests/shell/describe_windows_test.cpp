// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/describe_windows.h"

#include <gtest/gtest.h>

namespace purlgate {
namespace {

// Fills a zeroed buffer through DescribeWindows with fresh version memory each call, and checks
// that the returned count matches the length of the text it produced.
std::string describe(const WindowsFacts& f) {
  char buffer[kDescribeWindowsBuffer] = {};
  WindowsVersionMemory memory;
  const int n = DescribeWindows(buffer, f, memory);
  EXPECT_EQ(static_cast<int>(std::string(buffer).size()), n);
  return buffer;
}

// Builds facts for a 10.0 system with the given build and product type; the other fields keep
// their defaults.
WindowsFacts ten(uint32_t build, uint32_t productType) {
  WindowsFacts f;
  f.major = 10;
  f.minor = 0;
  f.build = build;
  f.productType = productType;
  f.processor = 9;
  return f;
}

TEST(DescribeWindows, Windows10And11Workstations) {
  // With currentVersionKey set, the edition, display version and revision number are added;
  // without it their places stay as blanks. Build 19045 reads as Windows 10, while 22000 and 22631
  // read as 11.
  WindowsFacts f = ten(22631, 1);
  f.currentVersionKey = true;
  f.updateBuildRevision = 4317;
  f.displayVersion = "23H2";
  f.currentBuild = "22631";
  f.editionId = "Professional";
  EXPECT_EQ("Microsoft Windows 11  Professional  23H2 (Build 22631.4317)", describe(f));
  EXPECT_EQ("Microsoft Windows 10   (Build 19045)", describe(ten(19045, 1)));
  EXPECT_EQ("Microsoft Windows 11   (Build 22000)", describe(ten(22000, 1)));
}

// The server year comes from the currentBuild string, not the numeric build of 1, and a build not
// in the list, such as 26200, gives "20XX".
TEST(DescribeWindows, ServerYearsByBuild) {
  struct {
    const char* build;
    const char* year;
  } cases[] = {{"20348", "2022"}, {"17763", "2019"}, {"14393", "2016"}, {"26100", "2025"}, {"26200", "20XX"}};
  for (const auto& c : cases) {
    WindowsFacts f = ten(1, 3);
    f.currentVersionKey = true;
    f.currentBuild = c.build;
    f.editionId = "ServerStandard";
    EXPECT_EQ(std::string("Microsoft Windows Server ") + c.year + " ServerStandard  (Build " + c.build + ")",
              describe(f));
  }
}

TEST(DescribeWindows, OlderSystems) {
  WindowsFacts vista;
  vista.major = 6;
  vista.build = 6002;
  vista.productType = 1;
  vista.productInfo = 3;
  vista.processor = 0;
  vista.servicePack = "Service Pack 2";
  EXPECT_EQ("Microsoft Windows Vista Home Premium Edition, 32-bit Service Pack 2 (Build 6002)",
            describe(vista));

  WindowsFacts xp;
  xp.major = 5;
  xp.minor = 1;
  xp.build = 2600;
  xp.productType = 1;
  xp.suiteMask = 512;
  xp.servicePack = "Service Pack 3";
  EXPECT_EQ("Microsoft Windows XP Home Edition  Service Pack 3 (Build 2600)", describe(xp));

  // Copied from the XP facts; with hotfixQ246009 set, "Service Pack 6" is written as "6a".
  WindowsFacts nt = xp;
  nt.major = 4;
  nt.minor = 0;
  nt.build = 1381;
  nt.servicePack = "Service Pack 6";
  nt.hotfixQ246009 = true;
  EXPECT_EQ("Microsoft Windows NT Workstation 4.0 Service Pack 6a (Build 1381)", describe(nt));

  // Without extended facts, the kind of system comes from the productOptions text, and "LanmanNT"
  // reads as Server.
  WindowsFacts noExtended = xp;
  noExtended.extended = false;
  noExtended.productOptions = "LanmanNT";
  EXPECT_EQ("Microsoft Windows XP Server 5.1  Service Pack 3 (Build 2600)", describe(noExtended));
  noExtended.productOptions.reset();  // the value cannot be read: the text so far
  EXPECT_EQ("Microsoft Windows XP ", describe(noExtended));

  WindowsFacts w95;
  w95.platformId = 1;
  w95.major = 4;
  w95.servicePack = " C";
  EXPECT_EQ("Microsoft Windows 95 OSR2 ", describe(w95));

  // Edition codes 16 and 43 have no name, while 42 has one.
  EXPECT_STREQ("", windowsEditionName(16));
  EXPECT_STREQ("Microsoft Hyper-V Server", windowsEditionName(42));
  EXPECT_STREQ("", windowsEditionName(43));
}

// DescribeWindows appends to text already in the buffer and returns only the count it added: 11
// characters after the 500 x's, ending at 511. Unknown version facts add nothing and return 0.
TEST(DescribeWindows, AppendsWithinTheBuffer) {
  char buffer[kDescribeWindowsBuffer];
  std::string full(500, 'x');
  std::snprintf(buffer, sizeof buffer, "%s", full.c_str());
  WindowsVersionMemory memory;
  const int n = DescribeWindows(buffer, ten(19045, 1), memory);
  EXPECT_EQ(11, n);
  EXPECT_EQ(511u, std::string(buffer).size());
  WindowsFacts unknown;
  unknown.versionKnown = false;
  EXPECT_EQ(0, DescribeWindows(buffer, unknown, memory));
}

}  // namespace
}  // namespace purlgate
