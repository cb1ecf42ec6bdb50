// SPDX-License-Identifier: GPL-3.0-or-later
#include "ports/cable_detection.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/ascii_case.h"
#include "platform/port_open_message.h"
#include "platform/termios_port.h"

namespace purlgate {

namespace {

namespace fs = std::filesystem;

// A USB device is listed only when its idVendor attribute reads exactly this text.
constexpr const char* kFtdiVendor = "0403";
// Matched against a product name by isAcceptedCable, ignoring ASCII case.
constexpr const char* kAcceptedCables[] = {"Knotwire", "Quillwire 7"};

// A sysfs attribute without its line end; empty when it cannot be read.
std::string readAttribute(const fs::path& path) {
  std::ifstream in(path);
  if (!in) return {};
  std::string text;
  std::getline(in, text);
  if (!text.empty() && text.back() == '\r') text.pop_back();
  // Only the first line is kept, capped at 255 characters, so a huge attribute cannot grow the
  // strings built from it.
  return text.size() > 255 ? text.substr(0, 255) : text;
}

// Orders names with their numbers taken as numbers: "1-2" < "1-10", "ttyUSB2" < "ttyUSB10".
bool naturalLess(const std::string& a, const std::string& b) {
  // Runs of digits are compared by length after their leading zeros are stripped, then as text.
  // For "ttyUSB2" and "ttyUSB10", the runs "2" and "10" have lengths 1 and 2, so the first sorts
  // lower.
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const bool da = std::isdigit(static_cast<unsigned char>(a[i])) != 0;
    const bool db = std::isdigit(static_cast<unsigned char>(b[j])) != 0;
    if (da && db) {
      std::size_t ei = i, ej = j;
      while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) ++ei;
      while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) ++ej;
      std::string na = a.substr(i, ei - i), nb = b.substr(j, ej - j);
      na.erase(0, std::min(na.find_first_not_of('0'), na.size()));
      nb.erase(0, std::min(nb.find_first_not_of('0'), nb.size()));
      if (na.size() != nb.size()) return na.size() < nb.size();
      if (na != nb) return na < nb;
      i = ei;
      j = ej;
    } else {
      if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
      ++i;
      ++j;
    }
  }
  // When one name runs out, the one with less left is lower: "1-2" sorts before "1-2:1.0".
  return a.size() - i < b.size() - j;
}

std::vector<std::string> sortedEntries(const fs::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  // A read error ends the listing quietly, so a missing or unreadable folder gives an empty list.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end(), naturalLess);
  return names;
}

bool startsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// The serial ports of one USB interface: "ttyUSB0" directly below it (usb-serial drivers such as
// ftdi_sio) or below its "tty" folder (tty class drivers).
std::vector<std::string> interfacePorts(const fs::path& interfaceDir) {
  std::vector<std::string> ports;
  for (const std::string& name : sortedEntries(interfaceDir)) {
    // The bare names "tty" (the folder) and "tty" without a suffix never count as ports, because
    // of the size check.
    if (name == "tty") {
      for (const std::string& inner : sortedEntries(interfaceDir / name))
        if (startsWith(inner, "tty") && inner.size() > 3 && isPlainDeviceName(inner)) ports.push_back(inner);
    } else if (startsWith(name, "tty") && name.size() > 3 && isPlainDeviceName(name)) {
      ports.push_back(name);
    }
  }
  return ports;
}

bool sameText(const std::string& a, const char* b) {
  return asciiEqualNoCase(a, b);
}

// A UUCP lock file (/run/lock/LCK..ttyUSB0) of a process that still runs.
bool lockedByLockFile(const std::string& portName) {
  for (const char* dir : {"/run/lock", "/var/lock"}) {
    std::ifstream in(std::string(dir) + "/LCK.." + portName, std::ios::binary);
    if (!in) continue;
    char buf[16] = {};
    in.read(buf, sizeof buf - 1);
    const std::streamsize got = in.gcount();
    long pid = 0;
    // A text lock starts with a digit or a blank. Four bytes that do not start that way, and are
    // not all zero, are read as a binary pid in host byte order.
    if (got == 4 && (buf[0] || buf[1] || buf[2] || buf[3]) &&
        !std::isdigit(static_cast<unsigned char>(buf[0])) && buf[0] != ' ') {
      int32_t binary = 0;  // the old binary form
      std::memcpy(&binary, buf, sizeof binary);
      pid = binary;
    } else {
      pid = std::strtol(buf, nullptr, 10);
    }
    // A pid that is unreadable or not positive, or that is our own, does not lock the port against
    // us.
    if (pid <= 0 || pid == getpid()) continue;
    // kill with signal 0 only tests whether the process exists. EPERM means it exists but belongs
    // to another user.
    if (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM) return true;
  }
  return false;
}

}  // namespace

