// SPDX-License-Identifier: GPL-3.0-or-later
// A fake /sys (and /dev) laid out as the kernel lays out USB serial devices.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace purlgate::test {

class FakeSys {
 public:
  FakeSys() {
    namespace fs = std::filesystem;
    fs::create_directories(sys() + "/bus/usb/devices");
    fs::create_directories(dev());
    addUsb("usb1", "1d6b", "xHCI Host Controller", {});  // a root hub, as every bus has
  }
  std::string sys() const { return dir_.path() + "/sys"; }
  std::string dev() const { return dir_.path() + "/dev"; }

  // A USB device at bus place `place` ("1-2") with one interface per entry of `ports` (a serial port name,
  // or "" for an interface without a driver). The device folder lives under devices/ and bus/usb/devices
  // links to it, like sysfs does; each port gets a node in dev().
  void addUsb(const std::string& place, const std::string& vendor, const std::string& product,
              const std::vector<std::string>& ports) {
    namespace fs = std::filesystem;
    const std::string rel = "devices/pci0000:00/0000:00:14.0/" + place;
    const std::string dir = sys() + "/" + rel;
    fs::create_directories(dir);
    put(dir + "/idVendor", vendor + "\n");
    put(dir + "/product", product + "\n");
    fs::create_symlink("../../../" + rel, sys() + "/bus/usb/devices/" + place);
    for (std::size_t i = 0; i < ports.size(); ++i) {
      const std::string itf = place + ":1." + std::to_string(i);
      fs::create_directories(dir + "/" + itf);
      put(dir + "/" + itf + "/bInterfaceNumber", "0" + std::to_string(i) + "\n");
      fs::create_symlink("../../../" + rel + "/" + itf, sys() + "/bus/usb/devices/" + itf);
      if (ports[i].empty()) continue;
      fs::create_directories(dir + "/" + itf + "/" + ports[i] + "/tty/" + ports[i]);
      put(dev() + "/" + ports[i], "");
    }
  }

 private:
  static void put(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
  ScratchDir dir_;
};

}  // namespace purlgate::test
