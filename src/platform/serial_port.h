// SPDX-License-Identifier: GPL-3.0-or-later
// A serial port as the console link sees it: bytes in and out, the modem lines, and events.
// Real ports are termios devices (/dev/<name>); the names "SIM", "SIM2" ... open virtual consoles, which
// the sim module registers through setVirtualPortFactory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/result.h"

namespace purlgate {

// Event bits, with the values the console link logs.
constexpr uint32_t kEvRxChar = 0x0001;
constexpr uint32_t kEvRxFlag = 0x0002;
constexpr uint32_t kEvTxEmpty = 0x0004;
constexpr uint32_t kEvCts = 0x0008;
constexpr uint32_t kEvDsr = 0x0010;
constexpr uint32_t kEvRlsd = 0x0020;
constexpr uint32_t kEvBreak = 0x0040;
constexpr uint32_t kEvErr = 0x0080;
constexpr uint32_t kEvRing = 0x0100;
constexpr uint32_t kEvMaskConsole = 0x1DF;

// Modem status bits.
constexpr uint32_t kMsCtsOn = 0x0010;
constexpr uint32_t kMsDsrOn = 0x0020;
constexpr uint32_t kMsRingOn = 0x0040;
constexpr uint32_t kMsRlsdOn = 0x0080;

class SerialPort {
 public:
  virtual ~SerialPort() = default;
  // Waits up to timeoutMs for any event of mask; returns the event bits that happened (0 on time-out),
  // or a negative errno when the port failed (a pulled cable).
  virtual int waitEvent(uint32_t mask, int timeoutMs) = 0;
  // Reads what has arrived, without waiting: the count (0 when nothing), or a negative errno.
  virtual int read(uint8_t* buffer, std::size_t size) = 0;
  // Writes all bytes within timeoutMs: the count written, or a negative errno.
  virtual int write(const uint8_t* data, std::size_t size, int timeoutMs) = 0;
  // The modem status bits (kMs...), or a negative errno.
  virtual int modemStatus() = 0;
  // Waits until everything written has left the port (up to timeoutMs): 0, or a negative errno / -ETIMEDOUT.
  virtual int drain(int timeoutMs) = 0;
};

// True for the names of virtual consoles: "SIM", and "SIM" followed by digits ("SIM2").
bool isVirtualPortName(const std::string& name);

// Opens the virtual console of that name; null when it cannot be had.
using VirtualPortFactory = std::function<std::unique_ptr<SerialPort>(const std::string& name)>;
// Installs the factory behind the virtual port names (null removes it).
void setVirtualPortFactory(VirtualPortFactory factory);

// Opens the port of that name with the console's line settings, or says why not (with the errno).
Result<std::unique_ptr<SerialPort>> openPort(const std::string& name);

}  // namespace purlgate
