// SPDX-License-Identifier: GPL-3.0-or-later
// CUT pattern files: run-length coded rows of colour numbers. The colours live in a
// separate palette file, looked for beside the pattern, then as the shared "2000.pal", then as the
// design software's scratch palette; without one the colour numbers get built-in colours.
#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include "patterns/byte_cursor.h"
#include "patterns/reader_io.h"
#include "patterns/readers/readers.h"
#include "patterns/text_palette.h"
#include "platform/ascii_case.h"
#include "platform/file_io.h"
#include "platform/paths.h"

namespace purlgate {

namespace {

constexpr std::size_t kFirstRow = 6;
constexpr std::size_t kPaletteMinSize = 136;
constexpr std::size_t kPaletteFirstEntry = 40;
constexpr const char* kScratchPalette = "@@temp.pal";

bool fileExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0;
}

// Where the palette of a pattern file is: its own name with "pal", else "2000.pal" beside it, else the
// scratch palette in the "col" folder next to a folder named E8000... or ME...; "" when none exists.
std::string findPaletteFile(const std::string& patternPath) {
  const auto dot = patternPath.rfind('.');
  if (dot != std::string::npos) {
    const std::string own = patternPath.substr(0, dot + 1) + "pal";
    if (fileExists(own)) return own;
  }
  const auto slash = patternPath.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : patternPath.substr(0, slash);
  const std::string shared = (slash == std::string::npos ? std::string() : folder + "/") + "2000.pal";
  if (fileExists(shared)) return shared;
  if (folder.empty()) return {};
  const auto parentSlash = folder.rfind('/');
  const std::string folderName = parentSlash == std::string::npos ? folder : folder.substr(parentSlash + 1);
  if (!asciiStartsWithNoCase(folderName, "e8000") && !asciiStartsWithNoCase(folderName, "me")) return {};
  const std::string parent =
      parentSlash == std::string::npos ? std::string() : folder.substr(0, parentSlash + 1);
  const std::string scratch = parent + "col/" + kScratchPalette;
  return fileExists(scratch) ? scratch : std::string();
}

// Reads the colour entries of a palette file into the image; false when the file is not a palette.
bool readPaletteFile(const std::string& path, uint8_t* img) {
  const Result<std::vector<uint8_t>> bytes = readFileBytes(path, kMaxSideFileSize);
  if (!bytes) return false;
  ByteCursor pal(bytes->data(), bytes->size());
  static const uint8_t kMagic[3] = {65, 72, 227};
  if (pal.size() < kPaletteMinSize || !pal.matches(0, kMagic, 3)) return false;
  std::size_t p = kPaletteFirstEntry;
  for (int i = 0; i < 256 && p < pal.size(); ++i) {
    // The file is made of 512-byte blocks whose first bytes are no colour data.
    if (p == 508) p = 512;
    if (p == 1022) p = 1024;
    if (p == 1534) p = 1536;
    if (!pal.has(p, 5)) break;
    stiSetColour(img, i, pal.u8At(p + 4), pal.u8At(p + 2), pal.u8At(p));
    p += 6;
  }
  return true;
}

// Decodes R coded rows (top row first) into the image.
Status decodeRows(ByteCursor& cur, uint8_t* img, uint32_t rows, uint32_t width, bool used[256]) {
  cur.seek(kFirstRow);
  uint8_t* stitches = stiStitchData(img);
  for (uint32_t i = 0; i < rows; ++i) {
    uint8_t* out = stitches + std::size_t{rows - 1 - i} * width;
    cur.skip(2);
    uint32_t x = 0;
    while (x < width && cur.ok()) {
      const uint8_t code = cur.u8();
      const uint32_t count = code & 127;
      if (!cur.ok()) break;
      if (count == 0) return readFailure(ErrorCode::rowCheck);
      if (code & 128) {
        const uint8_t v = cur.u8();
        for (uint32_t k = 0; k < count && x < width; ++k) out[x++] = v;
        used[v] = true;
      } else {
        // A literal group that passes the row end ends there; its further bytes are not taken.
        for (uint32_t k = 0; k < count && x < width && cur.ok(); ++k) {
          const uint8_t v = cur.u8();
          out[x++] = v;
          used[v] = true;
        }
      }
    }
    const uint8_t end = cur.u8();
    if (!cur.ok()) {
      return readFailure(ErrorCode::badInput, "the coded rows end early");
    }
    if (end & 127) return readFailure(ErrorCode::kindCheck);
  }
  return success();
}

}  // namespace

Result<StiImage> readCut(std::span<const uint8_t> bytes, const ReaderContext& ctx) {
  ByteCursor cur(bytes.data(), bytes.size());
  if (!cur.has(0, kFirstRow) || cur.u16leAt(4) != 0) return readFailure(ErrorCode::badInput);
  const uint32_t width = cur.u16leAt(0);
  const uint32_t rows = cur.u16leAt(2);
  // Every row takes at least its two leading bytes, its end byte and one code per 127 stitches; a
  // header that asks for more rows than the file can hold is refused before anything is allocated.
  const std::size_t leastRow = 3 + ((width + 126) / 127);
  if ((cur.size() - kFirstRow) / leastRow < rows) {
    return readFailure(ErrorCode::badInput, "the coded rows end early");
  }

  if (!stiSizeAllowed(rows, width)) return refuseStiSize(rows, width);
  StiPtr image = allocStiImage(rows, width);
  if (!image) return readFailure(ErrorCode::noMemory);
  uint8_t* img = image.get();
  img[kStiBackground] = 255;
  img[kStiColourCount] = 255;
  bool used[256] = {};
  if (Status decoded = decodeRows(cur, img, rows, width, used); !decoded) return std::move(decoded.error());

  std::string palettePath;
  if (!ctx.fromFile) {
    const std::string temp = tempFolder();
    if (!temp.empty()) palettePath = temp + "/" + kScratchPalette;
  } else {
    palettePath = findPaletteFile(ctx.path);
  }
  if (!fileExists(palettePath) || !readPaletteFile(palettePath, img)) {
    int next = 0;
    for (int v = 0; v < 256; ++v) {
      if (!used[v]) continue;
      const Bgr& c = kShiftedTextPalette[next++ % 16];
      stiSetColour(img, v, c.red, c.green, c.blue);
    }
  }
  if (!used[255]) stiSetColour(img, 255, 255, 255, 255);
  finishStiImage(img, FinishVariant::rowsMore);
  const int colourCount = img[kStiColourCount];
  return StiImage(std::move(image), stiImageSize(rows, width), colourCount);
}

}  // namespace purlgate
