#include "platform/port_open_message.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/printable.h"
#include "platform/termios_port.h"

namespace purlgate {

namespace {

std::string userName() {
  if (const passwd* pw = getpwuid(geteuid())) return pw->pw_name;
  return "$USER";
}

bool processHasGroup(gid_t gid) {
  if (getegid() == gid) return true;
  const int n = getgroups(0, nullptr);
  if (n <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(n));
  const int got = getgroups(n, groups.data());
  for (int i = 0; i < got; ++i)
    if (groups[static_cast<std::size_t>(i)] == gid) return true;
  return false;
}

// The user belongs to the group in the group database (but perhaps not in this login session yet).
bool userListedInGroup(gid_t gid) {
  const passwd* pw = getpwuid(geteuid());
  if (!pw) return false;
  const std::string name = pw->pw_name;
  if (pw->pw_gid == gid) return true;
  int n = 64;
  std::vector<gid_t> groups(static_cast<std::size_t>(n));
  if (getgrouplist(name.c_str(), pw->pw_gid, groups.data(), &n) < 0) {
    if (n <= 0 || n > 65536) return false;
    groups.resize(static_cast<std::size_t>(n));
    if (getgrouplist(name.c_str(), pw->pw_gid, groups.data(), &n) < 0) return false;
  }
  for (int i = 0; i < n; ++i)
    if (groups[static_cast<std::size_t>(i)] == gid) return true;
  return false;
}

std::string permissionMessage(const std::string& port, const std::string& node) {
  std::string text = "No permission to open serial port " + port + " (" + node + "). ";
  struct stat st {};
  const group* gr = ::stat(node.c_str(), &st) == 0 ? getgrgid(st.st_gid) : nullptr;
  if (!gr || st.st_gid == 0) {
    return text + "Add your user to the group that owns " + node +
           " (on Debian \"dialout\"), then log out and in again.";
  }
  const std::string groupName = printableName(gr->gr_name);
  if (userListedInGroup(st.st_gid) && !processHasGroup(st.st_gid)) {
    return text + "You are in the group \"" + groupName +
           "\" that owns it, but not yet in this login session: log out and in again.";
  }
  return text + "Add your user to the group \"" + groupName + "\" that owns it (sudo usermod -aG " +
         groupName + " " + printableName(userName()) + "), then log out and in again.";
}

}  // namespace

std::string portOpenMessage(const std::string& name, int error, const std::string& devRoot) {
  const int e = error < 0 ? -error : error;
  const std::string port = printableName(name);
  if (name == "SIM") return "The virtual console is not available.";
  if (!isPlainDeviceName(name))
    return "\"" + port + "\" is not a serial port name; give a device name such as ttyUSB0.";
  const std::string node = devRoot + "/" + name;
  struct stat st {};
  const bool exists = ::stat(node.c_str(), &st) == 0;
  switch (e) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
      if (!exists)
        return "Serial port " + port + " not found: there is no " + node +
               ". Check that the cable is plugged in.";
      return "Serial port " + port + " (" + node +
             ") has no device behind it. Unplug the cable and plug it in again.";
    case EACCES:
    case EPERM:
      return permissionMessage(port, node);
    case EBUSY:
      return "Serial port " + port + " is in use by another program. Close that program and try again.";
    case ENOTTY:
      return node + " is not a serial port.";
    case EIO:
      return "Serial port " + port + " does not answer. Check the cable.";
    default:
      return "Cannot open serial port " + port + ": " + std::strerror(e) + ".";
  }
}

}  // namespace purlgate
