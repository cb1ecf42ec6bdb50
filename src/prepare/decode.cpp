// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding pictures for the prepare step: JPEG through libjpeg-turbo, PNG through libspng (both give every
// colour, where our pattern readers number at most 256), every other format through its pattern reader.
#include <spng.h>
#include <strings.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "patterns/byte_cursor.h"
#include "patterns/loader.h"
#include "patterns/reader_io.h"
#include "patterns/sti_image.h"
#include "platform/file_io.h"
#include "platform/printable.h"
#include "prepare/prepare.h"

namespace purlgate {

namespace {

Error sizeError(uint64_t width, uint64_t height) {
  char text[160];
  std::snprintf(text, sizeof text, "a picture of %llu x %llu pixels is larger than this program takes",
                static_cast<unsigned long long>(width), static_cast<unsigned long long>(height));
  return makeError(ErrorCode::tooLarge, text);
}

bool sizeAllowed(uint64_t width, uint64_t height) {
  return width > 0 && height > 0 && width <= kMaxSourceSide && height <= kMaxSourceSide &&
         width * height <= kMaxSourcePixels;
}

// Allocates the RGB pixels; out of memory is a refusal, not an abort.
bool allocatePixels(SourcePicture& p) {
  try {
    p.rgb.assign(std::size_t{p.width} * p.height * 3, 0);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
}

// What the markers before the image data tell: the EXIF orientation and whether an Adobe marker says that
// CMYK samples are stored inverted.
struct JpegMarkers {
  int orientation = 1;
  bool adobe = false;
};

int exifOrientation(ByteCursor& c, std::size_t start, std::size_t length) {
  // "Exif\0\0", then a TIFF header: byte order, 42, offset of the first IFD.
  if (length < 14 || !c.matches(start, "Exif\0\0", 6)) return 1;
  const std::size_t tiff = start + 6;
  const std::size_t end = start + length;
  const bool little = c.matches(tiff, "II", 2);
  if (!little && !c.matches(tiff, "MM", 2)) return 1;
  auto u16 = [&](std::size_t off) -> uint32_t {
    if (off + 2 > end) return c.fail(), 0;
    return little ? c.u16leAt(off) : c.u16beAt(off);
  };
  auto u32 = [&](std::size_t off) -> uint32_t {
    if (off + 4 > end) return c.fail(), 0;
    return little ? c.u32leAt(off) : c.u32beAt(off);
  };
  if (u16(tiff + 2) != 42) return 1;
  const uint64_t ifd = tiff + uint64_t{u32(tiff + 4)};
  if (ifd + 2 > end) return 1;
  const uint32_t entries = u16(ifd);
  for (uint32_t i = 0; i < entries; ++i) {
    const uint64_t entry = ifd + 2 + 12 * uint64_t{i};
    if (entry + 12 > end) break;
    // Tag 0x0112, type SHORT, one value, held in the entry itself.
    if (u16(entry) == 0x0112 && u16(entry + 2) == 3 && u32(entry + 4) == 1) {
      const uint32_t v = u16(entry + 8);
      return v >= 1 && v <= 8 ? static_cast<int>(v) : 1;
    }
  }
  return 1;
}

JpegMarkers readMarkers(const uint8_t* data, std::size_t size) {
  JpegMarkers m;
  ByteCursor c(data, size);
  if (c.u16beAt(0) != 0xFFD8) return m;
  std::size_t pos = 2;
  while (c.has(pos, 4)) {
    if (c.u8At(pos) != 0xFF) break;
    const uint8_t marker = c.u8At(pos + 1);
    if (marker == 0xFF) {  // fill byte
      ++pos;
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) break;  // image data or end: no more headers
    const std::size_t length = c.u16beAt(pos + 2);
    if (length < 2 || !c.has(pos + 2, length)) break;
    const std::size_t body = pos + 4, bodyLength = length - 2;
    if (marker == 0xE1 && m.orientation == 1) m.orientation = exifOrientation(c, body, bodyLength);
    if (marker == 0xEE && bodyLength >= 5 && c.matches(body, "Adobe", 5)) m.adobe = true;
    pos += 2 + length;
  }
  return m;
}

struct TjFree {
  void operator()(void* h) const { tjDestroy(h); }
};

// The upright size of a picture held at width x height with an orientation.
void uprightSize(int orientation, uint32_t width, uint32_t height, uint32_t& w, uint32_t& h) {
  const bool turned = orientation >= 5;
  w = turned ? height : width;
  h = turned ? width : height;
}

// The largest denominator (1, 2, 4 or 8) at which the picture stays at least twice the pattern the options
// ask for along each side, so that the area averaging after it still has several pixels per stitch.
int scaleDenominator(uint32_t uprightW, uint32_t uprightH, const PrepareOptions* options, bool stitches) {
  if (!options) return 1;
  SourcePicture probe;
  probe.fullWidth = uprightW;
  probe.fullHeight = uprightH;
  probe.stitches = stitches;
  const auto size = patternSize(probe, *options);
  if (!size) return 1;
  // The crop region, turned as the options turn it, against the stitches and rows.
  uint32_t regionW = options->cropW ? options->cropW : uprightW;
  uint32_t regionH = options->cropW ? options->cropH : uprightH;
  if (options->rotate == 90 || options->rotate == 270) std::swap(regionW, regionH);
  int best = 1;
  for (int d : {2, 4, 8})
    if (regionW / d >= 2 * size->stitches && regionH / d >= 2 * size->rows) best = d;
  return best;
}

Result<SourcePicture> decodeJpegBytes(const uint8_t* data, std::size_t size, const PrepareOptions* options) {
  if (size < 4 || data[0] != 0xFF || data[1] != 0xD8)
    return makeError(ErrorCode::badInput, "not a JPEG file");
  std::unique_ptr<void, TjFree> tj(tjInitDecompress());
  if (!tj) return makeError(ErrorCode::noMemory, "not enough memory for the JPEG decoder");
  int width = 0, height = 0, subsampling = 0, colourspace = 0;
  // The library takes the size as an unsigned long; our inputs are capped far below that.
  if (tjDecompressHeader3(tj.get(), data, static_cast<unsigned long>(size), &width, &height, &subsampling,
                          &colourspace) != 0)
    return makeError(ErrorCode::badInput,
                     "the JPEG file is damaged: " + printableName(tjGetErrorStr2(tj.get())));
  if (!sizeAllowed(width, height)) return sizeError(width, height);

  const JpegMarkers markers = readMarkers(data, size);
  SourcePicture p;
  p.orientation = markers.orientation;
  uprightSize(p.orientation, width, height, p.fullWidth, p.fullHeight);
  const int denominator = scaleDenominator(p.fullWidth, p.fullHeight, options, false);
  const tjscalingfactor factor{1, denominator};
  p.width = TJSCALED(width, factor);
  p.height = TJSCALED(height, factor);

  const bool cmyk = colourspace == TJCS_CMYK || colourspace == TJCS_YCCK;
  std::vector<uint8_t> cmykPixels;
  try {
    if (cmyk) cmykPixels.resize(std::size_t{p.width} * p.height * 4);
  } catch (const std::bad_alloc&) {
    return makeError(ErrorCode::noMemory, "not enough memory for the picture", ENOMEM);
  }
  if (!allocatePixels(p)) return makeError(ErrorCode::noMemory, "not enough memory for the picture", ENOMEM);
  uint8_t* target = cmyk ? cmykPixels.data() : p.rgb.data();
  const int format = cmyk ? TJPF_CMYK : TJPF_RGB;
  if (tjDecompress2(tj.get(), data, static_cast<unsigned long>(size), target, p.width, 0, p.height, format,
                    TJFLAG_ACCURATEDCT) != 0 &&
      tjGetErrorCode(tj.get()) != TJERR_WARNING)
    // A warning (extra bytes, a file cut short) still gives a picture; everything else is damage.
    return makeError(ErrorCode::badInput,
                     "the JPEG file is damaged: " + printableName(tjGetErrorStr2(tj.get())));
  if (cmyk) {
    // Without an Adobe marker the samples are ink amounts; with it they are stored inverted, as
    // Photoshop writes them.
    const std::size_t n = std::size_t{p.width} * p.height;
    for (std::size_t i = 0; i < n; ++i) {
      const uint8_t* s = &cmykPixels[4 * i];
      uint32_t c = s[0], m = s[1], y = s[2], k = s[3];
      if (!markers.adobe) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
      p.rgb[3 * i] = static_cast<uint8_t>((c * k + 127) / 255);
      p.rgb[3 * i + 1] = static_cast<uint8_t>((m * k + 127) / 255);
      p.rgb[3 * i + 2] = static_cast<uint8_t>((y * k + 127) / 255);
    }
  }
  return p;
}

struct SpngFree {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

Error pngError(int rc) {
  if (rc == SPNG_EMEM) return makeError(ErrorCode::noMemory, "not enough memory for the picture", ENOMEM);
  return makeError(ErrorCode::badInput, std::string("the PNG file is damaged: ") + spng_strerror(rc));
}

// White behind transparent parts: a drawing saved with a transparent ground is knitted on a light ground.
inline void overWhite(const uint8_t* rgba, uint8_t* rgb, std::size_t pixels) {
  for (std::size_t i = 0; i < pixels; ++i, rgba += 4, rgb += 3) {
    const uint32_t a = rgba[3], back = 255 * (255 - a);
    for (int k = 0; k < 3; ++k) rgb[k] = static_cast<uint8_t>((rgba[k] * a + back + 127) / 255);
  }
}

Result<SourcePicture> decodePng(const std::vector<uint8_t>& bytes) {
  std::unique_ptr<spng_ctx, SpngFree> ctx(spng_ctx_new(0));
  if (!ctx) return makeError(ErrorCode::noMemory, "not enough memory for the PNG decoder", ENOMEM);
  spng_set_crc_action(ctx.get(), SPNG_CRC_USE, SPNG_CRC_USE);  // ancillary chunks' checksums do not matter
  spng_set_chunk_limits(ctx.get(), 1u << 24, 1u << 24);
  spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size());
  spng_ihdr ihdr{};
  if (const int rc = spng_get_ihdr(ctx.get(), &ihdr); rc != 0) return pngError(rc);
  if (!sizeAllowed(ihdr.width, ihdr.height)) return sizeError(ihdr.width, ihdr.height);

  SourcePicture p;
  p.width = p.fullWidth = ihdr.width;
  p.height = p.fullHeight = ihdr.height;
  if (!allocatePixels(p)) return makeError(ErrorCode::noMemory, "not enough memory for the picture", ENOMEM);
  const std::size_t rowPixels = ihdr.width;
  if (ihdr.interlace_method == 0) {
    // Row by row through one RGBA row: the picture is held once, as RGB.
    std::vector<uint8_t> row(rowPixels * 4);
    if (const int rc = spng_decode_image(ctx.get(), nullptr, 0, SPNG_FMT_RGBA8,
                                         SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE);
        rc != 0)
      return pngError(rc);
    for (uint32_t y = 0; y < ihdr.height; ++y) {
      const int rc = spng_decode_row(ctx.get(), row.data(), row.size());
      if (rc != 0 && !(rc == SPNG_EOI && y + 1 == ihdr.height)) return pngError(rc);
      overWhite(row.data(), &p.rgb[y * rowPixels * 3], rowPixels);
    }
  } else {
    std::size_t length = 0;
    if (const int rc = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &length); rc != 0)
      return pngError(rc);
    std::vector<uint8_t> rgba;
    try {
      rgba.resize(length);
    } catch (const std::bad_alloc&) {
      return makeError(ErrorCode::noMemory, "not enough memory for the picture", ENOMEM);
    }
    if (const int rc =
            spng_decode_image(ctx.get(), rgba.data(), rgba.size(), SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
        rc != 0)
      return pngError(rc);
    overWhite(rgba.data(), p.rgb.data(), rowPixels * ihdr.height);
  }
  return p;
}

// Any pattern the loader reads: its stitches in their palette colours, the top row first.
Result<SourcePicture> decodePattern(const std::string& path) {
  uint8_t* raw = nullptr;
  uint32_t size = 0;
  const LoadResult r = loadPatternFile(path.c_str(), &raw, &size, false);
  StiPtr image(raw);
  if (!image) {
    if (r.outcome == LoadOutcome::noExtension)
      return makeError(ErrorCode::unsupported, "no (known) extension");
    if (r.outcome == LoadOutcome::unknownExtension)
      return makeError(ErrorCode::unsupported,
                       "unknown extension \"" + printableName(patternExtension(path)) + "\"");
    std::string format = patternExtension(path);
    for (char& ch : format) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const int code = r.code;
    const ErrorCode kind = code == kErrFile       ? ErrorCode::fileError
                           : code == kErrNoMemory ? ErrorCode::noMemory
                           : code == kErrTooLarge ? ErrorCode::tooLarge
                                                  : ErrorCode::badInput;
    return makeError(kind, readFailureText(code, format));
  }
  const uint8_t* img = image.get();
  if (img[kStiFlags] & (kStiLace | kStiTechnique))
    return makeError(ErrorCode::unsupported,
                     "a lace or technique pattern holds knitting symbols, not colours");
  SourcePicture p;
  p.width = p.fullWidth = stiStitches(img);
  p.height = p.fullHeight = stiRows(img);
  p.stitches = true;
  if (p.width == 0 || p.height == 0) return makeError(ErrorCode::badInput, "the pattern has no stitches");
  if (!allocatePixels(p)) return makeError(ErrorCode::noMemory, "not enough memory for the picture", ENOMEM);
  const uint8_t* stitches = stiStitchData(img);
  for (uint32_t y = 0; y < p.height; ++y) {
    const uint8_t* row = stitches + std::size_t{p.height - 1 - y} * p.width;  // row 0 is the bottom one
    uint8_t* out = &p.rgb[std::size_t{y} * p.width * 3];
    for (uint32_t x = 0; x < p.width; ++x, out += 3) {
      const uint8_t* entry = stiPaletteEntry(img, row[x]);
      out[0] = entry[2];
      out[1] = entry[1];
      out[2] = entry[0];
    }
  }
  return p;
}

// A true-colour BMP (24 or 32 bits, uncompressed): every colour, where the pattern reader numbers at most
// 256. Other depths go to the pattern reader, whose palette already gives their colours.
bool isTrueColourBmp(const std::vector<uint8_t>& bytes) {
  ByteCursor c(bytes.data(), bytes.size());
  if (!c.matches(0, "BM", 2) || !c.has(0, 54)) return false;
  const uint16_t depth = c.u16leAt(28);
  const uint32_t compression = c.u32leAt(30);
  return (depth == 24 && compression == 0) || (depth == 32 && (compression == 0 || compression == 3));
}

Result<SourcePicture> decodeTrueColourBmp(const std::vector<uint8_t>& bytes) {
  ByteCursor c(bytes.data(), bytes.size());
  const uint32_t offset = c.u32leAt(10);
  const int32_t width = static_cast<int32_t>(c.u32leAt(18));
  const int32_t height = static_cast<int32_t>(c.u32leAt(22));
  const uint32_t bytesPerPixel = c.u16leAt(28) / 8;
  if (width <= 0 || height == 0 || height == INT32_MIN)
    return makeError(ErrorCode::badInput, "the BMP file gives no picture size");
  const bool topDown = height < 0;
  const uint32_t w = static_cast<uint32_t>(width),
                 h = static_cast<uint32_t>(topDown ? -int64_t{height} : height);
  if (!sizeAllowed(w, h)) return sizeError(w, h);
  const std::size_t stride = (std::size_t{w} * bytesPerPixel + 3) & ~std::size_t{3};
  if (!c.has(offset, stride * h)) return makeError(ErrorCode::badInput, "the BMP file is cut short");
  SourcePicture p;
  p.width = p.fullWidth = w;
  p.height = p.fullHeight = h;
  if (!allocatePixels(p)) return makeError(ErrorCode::noMemory, "not enough memory for the picture", ENOMEM);
  for (uint32_t y = 0; y < h; ++y) {
    const uint8_t* row = c.span(offset + stride * (topDown ? y : h - 1 - y), stride);
    uint8_t* out = &p.rgb[std::size_t{y} * w * 3];
    for (uint32_t x = 0; x < w; ++x, row += bytesPerPixel, out += 3) {
      out[0] = row[2];
      out[1] = row[1];
      out[2] = row[0];
    }
  }
  return p;
}

bool hasExtension(const std::string& path, const char* extension) {
  return strcasecmp(patternExtension(path).c_str(), extension) == 0 && path.find('.') != std::string::npos;
}

}  // namespace

Result<SourcePicture> decodeJpeg(const uint8_t* data, std::size_t size, const PrepareOptions* options) {
  try {
    return decodeJpegBytes(data, size, options);
  } catch (const std::bad_alloc&) {
    return makeError(ErrorCode::noMemory, "not enough memory for the picture", ENOMEM);
  }
}

Result<SourcePicture> decodePicture(const std::string& path, const PrepareOptions* options) {
  const bool jpeg = hasExtension(path, "jpg") || hasExtension(path, "jpeg");
  const bool png = hasExtension(path, "png");
  const bool bmp = hasExtension(path, "bmp") || hasExtension(path, "bpt");
  if (!jpeg && !png && !bmp) return decodePattern(path);
  std::vector<uint8_t> bytes;
  if (const int rc = readRegularFile(path, bytes); rc != 0)
    return makeError(ErrorCode::fileError, fileErrorText(rc), rc);
  try {
    if (bmp) return isTrueColourBmp(bytes) ? decodeTrueColourBmp(bytes) : decodePattern(path);
    return jpeg ? decodeJpegBytes(bytes.data(), bytes.size(), options) : decodePng(bytes);
  } catch (const std::bad_alloc&) {
    return makeError(ErrorCode::noMemory, "not enough memory for the picture", ENOMEM);
  }
}

}  // namespace purlgate
