// SPDX-License-Identifier: GPL-3.0-or-later
// STP stitch pattern files of a knitting design program ("D7c"): a colour grid and a symbol grid, both as
// scrambled, run-length coded row records, followed by colour records, a symbol table, feeder bytes, texts
// and stitch definitions. A symbol grid with lace or technique symbols makes a symbol pattern, otherwise the
// colour grid makes a colour pattern.
#include "patterns/readers/stp.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>

#include "patterns/byte_cursor.h"
#include "patterns/reader_io.h"
#include "patterns/readers/readers.h"

namespace purlgate {

namespace {

// Header offsets: width and rows are 16-bit little-endian numbers at bytes 3 and 5, the background
// at byte 31, the method byte at 44; the row records begin at byte 248, so a file shorter than
// that has no whole header.
constexpr std::size_t kWidth = 3;
constexpr std::size_t kRows = 5;
constexpr std::size_t kFileBackground = 31;
constexpr std::size_t kMethod = 44;
constexpr std::size_t kFirstRecord = 248;

// checkStpHeader compares the header's rows and width with these and refuses a larger picture as
// tooLarge before any record is read.
constexpr uint32_t kMaxRows = 3000;
constexpr uint32_t kMaxStitches = 800;

// After the grids come 71 colour records of 25 bytes, 48 two-byte symbol entries (character,
// flags), 6 feeder bytes per row, a counted list of texts, and definitions of 590 bytes whose
// 16-bit shape lies at offset 70.
constexpr std::size_t kColourRecordSize = 25;
constexpr int kColourRecords = 71;
constexpr int kSymbolEntries = 48;
constexpr std::size_t kDefinitionSize = 590;
constexpr std::size_t kDefinitionShape = 70;
constexpr int kMaxDefinitions = 256;

struct Translation {
  uint8_t from, to;
};
// The lace table is applied first and the technique table to its result; no lace output is a
// technique input, so each character changes at most once.
constexpr Translation kLaceTable[] = {{' ', 33}, {'.', 34}, {131, 35}, {132, 39},  {133, 40},
                                      {134, 41}, {135, 42}, {136, 47}, {138, 179}, {137, 177}};
constexpr Translation kTechniqueTable[] = {{' ', 33}, {'.', 34}, {'2', 72}, {'1', 74}, {'4', 138}, {149, 64}};

// isLace holds for exactly the lace table's outputs other than the plain stitches 33 and 34, and
// isTechnique likewise for the technique table.
bool isLace(uint8_t v) {
  return v == 35 || v == 39 || v == 40 || v == 41 || v == 42 || v == 47 || v == 179 || v == 177;
}
bool isTechnique(uint8_t v) {
  return v == 72 || v == 74 || v == 138 || v == 64;
}

uint8_t translate(uint8_t c, const Translation* table, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (table[i].from == c) return table[i].to;
  return c;
}

// Partner codes swapped when a symbol row is mirrored left to right; a code without a partner,
// such as 35 or 47, stays as it is.
uint8_t mirrorPartner(uint8_t v) {
  switch (v) {
    case 41:
      return 42;
    case 42:
      return 41;
    case 39:
      return 40;
    case 40:
      return 39;
    case 177:
      return 179;
    case 179:
      return 177;
    default:
      return v;
  }
}

// 24 bytes hold the 20 digits of the largest uint64_t and the terminator.
std::string decimal(uint64_t v) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%llu", static_cast<unsigned long long>(v));
  return buffer;
}

// The cut comes after appending, so the text never ends longer than `limit`: a 105-character text
// plus 10 more with limit 110 keeps 110.
void appendCut(std::string& text, const std::string& more, std::size_t limit) {
  text += more;
  if (text.size() > limit) text.resize(limit);
}

// One row record: a row id, then `length` coded bytes at `data`.
struct RowRecord {
  // An offset into the file's bytes, so unscramble and decodeGrid can reach the data through any
  // cursor over them.
  std::size_t data;
  std::size_t length;
  // decodeGrid fills the rows before this id, so a grid's last record has id equal to its row
  // count.
  uint32_t id;
};

// Walks one grid's records from `pos` up to the one whose id is `rows`; `pos` ends after it. False when
// the records run out, run past the end of the file or skip past `rows`.
bool walkRecords(const ByteCursor& in, std::size_t& pos, uint32_t rows, std::vector<RowRecord>& out) {
  // A copy: the caller's cursor does not move.
  ByteCursor c = in;
  for (;;) {
    if (!c.seek(pos)) return false;
    uint16_t id = 0, length = 0;
    // Each record is a 16-bit id, a 16-bit length, both little-endian, then `length` bytes that
    // must all be in the file.
    if (!c.readU16le(id) || !c.readU16le(length) || !c.hasMore(length)) return false;
    out.push_back({c.pos(), length, id});
    pos = c.pos() + length;
    // With rows 10, ids 4 then 10 succeed; ids 4 then 12 fail. On success `pos` is where the next
    // grid's records start.
    if (id >= rows) return id == rows;
  }
}

// runPastRowEnd is kept apart from other damage because the symbol grid is replaced when it
// happens, while the colour grid is refused.
enum class GridResult { ok, damaged, runPastRowEnd };

// Decodes the (unscrambled) records into rows x width values, bottom row first.
GridResult decodeGrid(const ByteCursor& in, const std::vector<RowRecord>& records, uint32_t rows,
                      uint32_t width, uint8_t* out) {
  uint32_t row = 0;
  for (const RowRecord& rec : records) {
    // Ids must not fall below the rows already filled; an id equal to `row` fills nothing.
    if (rec.id < row || rec.id > rows) return GridResult::damaged;
    ByteCursor c(in.span(rec.data, rec.length), rec.length);
    for (; row < rec.id; ++row) {
      uint8_t* dst = out + std::size_t{row} * width;
      uint32_t s = 0;
      while (s < width) {
        uint8_t b = 0, value = 0;
        if (!c.readU8(b)) return GridResult::damaged;
        uint32_t count = 1;
        // A byte below 128 is one stitch of that value; a byte of 128 or more is a count (byte
        // minus 128) followed by the value, so 0x85 0x07 writes five 7s and 0x80 writes nothing.
        if (b < 128) {
          value = b;
        } else {
          if (!c.readU8(value)) return GridResult::damaged;
          count = b - 128u;
        }
        // A run may not reach into the next row; s is below width here, so the subtraction cannot
        // wrap.
        if (count > width - s) return GridResult::runPastRowEnd;
        std::memset(dst + s, value, count);
        s += count;
      }
    }
  }
  // Bytes left over in a record are ignored; records that end before all rows are filled make the
  // grid damaged.
  return row == rows ? GridResult::ok : GridResult::damaged;
}

// Unscrambles every record's data in place with the key, byte i of the data with key byte i.
bool unscramble(uint8_t* data, const std::vector<RowRecord>& records, const std::vector<uint8_t>& key) {
  for (const RowRecord& rec : records) {
    // Every record starts again at key byte 0, so no record may be longer than the key; applying
    // the same XOR twice gives the bytes back.
    if (rec.length > key.size()) return false;
    for (std::size_t i = 0; i < rec.length; ++i) data[rec.data + i] ^= key[i];
  }
  return true;
}

Error refuse(const char* why) {
  // The text goes in as an argument to "%s", so a percent sign in it is not read as a format.
  return readFailure(ErrorCode::badInput, "%s", why);
}

}  // namespace

