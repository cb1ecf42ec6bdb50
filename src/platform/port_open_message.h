// Why a serial port could not be opened, in words a user can act on.
#pragma once

#include <string>

namespace purlgate {

// The message for an open of port `name` that failed with `error` (an errno, either sign, as
// openSerialPort answers it). devRoot is where the device nodes live; tests pass a folder of their own.
// Without permission it names the group that owns the device node, so the user knows what to join.
std::string portOpenMessage(const std::string& name, int error, const std::string& devRoot = "/dev");

}  // namespace purlgate
