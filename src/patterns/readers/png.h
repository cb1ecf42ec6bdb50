// SPDX-License-Identifier: GPL-3.0-or-later
// The PNG decoder behind the PNG pattern reader: a PNG image in memory becomes a Windows device-independent
// bitmap (BITMAPINFOHEADER, colour table, bottom-up rows), which the BMP reader turns into stitches.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/result.h"

namespace purlgate {

// Results of PngToDib and InflateAll.
constexpr int kPngOk = 0;
constexpr int kPngInflateFailed = 1;  // the zlib stream cannot be decompressed
constexpr int kPngBadArguments = 2;   // no data, no size, or no place for the result
constexpr int kPngNotPng = 4;         // fewer than 8 bytes, or not the PNG signature
constexpr int kPngBadCrc = 5;         // a chunk's CRC does not match
constexpr int kPngUnsupported = 6;    // malformed, or outside the kinds of PNG that are read
constexpr int kPngNoMemory = 8;       // out of memory, or larger than a picture is allowed to be

// Neither the decompressed image data nor the bitmap may grow beyond this: 256 MiB, twice what the
// largest pattern (16 Mi stitches of 16-bit colour and alpha) needs.
constexpr std::size_t kPngMaxBytes = std::size_t{256} << 20;

// A PNG code as an Error (with the reason in words), and back.
Error pngError(int code);
int pngCode(const Error& error);

// Decodes a PNG held in memory. On success (0) *outBitmap is a new block of *outSize bytes, to be released
// with std::free, whose pixel rows start at *outPixelOffset; on failure nothing is handed out.
int PngToDib(const uint8_t* data, std::size_t size, uint8_t** outBitmap, std::size_t* outSize,
             std::size_t* outPixelOffset);

// Decompresses one zlib stream. On success (0) *outData is a new block of exactly *outLength bytes, to be
// released with std::free. Output beyond maxLength counts as running out of memory (8).
int InflateAll(const uint8_t* compressed, std::size_t length, uint8_t** outData, std::size_t* outLength,
               std::size_t maxLength = kPngMaxBytes);
// The same with the Error.
Status inflateAll(const uint8_t* compressed, std::size_t length, uint8_t** outData, std::size_t* outLength,
                  std::size_t maxLength = kPngMaxBytes);

}  // namespace purlgate
