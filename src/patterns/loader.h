// SPDX-License-Identifier: GPL-3.0-or-later
// Picks the reader for a pattern file by the extension of its path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "patterns/reader_io.h"
#include "patterns/sti_image.h"
#include "platform/result.h"

namespace purlgate {

// How the loader reads one format: a reader over the bytes, or one that works on them in place.
struct PatternReader {
  ReaderFn read = nullptr;
  Result<StiImage> (*readInPlace)(std::span<uint8_t>, const ReaderContext&) = nullptr;
  int option = 0;                 // the reader's option (KSW: 1)
  HeadCheck checkHead = nullptr;  // refuses from the file's head what the reader would refuse as too large

  explicit operator bool() const { return read || readInPlace; }
  // The numbered form (see readers/readers.h).
  int run(const char* outPath, uint8_t** outImage, uint32_t* outSize, const char* inPath, uint8_t* inData,
          uint32_t inSize) const;
  bool operator==(const PatternReader&) const = default;
};

// The text after the last "." of the whole path ("" when there is no "."), as written.
std::string patternExtension(const std::string& path);

// The reader for an extension (any letter case); empty when the extension is not a pattern format.
PatternReader findPatternReader(const std::string& extension);

// Which step a load ended at, for messages.
enum class LoadOutcome { loaded, noExtension, unknownExtension, readerFailed };

// Loads a pattern: the image (with the reader's remarks, StiImage::remarks()), or the Error (with its
// reason; for a path without extension or with one that is no pattern format, ErrorCode::unsupported
// without a reason). *outcome tells which, when given. With useSample, a "txt" file named readme.txt,
// liesmich.txt or lisezmoi.txt that is not a text pattern yields the built-in sample.
Result<StiImage> loadPatternFile(const std::string& path, bool useSample, LoadOutcome* outcome = nullptr);

// The built-in sample text (without its terminating zero).
const unsigned char* builtinSampleText();
std::size_t builtinSampleSize();

}  // namespace purlgate
