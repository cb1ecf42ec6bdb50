// SPDX-License-Identifier: GPL-3.0-or-later
// Real serial ports: /dev/<name> over termios, with the console's line settings.
#pragma once

#include <termios.h>

#include <memory>
#include <string>

#include "platform/serial_port.h"

namespace purlgate {

// Opens /dev/<name> with the console's line settings, or says why not (the errno kept: EINVAL when name
// is not a plain device name). A terminal device's path "/dev/tty<name>" is taken as its name.
Result<std::unique_ptr<SerialPort>> openTermios(const std::string& name);
// Opens a terminal device by its full path with the console's line settings, exclusively. The port name
// check is the caller's; openTermios is the way in for names that come from settings or users.
Result<std::unique_ptr<SerialPort>> openConsoleDevice(const std::string& path);

// True for a plain device name such as "ttyUSB0": not empty, no "/", no "..", no control characters.
bool isPlainDeviceName(const std::string& name);
// The name of a terminal device given by its path, "/dev/ttyUSB10" -> "ttyUSB10"; "" for any other text
// (the controlling terminal "/dev/tty" included).
std::string terminalDeviceName(const std::string& path);

// Puts the console's line settings into a record the device reported: 9600 baud, 8 data bits, even parity,
// 2 stop bits, raw input and output, no flow control (the program paces itself by CTS and XON), modem
// lines ignored for carrier, reads that never block.
void makeConsoleTermios(termios& t);

}  // namespace purlgate
