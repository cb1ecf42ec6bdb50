// SPDX-License-Identifier: GPL-3.0-or-later
// ports: the console cables that are plugged in, and the serial port of each.
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/verbs.h"
#include "platform/port_open_message.h"
#include "platform/printable.h"
#include "ports/cable_detection.h"

namespace purlgate::cli {

void addPortsVerbs(CLI::App& app) {
  static CableScan scan;
  auto* ports = app.add_subcommand("ports", "List the console cables and their serial ports");
  ports->add_option("--sys-root", scan.sysRoot, "where the system's device tree is")->capture_default_str();
  ports->add_option("--dev-root", scan.devRoot, "where the device nodes are")->capture_default_str();
  ports->callback([] {
    std::vector<FtdiDevice> devices;
    if (listFtdiDevices(scan, devices) < 0) {
      std::fprintf(
          stderr,
          "No Knotwire or Quillwire cable found: this system shows no USB devices (%s/bus/usb/devices).\n",
          printableName(scan.sysRoot).c_str());
      exitStatus = 1;
      return;
    }
    const PortUser user = currentPortUser();
    int usable = 0;
    for (const FtdiDevice& device : devices) {
      if (!isUsableCable(device)) continue;
      // Listed only when this user may open it; otherwise say below how to fix that.
      if (portAccess(scan.devRoot + "/" + device.portName, user) != 0) continue;
      std::printf("%s\t%s\n", printableName(device.portName).c_str(),
                  printableName(device.description).c_str());
      ++usable;
    }
    // Cables that are there but cannot be used now: say why, so the user knows what to do.
    for (const FtdiDevice& device : devices) {
      const std::string port = printableName(device.portName);
      const std::string product = printableName(device.product);
      if (!isAcceptedCable(device.product)) {
        // An FTDI chip with another description: perhaps a console cable that was reprogrammed.
        std::fprintf(stderr,
                     "%s: an FTDI device \"%s\" was found, but it is not one of the accepted cables "
                     "(Knotwire, Quillwire 7).\n",
                     device.portName.empty() ? "(no port)" : port.c_str(), product.c_str());
        continue;
      }
      if (device.portName.empty()) continue;
      if (device.probe == EBUSY) {
        std::fprintf(stderr, "%s: a %s cable, in use by another program.\n", port.c_str(), product.c_str());
      } else if (device.probe == ENOENT) {
        std::fprintf(stderr, "%s: a %s cable, but %s/%s does not exist.\n", port.c_str(), product.c_str(),
                     printableName(scan.devRoot).c_str(), port.c_str());
      } else if (isUsableCable(device)) {
        const int access = portAccess(scan.devRoot + "/" + device.portName, user);
        if (access != 0)
          std::fprintf(stderr, "%s: a %s cable. %s\n", port.c_str(), product.c_str(),
                       portOpenMessage(device.portName, access, scan.devRoot, user).c_str());
      }
    }
    if (usable == 0) {
      std::fprintf(stderr,
                   "No Knotwire or Quillwire cable found: plug the cable into a USB port and try again.\n");
      exitStatus = 1;
    }
  });
}

}  // namespace purlgate::cli
