#include "platform/termios_port.h"

#include <cerrno>

namespace purlgate {

int openTermiosPort(const std::string&, std::unique_ptr<SerialPort>&) {
  return ENOENT;
}

}  // namespace purlgate
