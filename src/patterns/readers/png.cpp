// PNG pictures as patterns. The picture is decoded into a bitmap in memory and read by the BMP reader, so
// stitch values and colours follow the same rules as for a BMP file.
#include "patterns/readers/png.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "patterns/byte_cursor.h"
#include "patterns/reader_io.h"
#include "patterns/readers/readers.h"
#include "patterns/sti_image.h"

namespace purlgate {

namespace {

constexpr uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
constexpr std::size_t kPiece = 131072;
constexpr uint32_t kMaxDimension = 0x7FFFFFFF;

struct MallocFree {
  void operator()(uint8_t* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<uint8_t, MallocFree>;

uint8_t* allocBytes(std::size_t n) {
  return static_cast<uint8_t*>(std::malloc(n ? n : 1));
}

struct Header {
  uint32_t width = 0, height = 0;
  int depth = 0, colourType = 0, interlace = 0;
};

int samplesPerPixel(int colourType) {
  switch (colourType) {
    case 2:
      return 3;
    case 4:
      return 2;
    case 6:
      return 4;
    default:
      return 1;
  }
}

bool supported(const Header& h) {
  const int d = h.depth;
  switch (h.colourType) {
    case 0:
      return d == 1 || d == 2 || d == 4 || d == 8 || d == 16;
    case 3:
      return d == 1 || d == 2 || d == 4 || d == 8;
    case 2:
    case 4:
    case 6:
      return d == 8 || d == 16;
    default:
      return false;
  }
}

// Bits per pixel of the bitmap made for each supported kind.
int bitmapDepth(const Header& h) {
  switch (h.colourType) {
    case 2:
      return 24;
    case 4:
    case 6:
      return 32;
    default:
      return h.depth == 2 ? 4 : h.depth == 16 ? 8 : h.depth;
  }
}

// Bytes of one filtered PNG row of w pixels (without its filter-type byte).
std::size_t pngRowBytes(const Header& h, std::size_t w) {
  return (w * h.depth * samplesPerPixel(h.colourType) + 7) / 8;
}

std::size_t bitmapRowBytes(int depth, std::size_t w) {
  return ((w * depth + 31) / 32) * 4;
}

// One pass of the image: all of it, or one of the seven Adam7 passes.
struct Pass {
  uint32_t x0, y0, dx, dy;
  uint32_t columns(uint32_t width) const { return width > x0 ? (width - x0 + dx - 1) / dx : 0; }
  uint32_t rows(uint32_t height) const { return height > y0 ? (height - y0 + dy - 1) / dy : 0; }
};
constexpr Pass kWhole[1] = {{0, 0, 1, 1}};
constexpr Pass kAdam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                            {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

uint8_t paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  return static_cast<uint8_t>(pb <= pc ? b : c);
}

// Undoes the filter of one row in place; prior is the unfiltered row above, or null for the first row.
void unfilter(uint8_t type, uint8_t* row, const uint8_t* prior, std::size_t n, std::size_t bpp) {
  switch (type) {
    case 1:
      for (std::size_t i = bpp; i < n; ++i) row[i] += row[i - bpp];
      break;
    case 2:
      if (prior)
        for (std::size_t i = 0; i < n; ++i) row[i] += prior[i];
      break;
    case 3:
      for (std::size_t i = 0; i < n; ++i) {
        const int left = i >= bpp ? row[i - bpp] : 0, up = prior ? prior[i] : 0;
        row[i] += static_cast<uint8_t>((left + up) / 2);
      }
      break;
    case 4:
      for (std::size_t i = 0; i < n; ++i) {
        const int left = i >= bpp ? row[i - bpp] : 0, up = prior ? prior[i] : 0;
        const int upLeft = prior && i >= bpp ? prior[i - bpp] : 0;
        row[i] += paeth(left, up, upLeft);
      }
      break;
    default:  // 0, and types the standard does not know, leave the row as it is
      break;
  }
}

// Copies pixel `column` of an unfiltered PNG row to pixel x of a bitmap row.
void placePixel(const Header& h, const uint8_t* src, uint32_t column, uint8_t* dst, uint32_t x) {
  const std::size_t c = column;
  switch (h.colourType) {
    case 0:
    case 3:
      switch (h.depth) {
        case 1: {
          const uint8_t bit = (src[c / 8] >> (7 - c % 8)) & 1;
          dst[x / 8] |= bit << (7 - x % 8);
          break;
        }
        case 2: {
          const uint8_t v = (src[c / 4] >> (6 - 2 * (c % 4))) & 3;
          dst[x / 2] |= x % 2 == 0 ? v << 4 : v;
          break;
        }
        case 4: {
          const uint8_t v = c % 2 == 0 ? src[c / 2] >> 4 : src[c / 2] & 15;
          dst[x / 2] |= x % 2 == 0 ? v << 4 : v;
          break;
        }
        case 8:
          dst[x] = src[c];
          break;
        default:
          dst[x] = src[2 * c];
          break;
      }
      break;
    case 2: {
      const std::size_t s = h.depth == 16 ? 2 : 1;
      const uint8_t* p = src + 3 * s * c;
      uint8_t* q = dst + 3 * std::size_t{x};
      q[0] = p[2 * s];
      q[1] = p[s];
      q[2] = p[0];
      break;
    }
    case 4: {
      const std::size_t s = h.depth == 16 ? 2 : 1;
      const uint8_t* p = src + 2 * s * c;
      uint8_t* q = dst + 4 * std::size_t{x};
      q[0] = q[1] = q[2] = p[0];
      q[3] = p[s];
      break;
    }
    default: {  // 6
      const std::size_t s = h.depth == 16 ? 2 : 1;
      const uint8_t* p = src + 4 * s * c;
      uint8_t* q = dst + 4 * std::size_t{x};
      q[0] = p[2 * s];
      q[1] = p[s];
      q[2] = p[0];
      q[3] = p[3 * s];
      break;
    }
  }
}

void putLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = (v >> (8 * i)) & 0xFF;
}

}  // namespace

int InflateAll(const uint8_t* compressed, std::size_t length, uint8_t** outData, std::size_t* outLength,
               std::size_t maxLength) {
  if (!outData || !outLength || (!compressed && length)) return kPngInflateFailed;
  Buffer piece(allocBytes(kPiece));
  std::size_t capacity = length ? length : 1, used = 0;
  Buffer result(allocBytes(capacity));
  if (!piece || !result) return kPngNoMemory;

  z_stream z{};
  if (inflateInit(&z) != Z_OK) return kPngInflateFailed;
  struct Ender {
    z_stream* z;
    ~Ender() { inflateEnd(z); }
  } ender{&z};

  bool ended = false;
  for (std::size_t fed = 0; fed < length && !ended;) {
    const std::size_t n = length - fed < kPiece ? length - fed : kPiece;
    z.next_in = const_cast<Bytef*>(compressed + fed);
    z.avail_in = static_cast<uInt>(n);
    fed += n;
    do {
      z.next_out = piece.get();
      z.avail_out = static_cast<uInt>(kPiece);
      const int r = inflate(&z, Z_NO_FLUSH);
      if (r == Z_NEED_DICT || r == Z_DATA_ERROR || r == Z_MEM_ERROR || r == Z_STREAM_ERROR)
        return kPngInflateFailed;
      const std::size_t produced = kPiece - z.avail_out;
      if (produced > maxLength - used) return kPngNoMemory;
      if (used + produced > capacity) {
        // Doubling keeps large images from being copied over and over.
        std::size_t grown = capacity * 2 > used + produced ? capacity * 2 : used + produced;
        if (grown > maxLength) grown = maxLength;
        uint8_t* p = static_cast<uint8_t*>(std::realloc(result.get(), grown));
        if (!p) return kPngNoMemory;
        result.release();
        result.reset(p);
        capacity = grown;
      }
      if (produced) std::memcpy(result.get() + used, piece.get(), produced);
      used += produced;
      if (r == Z_STREAM_END) {
        ended = true;
        break;
      }
    } while (z.avail_out == 0);
  }
  if (!ended) return kPngInflateFailed;

  if (used != capacity) {
    if (uint8_t* p = static_cast<uint8_t*>(std::realloc(result.get(), used ? used : 1))) {
      result.release();
      result.reset(p);
    }
  }
  *outData = result.release();
  *outLength = used;
  return kPngOk;
}

static int pngToDibBody(const uint8_t* data, std::size_t size, uint8_t** outBitmap, std::size_t* outSize,
                        std::size_t* outPixelOffset) {
  if (!data || !size || !outBitmap || !outSize || !outPixelOffset) return kPngBadArguments;
  ByteCursor in(data, size);
  if (!in.matches(0, kSignature, 8)) return kPngNotPng;

  // The chunk walk.
  Header h;
  bool haveHeader = false, firstChunk = true, haveIdat = false;
  const uint8_t* palette = nullptr;
  std::size_t paletteEntries = 0;
  std::vector<const uint8_t*> idatData;
  std::vector<std::size_t> idatLengths;
  std::size_t idatTotal = 0;
  for (std::size_t pos = 8;;) {
    if (!in.has(pos, 12)) return kPngUnsupported;
    const uint32_t length = in.u32beAt(pos);
    if (length > in.size() - pos - 12) return kPngUnsupported;
    const uint8_t* typeAndData = in.span(pos + 4, 4 + std::size_t{length});
    const uint32_t crc = in.u32beAt(pos + 8 + length);
    if (!typeAndData || crc32(crc32(0, nullptr, 0), typeAndData, 4 + length) != crc) return kPngBadCrc;
    const uint8_t* chunk = typeAndData + 4;
    const bool isFirst = firstChunk;
    firstChunk = false;
    pos += 12 + std::size_t{length};

    if (std::memcmp(typeAndData, "IHDR", 4) == 0) {
      if (!isFirst || length != 13) return kPngUnsupported;
      ByteCursor ihdr(chunk, length);
      h.width = ihdr.u32be();
      h.height = ihdr.u32be();
      h.depth = ihdr.u8();
      h.colourType = ihdr.u8();
      const int compression = ihdr.u8(), filter = ihdr.u8();
      h.interlace = ihdr.u8();
      if (h.width == 0 || h.height == 0 || h.width > kMaxDimension || h.height > kMaxDimension ||
          !supported(h) || compression != 0 || filter != 0 || h.interlace > 1 ||
          (h.interlace == 1 && h.depth < 8))
        return kPngUnsupported;
      haveHeader = true;
    } else if (std::memcmp(typeAndData, "PLTE", 4) == 0) {
      palette = chunk;
      paletteEntries = length / 3;
    } else if (std::memcmp(typeAndData, "IDAT", 4) == 0) {
      if (haveHeader && h.colourType == 3 && !palette) return kPngUnsupported;
      haveIdat = true;
      idatData.push_back(chunk);
      idatLengths.push_back(length);
      idatTotal += length;
    } else if (std::memcmp(typeAndData, "IEND", 4) == 0) {
      break;
    }
  }
  if (!haveHeader || !haveIdat || (h.colourType == 3 && !palette)) return kPngUnsupported;

  // What the image needs, checked against what memory may hold before anything large is made.
  const Pass* passes = h.interlace ? kAdam7 : kWhole;
  const int passCount = h.interlace ? 7 : 1;
  std::size_t needed = 0;
  for (int p = 0; p < passCount; ++p) {
    const std::size_t cols = passes[p].columns(h.width), rows = passes[p].rows(h.height);
    if (cols == 0 || rows == 0) continue;
    const std::size_t line = 1 + pngRowBytes(h, cols);
    if (rows > (kPngMaxBytes - needed) / line) return kPngNoMemory;
    needed += rows * line;
  }
  const int depth = bitmapDepth(h);
  const std::size_t tableEntries = depth <= 8 ? std::size_t{1} << depth : 0;
  const std::size_t stride = bitmapRowBytes(depth, h.width);
  const std::size_t pixelOffset = 40 + 4 * tableEntries;
  if (stride > (kPngMaxBytes - pixelOffset) / h.height) return kPngNoMemory;
  const std::size_t bitmapSize = pixelOffset + stride * h.height;

  // Join the image data and decompress it.
  Buffer raw;
  std::size_t rawLength = 0;
  {
    Buffer joined(allocBytes(idatTotal));
    if (!joined) return kPngNoMemory;
    std::size_t at = 0;
    for (std::size_t i = 0; i < idatData.size(); ++i) {
      if (idatLengths[i]) std::memcpy(joined.get() + at, idatData[i], idatLengths[i]);
      at += idatLengths[i];
    }
    uint8_t* out = nullptr;
    // A little more than the image needs is tolerated; a stream that inflates far beyond it is not.
    const std::size_t limit = needed + (needed < kPngMaxBytes - kPiece ? kPiece : kPngMaxBytes - needed);
    if (const int r = InflateAll(joined.get(), idatTotal, &out, &rawLength, limit); r != kPngOk) return r;
    raw.reset(out);
  }
  if (rawLength < needed) return kPngUnsupported;

  // The colour table.
  if (h.colourType == 3) {
    const std::size_t least = h.depth == 2 ? 4 : std::size_t{1} << h.depth;
    if (paletteEntries < least) return kPngUnsupported;
  }
  Buffer bitmap(static_cast<uint8_t*>(std::calloc(bitmapSize, 1)));
  if (!bitmap) return kPngNoMemory;
  uint8_t* bmp = bitmap.get();
  putLe32(bmp, 40);
  putLe32(bmp + 4, h.width);
  putLe32(bmp + 8, h.height);
  bmp[12] = 1;  // planes
  bmp[14] = static_cast<uint8_t>(depth);
  uint8_t* table = bmp + 40;
  auto setEntry = [&](std::size_t i, uint8_t r, uint8_t g, uint8_t b) {
    table[4 * i] = b;
    table[4 * i + 1] = g;
    table[4 * i + 2] = r;
  };
  if (h.colourType == 3) {
    const std::size_t n = paletteEntries < tableEntries ? paletteEntries : tableEntries;
    for (std::size_t i = 0; i < n; ++i) setEntry(i, palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]);
  } else if (h.colourType == 0) {
    static constexpr uint8_t kGrey2[4] = {0, 64, 128, 255};
    for (std::size_t i = 0; i < 4 && h.depth == 2; ++i) setEntry(i, kGrey2[i], kGrey2[i], kGrey2[i]);
    if (h.depth != 2) {
      const int step = 255 / static_cast<int>(tableEntries - 1);
      for (std::size_t i = 0; i < tableEntries; ++i) {
        const uint8_t g = static_cast<uint8_t>(i * step);
        setEntry(i, g, g, g);
      }
    }
  }

