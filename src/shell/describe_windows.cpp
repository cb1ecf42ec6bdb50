// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/describe_windows.h"

#include <QString>
#include <QSysInfo>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/ascii_case.h"

namespace purlgate {

// Indexed directly by the code; gaps hold "", so unlisted codes inside the table and codes past
// its end both give "".
const char* windowsEditionName(uint32_t code) {
  static const char* const names[] = {
      "",  // 0
      "Ultimate Edition",
      "Home Basic Edition",
      "Home Premium Edition",
      "Enterprise Edition",
      "Home Basic N Edition",
      "Business Edition",
      "Standard Edition",
      "Datacenter Edition",
      "Small Business Server",
      "Enterprise Edition",  // 10
      "Starter Edition",
      "Datacenter Edition (core installation)",
      "Standard Edition (core installation)",
      "Enterprise Edition (core installation)",
      "Enterprise Edition for Itanium-based Systems",
      "",  // 16
      "Web Server Edition",
      "Cluster Server Edition",
      "",                                // 19
      "Storage Server Express Edition",  // 20
      "Storage Server Standard Edition",
      "Storage Server Workgroup Edition",
      "Storage Server Enterprise Edition",
      "Windows Server 2008 for Windows Essential Server Solutions",
      "Small Business Server Premium Edition",
      "Home Premium N Edition",
      "Enterprise N Edition",
      "Ultimate N Edition",
      "Web Server Edition (core installation)",
      "Windows Essential Business Server Management Server",  // 30
      "Windows Essential Business Server Security Server",
      "Windows Essential Business Server Messaging Server",
      "",  // 33
      "",  // 34
      "Windows Server 2008 without Hyper-V for Windows Essential Server Solutions",
      "Standard without Hyper-V Edition",
      "Datacenter without Hyper-V Edition",
      "Enterprise without Hyper-V Edition",
      "Datacenter without Hyper-V Edition (core installation)",
      "Standard without Hyper-V Edition (core installation)",  // 40
      "Enterprise without Hyper-V Edition (core installation)",
      "Microsoft Hyper-V Server",
  };
  return code < sizeof names / sizeof names[0] ? names[code] : "";
}

namespace {

constexpr uint32_t kSuiteEnterprise = 2, kSuiteDatacenter = 128, kSuitePersonal = 512, kSuiteBlade = 1024;

// The attribute lets the compiler check arguments against the format; vsnprintf cuts each piece at
// kDescribeWindowsBuffer - 1 bytes, so one call never writes past text.
std::string format(const char* f, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* f, ...) {
  char text[kDescribeWindowsBuffer];
  va_list args;
  va_start(args, f);
  std::vsnprintf(text, sizeof text, f, args);
  va_end(args);
  return text;
}

// The facts' numbers: platforms, product types and processor architectures.
constexpr uint32_t kPlatformWin32s = 0, kPlatformWindows = 1, kPlatformNt = 2;
constexpr uint32_t kProductWorkstation = 1, kProductDomainController = 2, kProductServer = 3;
constexpr uint32_t kProcessorIntel = 0, kProcessorItanium = 6, kProcessorAmd64 = 9;

struct Version {
  uint32_t major, minor, build;
};

// The version to name: the kernel's where it is known (the one reported may be a compatibility lie).
Version versionOf(const WindowsFacts& f) {
  if (f.kernelVersion) return {f.kernelMajor, f.kernelMinor, f.kernelBuild};
  return {f.major, f.minor, f.build};
}

// Win32s and the Windows 95 line.
std::string olderPlatformName(const WindowsFacts& f, const Version& v) {
  // Only the first two platforms are named here; describe sends NT elsewhere, and any other id
  // gives "".
  if (f.platformId == kPlatformWin32s) return "Microsoft Win32s";
  if (f.platformId != kPlatformWindows) return "";
  // The letter is taken from the second character of the service pack text, so " C" or " B" on 4.0
  // adds "OSR2", and " A" on 4.10 adds "SE".
  const char sp1 = f.servicePack.size() > 1 ? f.servicePack[1] : 0;
  std::string s;
  if (v.major == 4 && v.minor == 0) {
    s = "Microsoft Windows 95 ";
    if (sp1 == 'C' || sp1 == 'B') s += "OSR2 ";
  } else if (v.major == 4 && v.minor == 10) {
    s = "Microsoft Windows 98 ";
    if (sp1 == 'A') s += "SE ";
  } else if (v.major == 4 && v.minor == 90) {
    s = "Microsoft Windows Millennium Edition";
  }
  return s;
}

// Windows 10 and later: the release, and what the registry adds (remembered for the build line).
void appendVersion10(const WindowsFacts& f, Version& v, WindowsVersionMemory& memory, std::string& s) {
  if (v.major != 10 || v.minor != 0) return;
  // Workstations copy the update revision and display version into memory only when the registry
  // key was read; they stay there for later calls, and buildLine reads them.
  if (f.productType == kProductWorkstation) {
    if (f.currentVersionKey) {
      if (f.updateBuildRevision) memory.updateBuildRevision = *f.updateBuildRevision;
      if (f.displayVersion) memory.displayVersion = f.displayVersion->substr(0, 79);
    }
    // Builds below 22000 are named 10: build 19045 gives "Windows 10 ", and 22631 gives "Windows
    // 11 ".
    s += v.build < 22000 ? "Windows 10 " : "Windows 11 ";
    return;
  }
  // Servers take their build from the "CurrentBuild" text, which the year below then uses; strtoul
  // stops at the first non-digit.
  if (f.currentVersionKey && !f.currentBuild.empty())
    v.build = static_cast<uint32_t>(std::strtoul(f.currentBuild.c_str(), nullptr, 10));
  // Traced: 14393 gives 2016, 17763 gives 2019, 20348 gives 2022, 26100 gives 2025, and anything
  // above 26100 gives "20XX".
  const char* year = v.build > 26100    ? "20XX"
                     : v.build > 20348  ? "2025"
                     : v.build > 17763  ? "2022"
                     : v.build == 17763 ? "2019"
                                        : "2016";
  s += format("Windows Server %s", year);
}

// Windows Vista to 8.1 and their servers, with the edition the registry names.
void appendVersion6(const WindowsFacts& f, Version& v, std::string& s) {
  const bool workstation = f.productType == kProductWorkstation;
  // These tests exclude one another, so at most one name is added for 6.1 to 6.3.
  if (v.major == 6 && v.minor == 3) s += workstation ? "Windows 8.1 " : "Windows Server 2012 R2 ";
  if (v.major == 6 && v.minor == 2) s += workstation ? "Windows 8 " : "Windows Server 2012 ";
  if (v.major == 6 && v.minor == 1) s += workstation ? "Windows 7 " : "Windows Server 2008 R2 ";
  // This also holds for 10.0, since describe calls this step for every NT version: a Windows 10 or
  // 11 line gets " " and the EditionID added, and its build is replaced by CurrentBuild.
  if ((v.major > 6 || (v.major == 6 && v.minor != 0)) && f.currentVersionKey) {
    if (!f.currentBuild.empty())
      v.build = static_cast<uint32_t>(std::strtoul(f.currentBuild.c_str(), nullptr, 10));
    if (!f.editionId.empty()) s += format(" %s", f.editionId.c_str());
  }
  // Version 6.0 names its edition from the productInfo table instead of the registry; processors
  // other than x64 and x86 add no bitness.
  if (v.major == 6 && v.minor == 0) {
    s += workstation ? "Windows Vista " : "Windows Server 2008 ";
    s += windowsEditionName(f.productInfo);
    if (f.processor == kProcessorAmd64) s += ", 64-bit";
    if (f.processor == kProcessorIntel) s += ", 32-bit";
  }
}

// Windows NT 4 to Server 2003 by name.
void appendVersion5(const WindowsFacts& f, const Version& v, std::string& s) {
  if (v.major == 5 && v.minor == 2) {
    // The nonzero system metric is tested first, so it wins over an x64 workstation.
    if (f.serverR2 != 0)
      s += "Windows Server 2003 \"R2\" ";
    else if (f.productType == kProductWorkstation && f.processor == kProcessorAmd64)
      s += "Windows XP Professional x64 Edition ";
    else
      s += "Windows Server 2003, ";
  }
  if (v.major == 5 && v.minor == 1) s += "Windows XP ";
  if (v.major == 5 && v.minor == 0) s += "Windows 2000 ";
  if (v.major <= 4) s += "Windows NT ";
}

// The edition of Windows NT 4 to Server 2003 from the suite and product type of the extended facts.
std::string suiteEdition(const WindowsFacts& f, const Version& v) {
  const uint32_t p = f.processor;
  const bool datacenter = f.suiteMask & kSuiteDatacenter, enterprise = f.suiteMask & kSuiteEnterprise;
  // An x64 workstation skips this branch, and since its product type is neither 2 nor 3 it gets ""
  // below.
  if (f.productType == kProductWorkstation && p != kProcessorAmd64) {
    if (v.major == 4) return "Workstation 4.0 ";
    return (f.suiteMask & kSuitePersonal) ? "Home Edition " : "Professional ";
  }
  if (f.productType != kProductDomainController && f.productType != kProductServer) return "";
  if (v.major == 5 && v.minor == 2) {
    if (p == kProcessorItanium) {
      if (datacenter) return "Datacenter Edition for Itanium-based Systems";
      if (enterprise) return "Enterprise Edition for Itanium-based Systems";
      return "";
    }
    if (p == kProcessorAmd64)
      return datacenter   ? "Datacenter x64 Edition "
             : enterprise ? "Enterprise x64 Edition "
                          : "Standard x64 Edition ";
    return datacenter                         ? "Datacenter Edition "
           : enterprise                       ? "Enterprise Edition "
           : (f.suiteMask & kSuiteBlade) != 0 ? "Web Edition "
                                              : "Standard Edition ";
  }
  if (v.major == 5 && v.minor == 0)
    return datacenter ? "Datacenter Server " : enterprise ? "Advanced Server " : "Server ";
  // Reached for every server version other than 5.0 and 5.2, with only the enterprise bit told
  // apart.
  return enterprise ? "Server 4.0, Enterprise Edition " : "Server 4.0 ";
}

// The edition of an older NT from its product options and the version number; false when the options
// are not known (the description then ends without its build).
bool appendProductOptions(const WindowsFacts& f, const Version& v, std::string& s) {
  // With the value unreadable or 80 bytes or more, describe returns at once, so the line has no
  // service pack or build.
  if (!f.productOptions || f.productOptions->size() >= 80) return false;
  const char* t = f.productOptions->c_str();
  if (asciiEqualNoCase(t, "WINNT")) s += "Workstation ";
  if (asciiEqualNoCase(t, "LANMANNT")) s += "Server ";
  if (asciiEqualNoCase(t, "SERVERNT")) s += "Advanced Server ";
  // An unrecognised value adds only the version, for example "4.0 ".
  s += format("%u.%u ", v.major, v.minor);
  return true;
}

// The service pack and build (with the update revision that Windows 10 and later keep).
std::string buildLine(const WindowsFacts& f, const Version& v, const WindowsVersionMemory& memory) {
  // Only the low 16 bits are shown: a build of 65537 appears as 1.
  const unsigned shownBuild = v.build & 0xFFFFu;
  if (v.major == 4 && asciiEqualNoCase(f.servicePack, "Service Pack 6")) {
    if (f.hotfixQ246009) return format("Service Pack 6a (Build %u)", shownBuild);
    return format("%s (Build %u)", f.servicePack.c_str(), shownBuild);
  }
  // A revision remembered by any earlier call is shown with the display version, as in "Build
  // 19045.3803".
  if (memory.updateBuildRevision != 0)
    return format(" %s %s (Build %u.%u)", f.servicePack.c_str(), memory.displayVersion.c_str(), shownBuild,
                  memory.updateBuildRevision);
  return format(" %s (Build %u)", f.servicePack.c_str(), shownBuild);
}

// What the steps append, before it is fitted into the caller's buffer.
std::string describe(const WindowsFacts& f, WindowsVersionMemory& memory) {
  // v is a copy that appendVersion10 and appendVersion6 may change from the registry, and
  // buildLine then shows that changed build.
  Version v = versionOf(f);
  // The older platforms stop at their name and get no build line.
  if (f.platformId != kPlatformNt) return olderPlatformName(f, v);
  std::string s = "Microsoft ";
  // Each step tests its own version numbers, so running all three in turn adds only the names that
  // match.
  appendVersion10(f, v, memory, s);
  appendVersion6(f, v, s);
  appendVersion5(f, v, s);
  // Versions before 6 name their edition from the suite mask when the extended record was had, or
  // else from the product options.
  if (v.major < 6 && f.extended) s += suiteEdition(f, v);
  if (v.major < 6 && !f.extended && !appendProductOptions(f, v, s)) return s;
  return s + buildLine(f, v, memory);
}

}  // namespace

int DescribeWindows(char* buffer, const WindowsFacts& facts, WindowsVersionMemory& memory) {
  if (!buffer || !facts.versionKnown) return 0;
  const std::string text = describe(facts, memory);
  // The text is appended after what the buffer already holds, and strnlen is bounded, so a buffer
  // without a zero byte counts as 511 bytes used and nothing is added.
  const std::size_t used = strnlen(buffer, kDescribeWindowsBuffer - 1);
  const std::size_t room = kDescribeWindowsBuffer - 1 - used;
  // For example, with 500 bytes used the room is 11, so a 40-character text is cut to 11 and 11 is
  // returned.
  const std::size_t n = text.size() < room ? text.size() : room;
  std::memcpy(buffer + used, text.data(), n);
  buffer[used + n] = 0;
  return static_cast<int>(n);
}

std::string describeRunningSystem() {
  // This line comes from Qt's QSysInfo and uses no WindowsFacts.
  return QString("%1 (%2 %3, %4)")
      .arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(), QSysInfo::kernelVersion(),
           QSysInfo::currentCpuArchitecture())
      .toStdString();
}

}  // namespace purlgate
