// SPDX-License-Identifier: GPL-3.0-or-later
// The error vocabulary of the core: a code for callers to act on, the system's errno when one
// caused it, and a reason in words for the person at the screen. Result<T> is a value or an Error.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace purlgate {

enum class ErrorCode {
  badArgument,  // the caller asked for something impossible (a width of 0, a crop outside the picture)
  fileError,    // the file cannot be read or written; errno tells why
  badInput,     // the bytes are damaged or not of the kind they claim
  unsupported,  // a well-formed input of a kind we do not take
  tooLarge,     // within the format, but beyond what we accept
  noMemory,
  cancelled,  // the caller asked to stop
  // The checks of the pattern formats that a reader's caller tells apart.
  kindCheck,       // a kind of the format we do not read (a bit depth, an end marker)
  rowCheck,        // a kind we do not read, or a row that is damaged
  textRows,        // the rows of a text pattern are malformed
  unknownSymbol,   // a stitch symbol that the file does not define
  badChecksum,     // a checksum in the file does not match
  badCompression,  // compressed data that cannot be decompressed
  truncated,       // the bytes end before what they announce
  doubtful,        // not a failure: a result handed out with a doubt (as a warning)
};

struct Error {
  ErrorCode code = ErrorCode::badInput;
  int sysErrno = 0;    // 0 when no system call failed
  std::string reason;  // plain words, without the file name; may hold outside text made printable
};

// The words for a person: the reason when there is one, else a plain text for the code. formatName
// ("BMP", "PNG") fills "not a BMP file".
std::string errorText(const Error& error, const std::string& formatName = std::string());

inline Error makeError(ErrorCode code, std::string reason, int sysErrno = 0) {
  return Error{code, sysErrno, std::move(reason)};
}

template <typename T>
class Result {
 public:
  Result(T value) : v_(std::move(value)) {}
  Result(Error error) : v_(std::move(error)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<0>(v_); }
  const T& value() const { return std::get<0>(v_); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  const Error& error() const { return std::get<1>(v_); }
  Error& error() { return std::get<1>(v_); }

 private:
  std::variant<T, Error> v_;
};

// For steps that give nothing back but may fail.
struct Done {};
using Status = Result<Done>;
inline Status success() {
  return Status(Done{});
}

}  // namespace purlgate
