// SPDX-License-Identifier: GPL-3.0-or-later
// Plumbing shared by every pattern reader: getting the input bytes and handing the finished image over
// in one of the three output modes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "patterns/sti_image.h"

namespace purlgate {

// Reader result codes.
constexpr int kReadOk = 0;
constexpr int kErrTooLarge = -2;
constexpr int kErrFile = -3;
constexpr int kErrFormat = -4;
constexpr int kErrVariant5 = -5;
constexpr int kErrVariant6 = -6;
constexpr int kErrTextRows = -7;
constexpr int kErrSymbol = -10;
constexpr int kErrNoMemory = -255;

// The input of a reader: the caller's bytes, or the whole file read into `storage`.
struct ReaderInput {
  std::vector<uint8_t> storage;
  const uint8_t* data = nullptr;
  std::size_t size = 0;
};

// Fills `in` from inData/inSize, or reads the whole file inPath (a regular file within
// kMaxInputFileSize). Returns 0, or kErrFile with the reason noted ("No such file or directory", "not a
// regular file"...), or kErrNoMemory.
int getReaderInput(const char* inPath, const uint8_t* inData, uint32_t inSize, ReaderInput& in);
// The same, but the bytes are always a copy of their own in `in.storage`, for readers that change them.
int getReaderInputCopy(const char* inPath, const uint8_t* inData, uint32_t inSize, ReaderInput& in);

// Side files (palettes beside a pattern) are a few kilobytes; larger ones are not read.
constexpr std::size_t kMaxSideFileSize = std::size_t{1} << 20;

// Reads a whole regular file of at most `cap` bytes; false when it cannot be opened or read, or is no
// regular file, or is larger. Nothing is noted: side files that are missing are no failure.
bool readWholeFile(const std::string& path, std::vector<uint8_t>& out);
bool readWholeFile(const std::string& path, std::vector<uint8_t>& out, std::size_t cap);
// Writes a whole file through a temporary file renamed into place; false on any error, with errno set
// to the reason, and then an existing file is left as it was.
bool writeWholeFile(const std::string& path, const uint8_t* data, std::size_t size);

// Output modes: outPath given -> written to it; outImage given -> handed over; neither -> written to
// the side file (inPath with the part after its last "." replaced by "sti"). Takes ownership of the
// image in every case. Returns `success` or kErrFile.
int handOverStiImage(StiPtr image, std::size_t size, const char* outPath, uint8_t** outImage,
                     uint32_t* outSize, const char* inPath, int success = kReadOk);

// The side file name for inPath ("" when inPath has no ".").
std::string stiSideFileName(const std::string& inPath);

}  // namespace purlgate

namespace purlgate {

// Why the last read on this thread failed, in words, when the reader said more than its code
// ("unsupported bit depth 16"). Readers call noteReadFailure just before returning a failure code.
void noteReadFailure(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string lastReadFailure();
void clearReadFailure();

// The reason for a reader's code in words, preferring what the reader noted. formatName is used in
// "not a %s file".
std::string readFailureText(int code, const std::string& formatName);

// A pattern of rows x stitches beyond stiSizeAllowed: notes why and returns kErrTooLarge.
int refuseStiSize(std::size_t rows, std::size_t stitches);

// Runs a reader's body; running out of memory in it (a vector that cannot grow) is a refusal with
// `code`, never an abort.
template <typename Body>
int refuseOnBadAlloc(Body&& body, int code = kErrNoMemory) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  noteReadFailure("not enough memory for the pattern");
  return code;
}

}  // namespace purlgate
