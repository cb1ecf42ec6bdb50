// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding pictures for the prepare step: JPEG through libjpeg(-turbo), PNG through libspng (both give every
// colour, where our pattern readers number at most 256), every other format through its pattern reader.
// clang-format off
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <jpeglib.h>
// clang-format on
#include <spng.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <new>

#include "patterns/byte_cursor.h"
#include "patterns/loader.h"
#include "patterns/reader_io.h"
#include "patterns/sti_image.h"
#include "platform/ascii_case.h"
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

// The orientation tag of an EXIF block (the body of an APP1 marker); 1 when there is none.
int exifOrientation(const uint8_t* data, std::size_t length) {
  ByteCursor c(data, length);
  const std::size_t start = 0;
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

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back into the step
// that was running. The steps below therefore hold nothing that needs a destructor.
struct JpegError {
  jpeg_error_mgr pub;
  jmp_buf jump;
  char text[JMSG_LENGTH_MAX];
};

void onJpegError(j_common_ptr cinfo) {
  auto* e = reinterpret_cast<JpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, e->text);
  longjmp(e->jump, 1);
}

// Warnings (extra bytes, a file cut short) still give a picture, as every viewer shows it; nothing is
// printed.
void onJpegMessage(j_common_ptr, int) {}

struct JpegDecoder {
  jpeg_decompress_struct cinfo{};
  JpegError error{};
  bool created = false;
  JpegDecoder() {
    cinfo.err = jpeg_std_error(&error.pub);
    error.pub.error_exit = onJpegError;
    error.pub.emit_message = onJpegMessage;
    error.text[0] = 0;
  }
  ~JpegDecoder() {
    if (created) jpeg_destroy_decompress(&cinfo);
  }
};

// The file streamed through a small buffer, or bytes in memory.
struct JpegInput {
  FILE* file = nullptr;
  const uint8_t* data = nullptr;
  std::size_t size = 0;
};

bool readJpegHeader(JpegDecoder& d, const JpegInput& in) {
  if (setjmp(d.error.jump)) return false;
  jpeg_create_decompress(&d.cinfo);
  d.created = true;
  // Far above what a picture within the pixel cap needs; a header that claims more fails here.
  d.cinfo.mem->max_memory_to_use = 1L << 30;
  if (in.file)
    jpeg_stdio_src(&d.cinfo, in.file);
  else
    jpeg_mem_src(&d.cinfo, in.data, static_cast<unsigned long>(in.size));
  jpeg_save_markers(&d.cinfo, JPEG_APP0 + 1, 0xFFFF);
  jpeg_read_header(&d.cinfo, TRUE);
  return true;
}

bool startJpeg(JpegDecoder& d, int denominator, bool cmyk) {
  if (setjmp(d.error.jump)) return false;
  d.cinfo.scale_num = 1;
  d.cinfo.scale_denom = static_cast<unsigned>(denominator);
  d.cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  d.cinfo.dct_method = JDCT_ISLOW;
  jpeg_start_decompress(&d.cinfo);
  return true;
}

// Decodes every row into rgb (width * 3 bytes a row); CMYK rows go through `row` (width * 4 bytes) and are
// turned to RGB on the way.
bool readJpegRows(JpegDecoder& d, uint8_t* rgb, uint8_t* row, bool adobe) {
  if (setjmp(d.error.jump)) return false;
  const JDIMENSION width = d.cinfo.output_width;
  while (d.cinfo.output_scanline < d.cinfo.output_height) {
    uint8_t* out = rgb + std::size_t{d.cinfo.output_scanline} * width * 3;
    JSAMPROW target = row ? row : out;
    if (jpeg_read_scanlines(&d.cinfo, &target, 1) != 1) return false;
    if (!row) continue;
    // Without an Adobe marker the samples are ink amounts; with it they are stored inverted, as Photoshop
    // and ImageMagick write them.
    for (JDIMENSION x = 0; x < width; ++x) {
      uint32_t c = row[4 * x], m = row[4 * x + 1], y = row[4 * x + 2], k = row[4 * x + 3];
      if (!adobe) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
      out[3 * x] = static_cast<uint8_t>((c * k + 127) / 255);
      out[3 * x + 1] = static_cast<uint8_t>((m * k + 127) / 255);
      out[3 * x + 2] = static_cast<uint8_t>((y * k + 127) / 255);
    }
  }
  return true;
}

