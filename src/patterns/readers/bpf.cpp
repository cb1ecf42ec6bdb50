// SPDX-License-Identifier: GPL-3.0-or-later
// BPF pattern files. The pass form stores the pattern as the machine knits it: one bit row and one
// 4-bit yarn code per carriage pass. The file does not say which passes make a row, so the grouping
// is worked out from the sequence of yarn codes, and the passes of each row are merged into one row
// of colour codes. The 4-bit form simply stores one colour number per stitch.
#include "patterns/readers/bpf.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "patterns/byte_cursor.h"
#include "patterns/reader_io.h"

namespace purlgate {

namespace {

constexpr std::size_t kHeader = 6;
constexpr uint8_t kEmpty = 15;  // a stitch that no pass set

struct Rgb {
  uint8_t red, green, blue;
};

constexpr Rgb kBpfPalette[16] = {
    {112, 180, 249}, {0, 0, 0},     {176, 88, 0},  {200, 200, 200}, {108, 213, 135}, {0, 0, 255},
    {0, 255, 255},   {128, 0, 128}, {255, 255, 0}, {255, 128, 0},   {255, 0, 0},     {255, 100, 255},
    {255, 200, 255}, {0, 255, 0},   {0, 160, 0},   {255, 255, 255},
};

void putBpfPalette(uint8_t* img) {
  for (int i = 0; i < 16; ++i)
    stiSetColour(img, i, kBpfPalette[i].red, kBpfPalette[i].green, kBpfPalette[i].blue);
}

struct BpfHeader {
  uint8_t kind = 0;
  uint8_t colourByte = 0;
  uint32_t passes = 0;
  uint32_t width = 0;
};

bool readHeader(ByteCursor& cur, BpfHeader& h) {
  if (!cur.has(0, kHeader)) return false;
  h.kind = cur.u8At(0);
  h.colourByte = cur.u8At(1);
  h.passes = cur.u16leAt(2);
  h.width = cur.u16leAt(4);
  return true;
}

Error refuse(const char* why) {
  return readFailure(ErrorCode::badInput, "%s", why);
}

// The 4-bit pass codes, two to a byte, low half first.
struct PassCodes {
  std::vector<uint8_t> bytes;
  uint8_t operator[](uint32_t i) const { return i % 2 ? bytes[i / 2] >> 4 : bytes[i / 2] & 15; }
  void set(uint32_t i, uint8_t v) {
    uint8_t& b = bytes[i / 2];
    b = i % 2 ? static_cast<uint8_t>((b & 0x0F) | (v << 4)) : static_cast<uint8_t>((b & 0xF0) | (v & 15));
  }
};

// Where each pass's bit row lies. With the ordinary kinds and a width of 1 to 4 past a whole byte,
// odd passes share the last byte of the even pass before them and start in its high half.
struct BitRow {
  const uint8_t* bytes;
  uint32_t shift;
  bool operator()(uint32_t s) const { return (bytes[(s + shift) / 8] >> ((s + shift) % 8)) & 1; }
};

bool locateBitRows(const ByteCursor& cur, const BpfHeader& h, std::size_t start, std::vector<BitRow>& out) {
  const bool byteAligned = h.kind == 64 || h.kind == 128;
  const bool shared = !byteAligned && h.width % 8 >= 1 && h.width % 8 <= 4;
  std::size_t p = start;
  out.resize(h.passes);
  for (uint32_t i = 0; i < h.passes; ++i) {
    const uint32_t shift = shared && i % 2 ? 4 : 0;
    const std::size_t need = h.width ? (h.width + shift + 7) / 8 : 0;
    const uint8_t* bytes = cur.span(p, need);
    if (!bytes) return false;
    out[i] = {bytes, shift};
    p += byteAligned ? (h.width + 7) / 8 : (h.width + shift + 3) / 8;
  }
  return true;
}

// The code bytes of a row-colour file: low halves 0, 10 or 11, high halves even or 11, not all zero.
bool looksLikeRowColours(const PassCodes& codes) {
  bool anyNonZero = false;
  for (uint8_t d : codes.bytes) {
    const uint8_t lo = d & 15, hi = d >> 4;
    if (lo != 0 && lo != 10 && lo != 11) return false;
    if (hi != 11 && hi % 2 != 0) return false;
    anyNonZero = anyNonZero || d != 0;
  }
  return anyNonZero;
}

bool allDifferent(const uint8_t* values, int n) {
  for (int a = 0; a < n; ++a)
    for (int b = a + 1; b < n; ++b)
      if (values[a] == values[b]) return false;
  return true;
}

// One colour per pass: every group of `group` passes uses `group` different codes.
bool singlePassOrder(const PassCodes& codes, uint32_t passes, uint32_t group) {
  uint8_t v[6];
  for (uint32_t base = 0; base < passes; base += group) {
    for (uint32_t k = 0; k < group; ++k) v[k] = codes[base + k];
    if (!allDifferent(v, group)) return false;
  }
  return true;
}

// Two passes per colour, colours colours to a row: in each group of 2 x colours passes the odd pass and
// the even pass after it share a code (the group's last pass with the next group's first), and the
// even passes hold `colours` different codes. With four colours a last pass that differs from the next
// group's first pass is mended when one of them repeats the group's first code. With six colours only
// the last group's codes are checked for being different.
bool twoPassOrder(PassCodes& codes, uint32_t passes, uint32_t colours) {
  const uint32_t group = 2 * colours;
  if (passes % group != 0) return false;
  for (uint32_t base = 0; base < passes; base += group) {
    const bool last = base + group == passes;
    for (uint32_t k = 1; k < colours; ++k)
      if (codes[base + 2 * k - 1] != codes[base + 2 * k]) return false;
    if (!last) {
      const uint32_t a = base + group - 1, next = base + group;
      if (codes[a] != codes[next]) {
        if (colours != 4) return false;
        const uint8_t first = codes[base];
        if (codes[a] == first)
          codes.set(next, first);
        else if (codes[next] == first)
          codes.set(a, first);
        else
          return false;
      }
    }
    if (colours != 6 || last) {
      uint8_t v[6];
      for (uint32_t k = 0; k < colours; ++k) v[k] = codes[base + 2 * k];
      if (!allDifferent(v, colours)) return false;
    }
  }
  return true;
}

// Marks the entries whose index occurs and the background entry, as the statistics pass would,
// without touching the background choice or the colour count.
void markUsedEntries(uint8_t* img, const uint8_t* stitches, std::size_t count, uint8_t background) {
  bool present[256] = {};
  for (std::size_t k = 0; k < count; ++k) present[stitches[k]] = true;
  for (int v = 0; v < 256; ++v)
    if (present[v]) stiPaletteEntry(img, v)[3] = kEntryUsed;
  stiSetBackground16(img, background);
  stiPaletteEntry(img, background)[3] |= kEntryBackground;
}

// How the passes make rows: M passes to a row group (M >= 3) or one pass a row (M < 3), the colour count
// written into the image, whether the codes give each row its colour, N (the passes with a yarn code 1 to 9,
// or 0 when the codes are not taken as yarns), the passes with code 0, and G, the colours of a two-passes-a-
// colour order (0 when there is none).
struct PassLayout {
  uint32_t M = 0;
  uint8_t colourCount = 0;
  bool rowColour = false;
  uint32_t N = 0, zeroCodes = 0, G = 0;
};

PassLayout choosePassLayout(const BpfHeader& h, PassCodes& code) {
  const uint32_t P = h.passes, C = h.colourByte, K = h.kind;
  PassLayout l;
  // The method: passes per row group.
  if (C == 128) {
    l.M = P % 3 ? 2 : 3;
  } else if (C == 16 || ((C == 0 || C == 2) && looksLikeRowColours(code))) {
    l.M = 2;
    l.rowColour = true;
  } else {
    l.M = C;
    if (K == 64 && C == 2) l.M = 0;
    if (C == 8) l.M = 3;
    if (l.M > 2 && P % l.M != 0) l.M = 2;
  }
  l.colourCount = static_cast<uint8_t>(l.M);

  for (uint32_t i = 0; i < P; ++i) {
    l.N += code[i] >= 1 && code[i] <= 9;
    l.zeroCodes += code[i] == 0;
  }
  bool oneCode = P > 0 && code[0] >= 1;
  for (uint32_t i = 1; i < P && oneCode; ++i) oneCode = code[i] == code[0];
  if (l.N < P / 2 || K == 128 || (K == 64 && oneCode)) l.N = 0;
  if (l.M == 0) l.M = 2;

  // Recognise the pass order of two- to six-colour patterns.
  if (l.M == 2 && l.N == P) {
    const uint32_t single = P % 5 == 0 ? 5 : P % 6 == 0 ? 6 : 0;
    if (single && singlePassOrder(code, P, single)) {
      l.M = single;
      l.colourCount = static_cast<uint8_t>(single);
      l.N = 0;
    } else {
      for (uint32_t colours = 6; colours >= 2; --colours) {
        if (twoPassOrder(code, P, colours)) {
          l.G = colours;
          l.N = 0;
          break;
        }
      }
    }
  }
  return l;
}

// Decodes every pass into rows of `rows` x W stitches; `background` becomes 1 when yarn passes knit on a
// ground of 1.
std::vector<uint8_t> decodePassRows(const BpfHeader& h, const PassCodes& code,
                                    const std::vector<BitRow>& bitRows, const PassLayout& l, uint32_t rows,
                                    uint8_t& background) {
  const uint32_t P = h.passes, W = h.width, K = h.kind, M = l.M, N = l.N;
  std::vector<uint8_t> decoded(std::size_t{rows} * W);
  std::vector<uint8_t> buffer(W);
  const uint8_t lastByte = code.bytes.empty() ? 0 : code.bytes.back();
  for (uint32_t i = 0; i < P; ++i) {
    const uint8_t d = code.bytes[i / 2];
    const uint8_t c = code[i];
    uint32_t v = c;
    uint8_t e = kEmpty;
    if (M == 2) {
      const uint8_t lo = d & 15, hi = d >> 4;
      if (d >= 1 && d <= 15 && N != 0 && l.zeroCodes == P / 2) {
        // A yarn pass and its empty partner: both knit the pass's yarn on a ground of 1.
        v = lo;
        e = 1;
        background = 1;
      } else if (!l.rowColour && lo && hi && lo != hi && N != 0 && l.G == 0) {
        // A pair of passes: the odd one fills what the even one leaves.
        v = lo;
        if (i % 2)
          e = hi;
        else if (i > 0)
          e = code.bytes[i / 2 - 1] >> 4;
        else
          e = (lastByte >> 4) == v ? hi : lastByte >> 4;
      } else {
        v = K == 128 ? 0 : c;
      }
    } else if (M >= 3) {
      v = N == 0 ? i % M : c;
    }
    if (M < 3 || i % M == 0) std::fill(buffer.begin(), buffer.end(), e);
    if (v != 14) {
      const BitRow& bits = bitRows[i];
      for (uint32_t s = 0; s < W; ++s)
        if (bits(s)) buffer[s] = static_cast<uint8_t>(v);
    }
    if (M < 3)
      std::copy(buffer.begin(), buffer.end(), decoded.begin() + std::size_t{i} * W);
    else if (i % M == M - 1)
      std::copy(buffer.begin(), buffer.end(), decoded.begin() + std::size_t{i / M} * W);
  }
  return decoded;
}

// Each group of 2G passes merged into two rows X and Y, with a feeder record of six bytes per row from four
// colours on. Not `merged` when two passes of a five-colour group set the same stitch.
struct MergedPasses {
  bool merged = false, doubtful = false;
  std::vector<uint8_t> rows, feeder;
};

MergedPasses mergePassGroups(const BpfHeader& h, const PassCodes& code, const std::vector<uint8_t>& decoded,
                             uint32_t G) {
  const uint32_t P = h.passes, W = h.width;
  MergedPasses m;
  const uint32_t group = 2 * G, groups = P / group;
  m.rows.assign(std::size_t{2} * groups * W, kEmpty);
  if (G >= 4) m.feeder.assign(std::size_t{12} * groups, 0);
  bool clash = false;
  for (uint32_t g = 0; g < groups && !clash; ++g) {
    uint8_t* x = m.rows.data() + std::size_t{2 * g} * W;
    uint8_t* y = x + W;
    uint8_t* xRecord = G >= 4 ? m.feeder.data() + 12 * g : nullptr;
    uint8_t* yRecord = G >= 4 ? xRecord + 6 : nullptr;
    int xCount = 0, yCount = 1;
    for (uint32_t p = 0; p < group && !clash; ++p) {
      const uint32_t i = g * group + p;
      const bool toX = p == 0 || (p != group - 1 && p % 2 == 1);
      uint8_t* target = toX ? x : y;
      const uint8_t c = code[i];
      const uint8_t* row = decoded.data() + std::size_t{i} * W;
      bool setAny = false;
      for (uint32_t s = 0; s < W; ++s) {
        if (row[s] != c) continue;
        if (G == 5 && target[s] != kEmpty) {
          clash = true;
          break;
        }
        target[s] = c;
        setAny = true;
      }
      if (G >= 4) {
        const uint8_t entry = static_cast<uint8_t>(c + (setAny ? 0 : 128));
        if (toX)
          xRecord[xCount++] = entry;
        else if (p == group - 1)
          yRecord[0] = entry;
        else
          yRecord[yCount++] = entry;
      }
    }
  }
  if (!clash) {
    m.merged = true;
    for (uint8_t s : m.rows)
      if (s == 0 || s == kEmpty) m.doubtful = true;
  }
  return m;
}

// The stitch image of the rows and the extra block, with the pattern's palette and flags.
Result<StiImage> passImage(uint32_t rows, uint32_t W, const std::vector<uint8_t>& stitches,
                           const std::vector<uint8_t>& extra, uint8_t extraKind, bool rowColour,
                           uint8_t colourCount, uint8_t background) {
  StiPtr image = allocStiImage(rows, W, extra.size());
  if (!image) return readFailure(ErrorCode::noMemory);
  uint8_t* img = image.get();
  std::copy(stitches.begin(), stitches.end(), stiStitchData(img));
  if (!extra.empty()) {
    std::copy(extra.begin(), extra.end(), stiExtraData(img));
    stiSetExtra(img, extraKind);
  }
  img[kStiFlags] = rowColour ? kStiRowColour : 0;
  img[kStiColourCount] = colourCount;
  putBpfPalette(img);
  for (int i = 16; i < 256; ++i) stiSetColour(img, i, 255, 255, 255);
  stiSetColour(img, 254, 0, 0, 0);
  markUsedEntries(img, stiStitchData(img), std::size_t{stiRows(img)} * W, background);
  return StiImage(std::move(image), stiImageSize(rows, W, extra.size()));
}

Result<StiImage> decodePasses(ByteCursor& cur) {
  BpfHeader h;
  if (!readHeader(cur, h)) return refuse("the file ends inside its header");
  const uint32_t P = h.passes, W = h.width, C = h.colourByte;
  const std::size_t codeBytes = (P + 1) / 2;
  const uint8_t* codeTable = cur.span(kHeader, codeBytes);
  if (!codeTable) return refuse("the file ends inside its pass codes");
  PassCodes code{std::vector<uint8_t>(codeTable, codeTable + codeBytes)};
  std::vector<BitRow> bitRows;
  if (!locateBitRows(cur, h, kHeader + codeBytes, bitRows)) return refuse("the file ends inside its passes");

  // Code 14 repeats the code of the pass one colour cycle earlier.
  if (C > 2) {
    for (uint32_t i = 0; i < P; ++i) {
      if (code[i] != 14) continue;
      code.set(i, i >= C ? code[i - C] : (i <= 3 ? static_cast<uint8_t>(i + 1) : 0));
    }
  }

  const PassLayout layout = choosePassLayout(h, code);
  const uint32_t rows = layout.M >= 3 ? P / layout.M : P;
  if (!stiSizeAllowed(rows, W)) return refuseStiSize(rows, W);
  uint8_t background = kEmpty;
  const std::vector<uint8_t> decoded = decodePassRows(h, code, bitRows, layout, rows, background);

  if (layout.G >= 2) {
    const MergedPasses m = mergePassGroups(h, code, decoded, layout.G);
    if (m.merged) {
      Result<StiImage> done = passImage(P / layout.G, W, m.rows, m.feeder, kExtraFeeder, layout.rowColour,
                                        static_cast<uint8_t>(layout.G), background);
      if (done && m.doubtful)
        done->setWarning(Error{ErrorCode::doubtful, 0, "a merged row kept a stitch that no pass set"});
      return done;
    }
  }
  const bool codeBlock = layout.G == 0 && (layout.rowColour || (layout.M == 2 && layout.N == P));
  return passImage(rows, W, decoded, codeBlock ? code.bytes : std::vector<uint8_t>{}, kExtraRowColour,
                   layout.rowColour, layout.colourCount, background);
}

Result<StiImage> decodeNibbles(ByteCursor& cur) {
  BpfHeader h;
  if (!readHeader(cur, h)) return refuse("the file ends inside its header");
  const uint32_t P = h.passes, W = h.width;
  const std::size_t rowBytes = (W + 1) / 2;
  const std::size_t rowsAt = kHeader + P + (P + 1) / 2;
  const uint8_t* rowData = cur.span(rowsAt, P * rowBytes);
  if (!rowData) return refuse("the file ends inside its rows");
  auto stored = [&](uint32_t r, uint32_t s) -> uint8_t {
    const uint8_t b = rowData[r * rowBytes + s / 2];
    return s % 2 ? b >> 4 : b & 15;
  };

  // The colour trailer maps the colour numbers 1 to 6 to palette colours.
  const std::size_t trailerAt = rowsAt + P * rowBytes;
  const bool haveTrailer = cur.has(trailerAt, 2);
  uint8_t trailer[6] = {};
  if (haveTrailer) {
    const uint8_t* t = cur.span(trailerAt, 6);
    if (!t) return refuse("the colour trailer is cut short");
    std::memcpy(trailer, t, 6);
    bool occurs[16] = {};
    for (uint32_t r = 0; r < P; ++r)
      for (uint32_t s = 0; s < W; ++s) occurs[stored(r, s)] = true;
    if (trailer[5] == 0) {
      // Hand the trailer's colours, from the highest one given down, to the used numbers from 6 down.
      uint8_t given[6];
      std::memcpy(given, trailer, 6);
      int j = 0;
      for (int pos = 4; pos >= 1; --pos) {
        if (given[pos]) {
          j = pos;
          break;
        }
      }
      for (int v = 6; v >= 1; --v) {
        if (!occurs[v]) {
          trailer[v - 1] = 0;
          continue;
        }
        if (j < 0) return refuse("more colour numbers than the colour trailer gives");
        trailer[v - 1] = given[j--];
      }
    }
    for (uint8_t& t6 : trailer) t6 %= 16;
  }

  if (!stiSizeAllowed(P, W)) return refuseStiSize(P, W);
  StiPtr image = allocStiImage(P, W);
  if (!image) return readFailure(ErrorCode::noMemory);
  uint8_t* img = image.get();
  const uint8_t colourCount = h.colourByte == 1 ? 6 : h.colourByte;
  uint8_t* out = stiStitchData(img);
  for (uint32_t r = 0; r < P; ++r) {
    for (uint32_t s = 0; s < W; ++s) {
      uint8_t v = stored(r, s);
      if (haveTrailer && v > 6) v = 0;
      if (trailer[0] != 0 && v >= 1 && v <= 6) v = trailer[v - 1];
      *out++ = v;
    }
  }
  putBpfPalette(img);
  stiSetColour(img, 255, 255, 255, 255);
  finishStiImage(img, FinishVariant::rowsMore);
  img[kStiColourCount] = colourCount;
  img[kStiFlags] = haveTrailer ? kStiTrailer : 0;
  return StiImage(std::move(image), stiImageSize(P, W));
}

}  // namespace

Result<StiImage> readBpfPasses(std::span<const uint8_t> bytes, const ReaderContext&) {
  ByteCursor cur(bytes.data(), bytes.size());
  return decodePasses(cur);
}

Result<StiImage> readBpfNibbles(std::span<const uint8_t> bytes, const ReaderContext&) {
  ByteCursor cur(bytes.data(), bytes.size());
  return decodeNibbles(cur);
}

Result<StiImage> readBpf(std::span<const uint8_t> bytes, const ReaderContext&) {
  ByteCursor cur(bytes.data(), bytes.size());
  BpfHeader h;
  if (!readHeader(cur, h)) return refuse("the file ends inside its header");
  if (h.kind == 128 && h.colourByte != 0) return decodeNibbles(cur);
  if (h.kind == 128) {
    // P bytes, one per pass, come before the pass codes: read on from there with the header moved up.
    if (!cur.has(h.passes, kHeader)) return refuse("the file ends inside its header");
    const std::size_t restSize = cur.size() - h.passes;
    const uint8_t* rest = cur.span(h.passes, restSize);
    std::vector<uint8_t> moved(rest, rest + restSize);
    std::memcpy(moved.data(), cur.span(0, kHeader), kHeader);
    ByteCursor shifted(moved.data(), moved.size());
    return decodePasses(shifted);
  }
  return decodePasses(cur);
}

}  // namespace purlgate
