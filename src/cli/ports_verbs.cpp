// ports: the console cables that are plugged in, and the serial port of each.
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/verbs.h"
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
          scan.sysRoot.c_str());
      exitStatus = 1;
      return;
    }
    int usable = 0;
    for (const FtdiDevice& device : devices) {
      if (!isUsableCable(device)) continue;
      std::printf("%s\t%s\n", device.portName.c_str(), device.description.c_str());
      ++usable;
    }
    // Cables that are there but cannot be used now: say why, so the user knows what to do.
    for (const FtdiDevice& device : devices) {
      if (!isAcceptedCable(device.product) || device.portName.empty()) continue;
      if (device.probe == EBUSY)
        std::fprintf(stderr, "%s: a %s cable, in use by another program.\n", device.portName.c_str(),
                     device.product.c_str());
      else if (device.probe == ENOENT)
        std::fprintf(stderr, "%s: a %s cable, but %s/%s does not exist.\n", device.portName.c_str(),
                     device.product.c_str(), scan.devRoot.c_str(), device.portName.c_str());
    }
    if (usable == 0) {
      std::fprintf(stderr,
                   "No Knotwire or Quillwire cable found: plug the cable into a USB port and try again.\n");
      exitStatus = 1;
    }
  });
}

}  // namespace purlgate::cli