Error jpegDamaged(const JpegDecoder& d) {
  return makeError(ErrorCode::badInput, "the JPEG file is damaged: " + printableName(d.error.text));
}

Result<SourcePicture> decodeJpegInput(const JpegInput& in, const PrepareOptions* options) {
  JpegDecoder d;
  if (!readJpegHeader(d, in)) {
    if (std::strstr(d.error.text, "Not a JPEG file"))
      return makeError(ErrorCode::badInput, "not a JPEG file");
    return jpegDamaged(d);
  }
  const uint32_t width = d.cinfo.image_width, height = d.cinfo.image_height;
  if (!sizeAllowed(width, height)) return sizeError(width, height);

  SourcePicture p;
  for (jpeg_saved_marker_ptr m = d.cinfo.marker_list; m; m = m->next)
    if (m->marker == JPEG_APP0 + 1 && p.orientation == 1)
      p.orientation = exifOrientation(m->data, m->data_length);
  uprightSize(p.orientation, width, height, p.fullWidth, p.fullHeight);
  const bool cmyk = d.cinfo.jpeg_color_space == JCS_CMYK || d.cinfo.jpeg_color_space == JCS_YCCK;
  if (!startJpeg(d, scaleDenominator(p.fullWidth, p.fullHeight, options, false), cmyk)) return jpegDamaged(d);
  p.width = d.cinfo.output_width;
  p.height = d.cinfo.output_height;
  if (!allocatePixels(p)) return makeError(ErrorCode::noMemory, "not enough memory for the picture", ENOMEM);
  std::vector<uint8_t> row(cmyk ? std::size_t{p.width} * 4 : 0);
  if (!readJpegRows(d, p.rgb.data(), cmyk ? row.data() : nullptr, d.cinfo.saw_Adobe_marker))
    return jpegDamaged(d);
  return p;
}

