// SPDX-License-Identifier: GPL-3.0-or-later
// Plumbing shared by every pattern reader: a reader takes the pattern's bytes and gives back a StiImage or
// an Error; one driver gets the bytes (the caller's, or a regular file within the cap), catches running
// out of memory and hands the image over in one of the three output modes of the numbered entry points.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "patterns/sti_image.h"
#include "platform/result.h"

namespace purlgate {

// The numbers of the readers' entry points (ReadBmp ...): 0 or more on success, else one of these.
constexpr int kReadOk = 0;
constexpr int kErrTooLarge = -2;
constexpr int kErrFile = -3;
constexpr int kErrFormat = -4;
constexpr int kErrVariant5 = -5;
constexpr int kErrVariant6 = -6;
constexpr int kErrTextRows = -7;
constexpr int kErrSymbol = -10;
constexpr int kErrNoMemory = -255;
// Not a failure: the image is handed out, with a doubt (a merged BPF row that kept a stitch no pass set).
constexpr int kReadDoubtful = -64;

// What a reader knows besides the bytes.
struct ReaderContext {
  std::string path;       // the pattern file's path, for side files beside it; "" for bytes alone
  int option = 0;         // a reader's own option (KSW: 1 as the loader reads it)
  bool fromFile = false;  // the bytes were read from path (the driver sets it), not given by the caller
};

// A reader. Readers that work on their input in place take it as mutable bytes; the driver gives them
// bytes of their own.
using ReaderFn = Result<StiImage> (*)(std::span<const uint8_t> bytes, const ReaderContext& ctx);
using InPlaceReader = std::function<Result<StiImage>(std::span<uint8_t> bytes, const ReaderContext& ctx)>;

// A reader's look at the head of a pattern file (its first kHeadBytes bytes, fewer when the file is shorter)
// before the rest is read: the Error the reader would give for a picture its header shows to be too large,
// so that such a file is refused without reading it. Success when the head tells nothing against the file;
// the reader itself checks the same again.
using HeadCheck = Status (*)(std::span<const uint8_t> head, std::size_t fileSize);
constexpr std::size_t kHeadBytes = 4096;

// Reads the pattern file ctx.path (a regular file within kMaxInputFileSize) with the reader; running out
// of memory is an Error, never an abort.
// The reader's head check, when it has one, looks at the file's head first.
Result<StiImage> readPatternFile(ReaderFn reader, const ReaderContext& ctx, HeadCheck check = nullptr);
Result<StiImage> readPatternFile(const InPlaceReader& reader, const ReaderContext& ctx,
                                 HeadCheck check = nullptr);
// The same for bytes in memory.
Result<StiImage> readPatternBytes(ReaderFn reader, std::span<const uint8_t> bytes, const ReaderContext& ctx);

// The numbered entry point over a reader: input from inData/inSize, or the file inPath; output to
// outPath, or through outImage/outSize, or with neither to the side file. Answers the image's number,
// kReadDoubtful when it came with a warning, or readerCode of the Error.
int runReader(ReaderFn reader, const char* outPath, uint8_t** outImage, uint32_t* outSize, const char* inPath,
              const uint8_t* inData, uint32_t inSize, int option = 0, HeadCheck check = nullptr);
int runReader(const InPlaceReader& reader, const char* outPath, uint8_t** outImage, uint32_t* outSize,
              const char* inPath, const uint8_t* inData, uint32_t inSize, int option = 0,
              HeadCheck check = nullptr);

// The entry point's number for an Error.
int readerCode(const Error& error);
// The entry point's number for an image read: the warning's code when it has one, else the reader's number.
int readerNumber(const StiImage& image);

// An Error with a reason made like printf's, kept whole however long.
Error readFailure(ErrorCode code, const char* format, ...) __attribute__((format(printf, 2, 3)));
// An Error with no reason of its own: errorText gives the code's plain text.
inline Error readFailure(ErrorCode code) {
  return Error{code, 0, {}};
}

// Runs body (which gives a Result<StiImage>); running out of memory in it (a vector that cannot grow) is the
// Error noMemory, never an abort.
template <typename Body>
Result<StiImage> catchNoMemory(Body&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  return readFailure(ErrorCode::noMemory, "not enough memory for the pattern");
}

// A pattern of rows x stitches beyond stiSizeAllowed: the Error tooLarge that says why.
Error refuseStiSize(std::size_t rows, std::size_t stitches);

// Side files (palettes beside a pattern) are a few kilobytes; larger ones are not read.
constexpr std::size_t kMaxSideFileSize = std::size_t{1} << 20;

// The side file name for inPath (inPath with the part after its last "." replaced by "sti"; "" when
// inPath has no ".").
std::string stiSideFileName(const std::string& inPath);

}  // namespace purlgate
