// Real serial ports: /dev/<name> over termios, with the console's line settings.
#pragma once

#include <memory>
#include <string>

#include "platform/serial_port.h"

namespace purlgate {

// Opens /dev/<name>: 0 and the port, or an errno.
int openTermiosPort(const std::string& name, std::unique_ptr<SerialPort>& port);

}  // namespace purlgate