struct SpngFree {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

Error spngError(int rc) {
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

struct FileClose {
  void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileClose>;

// A regular file within the size cap, opened for streaming: the decoders read it through a small buffer, so
// the picture is held once and never beside the whole file.
Result<FilePtr> openStream(const std::string& path) {
  const int fd = openRegularFileForReading(path);
  if (fd < 0) return makeError(ErrorCode::fileError, fileErrorText(-fd), -fd);
  FilePtr file(fdopen(fd, "rb"));
  if (!file) {
    const int error = errno;
    close(fd);
    return makeError(ErrorCode::fileError, fileErrorText(error), error);
  }
  return file;
}

Result<SourcePicture> decodePng(const std::string& path) {
  auto file = openStream(path);
  if (!file) return file.error();
  std::unique_ptr<spng_ctx, SpngFree> ctx(spng_ctx_new(0));
  if (!ctx) return makeError(ErrorCode::noMemory, "not enough memory for the PNG decoder", ENOMEM);
  spng_set_crc_action(ctx.get(), SPNG_CRC_USE, SPNG_CRC_USE);  // ancillary chunks' checksums do not matter
  spng_set_chunk_limits(ctx.get(), 1u << 24, 1u << 24);
  spng_set_png_file(ctx.get(), file->get());
  spng_ihdr ihdr{};
  if (const int rc = spng_get_ihdr(ctx.get(), &ihdr); rc != 0) return spngError(rc);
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
      return spngError(rc);
    for (uint32_t y = 0; y < ihdr.height; ++y) {
      const int rc = spng_decode_row(ctx.get(), row.data(), row.size());
      if (rc != 0 && !(rc == SPNG_EOI && y + 1 == ihdr.height)) return spngError(rc);
      overWhite(row.data(), &p.rgb[y * rowPixels * 3], rowPixels);
    }
  } else {
    std::size_t length = 0;
    if (const int rc = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &length); rc != 0)
      return spngError(rc);
    std::vector<uint8_t> rgba;
    try {
      rgba.resize(length);
    } catch (const std::bad_alloc&) {
      return makeError(ErrorCode::noMemory, "not enough memory for the picture", ENOMEM);
    }
    if (const int rc =
            spng_decode_image(ctx.get(), rgba.data(), rgba.size(), SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
        rc != 0)
      return spngError(rc);
    overWhite(rgba.data(), p.rgb.data(), rowPixels * ihdr.height);
  }
  return p;
}

// Any pattern the loader reads: its stitches in their palette colours, the top row first.
Result<SourcePicture> decodePattern(const std::string& path) {
  LoadOutcome outcome = LoadOutcome::noExtension;
  Result<StiImage> loaded = loadPattern(path, false, &outcome);
  if (!loaded) {
    if (outcome == LoadOutcome::noExtension) return makeError(ErrorCode::unsupported, "no (known) extension");
    if (outcome == LoadOutcome::unknownExtension)
      return makeError(ErrorCode::unsupported,
                       "unknown extension \"" + printableName(patternExtension(path)) + "\"");
    const std::string format = asciiUpper(patternExtension(path));
    const ErrorCode code = loaded.error().code;
    const ErrorCode kind =
        code == ErrorCode::fileError || code == ErrorCode::noMemory || code == ErrorCode::tooLarge
            ? code
            : ErrorCode::badInput;
    return makeError(kind, errorText(loaded.error(), format));
  }
  const StiImage& image = *loaded;
  if (image.flags() & (kStiLace | kStiTechnique))
    return makeError(ErrorCode::unsupported,
                     "a lace or technique pattern holds knitting symbols, not colours");
  SourcePicture p;
  p.width = p.fullWidth = image.stitches();
  p.height = p.fullHeight = image.rows();
  p.stitches = true;
  if (p.width == 0 || p.height == 0) return makeError(ErrorCode::badInput, "the pattern has no stitches");
  if (!allocatePixels(p)) return makeError(ErrorCode::noMemory, "not enough memory for the picture", ENOMEM);
  for (uint32_t y = 0; y < p.height; ++y) {
    const uint8_t* row = image.row(p.height - 1 - y);  // row 0 is the bottom one
    uint8_t* out = &p.rgb[std::size_t{y} * p.width * 3];
    for (uint32_t x = 0; x < p.width; ++x, out += 3) {
      const uint8_t* entry = image.paletteEntry(row[x]);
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
  return asciiEqualNoCase(patternExtension(path), extension) && path.find('.') != std::string::npos;
}

}  // namespace

Result<SourcePicture> decodeJpeg(const uint8_t* data, std::size_t size, const PrepareOptions* options) {
  if (size == 0) return makeError(ErrorCode::badInput, "not a JPEG file");
  try {
    JpegInput in;
    in.data = data;
    in.size = size;
    return decodeJpegInput(in, options);
  } catch (const std::bad_alloc&) {
    return makeError(ErrorCode::noMemory, "not enough memory for the picture", ENOMEM);
  }
}

Result<SourcePicture> decodePicture(const std::string& path, const PrepareOptions* options) {
  const bool jpeg = hasExtension(path, "jpg") || hasExtension(path, "jpeg");
  const bool png = hasExtension(path, "png");
  const bool bmp = hasExtension(path, "bmp") || hasExtension(path, "bpt");
  if (!jpeg && !png && !bmp) return decodePattern(path);
  try {
    if (png) return decodePng(path);
    if (jpeg) {
      auto file = openStream(path);
      if (!file) return file.error();
      JpegInput in;
      in.file = file->get();
      return decodeJpegInput(in, options);
    }
    std::vector<uint8_t> bytes;
    if (const int rc = readRegularFile(path, bytes); rc != 0)
      return makeError(ErrorCode::fileError, fileErrorText(rc), rc);
    return isTrueColourBmp(bytes) ? decodeTrueColourBmp(bytes) : decodePattern(path);
  } catch (const std::bad_alloc&) {
    return makeError(ErrorCode::noMemory, "not enough memory for the picture", ENOMEM);
  }
}

}  // namespace purlgate
