// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/describe_windows.h"

#include <strings.h>

#include <QString>
#include <QSysInfo>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace purlgate {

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

std::string format(const char* f, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* f, ...) {
  char text[kDescribeWindowsBuffer];
  va_list args;
  va_start(args, f);
  std::vsnprintf(text, sizeof text, f, args);
  va_end(args);
  return text;
}

// What the steps append, before it is fitted into the caller's buffer.
std::string describe(const WindowsFacts& f, WindowsVersionMemory& memory) {
  uint32_t major = f.major, minor = f.minor, build = f.build;
  if (f.kernelVersion) {
    major = f.kernelMajor;
    minor = f.kernelMinor;
    build = f.kernelBuild;
  }
  const uint32_t p = f.processor;
  const bool workstation = f.productType == 1;
  const char sp1 = f.servicePack.size() > 1 ? f.servicePack[1] : 0;
  std::string s;
  switch (f.platformId) {
    case 0:
      return "Microsoft Win32s";
    case 1:
      if (major == 4 && minor == 0) {
        s = "Microsoft Windows 95 ";
        if (sp1 == 'C' || sp1 == 'B') s += "OSR2 ";
      } else if (major == 4 && minor == 10) {
        s = "Microsoft Windows 98 ";
        if (sp1 == 'A') s += "SE ";
      } else if (major == 4 && minor == 90) {
        s = "Microsoft Windows Millennium Edition";
      }
      return s;
    case 2:
      break;
    default:
      return s;
  }
  s = "Microsoft ";
  if (major == 10 && minor == 0 && workstation) {
    if (f.currentVersionKey) {
      if (f.updateBuildRevision) memory.updateBuildRevision = *f.updateBuildRevision;
      if (f.displayVersion) memory.displayVersion = f.displayVersion->substr(0, 79);
    }
    s += build < 22000 ? "Windows 10 " : "Windows 11 ";
  }
  if (major == 10 && minor == 0 && !workstation) {
    if (f.currentVersionKey && !f.currentBuild.empty())
      build = static_cast<uint32_t>(std::strtoul(f.currentBuild.c_str(), nullptr, 10));
    const char* year = build > 26100    ? "20XX"
                       : build > 20348  ? "2025"
                       : build > 17763  ? "2022"
                       : build == 17763 ? "2019"
                                        : "2016";
    s += format("Windows Server %s", year);
  }
  if (major == 6 && minor == 3) s += workstation ? "Windows 8.1 " : "Windows Server 2012 R2 ";
  if (major == 6 && minor == 2) s += workstation ? "Windows 8 " : "Windows Server 2012 ";
  if (major == 6 && minor == 1) s += workstation ? "Windows 7 " : "Windows Server 2008 R2 ";
  if ((major > 6 || (major == 6 && minor != 0)) && f.currentVersionKey) {
    if (!f.currentBuild.empty())
      build = static_cast<uint32_t>(std::strtoul(f.currentBuild.c_str(), nullptr, 10));
    if (!f.editionId.empty()) s += format(" %s", f.editionId.c_str());
  }
  if (major == 6 && minor == 0) {
    s += workstation ? "Windows Vista " : "Windows Server 2008 ";
    s += windowsEditionName(f.productInfo);
    if (p == 9) s += ", 64-bit";
    if (p == 0) s += ", 32-bit";
  }
  if (major == 5 && minor == 2) {
    if (f.serverR2 != 0)
      s += "Windows Server 2003 \"R2\" ";
    else if (workstation && p == 9)
      s += "Windows XP Professional x64 Edition ";
    else
      s += "Windows Server 2003, ";
  }
  if (major == 5 && minor == 1) s += "Windows XP ";
  if (major == 5 && minor == 0) s += "Windows 2000 ";
  if (major <= 4) s += "Windows NT ";
  if (major < 6 && f.extended) {
    const bool datacenter = f.suiteMask & kSuiteDatacenter, enterprise = f.suiteMask & kSuiteEnterprise;
    if (workstation && p != 9) {
      if (major == 4)
        s += "Workstation 4.0 ";
      else
        s += (f.suiteMask & kSuitePersonal) ? "Home Edition " : "Professional ";
    } else if (f.productType == 2 || f.productType == 3) {
      if (major == 5 && minor == 2) {
        if (p == 6) {
          if (datacenter)
            s += "Datacenter Edition for Itanium-based Systems";
          else if (enterprise)
            s += "Enterprise Edition for Itanium-based Systems";
        } else if (p == 9) {
          s += datacenter   ? "Datacenter x64 Edition "
               : enterprise ? "Enterprise x64 Edition "
                            : "Standard x64 Edition ";
        } else {
          s += datacenter                         ? "Datacenter Edition "
               : enterprise                       ? "Enterprise Edition "
               : (f.suiteMask & kSuiteBlade) != 0 ? "Web Edition "
                                                  : "Standard Edition ";
        }
      } else if (major == 5 && minor == 0) {
        s += datacenter ? "Datacenter Server " : enterprise ? "Advanced Server " : "Server ";
      } else {
        s += enterprise ? "Server 4.0, Enterprise Edition " : "Server 4.0 ";
      }
    }
  }
  if (major < 6 && !f.extended) {
    if (!f.productOptions || f.productOptions->size() >= 80) return s;
    const char* t = f.productOptions->c_str();
    if (strcasecmp(t, "WINNT") == 0) s += "Workstation ";
    if (strcasecmp(t, "LANMANNT") == 0) s += "Server ";
    if (strcasecmp(t, "SERVERNT") == 0) s += "Advanced Server ";
    s += format("%u.%u ", major, minor);
  }
  const unsigned shownBuild = build & 0xFFFFu;
  if (major == 4 && strcasecmp(f.servicePack.c_str(), "Service Pack 6") == 0) {
    if (f.hotfixQ246009)
      s += format("Service Pack 6a (Build %u)", shownBuild);
    else
      s += format("%s (Build %u)", f.servicePack.c_str(), shownBuild);
  } else if (memory.updateBuildRevision != 0) {
    s += format(" %s %s (Build %u.%u)", f.servicePack.c_str(), memory.displayVersion.c_str(), shownBuild,
                memory.updateBuildRevision);
  } else {
    s += format(" %s (Build %u)", f.servicePack.c_str(), shownBuild);
  }
  return s;
}

}  // namespace

int DescribeWindows(char* buffer, const WindowsFacts& facts, WindowsVersionMemory& memory) {
  if (!buffer || !facts.versionKnown) return 0;
  const std::string text = describe(facts, memory);
  const std::size_t used = strnlen(buffer, kDescribeWindowsBuffer - 1);
  const std::size_t room = kDescribeWindowsBuffer - 1 - used;
  const std::size_t n = text.size() < room ? text.size() : room;
  std::memcpy(buffer + used, text.data(), n);
  buffer[used + n] = 0;
  return static_cast<int>(n);
}

std::string describeRunningSystem() {
  return QString("%1 (%2 %3, %4)")
      .arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(), QSysInfo::kernelVersion(),
           QSysInfo::currentCpuArchitecture())
      .toStdString();
}

}  // namespace purlgate
