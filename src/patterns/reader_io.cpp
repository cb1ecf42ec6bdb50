// SPDX-License-Identifier: GPL-3.0-or-later
#include "patterns/reader_io.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <new>
#include <stdexcept>

#include "platform/file_io.h"

namespace purlgate {

// Replaces everything after the last "." of the whole path, so "pat.bmp" gives "pat.sti". A path
// without any "." gives "", which handOver turns into kErrFile.
std::string stiSideFileName(const std::string& inPath) {
  const auto dot = inPath.rfind('.');
  if (dot == std::string::npos) return {};
  return inPath.substr(0, dot + 1) + "sti";
}

// The reason is written whole, however long: it may carry text from the file.
Error readFailure(ErrorCode code, const char* format, ...) {
  // The first vsnprintf uses up args, so the copy in again is what the second pass reads.
  va_list args, again;
  va_start(args, format);
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  // A negative length (an encoding failure) leaves the reason empty instead of failing.
  std::string reason(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  // The size is size() + 1 because vsnprintf also writes the terminating zero, which lands in the
  // string's own terminator slot.
  if (length > 0) std::vsnprintf(reason.data(), reason.size() + 1, format, again);
  va_end(again);
  return Error{code, 0, std::move(reason)};
}

Error refuseStiSize(std::size_t rows, std::size_t stitches) {
  return readFailure(ErrorCode::tooLarge,
                     "a pattern of %zu rows of %zu stitches is larger than a pattern may be (at most 65535 "
                     "rows, 65535 stitches and %zu stitches in all)",
                     rows, stitches, kStiMaxStitches);
}

// Codes without an entry point number of their own fall through to kErrFormat (-4).
int readerCode(const Error& error) {
  switch (error.code) {
    case ErrorCode::tooLarge:
      return kErrTooLarge;
    case ErrorCode::fileError:
      return kErrFile;
    case ErrorCode::kindCheck:
      return kErrVariant5;
    case ErrorCode::rowCheck:
      return kErrVariant6;
    case ErrorCode::textRows:
      return kErrTextRows;
    case ErrorCode::unknownSymbol:
      return kErrSymbol;
    case ErrorCode::noMemory:
      return kErrNoMemory;
    case ErrorCode::doubtful:
      return kReadDoubtful;
    case ErrorCode::badInput:
    case ErrorCode::badArgument:
    case ErrorCode::unsupported:
    case ErrorCode::badChecksum:
    case ErrorCode::badCompression:
    case ErrorCode::truncated:
    case ErrorCode::cancelled:
      break;
  }
  return kErrFormat;
}

// A warning outranks the reader's number: a doubtful BPF merge answers -64 even though the image
// is handed out.
int readerNumber(const StiImage& image) {
  return image.warning() ? readerCode(*image.warning()) : image.number();
}

namespace {

// The input of a read: the caller's bytes, or a file read into bytes of its own.
struct ReadJob {
  ReaderFn reader = nullptr;
  const InPlaceReader* inPlace = nullptr;
  const ReaderContext* ctx = nullptr;
  std::span<const uint8_t> given;  // the caller's bytes
  bool fromFile = false;
  HeadCheck check = nullptr;  // looks at the file's head before the rest is read
};

// Works on a copy of the context so that fromFile can be set without touching the caller's. own
// holds the bytes and must outlive the reader call.
Result<StiImage> runJob(const ReadJob& job) {
  ReaderContext ctx = *job.ctx;
  std::vector<uint8_t> own;
  if (job.fromFile) {
    // With a head check, the first kHeadBytes bytes are judged before the rest is read, so an
    // oversized picture is refused early.
    Result<std::vector<uint8_t>> file =
        job.check ? readFileBytes(ctx.path, kMaxInputFileSize, kHeadBytes, FileHeadCheck(job.check))
                  : readFileBytes(ctx.path, kMaxInputFileSize);
    if (!file) return std::move(file.error());
    own = std::move(*file);
    ctx.fromFile = true;
  } else if (job.inPlace) {
    // An in-place reader given the caller's bytes still gets a private copy to change.
    own.assign(job.given.begin(), job.given.end());  // the caller's bytes stay as they are
  }
  if (job.inPlace) return (*job.inPlace)(std::span<uint8_t>(own), ctx);
  // A plain reader over caller bytes reads them directly, with no copy.
  return job.reader(job.fromFile ? std::span<const uint8_t>(own) : job.given, ctx);
}

Result<StiImage> runRead(ReadJob job) {
  // The lambda captures job by reference, which is safe because runRead holds it by value for the
  // whole call.
  return catchNoMemory([&] { return runJob(job); });
}

// Hands the image over as the numbered entry points do.
int handOver(Result<StiImage> read, const char* outPath, uint8_t** outImage, uint32_t* outSize,
             const char* inPath) {
  // On failure nothing is written and no output pointer is touched.
  if (!read) return readerCode(read.error());
  StiImage& image = *read;
  const int success = readerNumber(image);
  // With outImage and no outPath, ownership passes to the caller. The size is cut to 32 bits.
  if (!outPath && outImage) {
    if (outSize) *outSize = static_cast<uint32_t>(image.size());
    *outImage = image.release().release();
    return success;
  }
  // With no outPath, the image goes to the side file beside inPath. A null inPath yields "" and so
  // kErrFile.
  const std::string path = outPath ? std::string(outPath) : stiSideFileName(inPath ? inPath : "");
  if (path.empty()) return kErrFile;
  // A failed write answers kErrFile, and the image is freed when read goes out of scope.
  return writeFileBytes(path, image.data(), image.size()) ? success : kErrFile;
}

int runNumbered(ReadJob job, const char* outPath, uint8_t** outImage, uint32_t* outSize, const char* inPath,
                const uint8_t* inData, uint32_t inSize, int option) {
  // ctx lives in this frame, and job.ctx points at it only for the duration of runRead.
  ReaderContext ctx{inPath ? std::string(inPath) : std::string(), option};
  job.ctx = &ctx;
  // A null inData means the file inPath is read, and inSize is ignored.
  job.fromFile = inData == nullptr;
  if (inData) job.given = std::span<const uint8_t>(inData, inSize);
  return handOver(runRead(job), outPath, outImage, outSize, inPath);
}

}  // namespace

Result<StiImage> readPatternFile(ReaderFn reader, const ReaderContext& ctx, HeadCheck check) {
  return runRead(ReadJob{reader, nullptr, &ctx, {}, true, check});
}

Result<StiImage> readPatternFile(const InPlaceReader& reader, const ReaderContext& ctx, HeadCheck check) {
  return runRead(ReadJob{nullptr, &reader, &ctx, {}, true, check});
}

Result<StiImage> readPatternBytes(ReaderFn reader, std::span<const uint8_t> bytes, const ReaderContext& ctx) {
  return runRead(ReadJob{reader, nullptr, &ctx, bytes, false});
}

// ctx and fromFile are left for runNumbered to fill in from the arguments.
int runReader(ReaderFn reader, const char* outPath, uint8_t** outImage, uint32_t* outSize, const char* inPath,
              const uint8_t* inData, uint32_t inSize, int option, HeadCheck check) {
  return runNumbered(ReadJob{reader, nullptr, nullptr, {}, false, check}, outPath, outImage, outSize, inPath,
                     inData, inSize, option);
}

int runReader(const InPlaceReader& reader, const char* outPath, uint8_t** outImage, uint32_t* outSize,
              const char* inPath, const uint8_t* inData, uint32_t inSize, int option, HeadCheck check) {
  return runNumbered(ReadJob{nullptr, &reader, nullptr, {}, false, check}, outPath, outImage, outSize, inPath,
                     inData, inSize, option);
}

}  // namespace purlgate
