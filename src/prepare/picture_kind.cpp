// SPDX-License-Identifier: GPL-3.0-or-later
#include "prepare/picture_kind.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/file_io.h"

namespace purlgate {
namespace {

// True when text's bytes, without its NUL, appear at offset at; a head too short for them gives
// false instead of reading past its end.
bool startsWith(std::span<const uint8_t> head, std::size_t at, const char* text) {
  const std::size_t n = std::strlen(text);
  return head.size() >= at + n && std::memcmp(head.data() + at, text, n) == 0;
}

// Reads up to `want` bytes from the start of a regular file.
Result<std::vector<uint8_t>> readHead(const std::string& path, std::size_t want) {
  // Loops because reads may be short; EINTR retries, any other error closes the descriptor and
  // fails. A file shorter than want gives just its bytes, an empty one an empty vector.
  Result<int> fd = openFileForReading(path);
  if (!fd) return fd.error();
  std::vector<uint8_t> head(want);
  std::size_t got = 0;
  while (got < want) {
    const ssize_t n = ::read(*fd, head.data() + got, want - got);
    if (n < 0) {
      const int error = errno;
      if (error == EINTR) continue;
      ::close(*fd);
      return fileReadError(error);
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(*fd);
  head.resize(got);
  return head;
}

// Most significant byte first: 00 00 00 0D gives 13.
uint32_t bigEndian32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// "30/40", "28.5/41": two positive numbers of at most 1000 stitches or rows per 10 cm.
std::optional<Gauge> parseGauge(const std::string& text) {
  const std::size_t slash = text.find('/');
  if (slash == std::string::npos || text.size() > 32) return std::nullopt;
  const std::string s = text.substr(0, slash), r = text.substr(slash + 1);
  for (const std::string& part : {s, r}) {
    // Only digits and dots pass, so signs, spaces, exponents and a second slash are refused here.
    if (part.empty() || part.find_first_not_of("0123456789.") != std::string::npos) return std::nullopt;
  }
  // from_chars reads "28.5" the same under every locale, where strtod would stop at the "." under de_DE.
  double stitches = 0, rows = 0;
  const auto readNumber = [](const std::string& part, double& value) {
    const std::from_chars_result read = std::from_chars(part.data(), part.data() + part.size(), value);
    // The whole part must be consumed: "1.2.3" reads 1.2 and stops short, so it is refused; "."
    // alone fails to read.
    return read.ec == std::errc() && read.ptr == part.data() + part.size();
  };
  if (!readNumber(s, stitches) || !readNumber(r, rows)) return std::nullopt;
  // E.g. "28.5/41" gives 28.5 stitches and 41 rows; "0/40" and "30/1200" are refused.
  if (!(stitches > 0 && stitches <= 1000 && rows > 0 && rows <= 1000)) return std::nullopt;
  return Gauge{stitches, rows};
}

}  // namespace

// Tests leading signatures in turn; the first match wins, and a head shorter than a signature just
// fails that test.
PictureFormat sniffPictureFormat(std::span<const uint8_t> head) {
  static const uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (head.size() >= 8 && std::memcmp(head.data(), kPng, 8) == 0) return PictureFormat::png;
  if (head.size() >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return PictureFormat::jpeg;
  if (startsWith(head, 0, "GIF87a") || startsWith(head, 0, "GIF89a")) return PictureFormat::gif;
  if (startsWith(head, 0, "BM")) return PictureFormat::bmp;
  if (startsWith(head, 0, "RIFF") && startsWith(head, 8, "WEBP")) return PictureFormat::webp;
  if (startsWith(head, 0, "II*") || startsWith(head, 0, "MM")) {
    // Classic TIFF (42) and BigTIFF (43), in either byte order.
    if (head.size() >= 4 &&
        ((head[0] == 'I' && head[1] == 'I' && head[3] == 0 && (head[2] == 42 || head[2] == 43)) ||
         (head[0] == 'M' && head[1] == 'M' && head[2] == 0 && (head[3] == 42 || head[3] == 43))))
      return PictureFormat::tiff;
  }
  // An ISO base media box: size in bytes 0–3, "ftyp" in 4–7, and the major brand in 8–11.
  if (startsWith(head, 4, "ftyp")) {
    static const char* const kBrands[] = {"heic", "heix", "hevc", "hevx", "heim",
                                          "heis", "mif1", "msf1", "avif"};
    for (const char* brand : kBrands) {
      if (startsWith(head, 8, brand)) return PictureFormat::heif;
    }
  }
  if (head.size() >= 3 && head[0] == 'P' && head[1] >= '1' && head[1] <= '6' &&
      (head[2] == ' ' || head[2] == '\t' || head[2] == '\r' || head[2] == '\n' || head[2] == '#'))
    return PictureFormat::netpbm;
  return PictureFormat::unknown;
}

Result<PictureFormat> sniffPictureFile(const std::string& path) {
  // 32 bytes cover the furthest test, the brand ending at byte 12; a short file just sniffs on
  // what it has.
  Result<std::vector<uint8_t>> head = readHead(path, 32);
  if (!head) return head.error();
  return sniffPictureFormat(*head);
}

const char* pictureFormatName(PictureFormat format) {
  // The break falls through to "unknown", which also covers any value outside the enumeration.
  switch (format) {
    case PictureFormat::png:
      return "PNG";
    case PictureFormat::jpeg:
      return "JPEG";
    case PictureFormat::gif:
      return "GIF";
    case PictureFormat::bmp:
      return "BMP";
    case PictureFormat::webp:
      return "WebP";
    case PictureFormat::tiff:
      return "TIFF";
    case PictureFormat::heif:
      return "HEIF";
    case PictureFormat::netpbm:
      return "Netpbm";
    case PictureFormat::unknown:
      break;
  }
  return "unknown";
}

bool isPhotoFormat(PictureFormat format) {
  return format == PictureFormat::jpeg || format == PictureFormat::webp || format == PictureFormat::tiff ||
         format == PictureFormat::heif;
}

// Photo formats are always prepared; PNG, GIF, BMP and Netpbm only when over kMaxColoursPerRow
// colours in a row or kMaxPatternStitches stitches; anything else never.
bool needsPreparing(PictureFormat format, int mostColoursInARow, uint32_t stitches) {
  if (isPhotoFormat(format)) return true;
  switch (format) {
    case PictureFormat::png:
    case PictureFormat::gif:
    case PictureFormat::bmp:
    case PictureFormat::netpbm:
      return mostColoursInARow > kMaxColoursPerRow || stitches > kMaxPatternStitches;
    default:
      return false;
  }
}

// Linear search per row, stopping a row once enough colours are seen and the scan once any row
// reaches enough, so the result never exceeds enough. E.g. enough 3 and a row red, blue, red,
// green, yellow stops at green with 3.
int mostColoursInARow(const SourcePicture& picture, int enough) {
  int most = 0;
  std::vector<uint32_t> seen;
  // The max keeps the reservation valid for a zero or negative enough, which then counts nothing.
  seen.reserve(static_cast<std::size_t>(std::max(enough, 1)));
  for (uint32_t y = 0; y < picture.height && most < enough; ++y) {
    const uint8_t* p = picture.rgb.data() + std::size_t{y} * picture.width * 3;
    seen.clear();
    for (uint32_t x = 0; x < picture.width && static_cast<int>(seen.size()) < enough; ++x, p += 3) {
      const uint32_t colour = uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
      if (std::find(seen.begin(), seen.end(), colour) == seen.end()) seen.push_back(colour);
    }
    most = std::max(most, static_cast<int>(seen.size()));
  }
  return most;
}

std::optional<Gauge> readPatternGauge(std::span<const uint8_t> png) {
  // The sniff also guarantees at least 8 bytes, so starting at 8 cannot underflow the size
  // arithmetic below.
  if (sniffPictureFormat(png) != PictureFormat::png) return std::nullopt;
  const std::size_t keywordLength = std::strlen(kGaugeChunkKeyword);
  std::size_t at = 8;
  // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum: 12 bytes plus
  // length. The bound is written as a subtraction so a huge length cannot overflow it.
  while (png.size() - at >= 12) {
    const uint32_t length = bigEndian32(png.data() + at);
    if (length > png.size() - at - 12) return std::nullopt;
    const uint8_t* type = png.data() + at + 4;
    const uint8_t* data = type + 4;
    if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0) return std::nullopt;
    // A tEXt chunk holds a keyword, a NUL and the text; length > keywordLength keeps that NUL
    // inside the chunk. The first matching chunk decides, even if its text fails to parse.
    if (std::memcmp(type, "tEXt", 4) == 0 && length > keywordLength &&
        std::memcmp(data, kGaugeChunkKeyword, keywordLength) == 0 && data[keywordLength] == 0) {
      return parseGauge(
          std::string(reinterpret_cast<const char*>(data) + keywordLength + 1, length - keywordLength - 1));
    }
    at += 12 + std::size_t{length};
  }
  return std::nullopt;
}

std::optional<Gauge> readPatternGaugeFile(const std::string& path) {
  // The chunk comes before the image data, which for our own PNGs starts within the first few kilobytes
  // (a 256-colour palette is 780 bytes).
  Result<std::vector<uint8_t>> head = readHead(path, 64 * 1024);
  // An unreadable file is treated like one without a gauge.
  if (!head) return std::nullopt;
  return readPatternGauge(*head);
}

}  // namespace purlgate
