// SPDX-License-Identifier: GPL-3.0-or-later
// What a picture file is, told by its first bytes (never by its name), and the knitting gauge a prepared
// pattern carries in its PNG.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/result.h"
#include "prepare/prepare.h"

namespace purlgate {

enum class PictureFormat { unknown, png, jpeg, gif, bmp, webp, tiff, heif, netpbm };

// The format whose signature the bytes start with; the first 32 bytes of a file are enough.
PictureFormat sniffPictureFormat(std::span<const uint8_t> head);
// The same for a file: reads at most its first 32 bytes (a regular file only).
Result<PictureFormat> sniffPictureFile(const std::string& path);
// "PNG", "JPEG", ... for messages; "unknown" for unknown.
const char* pictureFormatName(PictureFormat format);
// Formats that only ever hold photographs for us (JPEG, WebP, TIFF, HEIC/HEIF): the console never knits
// them as they are, they go through prepare.
bool isPhotoFormat(PictureFormat format);

// Whether a picture opened as a pattern goes to prepare instead of being knitted as it is: a photo format
// always; a PNG, GIF, BMP or Netpbm picture when a row holds more than 4 colours or it is wider than the
// console's 383 stitches. Other formats are knitting patterns and are taken as they are read.
bool needsPreparing(PictureFormat format, int mostColoursInARow, uint32_t stitches);
// The most distinct colours in one row of a picture; a row stops being counted at `enough` colours.
int mostColoursInARow(const SourcePicture& picture, int enough = kMaxColoursPerRow + 1);

// A prepared pattern's gauge travels in its PNG as a tEXt chunk with this keyword and the value
// "<stitches>/<rows>" (per 10 cm, e.g. "30/40" or "28.5/41"). Readers of patterns ignore the chunk.
inline constexpr const char* kGaugeChunkKeyword = "Purlgate gauge";
// The gauge a PNG's bytes carry, if any (a damaged or absent chunk gives none).
std::optional<Gauge> readPatternGauge(std::span<const uint8_t> png);
// The same for a file (a regular file, read only as far as its image data starts).
std::optional<Gauge> readPatternGaugeFile(const std::string& path);

}  // namespace purlgate