bool readStpKeyFields(const uint8_t* data, std::size_t size, StpKeyFields& out) {
  ByteCursor c(data, size);
  // Bytes 0 to 96 must exist; the two strings are a length byte at 65 or 96 followed by that many
  // bytes, and either one running past the end gives false.
  if (!c.has(0, 96 + 1)) return false;
  const std::size_t len65 = c.u8At(65), len96 = c.u8At(96);
  const uint8_t* s65 = c.span(66, len65);
  const uint8_t* s96 = c.span(97, len96);
  if (!s65 || !s96) return false;
  out.b32 = c.u8At(32);
  out.d53 = c.u32leAt(53);
  out.d57 = c.u32leAt(57);
  out.w61 = c.u16leAt(61);
  out.w63 = c.u16leAt(63);
  out.s65.assign(reinterpret_cast<const char*>(s65), len65);
  out.s96.assign(reinterpret_cast<const char*>(s96), len96);
  return true;
}

// The design program's key, in unsigned 64-bit arithmetic throughout. Files that need corrections of
// the fields (reported for bytes 57 and 58 of some files) would get them here.
std::vector<uint8_t> deriveStpKey(const StpKeyFields& f) {
  // The 64-bit sum cannot wrap: its largest terms are below 2^33.
  const uint64_t n1 = f.d53 / 2 + 4 * uint64_t{f.w63} + f.d57 + f.w61 + f.b32;
  const uint64_t salt1 = f.d57 & 0xFFFF;
  const uint64_t salt2 = (f.d53 % 65536) != 0 ? 1 : 0;

  // With s96 "A", s65 "B", w61 7 and b32 3 the text becomes "AB73B37"; the growing limits only cut
  // long strings.
  std::string t1 = f.s96;
  appendCut(t1, f.s65, 110);
  appendCut(t1, decimal(f.w61), 125);
  appendCut(t1, decimal(f.b32), 140);
  appendCut(t1, f.s65, 170);
  appendCut(t1, decimal(f.b32), 185);
  appendCut(t1, decimal(f.w61), 200);

  uint64_t n2 = n1;
  // Each character's byte is halved, and its position k, counted from 1, chooses one of three sums
  // by k mod 3.
  for (std::size_t i = 0; i < t1.size(); ++i) {
    const uint64_t c = static_cast<uint8_t>(t1[i]) / 2, k = i + 1;
    switch (k % 3) {
      case 0:
        n2 += k * c + (salt2 + c) / 7;
        break;
      case 1:
        n2 += k * salt2 + 6 * c + (c / 5) * f.w63;
        break;
      default:
        n2 += k * salt1 + 4 * c;
        break;
    }
  }

  // Multiples of n2 may wrap modulo 2^64, which unsigned arithmetic defines; t2 is never empty,
  // since the first decimal has at least one digit.
  std::string t2 = decimal(3 * n2);
  appendCut(t2, decimal(n2), 30);
  appendCut(t2, decimal(4 * n2), 45);
  appendCut(t2, decimal(2 * n2), 60);
  appendCut(t2, decimal(5 * n2), 75);
  appendCut(t2, decimal(6 * n2), 90);
  appendCut(t2, decimal(8 * n2), 105);
  appendCut(t2, decimal(7 * n2), 120);

  std::vector<uint8_t> key(kStpKeySize);
  // i + 1 is never zero, so both modulos are defined; for i = 0 the key byte is t2[1] (t2[0] if t2
  // has one character), since n2 % 1 is 0.
  for (std::size_t i = 0; i < kStpKeySize; ++i)
    key[i] = static_cast<uint8_t>(static_cast<uint8_t>(t2[(i + 1) % t2.size()]) ^ ((n2 % (i + 1)) & 255));
  return key;
}

