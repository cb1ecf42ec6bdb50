// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding pictures for the prepare step: JPEG through libjpeg(-turbo), PNG through libspng (both give every
// colour, where our pattern readers number at most 256), every other format through its pattern reader.
// clang-format off
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <jpeglib.h>
#include <jerror.h>
// clang-format on
#include <spng.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "patterns/byte_cursor.h"
#include "patterns/loader.h"
#include "patterns/reader_io.h"
#include "patterns/sti_image.h"
#include "platform/ascii_case.h"
#include "platform/file_io.h"
#include "platform/printable.h"
#include "prepare/colour_space.h"
#include "prepare/decode_internal.h"
#include "prepare/picture_kind.h"
#include "prepare/prepare.h"

namespace purlgate {

namespace {

// A file that cannot hold the picture its header claims: refused before the picture is allocated.
Error tooShortError(const char* format, uint64_t width, uint64_t height) {
  char text[200];
  std::snprintf(text, sizeof text, "the %s file is too short for the picture of %llu x %llu pixels it claims",
                format, static_cast<unsigned long long>(width), static_cast<unsigned long long>(height));
  return makeError(ErrorCode::badInput, text);
}

// The number of bytes of the open file, or 0 when it cannot be told.
uint64_t fileSizeOf(FILE* file) {
  struct stat st {};
  return file && fstat(fileno(file), &st) == 0 && st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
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

// A progressive JPEG is read scan by scan over the whole picture: more scans than this (as `djpeg
// -maxscans` allows) are a file made to take hours, not a photo.
constexpr int kMaxJpegScans = 1000;

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back into the step
// that was running. The steps below therefore hold nothing that needs a destructor.
struct JpegError {
  jpeg_error_mgr pub;
  jmp_buf jump;
  char text[JMSG_LENGTH_MAX];
  // The first warning (data cut short or damaged): the picture is still given, with what was wrong.
  char warning[JMSG_LENGTH_MAX];
  int warningCode;
};

void onJpegError(j_common_ptr cinfo) {
  auto* e = reinterpret_cast<JpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, e->text);
  longjmp(e->jump, 1);
}

void onJpegMessage(j_common_ptr cinfo, int level) {
  auto* e = reinterpret_cast<JpegError*>(cinfo->err);
  if (level >= 0) return;  // trace messages
  ++cinfo->err->num_warnings;
  if (e->warning[0]) return;
  (*cinfo->err->format_message)(cinfo, e->warning);
  e->warningCode = cinfo->err->msg_code;
}

void onJpegProgress(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor) return;
  if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number <= kMaxJpegScans) return;
  auto* e = reinterpret_cast<JpegError*>(cinfo->err);
  std::snprintf(e->text, sizeof e->text, "it has more than %d scans", kMaxJpegScans);
  longjmp(e->jump, 1);
}

struct JpegDecoder {
  jpeg_decompress_struct cinfo{};
  JpegError error{};
  jpeg_progress_mgr progress{};
  bool created = false;
  // The first EXIF block (the body of an APP1 marker that starts "Exif\0\0"); later ones are skipped.
  uint8_t exif[65535];
  std::size_t exifLength = 0;
  JpegDecoder() {
    cinfo.err = jpeg_std_error(&error.pub);
    error.pub.error_exit = onJpegError;
    error.pub.emit_message = onJpegMessage;
    error.text[0] = 0;
    error.warning[0] = 0;
    progress.progress_monitor = onJpegProgress;
    cinfo.client_data = this;
  }
  ~JpegDecoder() {
    if (created) jpeg_destroy_decompress(&cinfo);
  }
};

// Reads an APP1 marker: the first EXIF block is kept, every other one skipped, so that a file of thousands
// of EXIF blocks costs no memory.
boolean readApp1(j_decompress_ptr cinfo) {
  auto* d = static_cast<JpegDecoder*>(cinfo->client_data);
  jpeg_source_mgr* src = cinfo->src;
  auto next = [&](uint8_t& byte) {
    if (src->bytes_in_buffer == 0 && !(*src->fill_input_buffer)(cinfo)) return false;
    byte = *src->next_input_byte++;
    --src->bytes_in_buffer;
    return true;
  };
  uint8_t hi = 0, lo = 0;
  if (!next(hi) || !next(lo)) return FALSE;
  const long length = (long{hi} << 8 | lo) - 2;
  if (length < 0) return TRUE;  // libjpeg's own reading of the next marker tells the damage
  if (d->exifLength == 0) {
    std::size_t got = 0;
    for (; got < static_cast<std::size_t>(length); ++got)
      if (!next(d->exif[got])) return FALSE;
    if (got >= 6 && std::memcmp(d->exif, "Exif\0\0", 6) == 0) d->exifLength = got;
    return TRUE;
  }
  if (length > 0) (*src->skip_input_data)(cinfo, length);
  return TRUE;
}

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
  d.cinfo.client_data = &d;
  d.cinfo.progress = &d.progress;
  // Far above what a picture within the pixel cap needs; a header that claims more fails here.
  d.cinfo.mem->max_memory_to_use = 1L << 30;
  if (in.file)
    jpeg_stdio_src(&d.cinfo, in.file);
  else
    jpeg_mem_src(&d.cinfo, in.data, static_cast<unsigned long>(in.size));
  jpeg_set_marker_processor(&d.cinfo, JPEG_APP0 + 1, readApp1);
  jpeg_read_header(&d.cinfo, TRUE);
  return true;
}