// Answers 0 when the port looks free, ENOENT when it is gone, EBUSY when it is taken, or another
// errno. The lock file is checked before the device is opened.
int probeDevicePort(const std::string& devicePath) {
  struct stat st {};
  if (::stat(devicePath.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR ? ENOENT : errno;
  const std::size_t slash = devicePath.rfind('/');
  if (lockedByLockFile(slash == std::string::npos ? devicePath : devicePath.substr(slash + 1))) return EBUSY;
  // A port opened exclusively refuses us with EBUSY; one opened with a lock shows in flock.
  const int fd = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENXIO || errno == ENODEV ? ENOENT : errno;
  int result = 0;
  // The lock is only a probe: close releases it at once. A flock failure other than EWOULDBLOCK
  // counts as free.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) result = errno == EWOULDBLOCK ? EBUSY : 0;
  ::close(fd);
  return result;
}

int listFtdiDevices(const CableScan& scan, std::vector<FtdiDevice>& devices) {
  devices.clear();
  const fs::path usbDevices = fs::path(scan.sysRoot) / "bus" / "usb" / "devices";
  std::error_code ec;
  // -1 tells a missing sysfs tree apart from a tree with no matching devices.
  if (!fs::is_directory(usbDevices, ec)) return -1;
  const PortProbe probe = scan.probe ? scan.probe : PortProbe(probeDevicePort);
  for (const std::string& usbName : sortedEntries(usbDevices)) {
    const fs::path dir = usbDevices / usbName;
    if (readAttribute(dir / "idVendor") != kFtdiVendor) continue;  // also skips interfaces: they have none
    const std::string product = readAttribute(dir / "product");
    std::vector<std::string> ports;
    for (const std::string& entry : sortedEntries(dir)) {
      if (!startsWith(entry, usbName + ":")) continue;  // "1-2:1.0", "1-2:1.1": the device's interfaces
      for (const std::string& port : interfacePorts(dir / entry)) ports.push_back(port);
    }
    // The empty port name keeps such a device in the list once, with probe ENOENT.
    if (ports.empty()) ports.emplace_back();  // listed, but with no serial port to offer
    for (const std::string& port : ports) {
      FtdiDevice device;
      device.product = product;
      device.description = product;
      device.portName = port;
      if (port.empty()) {
        device.probe = ENOENT;
      } else if (isAcceptedCable(product)) {
        device.probe = probe(scan.devRoot + "/" + port);
        // Replacing the description also makes isAcceptedCable(description) fail later, so a busy
        // cable is refused twice over.
        if (device.probe == EBUSY) device.description = kInUseDescription;
      }
      devices.push_back(std::move(device));
    }
  }
  // This counts entries, not USB devices: a device with two ports adds two.
  return static_cast<int>(devices.size());
}

bool isAcceptedCable(const std::string& description) {
  for (const char* accepted : kAcceptedCables)
    if (sameText(description, accepted)) return true;
  return false;
}

bool isUsableCable(const FtdiDevice& device) {
  return isAcceptedCable(device.description) && !device.portName.empty() && device.probe != ENOENT &&
         device.probe != EBUSY;
}

int currentUserPortAccess(const std::string& devicePath) {
  return portAccess(devicePath, currentPortUser());
}

std::vector<CablePort> detectCables(const CableScan& scan) {
  std::vector<CablePort> ports;
  std::vector<FtdiDevice> devices;
  if (listFtdiDevices(scan, devices) < 0) return ports;
  const PortAccessCheck access = scan.access ? scan.access : PortAccessCheck(currentUserPortAccess);
  for (const FtdiDevice& device : devices) {
    if (!isUsableCable(device)) continue;
    // Still offered: the user sees the cable and learns (from the note and the port field) what to fix.
    const bool denied = access(scan.devRoot + "/" + device.portName) == EACCES;
    ports.push_back({device.portName, denied ? kNoPermissionNote : ""});
  }
  return ports;
}

bool isOpenableTtyPath(const std::string& typed, const PortAccessCheck& access) {
  // Only "/dev/tty<name>" paths with a plain name get past this; "/dev/tty" itself does not.
  if (terminalDeviceName(typed).empty()) return false;
  struct stat st {};
  // stat follows symbolic links, so a link to a character device passes.
  if (::stat(typed.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) return false;
  // scan-supplied checks take precedence; 0 means the current user may open the device.
  return (access ? access(typed) : currentUserPortAccess(typed)) == 0;
}

}  // namespace purlgate
