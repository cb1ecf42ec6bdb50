// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/port_open_message.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/printable.h"
#include "platform/termios_port.h"

namespace purlgate {

namespace {

bool hasGroup(const std::vector<gid_t>& groups, gid_t gid) {
  for (const gid_t g : groups)
    if (g == gid) return true;
  return false;
}

std::string groupName(gid_t gid) {
  // A gid with no group entry is shown as its number. A name that is found goes through
  // printableName before it reaches the message.
  if (const group* gr = getgrgid(gid)) return printableName(gr->gr_name);
  return std::to_string(gid);
}

std::string permissionAdvice(const std::string& port, const std::string& node, const PortUser& user) {
  std::string text = "No permission to open serial port " + port + " (" + printableName(node) + "). ";
  struct stat st {};
  // When the node cannot be looked at, no owning group is known, so the advice stays general.
  if (::stat(node.c_str(), &st) != 0)
    return text + "Add your user to the group that owns the port, then log out and in again.";
  const std::string group = groupName(st.st_gid);
  // 060 is the group's read and write bits, and both must be there for joining the group to help.
  // Mode 0600 gives 0 and lands here; 0660 gives 060 and goes on.
  if ((st.st_mode & 060) != 060) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    return text + "Its mode " + mode + " lets no group in, not even its group \"" + group +
           "\": ask your administrator to give the port to a group you can join (a udev rule).";
  }
  // The user is in the group database but not among this process's groups, so the user joined
  // after logging in.
  if (hasGroup(user.listedGroups, st.st_gid) && !hasGroup(user.groups, st.st_gid)) {
    return text + "You are in the group \"" + group +
           "\" that owns it, but not yet in this login session: log out and in again.";
  }
  return text + "Add your user to the group \"" + group + "\" that owns it (sudo usermod -aG " + group + " " +
         printableName(user.name) + "), then log out and in again.";
}

// The package's udev rule gives the user at the seat the port of an accepted cable; a group change is
// only needed without it (or over a remote login).
std::string udevHint() {
  struct stat st {};
  // A rule file in either place counts; only the file's presence is checked.
  for (const char* rule :
       {"/usr/lib/udev/rules.d/70-purlgate-cables.rules", "/etc/udev/rules.d/70-purlgate-cables.rules"})
    if (::stat(rule, &st) == 0)
      return " Purlgate's udev rule gives the user at the seat access to a Knotwire or Quillwire 7 cable: "
             "unplug the cable and plug it in again.";
  return " Or install the Purlgate package: its udev rule gives the user at the seat access to the cable "
         "without a group change.";
}

std::string permissionMessage(const std::string& port, const std::string& node, const PortUser& user) {
  return permissionAdvice(port, node, user) + udevHint();
}

}  // namespace

PortUser currentPortUser() {
  PortUser user;
  // These are the effective ids, the ones the kernel checks an open against.
  user.uid = geteuid();
  user.gid = getegid();
  // The effective gid goes in first, because getgroups need not list it.
  user.groups.push_back(user.gid);
  // A size of 0 asks only for the number of groups. A failed second call returns -1 and adds none.
  const int n = getgroups(0, nullptr);
  if (n > 0) {
    std::vector<gid_t> groups(static_cast<std::size_t>(n));
    const int got = getgroups(n, groups.data());
    for (int i = 0; i < got; ++i) user.groups.push_back(groups[static_cast<std::size_t>(i)]);
  }
  const passwd* pw = getpwuid(user.uid);
  if (!pw) {
    // Without a passwd entry, the usermod line shows $USER as it is and listedGroups stays empty,
    // so the log-out-and-in hint for a group that is listed but not yet active never appears.
    user.name = "$USER";
    return user;
  }
  user.name = pw->pw_name;
  const gid_t primary = pw->pw_gid;
  int count = 64;
  std::vector<gid_t> listed(static_cast<std::size_t>(count));
  // The first call has room for 64 groups. On failure, count holds the number needed, which is
  // bounded by 65536 before the buffer grows and the list is asked for again.
  if (getgrouplist(user.name.c_str(), primary, listed.data(), &count) < 0) {
    if (count <= 0 || count > 65536) return user;
    listed.resize(static_cast<std::size_t>(count));
    if (getgrouplist(user.name.c_str(), primary, listed.data(), &count) < 0) return user;
  }
  // Cut down to the number of groups actually stored.
  listed.resize(static_cast<std::size_t>(count));
  user.listedGroups = listed;
  return user;
}

int portAccess(const std::string& node, const PortUser& user) {
  struct stat st {};
  if (::stat(node.c_str(), &st) != 0) return errno;
  // Root is granted whatever the mode says.
  if (user.uid == 0) return 0;
  mode_t bits;
  // Only one class of bits applies, chosen as the kernel does: owner when the uid matches, else
  // group, else others. Mode 0606 refuses a group member even though others may open the node.
  if (st.st_uid == user.uid)
    bits = (st.st_mode >> 6) & 7;
  else if (hasGroup(user.groups, st.st_gid))
    bits = (st.st_mode >> 3) & 7;
  else
    bits = st.st_mode & 7;
  // Both read (4) and write (2) are needed; the execute bit is ignored.
  return (bits & 6) == 6 ? 0 : EACCES;
}

std::string portOpenMessage(const std::string& name, const Error& error) {
  return portOpenMessage(name, error.sysErrno);
}

std::string portOpenMessage(const std::string& name, int error, const std::string& devRoot) {
  return portOpenMessage(name, error, devRoot, currentPortUser());
}

std::string portOpenMessage(const std::string& name, int error, const std::string& devRoot,
                            const PortUser& user) {
  // -13 from a port operation and 13 from an Error both become EACCES.
  const int e = error < 0 ? -error : error;
  const std::string byPath = devRoot == "/dev" ? terminalDeviceName(name) : std::string();
  if (!byPath.empty()) return portOpenMessage(byPath, error, devRoot, user);  // the path of a port: its name
  const std::string port = printableName(name);
  if (name == "SIM") return "The virtual console is not available.";
  if (!isPlainDeviceName(name))
    return "\"" + port + "\" is not a serial port name; give a device name such as ttyUSB0.";
  const std::string node = devRoot + "/" + name;
  struct stat st {};
  // Tells a missing node apart from one that is present with nothing behind it, for the ENOENT,
  // ENODEV and ENXIO case.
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
      return permissionMessage(port, node, user);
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
