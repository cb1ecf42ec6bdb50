// SPDX-License-Identifier: GPL-3.0-or-later
// Why a serial port could not be opened, in words a user can act on.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/result.h"

namespace purlgate {

// Who opens a port, as the system checks it: ids, the groups of this login session, and the groups the
// group database gives the user (joined since the login, they are not active yet).
struct PortUser {
  uid_t uid = 0;
  gid_t gid = 0;
  std::vector<gid_t> groups;        // active in this process
  std::vector<gid_t> listedGroups;  // the user's groups in the group database
  std::string name;
};
PortUser currentPortUser();

// 0 when the user may open the node for reading and writing, EACCES when its owner, group and mode say
// no, or the errno of looking at it (ENOENT...).
int portAccess(const std::string& node, const PortUser& user);

// The message for an open of port `name` that failed with `error` (an errno, either sign: the one an
// opening's Error holds, or a port operation's negative answer). devRoot is where the device nodes live; tests pass a folder of their own.
// Without permission it names the group that owns the device node and the usermod line that adds the
// user to it, so the user knows what to do.
std::string portOpenMessage(const std::string& name, int error, const std::string& devRoot = "/dev");
std::string portOpenMessage(const std::string& name, int error, const std::string& devRoot,
                            const PortUser& user);
// The same for an open that failed with error (its errno decides the words).
std::string portOpenMessage(const std::string& name, const Error& error);

}  // namespace purlgate