// Whether the file can hold the picture its header claims, and the memory of a picture read in several
// scans (which libjpeg keeps as coefficients, 128 bytes a block) stays within the pixel cap. Every block of
// every component costs a Huffman-coded file at least one bit.
Status checkJpegClaims(JpegDecoder& d, uint64_t fileBytes) {
  uint64_t blocks = 0;
  for (int c = 0; c < d.cinfo.num_components; ++c)
    blocks += uint64_t{d.cinfo.comp_info[c].width_in_blocks} * d.cinfo.comp_info[c].height_in_blocks;
  const uint64_t width = d.cinfo.image_width, height = d.cinfo.image_height;
  if (!d.cinfo.arith_code && fileBytes > 0 && fileBytes * 8 < blocks)
    return Status(tooShortError("JPEG", width, height));
  if (jpeg_has_multiple_scans(&d.cinfo) && blocks * 128 > kMaxSourcePixels * 3) {
    char text[200];
    std::snprintf(
        text, sizeof text,
        "a picture of %llu x %llu pixels in several scans needs more memory than this program takes",
        static_cast<unsigned long long>(width), static_cast<unsigned long long>(height));
    return Status(makeError(ErrorCode::tooLarge, text));
  }
  return success();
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
  // The rest of the file: damage after the last row is told as well.
  jpeg_finish_decompress(&d.cinfo);
  return true;
}

Error jpegDamaged(const JpegDecoder& d) {
  return makeError(ErrorCode::badInput, "the JPEG file is damaged: " + printableName(d.error.text));
}

// What the first warning says, as the picture's warning.
std::string jpegWarning(const JpegDecoder& d) {
  if (!d.error.warning[0]) return {};
  if (d.error.warningCode == JWRN_JPEG_EOF) return "the JPEG file is cut short";
  return "the JPEG file is damaged: " + printableName(d.error.warning);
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
  if (Status claims = checkJpegClaims(d, in.file ? fileSizeOf(in.file) : in.size); !claims)
    return claims.error();

  SourcePicture p;
  if (d.exifLength) p.orientation = exifOrientation(d.exif, d.exifLength);
  uprightSize(p.orientation, width, height, p.fullWidth, p.fullHeight);
  const bool cmyk = d.cinfo.jpeg_color_space == JCS_CMYK || d.cinfo.jpeg_color_space == JCS_YCCK;
  if (!startJpeg(d, scaleDenominator(p.fullWidth, p.fullHeight, options, false), cmyk)) return jpegDamaged(d);
  p.width = d.cinfo.output_width;
  p.height = d.cinfo.output_height;
  if (!allocatePixels(p)) return pixelMemoryError();
  std::vector<uint8_t> row(cmyk ? std::size_t{p.width} * 4 : 0);
  if (!readJpegRows(d, p.rgb.data(), cmyk ? row.data() : nullptr, d.cinfo.saw_Adobe_marker))
    return jpegDamaged(d);
  p.warning = jpegWarning(d);
  return p;
}

