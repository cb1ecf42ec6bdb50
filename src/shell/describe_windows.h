// SPDX-License-Identifier: GPL-3.0-or-later
// One line describing a Windows version, from the facts the platform and its registry give. The About
// dialog shows such a line for a Windows system; on Linux it describes the running system instead
// (describeRunningSystem), but the Windows description stays, tested on the facts it is given.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace purlgate {

struct WindowsFacts {
  bool versionKnown = true;  // the basic version query answered
  bool extended = true;      // the extended record (suite mask and product type) was had
  uint32_t major = 0, minor = 0, build = 0, platformId = 2;
  std::string servicePack;  // "" when none
  uint32_t suiteMask = 0;
  uint32_t productType = 0;  // 1 workstation, 2 domain controller, 3 server
  // The kernel's own version query, when offered (its numbers win).
  bool kernelVersion = false;
  uint32_t kernelMajor = 0, kernelMinor = 0, kernelBuild = 0;
  uint32_t processor = 0;  // 0 x86, 6 Itanium, 9 x64
  // Registry, local machine "SOFTWARE\Microsoft\Windows NT\CurrentVersion".
  bool currentVersionKey = false;
  std::optional<uint32_t> updateBuildRevision;  // "UBR"
  std::optional<std::string> displayVersion;    // "DisplayVersion"
  std::string currentBuild;                     // "CurrentBuild", "" when missing
  std::string editionId;                        // "EditionID", "" when missing
  // "SYSTEM\CurrentControlSet\Control\ProductOptions" "ProductType"; nullopt when it cannot be read.
  std::optional<std::string> productOptions;
  bool hotfixQ246009 = false;  // the key of the Service Pack 6a hotfix opens
  int serverR2 = 0;            // system metric 89
  uint32_t productInfo = 0;    // the product type code for 6.0 (editions of Vista and Server 2008)
};

// What stays between calls: the update build revision and display version once read.
struct WindowsVersionMemory {
  uint32_t updateBuildRevision = 0;
  std::string displayVersion;  // at most 80 bytes
};

constexpr int kDescribeWindowsBuffer = 512;

// Appends the description to buffer (kDescribeWindowsBuffer bytes, emptied by the caller; the text is
// cut to fit) and answers the number of characters appended; 0 when the version is not known.
int DescribeWindows(char* buffer, const WindowsFacts& facts, WindowsVersionMemory& memory);

// The edition name of a product type code, "" for codes without one.
const char* windowsEditionName(uint32_t productInfo);

// The running system, as the About dialog shows it here: name and release, kernel and processor.
std::string describeRunningSystem();

}  // namespace purlgate
