// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/serial_port.h"

#include <cerrno>
#include <mutex>

#include "platform/termios_port.h"

namespace purlgate {

namespace {
// Guards virtualFactory, which setVirtualPortFactory and openPort may touch from different
// threads.
std::mutex factoryMutex;
VirtualPortFactory virtualFactory;
}  // namespace

bool isVirtualPortName(const std::string& name) {
  // A name shorter than three characters compares unequal; "SIM" alone passes because the digit
  // loop runs zero times.
  if (name.compare(0, 3, "SIM") != 0) return false;
  for (std::size_t i = 3; i < name.size(); ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  return true;
}

void setVirtualPortFactory(VirtualPortFactory factory) {
  std::lock_guard<std::mutex> lock(factoryMutex);
  virtualFactory = std::move(factory);
}

Result<std::unique_ptr<SerialPort>> openPort(const std::string& name) {
  if (!isVirtualPortName(name)) return openTermios(name);
  VirtualPortFactory factory;
  {
    std::lock_guard<std::mutex> lock(factoryMutex);
    // The factory is copied under the lock and called after it is released, so the mutex is not
    // held while a port is opened.
    factory = virtualFactory;
  }
  std::unique_ptr<SerialPort> port = factory ? factory(name) : nullptr;
  // Covers both no factory installed and a factory that returned null.
  if (!port) return makeError(ErrorCode::fileError, "the virtual console is not available", ENODEV);
  return port;
}

}  // namespace purlgate
