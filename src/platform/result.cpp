// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/result.h"

#include <cstring>

namespace purlgate {

std::string errorText(const Error& error, const std::string& formatName) {
  // A non-empty reason always wins over the code's generic text.
  if (!error.reason.empty()) return error.reason;
  switch (error.code) {
    case ErrorCode::tooLarge:
      return "pattern larger than the format allows";
    case ErrorCode::fileError:
      // strerror gives the system's words for the errno; 0 means no system call failed, so a fixed
      // text is used instead.
      return error.sysErrno != 0 ? std::string(std::strerror(error.sysErrno)) : "cannot read the file";
    case ErrorCode::badInput:
      return "not a " + formatName + " file";
    case ErrorCode::kindCheck:
    // The two checks share one text, since a caller tells them apart by code rather than by words.
    case ErrorCode::rowCheck:
      return "unsupported kind of " + formatName + " file or a damaged row";
    case ErrorCode::textRows:
      return "malformed text rows";
    case ErrorCode::unknownSymbol:
      return "a stitch symbol that the file does not define";
    case ErrorCode::noMemory:
      return "not enough memory for the pattern";
    case ErrorCode::badChecksum:
      return "a checksum does not match";
    case ErrorCode::badCompression:
      return "the data cannot be decompressed";
    case ErrorCode::truncated:
      return "the file ends early";
    case ErrorCode::unsupported:
      return "unsupported kind of " + formatName + " file";
    case ErrorCode::badArgument:
      return "invalid arguments";
    case ErrorCode::cancelled:
      return "cancelled";
    case ErrorCode::doubtful:
      return "the result is in doubt";
  }
  // Reached only for a value outside the listed enumerators, since each listed code returns inside
  // the switch.
  return "failed";
}

}  // namespace purlgate