struct SpngFree {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

Error spngError(int rc) {
  if (rc == SPNG_EMEM) return makeError(ErrorCode::noMemory, "not enough memory for the picture", ENOMEM);
  return makeError(ErrorCode::badInput, std::string("the PNG file is damaged: ") + spng_strerror(rc));
}

struct FileClose {
  void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileClose>;

// A regular file within the size cap, opened for streaming: the decoders read it through a small buffer, so
// the picture is held once and never beside the whole file.
Result<FilePtr> openStream(const std::string& path) {
  const Result<int> opened = openFileForReading(path);
  if (!opened) return opened.error();
  const int fd = *opened;
  FilePtr file(fdopen(fd, "rb"));
  if (!file) {
    const int error = errno;
    close(fd);
    return makeError(ErrorCode::fileError, fileErrorText(error), error);
  }
  return file;
}

// The bytes of the filtered rows a PNG of this header inflates to (for an interlaced one, a little less than
// its passes take).
uint64_t pngRawBytes(const spng_ihdr& h) {
  static const int kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
  const uint64_t channels = h.color_type <= 6 ? static_cast<uint64_t>(kChannels[h.color_type]) : 4;
  const uint64_t rowBytes = (uint64_t{h.width} * channels * h.bit_depth + 7) / 8;
  return uint64_t{h.height} * (1 + rowBytes);
}

// Deflate makes at most 1032 bytes of one; a file that would need more cannot hold the picture.
constexpr uint64_t kMaxDeflateRatio = 1032;

// The pixels of Adam7 pass p: columns from kStartX[p] every kStepX[p].
constexpr uint32_t kAdamStartX[7] = {0, 4, 0, 2, 0, 1, 0};
constexpr uint32_t kAdamStepX[7] = {8, 8, 4, 4, 2, 2, 1};

Result<SourcePicture> decodePngInput(FILE* file, const uint8_t* data, std::size_t size) {
  std::unique_ptr<spng_ctx, SpngFree> ctx(spng_ctx_new(0));
  if (!ctx) return makeError(ErrorCode::noMemory, "not enough memory for the PNG decoder", ENOMEM);
  spng_set_crc_action(ctx.get(), SPNG_CRC_USE, SPNG_CRC_USE);  // ancillary chunks' checksums do not matter
  spng_set_chunk_limits(ctx.get(), 1u << 24, 1u << 24);
  if (file)
    spng_set_png_file(ctx.get(), file);
  else
    spng_set_png_buffer(ctx.get(), data, size);
  spng_ihdr ihdr{};
  if (const int rc = spng_get_ihdr(ctx.get(), &ihdr); rc != 0) return spngError(rc);
  if (!sizeAllowed(ihdr.width, ihdr.height)) return sizeError(ihdr.width, ihdr.height);
  const uint64_t fileBytes = file ? fileSizeOf(file) : size;
  if (fileBytes > 0 && pngRawBytes(ihdr) > fileBytes * kMaxDeflateRatio)
    return tooShortError("PNG", ihdr.width, ihdr.height);

  SourcePicture p;
  p.width = p.fullWidth = ihdr.width;
  p.height = p.fullHeight = ihdr.height;
  if (!allocatePixels(p)) return pixelMemoryError();
  const std::size_t rowPixels = ihdr.width;
  // Row by row through one RGBA row: the picture is held once, as RGB. An interlaced picture's rows come
  // pass by pass, each with the pixels of its pass at their places in the row.
  std::vector<uint8_t> row(rowPixels * 4);
  if (const int rc = spng_decode_image(ctx.get(), nullptr, 0, SPNG_FMT_RGBA8,
                                       SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE);
      rc != 0)
    return spngError(rc);
  for (;;) {
    spng_row_info info{};
    int rc = spng_get_row_info(ctx.get(), &info);
    if (rc == SPNG_EOI) break;
    if (rc != 0) return spngError(rc);
    rc = spng_decode_row(ctx.get(), row.data(), row.size());
    if (rc != 0 && rc != SPNG_EOI) return spngError(rc);
    if (info.row_num >= ihdr.height) return spngError(SPNG_EINTERNAL);
    uint8_t* out = &p.rgb[std::size_t{info.row_num} * rowPixels * 3];
    if (ihdr.interlace_method == 0) {
      overWhite(row.data(), out, rowPixels);
    } else {
      const int pass = info.pass;
      for (std::size_t x = kAdamStartX[pass]; x < rowPixels; x += kAdamStepX[pass])
        overWhite(&row[4 * x], &out[3 * x], 1);
    }
    if (rc == SPNG_EOI) break;
  }
  return p;
}

Result<SourcePicture> decodePng(const std::string& path) {
  auto file = openStream(path);
  if (!file) return file.error();
  return decodePngInput(file->get(), nullptr, 0);
}

// Any pattern the loader reads: its stitches in their palette colours, the top row first. `format` names
// the reader of a picture format told by the file's first bytes; "" takes the reader the extension names.
Result<SourcePicture> decodePattern(const std::string& path, const char* format = "") {
  LoadOutcome outcome = LoadOutcome::loaded;
  Result<StiImage> loaded = makeError(ErrorCode::unsupported, "");
  if (*format) {
    const ReaderContext ctx{path, 0, false};
    loaded = readPatternFile(findPatternReader(format).read, ctx);
    if (!loaded) outcome = LoadOutcome::readerFailed;
  } else {
    loaded = loadPatternFile(path, false, &outcome);
  }
  if (!loaded) {
    if (outcome == LoadOutcome::noExtension) return makeError(ErrorCode::unsupported, "no (known) extension");
    if (outcome == LoadOutcome::unknownExtension)
      return makeError(ErrorCode::unsupported,
                       "unknown extension \"" + printableName(patternExtension(path)) + "\"");
    const std::string name = asciiUpper(*format ? std::string(format) : patternExtension(path));
    const ErrorCode code = loaded.error().code;
    const ErrorCode kind =
        code == ErrorCode::fileError || code == ErrorCode::noMemory || code == ErrorCode::tooLarge
            ? code
            : ErrorCode::badInput;
    return makeError(kind, errorText(loaded.error(), name));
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
  if (!allocatePixels(p)) return pixelMemoryError();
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

// --- One prepare run: the region only, reduced as it is decoded --------------------------------------

// Linear light, 0 to 1, to an sRGB byte.
uint8_t linearToSrgbByte(float v) {
  static const std::vector<uint8_t> table = [] {
    std::vector<uint8_t> t(16385);
    for (std::size_t i = 0; i < t.size(); ++i) {
      const double l = static_cast<double>(i) / 16384;
      const double s = l <= 0.0031308 ? 12.92 * l : 1.055 * std::pow(l, 1 / 2.4) - 0.055;
      t[i] = static_cast<uint8_t>(std::clamp(s * 255 + 0.5, 0.0, 255.0));
    }
    return t;
  }();
  return table[static_cast<std::size_t>(std::clamp(v, 0.0f, 1.0f) * 16384 + 0.5f)];
}

// The colours of the pixels as they come: how many there are (once there are more than `most`, no more are
// counted), and the first few of them.
struct ColourTally {
  explicit ColourTally(uint32_t most) : most(most) {}
  uint32_t most;
  std::vector<uint64_t> seen = std::vector<uint64_t>(std::size_t{1} << 18, 0);
  uint32_t count = 0;
  uint32_t last = 0xFFFFFFFFu;
  std::vector<std::array<uint8_t, 3>> first;  // at most kMaxColours + 1

  void add(const uint8_t* rgb, std::size_t pixels) {
    if (count > most) return;
    for (std::size_t i = 0; i < pixels; ++i, rgb += 3) {
      const uint32_t c = uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2];
      if (c == last) continue;
      last = c;
      uint64_t& word = seen[c >> 6];
      const uint64_t bit = uint64_t{1} << (c & 63);
      if (word & bit) continue;
      word |= bit;
      ++count;
      if (first.size() <= static_cast<std::size_t>(kMaxColours)) first.push_back({rgb[0], rgb[1], rgb[2]});
    }
  }
};

// Area averaging (in linear light) of a region of w x h pixels to outW x outH, one row of the region at a
// time: only two rows of sums are held.
class RowReducer {
 public:
  RowReducer(uint32_t w, uint32_t h, uint32_t outW, uint32_t outH, uint8_t* out)
      : w_(w),
        outW_(outW),
        outH_(outH),
        out_(out),
        scaleX_(static_cast<double>(w) / outW),
        scaleY_(static_cast<double>(h) / outH),
        column_(w),
        share_(w),
        line_(std::size_t{outW} * 3),
        sums_{std::vector<float>(std::size_t{outW} * 3), std::vector<float>(std::size_t{outW} * 3)} {
    // Pixel x lies in output column column_[x] for share_[x] of its width, in the next for the rest.
    for (uint32_t x = 0; x < w; ++x) {
      const uint32_t j = std::min(static_cast<uint32_t>(x / scaleX_), outW - 1);
      const double border = (j + 1) * scaleX_;
      column_[x] = j;
      share_[x] = j + 1 < outW && x + 1 > border ? static_cast<float>(border - x) : 1.0f;
    }
  }

  void row(const uint8_t* rgb) {
    const float* lin = srgbToLinearTable();
    std::fill(line_.begin(), line_.end(), 0.0f);
    for (uint32_t x = 0; x < w_; ++x, rgb += 3) {
      float* a = &line_[3 * std::size_t{column_[x]}];
      const float r = lin[rgb[0]], g = lin[rgb[1]], b = lin[rgb[2]], s = share_[x];
      a[0] += s * r, a[1] += s * g, a[2] += s * b;
      if (s < 1.0f) {
        const float t = 1.0f - s;
        a[3] += t * r, a[4] += t * g, a[5] += t * b;
      }
    }
    // The row lies in output row `at` for `share` of its height, in the next for the rest.
    const uint32_t at = std::min(static_cast<uint32_t>(y_ / scaleY_), outH_ - 1);
    while (done_ < at) emit();
    const double border = (at + 1) * scaleY_;
    const float share = at + 1 < outH_ && y_ + 1 > border ? static_cast<float>(border - y_) : 1.0f;
    add(sums_[0], share);
    if (share < 1.0f) add(sums_[1], 1.0f - share);
    ++y_;
  }

  void finish() {
    while (done_ < outH_) emit();
  }

 private:
  void add(std::vector<float>& sums, float weight) {
    for (std::size_t i = 0; i < sums.size(); ++i) sums[i] += weight * line_[i];
  }
  void emit() {
    const float area = static_cast<float>(1.0 / (scaleX_ * scaleY_));
    uint8_t* o = out_ + std::size_t{done_} * outW_ * 3;
    for (std::size_t i = 0; i < sums_[0].size(); ++i) o[i] = linearToSrgbByte(sums_[0][i] * area);
    std::swap(sums_[0], sums_[1]);
    std::fill(sums_[1].begin(), sums_[1].end(), 0.0f);
    ++done_;
  }

  uint32_t w_, outW_, outH_;
  uint8_t* out_;
  double scaleX_, scaleY_;
  std::vector<uint32_t> column_;
  std::vector<float> share_;
  std::vector<float> line_;
  std::vector<float> sums_[2];
  uint32_t y_ = 0, done_ = 0;
};

// What one prepare run needs of a picture held at heldW x heldH with an orientation: the region of the held
// pixels the crop keeps, and the size to reduce it to (the region's own when no reduction pays).
struct RegionPlan {
  uint32_t x = 0, y = 0, w = 0, h = 0;  // in held pixels
  uint32_t outW = 0, outH = 0;
  uint32_t uprightW = 0, uprightH = 0;  // the region upright
  double factor = 1;                    // held pixels per output pixel
};

std::optional<RegionPlan> planRegion(uint32_t heldW, uint32_t heldH, int orientation,
                                     const PrepareOptions& o) {
  uint32_t fw = 0, fh = 0;
  uprightSize(orientation, heldW, heldH, fw, fh);
  RegionPlan plan;
  uint32_t cx = 0, cy = 0, cw = fw, ch = fh;
  if (o.cropW || o.cropH) {
    if (o.cropW == 0 || o.cropH == 0 || uint64_t{o.cropX} + o.cropW > fw || uint64_t{o.cropY} + o.cropH > fh)
      return std::nullopt;  // preparePattern tells what is wrong
    cx = o.cropX, cy = o.cropY, cw = o.cropW, ch = o.cropH;
  }
  plan.uprightW = cw, plan.uprightH = ch;
  // The upright rectangle in held pixels: the orientation's turn taken back.
  uint32_t x = cx, y = cy, w = cw, h = ch;
  switch (orientation) {
    case 2:  // mirrored
      x = fw - cx - cw;
      break;
    case 3:  // turned over
      x = fw - cx - cw, y = fh - cy - ch;
      break;
    case 4:  // flipped
      y = fh - cy - ch;
      break;
    case 5:  // transposed
      x = cy, y = cx, w = ch, h = cw;
      break;
    case 6:  // turned right to be upright: upright (u, v) is held (v, heldH - 1 - u)
      x = cy, y = heldH - cx - cw, w = ch, h = cw;
      break;
    case 7:  // transposed the other way
      x = heldW - cy - ch, y = heldH - cx - cw, w = ch, h = cw;
      break;
    case 8:  // turned left: upright (u, v) is held (heldW - 1 - v, u)
      x = heldW - cy - ch, y = cx, w = ch, h = cw;
      break;
    default:
      break;
  }
  plan.x = x, plan.y = y, plan.w = w, plan.h = h;
  plan.outW = w, plan.outH = h;
  // A picture the console could knit as it is may be a chart whose cells are stitches: held whole.
  if (fw <= kMaxPatternStitches && o.cells != CellMode::picture) return plan;
  if (o.cells == CellMode::stitches) return plan;
  SourcePicture probe;
  probe.fullWidth = cw;
  probe.fullHeight = ch;
  PrepareOptions region = o;
  region.cropX = region.cropY = region.cropW = region.cropH = 0;
  const auto size = patternSize(probe, region);
  if (!size) return std::nullopt;
  // The pattern's stitches and rows along the held region's sides.
  uint32_t alongW = size->stitches, alongH = size->rows;
  if (o.rotate == 90 || o.rotate == 270) std::swap(alongW, alongH);
  if (orientation >= 5) std::swap(alongW, alongH);
  // At least twice the pattern along each side, so that the averaging after it still has several pixels
  // per stitch.
  const double factor =
      std::min(static_cast<double>(w) / (2.0 * alongW), static_cast<double>(h) / (2.0 * alongH));
  if (factor < 2) return plan;
  plan.factor = factor;
  plan.outW = std::max<uint32_t>(1, static_cast<uint32_t>(std::lround(w / factor)));
  plan.outH = std::max<uint32_t>(1, static_cast<uint32_t>(std::lround(h / factor)));
  return plan;
}

// A picture held reduced is a photo: its colours are counted only as far as a few colours matter.
uint32_t tallyLimit(const RegionPlan& plan) {
  return plan.outW != plan.w || plan.outH != plan.h ? kMaxChartColours : 0xFFFFFFFFu;
}

// The picture of a plan, its rows to come.
bool allocatePlanned(SourcePicture& p, const RegionPlan& plan, int orientation) {
  p.width = plan.outW;
  p.height = plan.outH;
  p.orientation = orientation;
  p.fullWidth = plan.uprightW;
  p.fullHeight = plan.uprightH;
  return allocatePixels(p);
}

// The colours once every row has come: a picture held reduced is a photo; one held whole is guessed by its
// colours. A reduced picture of few colours keeps them, as they are at full size.
void describePlanned(SourcePicture& p, const ColourTally& tally, const RegionPlan& plan, uint32_t fullWidth) {
  p.colourCount = tally.count;
  const bool reduced = plan.outW != plan.w || plan.outH != plan.h;
  p.stitches = !reduced && tally.count <= kMaxChartColours && fullWidth <= kMaxPatternStitches;
  if (reduced && tally.first.size() <= static_cast<std::size_t>(kMaxColours)) p.fullSizeColours = tally.first;
}

// Reads the region's rows of a JPEG started at 1/denominator of its size: the columns through
// jpeg_crop_scanline, the rows above skipped, those below never decoded.
bool readJpegRegion(JpegDecoder& d, const RegionPlan& plan, int denominator, uint8_t* cmykRow,
                    uint8_t* rowBuffer, uint8_t* rgbRow, ColourTally& tally, RowReducer& reducer,
                    bool adobe) {
  if (setjmp(d.error.jump)) return false;
  const uint32_t x0 = plan.x / denominator, y0 = plan.y / denominator;
  const uint32_t x1 =
      std::min<uint32_t>(d.cinfo.output_width, (plan.x + plan.w + denominator - 1) / denominator);
  const uint32_t y1 =
      std::min<uint32_t>(d.cinfo.output_height, (plan.y + plan.h + denominator - 1) / denominator);
  const uint32_t width = x1 - x0;
  JDIMENSION xoffset = x0, cropWidth = width;
  if (width < d.cinfo.output_width) jpeg_crop_scanline(&d.cinfo, &xoffset, &cropWidth);
  const uint32_t skip = x0 - xoffset;
  if (y0 > 0 && jpeg_skip_scanlines(&d.cinfo, y0) != y0) return false;
  for (uint32_t y = y0; y < y1; ++y) {
    JSAMPROW target = cmykRow ? cmykRow : rowBuffer;
    if (jpeg_read_scanlines(&d.cinfo, &target, 1) != 1) return false;
    if (cmykRow) {
      for (uint32_t x = 0; x < width; ++x) {
        const uint8_t* in = &cmykRow[4 * (skip + x)];
        uint32_t c = in[0], m = in[1], yy = in[2], k = in[3];
        if (!adobe) c = 255 - c, m = 255 - m, yy = 255 - yy, k = 255 - k;
        rgbRow[3 * x] = static_cast<uint8_t>((c * k + 127) / 255);
        rgbRow[3 * x + 1] = static_cast<uint8_t>((m * k + 127) / 255);
        rgbRow[3 * x + 2] = static_cast<uint8_t>((yy * k + 127) / 255);
      }
    } else {
      std::memcpy(rgbRow, rowBuffer + 3 * std::size_t{skip}, std::size_t{width} * 3);
    }
    tally.add(rgbRow, width);
    reducer.row(rgbRow);
  }
  if (y1 == d.cinfo.output_height && width == d.cinfo.output_width)
    jpeg_finish_decompress(&d.cinfo);  // damage after the last row is told as well
  else
    jpeg_abort_decompress(&d.cinfo);
  return true;
}

// nullopt: not a case for streaming; the caller decodes the whole picture.
std::optional<Result<SourcePicture>> streamJpeg(FILE* file, PrepareOptions& o) {
  JpegInput in;
  in.file = file;
  JpegDecoder d;
  if (!readJpegHeader(d, in)) return std::nullopt;
  const uint32_t width = d.cinfo.image_width, height = d.cinfo.image_height;
  if (!sizeAllowed(width, height)) return std::nullopt;
  if (Status claims = checkJpegClaims(d, fileSizeOf(file)); !claims)
    return Result<SourcePicture>(claims.error());
  const int orientation = d.exifLength ? exifOrientation(d.exif, d.exifLength) : 1;
  const auto plan = planRegion(width, height, orientation, o);
  if (!plan) return std::nullopt;
  int denominator = 1;
  for (int k : {2, 4, 8})
    if (plan->factor >= k) denominator = k;
  const bool cmyk = d.cinfo.jpeg_color_space == JCS_CMYK || d.cinfo.jpeg_color_space == JCS_YCCK;
  if (!startJpeg(d, denominator, cmyk)) return Result<SourcePicture>(jpegDamaged(d));
  // The region at the scaled size, and its reduction from there.
  const uint32_t x0 = plan->x / denominator, y0 = plan->y / denominator;
  const uint32_t x1 =
      std::min<uint32_t>(d.cinfo.output_width, (plan->x + plan->w + denominator - 1) / denominator);
  const uint32_t y1 =
      std::min<uint32_t>(d.cinfo.output_height, (plan->y + plan->h + denominator - 1) / denominator);
  if (x1 <= x0 || y1 <= y0) return std::nullopt;
  RegionPlan scaled = *plan;
  scaled.w = x1 - x0, scaled.h = y1 - y0;
  scaled.outW = std::min(scaled.outW, scaled.w), scaled.outH = std::min(scaled.outH, scaled.h);
  if (plan->outW == plan->w && plan->outH == plan->h) scaled.outW = scaled.w, scaled.outH = scaled.h;
  SourcePicture p;
  if (!allocatePlanned(p, scaled, orientation)) return Result<SourcePicture>(pixelMemoryError());
  std::vector<uint8_t> cmykRow(cmyk ? std::size_t{d.cinfo.output_width} * 4 : 0);
  std::vector<uint8_t> rowBuffer(cmyk ? 0 : std::size_t{d.cinfo.output_width} * 3);
  std::vector<uint8_t> rgbRow(std::size_t{scaled.w} * 3);
  ColourTally tally(tallyLimit(scaled));
  RowReducer reducer(scaled.w, scaled.h, scaled.outW, scaled.outH, p.rgb.data());
  if (!readJpegRegion(d, *plan, denominator, cmyk ? cmykRow.data() : nullptr, rowBuffer.data(), rgbRow.data(),
                      tally, reducer, d.cinfo.saw_Adobe_marker))
    return Result<SourcePicture>(jpegDamaged(d));
  reducer.finish();
  uint32_t fw = 0, fh = 0;
  uprightSize(orientation, width, height, fw, fh);
  describePlanned(p, tally, scaled, denominator > 1 ? 0xFFFFFFFFu : fw);
  p.warning = jpegWarning(d);
  return Result<SourcePicture>(std::move(p));
}

std::optional<Result<SourcePicture>> streamPng(FILE* file, PrepareOptions& o) {
  std::unique_ptr<spng_ctx, SpngFree> ctx(spng_ctx_new(0));
  if (!ctx) return std::nullopt;
  spng_set_crc_action(ctx.get(), SPNG_CRC_USE, SPNG_CRC_USE);
  spng_set_chunk_limits(ctx.get(), 1u << 24, 1u << 24);
  spng_set_png_file(ctx.get(), file);
  spng_ihdr ihdr{};
  if (spng_get_ihdr(ctx.get(), &ihdr) != 0 || ihdr.interlace_method != 0) return std::nullopt;
  if (!sizeAllowed(ihdr.width, ihdr.height)) return Result<SourcePicture>(sizeError(ihdr.width, ihdr.height));
  const uint64_t fileBytes = fileSizeOf(file);
  if (fileBytes > 0 && pngRawBytes(ihdr) > fileBytes * kMaxDeflateRatio)
    return Result<SourcePicture>(tooShortError("PNG", ihdr.width, ihdr.height));
  const auto plan = planRegion(ihdr.width, ihdr.height, 1, o);
  if (!plan) return std::nullopt;
  SourcePicture p;
  if (!allocatePlanned(p, *plan, 1)) return Result<SourcePicture>(pixelMemoryError());
  // Without transparency the rows come as RGB and need no blending over white.
  spng_trns trns{};
  const bool alpha = ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA ||
                     ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA ||
                     spng_get_trns(ctx.get(), &trns) == 0;
  const std::size_t channels = alpha ? 4 : 3;
  std::vector<uint8_t> row(std::size_t{ihdr.width} * channels), rgbRow(alpha ? std::size_t{plan->w} * 3 : 0);
  ColourTally tally(tallyLimit(*plan));
  RowReducer reducer(plan->w, plan->h, plan->outW, plan->outH, p.rgb.data());
  if (const int rc = spng_decode_image(ctx.get(), nullptr, 0, alpha ? SPNG_FMT_RGBA8 : SPNG_FMT_RGB8,
                                       SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE);
      rc != 0)
    return Result<SourcePicture>(spngError(rc));
  // The rows above the region are inflated and dropped; those below are never read.
  for (uint32_t y = 0; y < plan->y + plan->h; ++y) {
    const int rc = spng_decode_row(ctx.get(), row.data(), row.size());
    if (rc != 0 && !(rc == SPNG_EOI && y + 1 == ihdr.height)) return Result<SourcePicture>(spngError(rc));
    if (y < plan->y) continue;
    const uint8_t* region = &row[channels * plan->x];
    if (alpha) {
      overWhite(region, rgbRow.data(), plan->w);
      region = rgbRow.data();
    }
    tally.add(region, plan->w);
    reducer.row(region);
  }
  reducer.finish();
  describePlanned(p, tally, *plan, ihdr.width);
  return Result<SourcePicture>(std::move(p));
}

}  // namespace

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

Error pixelMemoryError() {
  return makeError(ErrorCode::noMemory, "not enough memory for the picture", ENOMEM);
}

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

uint32_t countColours(const uint8_t* rgb, std::size_t pixels) {
  // One bit for each of the 2^24 colours.
  std::vector<uint64_t> seen(std::size_t{1} << 18, 0);
  uint32_t count = 0;
  uint32_t last = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < pixels; ++i, rgb += 3) {
    const uint32_t c = uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2];
    if (c == last) continue;
    last = c;
    uint64_t& word = seen[c >> 6];
    const uint64_t bit = uint64_t{1} << (c & 63);
    if (!(word & bit)) word |= bit, ++count;
  }
  return count;
}

