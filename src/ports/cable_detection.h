// SPDX-License-Identifier: GPL-3.0-or-later
// Cable detection: the FTDI devices the system knows (from /sys), and the console cables among them.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace purlgate {

// The description that replaces a device's own when another program holds it.
constexpr const char* kInUseDescription = "In Use";

// One FTDI device (one serial interface of an FTDI chip), as the listing gives it.
struct FtdiDevice {
  std::string product;      // the USB product string
  std::string description;  // the product string, or "In Use" when another program holds the device
  std::string portName;     // its serial port's device name ("ttyUSB0"); empty when it has none
  int probe = 0;            // what probing the port's node gave: 0, EBUSY, ENOENT, or another errno
};

// Looks at a port's device node without keeping it: 0 when free, EBUSY when another program holds it,
// ENOENT when there is no node, or another errno when it cannot tell (no permission, for one).
using PortProbe = std::function<int(const std::string& devicePath)>;
int probeDevicePort(const std::string& devicePath);

// Whether this user may open a port's device node: 0, or why not (EACCES...). Tests play other users.
using PortAccessCheck = std::function<int(const std::string& devicePath)>;
int currentUserPortAccess(const std::string& devicePath);

// Where to look; tests point both roots at trees of their own and replace the probe and the access check.
struct CableScan {
  std::string sysRoot = "/sys";
  std::string devRoot = "/dev";
  PortProbe probe;         // null: probeDevicePort
  PortAccessCheck access;  // null: currentUserPortAccess
};

// The note beside a cable that this user may not open, so that the list shows why that port will fail.
constexpr const char* kNoPermissionNote = "(no permission)";

// A usable cable's port as the port list offers it.
struct CablePort {
  std::string port;  // the device name ("ttyUSB0")
  std::string note;  // kNoPermissionNote, or ""
  bool operator==(const CablePort& other) const { return port == other.port && note == other.note; }
};

// The FTDI devices (USB vendor 0403) in device-index order: the order of their place on the USB buses
// ("1-2" before "1-10" before "2-1"), then interface and port. Only accepted cables are probed, so that
// nobody else's device sees its port opened. Answers the count, or -1 when the device list cannot be read.
int listFtdiDevices(const CableScan& scan, std::vector<FtdiDevice>& devices);

// "Knotwire" or "Quillwire 7", in any letter case.
bool isAcceptedCable(const std::string& description);

// An accepted cable that nobody else holds and whose port node exists.
bool isUsableCable(const FtdiDevice& device);

// The usable cables' ports in device-index order, each with its note; empty when none was found or the
// device list cannot be read.
std::vector<CablePort> detectCables(const CableScan& scan = {});

// A port typed as a path although no cable lists it: a terminal device "/dev/tty<name>" (a character device,
// not the controlling terminal "/dev/tty" itself) that this user may open.
bool isOpenableTtyPath(const std::string& typed, const PortAccessCheck& access = {});

}  // namespace purlgate
