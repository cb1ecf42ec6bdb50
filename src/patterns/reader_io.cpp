// SPDX-License-Identifier: GPL-3.0-or-later
#include "patterns/reader_io.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#include "platform/file_io.h"

namespace purlgate {

bool readWholeFile(const std::string& path, std::vector<uint8_t>& out) {
  return readRegularFile(path, out, kMaxInputFileSize) == 0;
}

bool readWholeFile(const std::string& path, std::vector<uint8_t>& out, std::size_t cap) {
  return readRegularFile(path, out, cap) == 0;
}

bool writeWholeFile(const std::string& path, const uint8_t* data, std::size_t size) {
  const int error = writeFileAtomically(path, data, size);
  errno = error;
  return error == 0;
}

int getReaderInput(const char* inPath, const uint8_t* inData, uint32_t inSize, ReaderInput& in) {
  if (inData) {
    in.data = inData;
    in.size = inSize;
    return kReadOk;
  }
  const int error = inPath ? readRegularFile(inPath, in.storage, kMaxInputFileSize) : ENOENT;
  if (error != 0) {
    noteReadFailure("%s", fileErrorText(error, kMaxInputFileSize).c_str());
    return error == ENOMEM ? kErrNoMemory : kErrFile;
  }
  in.data = in.storage.data();
  in.size = in.storage.size();
  return kReadOk;
}

int getReaderInputCopy(const char* inPath, const uint8_t* inData, uint32_t inSize, ReaderInput& in) {
  if (!inData) return getReaderInput(inPath, nullptr, 0, in);
  try {
    in.storage.assign(inData, inData + inSize);
  } catch (const std::bad_alloc&) {
    noteReadFailure("not enough memory for the pattern");
    return kErrNoMemory;
  }
  in.data = in.storage.data();
  in.size = in.storage.size();
  return kReadOk;
}

std::string stiSideFileName(const std::string& inPath) {
  const auto dot = inPath.rfind('.');
  if (dot == std::string::npos) return {};
  return inPath.substr(0, dot + 1) + "sti";
}

int handOverStiImage(StiPtr image, std::size_t size, const char* outPath, uint8_t** outImage,
                     uint32_t* outSize, const char* inPath, int success) {
  if (!image) return kErrFile;
  if (!outPath && outImage) {
    if (outSize) *outSize = static_cast<uint32_t>(size);
    *outImage = image.release();
    return success;
  }
  std::string path = outPath ? std::string(outPath) : stiSideFileName(inPath ? inPath : "");
  if (path.empty() || !writeWholeFile(path, image.get(), size)) return kErrFile;
  return success;
}

}  // namespace purlgate

#include <cstdarg>

namespace purlgate {

namespace {
thread_local std::string failureNote;
}

void noteReadFailure(const char* format, ...) {
  char buffer[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  try {
    failureNote = buffer;
  } catch (const std::bad_alloc&) {
    failureNote.clear();  // short of memory: the code alone must do
  }
}

std::string lastReadFailure() {
  return failureNote;
}
void clearReadFailure() {
  failureNote.clear();
}

int refuseStiSize(std::size_t rows, std::size_t stitches) {
  noteReadFailure(
      "a pattern of %zu rows of %zu stitches is larger than a pattern may be (at most 65535 rows, "
      "65535 stitches and %zu stitches in all)",
      rows, stitches, kStiMaxStitches);
  return kErrTooLarge;
}

std::string readFailureText(int code, const std::string& formatName) {
  if (!failureNote.empty()) return failureNote;
  switch (code) {
    case kErrTooLarge:
      return "pattern larger than the format allows";
    case kErrFile:
      return "cannot read the file";
    case kErrFormat:
      return "not a " + formatName + " file";
    case kErrVariant5:
    case kErrVariant6:
      return "unsupported kind of " + formatName + " file or a damaged row";
    case kErrTextRows:
      return "malformed text rows";
    case kErrSymbol:
      return "a stitch symbol that the file does not define";
    case kErrNoMemory:
      return "not enough memory for the pattern";
    default:
      return "cannot convert the file (code " + std::to_string(code) + ")";
  }
}

}  // namespace purlgate