Result<SourcePicture> decodeJpeg(const uint8_t* data, std::size_t size, const PrepareOptions* options) {
  if (size == 0) return makeError(ErrorCode::badInput, "not a JPEG file");
  try {
    JpegInput in;
    in.data = data;
    in.size = size;
    Result<SourcePicture> picture = decodeJpegInput(in, options);
    if (picture) describeColours(*picture);
    return picture;
  } catch (const std::bad_alloc&) {
    return makeError(ErrorCode::noMemory, "not enough memory for the picture", ENOMEM);
  }
}

namespace {

// Reads the whole of a regular file within the size cap, for the decoders that take bytes in memory.
Result<std::vector<uint8_t>> wholeFile(const std::string& path) {
  return readFileBytes(path);
}

Result<SourcePicture> decodeByFormat(const std::string& path, PictureFormat format,
                                     const PrepareOptions* options) {
  switch (format) {
    case PictureFormat::png:
      return decodePng(path);
    case PictureFormat::jpeg: {
      auto file = openStream(path);
      if (!file) return file.error();
      JpegInput in;
      in.file = file->get();
      return decodeJpegInput(in, options);
    }
    case PictureFormat::webp:
    case PictureFormat::tiff:
    case PictureFormat::heif: {
      auto bytes = wholeFile(path);
      if (!bytes) return bytes.error();
      if (format == PictureFormat::webp) return decodeWebp(bytes->data(), bytes->size());
      if (format == PictureFormat::tiff) return decodeTiff(bytes->data(), bytes->size());
      return decodeHeif(bytes->data(), bytes->size());
    }
    case PictureFormat::bmp: {
      auto bytes = wholeFile(path);
      if (!bytes) return bytes.error();
      if (isTrueColourBmp(*bytes)) return decodeTrueColourBmp(*bytes);
      bytes->clear();
      bytes->shrink_to_fit();
      return decodePattern(path, "bmp");
    }
    case PictureFormat::gif:
      return decodePattern(path, "gif");
    case PictureFormat::netpbm:
      return decodePattern(path, "ppm");
    case PictureFormat::unknown:
      break;
  }
  return decodePattern(path);
}

}  // namespace