// The header's checks, in the reader's order.
static Status checkStpHeader(ByteCursor& in) {
  // A file without the magic is refused without a message; the other refusals say why.
  if (!in.matches(0, "D7c", 3)) return readFailure(ErrorCode::badInput);
  if (!in.has(0, kFirstRecord)) return refuse("STP header cut short");
  if (in.u16leAt(kRows) > kMaxRows || in.u16leAt(kWidth) > kMaxStitches)
    return readFailure(ErrorCode::tooLarge);
  return success();
}

Status checkStpHead(std::span<const uint8_t> head, std::size_t) {
  // A head shorter than the header is the whole file: the reader judges it.
  if (head.size() < kFirstRecord) return success();
  ByteCursor in(head.data(), head.size());
  return checkStpHeader(in);
}

// The records are unscrambled in place: the driver gives us bytes of our own.
static Result<StiImage> readStpBytes(StpKeyFunction keyFunction, std::span<uint8_t> input) {
  uint8_t* bytes = input.data();
  ByteCursor in(input.data(), input.size());

  if (Status header = checkStpHeader(in); !header) return std::move(header.error());
  const uint32_t width = in.u16leAt(kWidth), rows = in.u16leAt(kRows);

  const uint8_t fileBackground = in.u8At(kFileBackground);
  // A nonzero byte b gives 256 + b, e.g. 5 gives 261, beyond any palette number; zero gives 32.
  const uint16_t background = fileBackground != 0 ? 256 + fileBackground : 32;
  const uint8_t methodByte = in.u8At(kMethod);
  // This number goes to the colour count byte and to the result.
  const int method = (methodByte == 14 || methodByte == 15) ? 0 : methodByte;

  StpKeyFields fields;
  if (!readStpKeyFields(input.data(), input.size(), fields)) return refuse("STP header cut short");
  const std::vector<uint8_t> key = keyFunction(fields);

  std::vector<RowRecord> colourRecords, symbolRecords;
  std::size_t pos = kFirstRecord;
  // The colour grid's records come first; the symbol grid's begin where they end, and `pos` then
  // points at the colour table.
  if (!walkRecords(in, pos, rows, colourRecords) || !walkRecords(in, pos, rows, symbolRecords))
    return refuse("STP row records damaged");
  if (!unscramble(bytes, colourRecords, key) || !unscramble(bytes, symbolRecords, key))
    return refuse("STP row record longer than its key");

  // What follows the grids.
  const std::size_t colourTable = pos;
  // With rows 10 the symbol table starts 1775 bytes after the colour table, the feeder 96 bytes
  // later, the texts 60 after that.
  const std::size_t symbolTable = colourTable + kColourRecordSize * kColourRecords;
  const std::size_t feeder = symbolTable + 2 * kSymbolEntries;
  const std::size_t feederSize = std::size_t{6} * rows;
  std::size_t texts = feeder + feederSize;
  // The tables all lie before `texts`, so this one check covers them too.
  if (!in.has(texts, 2)) return refuse("STP file ends inside its tables");
  const uint16_t textCount = in.u16leAt(texts);
  texts += 2;
  for (uint32_t i = 0; i < textCount; ++i) {
    // Each text is a length byte then that many bytes, both checked before it is stepped over.
    if (!in.has(texts, 1) || !in.has(texts + 1, in.u8At(texts))) return refuse("STP texts cut short");
    texts += 1 + in.u8At(texts);
  }

  uint8_t symbolChars[kSymbolEntries], symbolFlags[kSymbolEntries];
  for (int k = 0; k < kSymbolEntries; ++k) {
    symbolChars[k] = in.u8At(symbolTable + 2 * k);
    symbolFlags[k] = in.u8At(symbolTable + 2 * k + 1);
  }
  // Symbols are translated only when the first two entries are the plain stitches ' ' and '.', and
  // then only entries with flag bit 1 or 2 set.
  if ((symbolChars[0] == ' ' && symbolChars[1] == '.') || (symbolChars[0] == '.' && symbolChars[1] == ' ')) {
    for (int k = 0; k < kSymbolEntries; ++k) {
      if ((symbolFlags[k] & 3) == 0) continue;
      uint8_t c = translate(symbolChars[k], kLaceTable, std::size(kLaceTable));
      symbolChars[k] = translate(c, kTechniqueTable, std::size(kTechniqueTable));
    }
  }

  // rows or width may be zero; the copy into the image is guarded below.
  const std::size_t cells = std::size_t{rows} * width;
  std::vector<uint8_t> grid(cells);
  const GridResult symbols = decodeGrid(in, symbolRecords, rows, width, grid.data());
  if (symbols == GridResult::damaged) return refuse("STP symbol grid damaged");

  if (symbols == GridResult::runPastRowEnd) {
    // The symbol grid is not used; a checkerboard of the two plain stitches stands in for it.
    for (uint32_t r = 0; r < rows; ++r)
      for (uint32_t s = 0; s < width; ++s) grid[std::size_t{r} * width + s] = (r + s) % 2 == 0 ? 33 : 34;
  } else {
    // Stitch groups: a value with bit 64 names, together with the stitch before it, a stitch definition
    // whose shape tells how many stitches of each part the group has.
    std::map<int32_t, uint16_t> shapes;
    // Definitions start right after the texts; reading stops at 256 or at the first whose shape
    // lies beyond the file, and emplace keeps the first of two equal ids.
    std::size_t def = texts;
    for (int n = 0; n < kMaxDefinitions && in.has(def, kDefinitionShape + 2); ++n, def += kDefinitionSize)
      shapes.emplace(static_cast<int32_t>(in.u32leAt(def)), in.u16leAt(def + kDefinitionShape));
    for (uint32_t r = 0; r < rows; ++r) {
      uint8_t* row = grid.data() + std::size_t{r} * width;
      for (uint32_t s = 1; s < width; ++s) {
        if ((row[s] & 64) == 0) continue;
        // Value 0x45 after stitch 3 gives 5 * 64 + 3 = 323; the stitch before is read as a signed
        // byte.
        const int32_t groupKey = (row[s] & 63) * 64 + static_cast<int8_t>(row[s - 1]);
        const auto found = shapes.find(groupKey);
        if (found == shapes.end()) {
          return readFailure(ErrorCode::unknownSymbol, "STP stitch group %d has no definition", groupKey);
        }
        // Shape 0x0205: total 5, second part 2, first part 3, so from s - 1 the row gets
        // 2,2,2,1,1, cut at the row's end; 2 and 1 become symbol entries 2 and 1 below.
        const uint32_t total = found->second & 0xFF, second = found->second >> 8;
        const uint32_t first = total > second ? total - second : 0;
        uint32_t at = s - 1;
        for (uint32_t i = 0; i < first && at < width; ++i) row[at++] = 2;
        for (uint32_t i = 0; i < second && at < width; ++i) row[at++] = 1;
      }
    }
    for (uint8_t& v : grid) {
      // Values are 1-based symbol entry numbers: 0 or above 48 is refused.
      if (v < 1 || v > kSymbolEntries) return refuse("STP symbol outside the symbol table");
      v = symbolChars[v - 1];
    }
  }

  bool anyZero = false, anyLace = false, anyTechnique = false;
  for (uint8_t v : grid) {
    anyZero |= v == 0;
    anyLace |= isLace(v);
    anyTechnique |= isTechnique(v);
  }
  // A zero symbol anywhere makes a colour pattern; lace wins over technique.
  const bool lace = !anyZero && anyLace;
  const bool technique = !lace && !anyZero && anyTechnique;

  std::vector<uint8_t> colours(cells);
  // The colour grid must decode fully even for a symbol pattern, because its first column gives
  // the row bytes.
  if (decodeGrid(in, colourRecords, rows, width, colours.data()) != GridResult::ok)
    return refuse("STP colour grid damaged");

  std::size_t extra = 0;
  if (lace || technique) {
    // Symbol rows are mirrored only for method byte 0 or 15; each end takes the other end's
    // partner code.
    if (methodByte == 0 || methodByte == 15) {
      for (uint32_t r = 0; r < rows; ++r) {
        uint8_t* row = grid.data() + std::size_t{r} * width;
        for (uint32_t s = 0; s < (width + 1) / 2; ++s) {
          const uint32_t e = width - 1 - s;  // the middle stitch of an odd row is its own partner
          const uint8_t left = row[s];
          row[s] = mirrorPartner(row[e]);
          row[e] = mirrorPartner(left);
        }
      }
    }
    // One row byte per row.
    extra = rows;
  } else {
    grid = colours;
    const uint8_t* feederBytes = in.span(feeder, feederSize);
    // Feeder bytes are kept only if one of them is nonzero.
    for (std::size_t i = 0; i < feederSize && extra == 0; ++i)
      if (feederBytes[i] != 0) extra = feederSize;
  }

  StiPtr image = allocStiImage(rows, width, extra);
  if (!image) return readFailure(ErrorCode::noMemory);
  uint8_t* sti = image.get();
  stiSetBackground16(sti, background);
  sti[kStiColourCount] = static_cast<uint8_t>(method);
  if (cells) std::memcpy(stiStitchData(sti), grid.data(), cells);
  if (lace || technique) {
    sti[kStiFlags] = lace ? kStiLace : kStiTechnique;
    uint8_t* rowBytes = stiExtraData(sti);
    // A row's byte is the colour of its first stitch.
    for (uint32_t r = 0; r < rows; ++r) rowBytes[r] = width ? colours[std::size_t{r} * width] : 0;
    stiSetExtra(sti, kExtraRowByte);
  } else if (extra) {
    std::memcpy(stiExtraData(sti), in.span(feeder, feederSize), feederSize);
    stiSetExtra(sti, kExtraFeeder);
  }

  for (int k = 0; k < kColourRecords; ++k) {
    const std::size_t rec = colourTable + kColourRecordSize * k;
    // Colour record k gives palette entry k: red, green, blue at bytes 6 to 8; flags from byte 0's
    // high half and byte 4.
    stiSetColour(sti, k, in.u8At(rec + 6), in.u8At(rec + 7), in.u8At(rec + 8));
    stiPaletteEntry(sti, k)[3] = static_cast<uint8_t>((in.u8At(rec) & 0xF0) | in.u8At(rec + 4));
  }
  stiSetColour(sti, 255, 255, 255, 255);

  if (technique) {
    for (int k = 0; k < kSymbolEntries; ++k) {
      if (symbolFlags[k] == 0) continue;
      uint8_t& flags = stiPaletteEntry(sti, symbolChars[k])[3];
      // A technique symbol's entry keeps its low four flag bits; symbol flag bit 1 marks it used,
      // bit 4 the background.
      flags = static_cast<uint8_t>((flags & 0x0F) | ((symbolFlags[k] & 1) ? kEntryUsed : 0) |
                                   ((symbolFlags[k] & 4) ? kEntryBackground : 0));
    }
  }
  if (lace) stiPaletteEntry(sti, sti[kStiBackground])[3] |= kEntryBackground;

  return StiImage(std::move(image), stiImageSize(rows, width, extra), method);
}

Result<StiImage> readStp(std::span<uint8_t> bytes, const ReaderContext&) {
  return readStpBytes(deriveStpKey, bytes);
}

int readStpWithKey(StpKeyFunction keyFunction, const char* outPath, uint8_t** outImage, uint32_t* outSize,
                   const char* inPath, uint8_t* inData, uint32_t inSize) {
  // The same reading with a caller's key function instead of deriveStpKey, run through runReader.
  return runReader([keyFunction](std::span<uint8_t> bytes,
                                 const ReaderContext&) { return readStpBytes(keyFunction, bytes); },
                   outPath, outImage, outSize, inPath, inData, inSize);
}

}  // namespace purlgate
