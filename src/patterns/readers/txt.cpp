// SPDX-License-Identifier: GPL-3.0-or-later
// Text patterns: one character per stitch, one line per row, top row first, in three dialects that differ
// only in their first line.
#include <cstring>
#include <string>
#include <vector>

#include "patterns/byte_cursor.h"
#include "patterns/reader_io.h"
#include "patterns/readers/readers.h"
#include "patterns/text_palette.h"

namespace purlgate {

namespace {

constexpr std::size_t kLineBuffer = 1024;  // a line holds at most 1023 bytes
constexpr std::size_t kMaxRows = 65535;
constexpr std::size_t kFeederWidth = 6;
constexpr int kZero = 48;  // the characters "0" and "1"
constexpr int kOne = 49;

bool isLineEnd(uint8_t c) {
  return c == '\r' || c == '\n';
}

bool isSymbolChar(uint8_t c) {
  return c == '#' || c == '\'' || c == '(' || c == ')' || c == '*' || c == '/' || c == 179 || c == 177;
}

bool isPlainSymbol(uint8_t c) {
  return c == '!' || c == '"';
}

// One line of the data section: where it starts in the text and how long it is.
struct Line {
  std::size_t start, length;
};

// Position of the end of the line that starts at pos (first CR/LF or the end of the text). One look at
// each byte of the line, so reading a text stays linear in its length.
std::size_t lineEnd(const ByteCursor& text, std::size_t pos) {
  return text.findEither('\r', '\n', pos);
}

// Walks the preamble from byte 11: directives and comments. Returns where the data section begins; a
// directive it does not know is passed over with a remark.
std::size_t scanPreamble(ByteCursor& text, bool& memo, bool& feeders, std::vector<ReaderRemark>& remarks) {
  std::size_t pos = 11 < text.size() ? 11 : text.size();
  while (pos < text.size()) {
    const uint8_t c = text.u8At(pos);
    if (isLineEnd(c)) {
      ++pos;
    } else if (c == '$') {
      if (text.matches(pos + 1, "memo", 4)) {
        memo = true;
        feeders = false;
        pos += 5;
      } else if (text.matches(pos + 1, "feeders", 7)) {
        feeders = true;
        memo = false;
        pos += 8;
      } else {
        const std::size_t end = lineEnd(text, pos);
        const uint8_t* line = text.span(pos, end - pos);
        remarks.push_back(
            {"Text conversion", "Discarded " + std::string(reinterpret_cast<const char*>(line), end - pos)});
        pos = end;
      }
    } else if (c == '%' && !(pos + 1 < text.size() && text.u8At(pos + 1) == '%')) {
      pos = lineEnd(text, pos);
    } else {
      break;  // "%%" or any other character: the data section begins on this line
    }
  }
  return pos;
}

}  // namespace

Result<StiImage> readTxt(std::span<const uint8_t> bytes, const ReaderContext&) {
  ByteCursor text(bytes.data(), bytes.size());

  if (!text.matches(0, "Fernstitch", 10) && !text.matches(0, "Marlowcraft", 11) &&
      !text.matches(0, "Brindlecard", 11)) {
    return readFailure(ErrorCode::badInput,
                       "not a text pattern (no Fernstitch, Marlowcraft or Brindlecard first line)");
  }

  bool memo = false, feeders = false;
  std::vector<ReaderRemark> remarks;
  std::size_t pos = scanPreamble(text, memo, feeders, remarks);

  // First pass: the rows, all of the first row's length.
  std::vector<Line> rows;
  while (pos < text.size()) {
    if (isLineEnd(text.u8At(pos))) {
      ++pos;
      continue;
    }
    const std::size_t end = lineEnd(text, pos);
    const std::size_t length = end - pos;
    if (length >= kLineBuffer) {
      return readFailure(ErrorCode::textRows, "a line of %zu bytes (at most %zu)", length, kLineBuffer - 1);
    }
    if (text.u8At(pos) != '%') {
      if (!rows.empty() && length != rows.front().length) {
        return readFailure(ErrorCode::textRows, "row %zu has %zu characters, the first row %zu",
                           rows.size() + 1, length, rows.front().length);
      }
      if (rows.size() == kMaxRows) {
        return readFailure(ErrorCode::textRows, "more than %zu rows", kMaxRows);
      }
      rows.push_back({pos, length});
    }
    pos = end;
  }

  const std::size_t nRows = rows.size();
  const std::size_t lineLength = nRows ? rows.front().length : 0;
  std::size_t width = lineLength;
  if (nRows && memo) width = lineLength - 1;
  if (nRows && feeders) {
    if (lineLength < kFeederWidth) {
      return readFailure(ErrorCode::textRows, "rows of %zu characters cannot hold the six feeder characters",
                         lineLength);
    }
    width = lineLength - kFeederWidth;
  }

  const std::size_t extra = memo ? (nRows + 1) / 2 : feeders ? kFeederWidth * nRows : 0;
  if (!stiSizeAllowed(nRows, width)) return refuseStiSize(nRows, width);
  StiPtr owner = allocStiImage(static_cast<uint32_t>(nRows), static_cast<uint32_t>(width), extra);
  if (!owner) return readFailure(ErrorCode::noMemory);
  uint8_t* image = owner.get();
  image[kStiBackground] = 255;

  // Second pass: the first text row becomes the top (last) image row.
  std::vector<uint8_t> memoValues(nRows + 1, 0);
  std::vector<uint8_t> feederFields(kFeederWidth * nRows, 0);
  uint8_t* stitches = stiStitchData(image);
  for (std::size_t i = 0; i < nRows; ++i) {
    const std::size_t r = nRows - 1 - i;
    const uint8_t* line = text.span(rows[i].start, rows[i].length);
    if (!line) return readFailure(ErrorCode::textRows);
    std::memcpy(stitches + r * width, line, width);
    if (memo) memoValues[r] = line[lineLength - 1] & 0x0F;
    if (feeders) {
      for (std::size_t k = 0; k < kFeederWidth; ++k) {
        const uint8_t c = line[width + k];
        feederFields[r * kFeederWidth + k] = c == '0' ? 0 : c;
      }
    }
  }

  const std::size_t total = nRows * width;
  bool symbol = false, allPlain = true;
  for (std::size_t i = 0; i < total; ++i) {
    symbol = symbol || isSymbolChar(stitches[i]);
    allPlain = allPlain && isPlainSymbol(stitches[i]);
  }
  symbol = symbol || allPlain;

  bool twoColour = false, zeroBased = false;
  if (symbol) {
    image[kStiFlags] |= kStiLace;
    int marked = '!';
    for (std::size_t i = 0; i < total; ++i) {
      if (isPlainSymbol(stitches[i])) {
        marked = stitches[i];
        break;
      }
    }
    stiPaletteEntry(image, marked)[3] = kEntryUsed | kEntryBackground;
  } else {
    for (std::size_t i = 0; i < total; ++i) {
      if (stitches[i] < '0' || stitches[i] > '?') {
        return readFailure(ErrorCode::textRows, "stitch character '%c' is not a colour (\"0\" to \"?\")",
                           stitches[i]);
      }
    }
    putPalette16(image, '0', kTextPalette);
    StiStats stats;
    finishStiImage(image, FinishVariant::rowsMore, &stats);
    twoColour = stats.stitchesWith[kZero] + stats.stitchesWith[kOne] == total;
    bool othersAbsent = true;
    for (int v = 0; v < 256; ++v)
      if (v != kZero && v != kOne && stats.rowsWith[v] != 0) othersAbsent = false;
    zeroBased = stats.rowsWith[kZero] != 0 && stats.rowsWith[kOne] != 0 && memoValues[0] == 0 && othersAbsent;
  }

  if (memo) {
    stiSetExtra(image, kExtraRowColour);
    uint8_t* block = stiExtraData(image);
    for (std::size_t r = 0; r < nRows; ++r) block[r / 2] |= (r % 2 == 0) ? memoValues[r] : memoValues[r] << 4;
    // The memo column recolours a colour pattern; a symbol pattern keeps its symbols.
    if (!symbol) {
      for (std::size_t r = 0; r < nRows; ++r) {
        uint8_t* row = stitches + r * width;
        for (std::size_t s = 0; s < width; ++s) {
          if (zeroBased)
            row[s] = row[s] == '1' ? memoValues[r] : 15;
          else if (twoColour)
            row[s] = row[s] == '1' ? memoValues[r] : 0;
          else
            row[s] &= 0x0F;
        }
      }
      if (zeroBased) {
        image[kStiFlags] |= kStiRowColour;
        stiPaletteEntry(image, 0)[3] &= static_cast<uint8_t>(~(kEntryBackground | kEntryUsed));
        stiPaletteEntry(image, 15)[3] |= kEntryUsed | kEntryBackground;
        stiSetBackground16(image, 15);
        putPalette16(image, 0, kShiftedTextPalette);
      } else {
        for (int i = 0; i < 16; ++i)
          std::memcpy(stiPaletteEntry(image, i), stiPaletteEntry(image, '0' + i), 3);
      }
    }
  }

  if (feeders) {
    stiSetExtra(image, kExtraFeeder);
    if (!feederFields.empty()) std::memcpy(stiExtraData(image), feederFields.data(), feederFields.size());
  }

  stiSetColour(image, 255, 255, 255, 255);
  StiImage done(std::move(owner), stiImageSize(nRows, width, extra));
  done.setRemarks(std::move(remarks));
  return done;
}

}  // namespace purlgate