void describeColours(SourcePicture& p) {
  p.colourCount = countColours(p.rgb.data(), std::min(p.rgb.size() / 3, std::size_t{p.width} * p.height));
  uint32_t uprightWidth = 0, uprightHeight = 0;
  uprightSize(p.orientation, p.width, p.height, uprightWidth, uprightHeight);
  p.stitches =
      p.colourCount <= kMaxChartColours && uprightWidth == p.fullWidth && p.fullWidth <= kMaxPatternStitches;
}

Result<SourcePicture> decodePicture(const std::string& path, const PrepareOptions* options) {
  try {
    const Result<PictureFormat> format = sniffPictureFile(path);
    if (!format) return format.error();
    Result<SourcePicture> picture = decodeByFormat(path, *format, options);
    if (!picture) return picture;
    if (*format == PictureFormat::unknown) {
      // A knitting pattern's cells are stitches, whatever its colours.
      picture->colourCount = countColours(picture->rgb.data(), picture->rgb.size() / 3);
    } else {
      describeColours(*picture);
    }
    return picture;
  } catch (const std::bad_alloc&) {
    return pixelMemoryError();
  }
}

}  // namespace purlgate

namespace purlgate {

Result<SourcePicture> decodePictureFor(const std::string& path, PrepareOptions& options) {
  try {
    const Result<PictureFormat> format = sniffPictureFile(path);
    if (!format) return format.error();
    if (*format == PictureFormat::jpeg || *format == PictureFormat::png) {
      auto file = openStream(path);
      if (!file) return file.error();
      std::optional<Result<SourcePicture>> streamed =
          *format == PictureFormat::jpeg ? streamJpeg(file->get(), options) : streamPng(file->get(), options);
      if (streamed) {
        if (*streamed) options.cropX = options.cropY = options.cropW = options.cropH = 0;
        return std::move(*streamed);
      }
    }
    return decodePicture(path, &options);
  } catch (const std::bad_alloc&) {
    return pixelMemoryError();
  }
}

}  // namespace purlgate