  // Undo the filters pass by pass and place the pixels; PNG row y becomes bitmap row height - 1 - y.
  const std::size_t bpp = ((h.depth + 7) / 8) * samplesPerPixel(h.colourType);
  uint8_t* cursor = raw.get();
  for (int p = 0; p < passCount; ++p) {
    const Pass& pass = passes[p];
    const uint32_t cols = pass.columns(h.width), rows = pass.rows(h.height);
    if (cols == 0 || rows == 0) continue;
    const std::size_t n = pngRowBytes(h, cols);
    const uint8_t* prior = nullptr;
    for (uint32_t r = 0; r < rows; ++r) {
      uint8_t* row = cursor + 1;
      unfilter(cursor[0], row, prior, n, bpp);
      const uint32_t y = pass.y0 + r * pass.dy;
      uint8_t* dst = bmp + pixelOffset + std::size_t{h.height - 1 - y} * stride;
      for (uint32_t c = 0; c < cols; ++c) placePixel(h, row, c, dst, pass.x0 + c * pass.dx);
      prior = row;
      cursor += 1 + n;
    }
  }

  *outBitmap = bitmap.release();
  *outSize = bitmapSize;
  *outPixelOffset = pixelOffset;
  return kPngOk;
}

int PngToDib(const uint8_t* data, std::size_t size, uint8_t** outBitmap, std::size_t* outSize,
             std::size_t* outPixelOffset) {
  return refuseOnBadAlloc([&] { return pngToDibBody(data, size, outBitmap, outSize, outPixelOffset); },
                          kPngNoMemory);
}

static int readPngBody(const char* outPath, uint8_t** outImage, uint32_t* outSize, const char* inPath,
                       uint8_t* inData, uint32_t inSize) {
  ReaderInput input;
  if (const int r = getReaderInput(inPath, inData, inSize, input); r != kReadOk) return r;
  ByteCursor in(input.data, input.size);

  // A stitch image holds at most 65535 rows and stitches and kStiMaxStitches in all. The size is judged
  // from the header, before any image data is decompressed: a small file can claim a huge picture.
  if (in.matches(0, kSignature, 8) && in.matches(12, "IHDR", 4) && in.has(16, 8)) {
    const uint32_t width = in.u32beAt(16), height = in.u32beAt(20);
    if (width > 0xFFFF || height > 0xFFFF) {
      noteReadFailure("picture of %u x %u pixels is larger than a pattern can be", width, height);
      return kErrTooLarge;
    }
    if (!stiSizeAllowed(height, width)) return refuseStiSize(height, width);
  }

  uint8_t* bitmap = nullptr;
  std::size_t bitmapSize = 0, pixelOffset = 0;
  const int decoded = PngToDib(input.data, input.size, &bitmap, &bitmapSize, &pixelOffset);
  if (decoded != kPngOk) {
    static const char* const kWhy[] = {"",
                                       "the image data cannot be decompressed",
                                       "no PNG data",
                                       "",
                                       "not a PNG file",
                                       "a chunk's checksum does not match",
                                       "malformed or unsupported kind of PNG",
                                       "",
                                       "not enough memory for the picture"};
    noteReadFailure("%s", kWhy[decoded]);
    return decoded == kPngNoMemory ? kErrNoMemory : kErrFormat;
  }
  Buffer bitmapOwner(bitmap);

  const std::size_t bmpSize = 14 + bitmapSize;
  Buffer bmp(allocBytes(bmpSize));
  if (!bmp || bmpSize > 0xFFFFFFFFu) {
    noteReadFailure("not enough memory for the picture");
    return kErrNoMemory;
  }
  uint8_t* b = bmp.get();
  b[0] = 'B';
  b[1] = 'M';
  putLe32(b + 2, static_cast<uint32_t>(bmpSize));
  putLe32(b + 6, 0);
  putLe32(b + 10, static_cast<uint32_t>(14 + pixelOffset));
  std::memcpy(b + 14, bitmap, bitmapSize);
  bitmapOwner.reset();

  uint8_t* image = nullptr;
  uint32_t imageSize = 0;
  const int result = ReadBmp(nullptr, &image, &imageSize, nullptr, b, static_cast<uint32_t>(bmpSize));
  bmp.reset();
  if (!image) return result;
  return handOverStiImage(StiPtr(image), imageSize, outPath, outImage, outSize, inPath, result);
}

int ReadPng(const char* outPath, uint8_t** outImage, uint32_t* outSize, const char* inPath, uint8_t* inData,
            uint32_t inSize) {
  return refuseOnBadAlloc([&] { return readPngBody(outPath, outImage, outSize, inPath, inData, inSize); });
}

}  // namespace purlgate
