// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/serial_port.h"

#include <cerrno>
#include <mutex>

#include "platform/termios_port.h"

namespace purlgate {

namespace {
std::mutex factoryMutex;
VirtualPortFactory virtualFactory;
}  // namespace

void setVirtualPortFactory(VirtualPortFactory factory) {
  std::lock_guard<std::mutex> lock(factoryMutex);
  virtualFactory = std::move(factory);
}

int openSerialPort(const std::string& name, std::unique_ptr<SerialPort>& port) {
  port.reset();
  if (name == "SIM") {
    VirtualPortFactory factory;
    {
      std::lock_guard<std::mutex> lock(factoryMutex);
      factory = virtualFactory;
    }
    if (!factory) return ENODEV;
    port = factory();
    return port ? 0 : ENODEV;
  }
  return openTermiosPort(name, port);
}

}  // namespace purlgate
