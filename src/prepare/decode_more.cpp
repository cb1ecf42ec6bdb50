// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding the pictures that phones and the web save: WebP through libwebp, TIFF through libtiff, HEIC and
// HEIF through libheif. Each takes the file's bytes in memory and gives 8-bit RGB, transparent parts over
// white. The three libraries are opened when a picture of theirs is first read: libtiff and libheif bring the
// C++ run-time library and the video codecs with them, and every run of the command-line tool would
// otherwise load them all.
#include <dlfcn.h>
#include <libheif/heif.h>
#include <tiffio.h>
#include <webp/decode.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "platform/printable.h"
#include "prepare/decode_internal.h"
#include "prepare/prepare.h"

namespace purlgate {

namespace {

// The refusal for a file its library rejects, as badInput; with an empty reason the text ends at
// "damaged", otherwise the library's words follow after passing through printableName.
Error damaged(const char* format, const std::string& reason) {
  std::string text = std::string("the ") + format + " file is damaged";
  if (!reason.empty()) text += ": " + printableName(reason);
  return makeError(ErrorCode::badInput, text);
}

// A library opened on first use, and its functions; null with the reason when it cannot be had.
#define PURLGATE_TIFF_FUNCTIONS(X)                                                          \
  X(TIFFClientOpenExt)                                                                      \
  X(TIFFClose)                                                                              \
  X(TIFFGetField)                                                                           \
  X(TIFFGetFieldDefaulted) X(TIFFIsTiled) X(TIFFOpenOptionsAlloc) X(TIFFOpenOptionsFree)    \
      X(TIFFOpenOptionsSetErrorHandlerExtR) X(TIFFOpenOptionsSetMaxSingleMemAlloc)          \
          X(TIFFOpenOptionsSetWarningHandlerExtR) X(TIFFRGBAImageBegin) X(TIFFRGBAImageEnd) \
              X(TIFFRGBAImageGet) X(TIFFRGBAImageOK)
#define PURLGATE_HEIF_FUNCTIONS(X)                                                                \
  X(heif_context_alloc)                                                                           \
  X(heif_context_free)                                                                            \
  X(heif_context_set_maximum_image_size_limit)                                                    \
  X(heif_context_read_from_memory_without_copy) X(heif_context_get_primary_image_handle)          \
      X(heif_image_handle_release) X(heif_image_handle_get_width) X(heif_image_handle_get_height) \
          X(heif_image_handle_has_alpha_channel) X(heif_decode_image) X(heif_image_release)       \
              X(heif_image_get_width) X(heif_image_get_height) X(heif_image_get_plane_readonly)
// X-macro lists: each is expanded once to declare the members of the structs below and once to
// look every name up in the loaded library.
#define PURLGATE_WEBP_FUNCTIONS(X) X(WebPGetFeaturesInternal) X(WebPDecodeRGBInto) X(WebPDecodeRGBAInto)
// Each listed name becomes a pointer member typed from the header's own declaration, so a call
// with the wrong arguments fails to compile even though the address comes from dlsym at run time.
#define PURLGATE_MEMBER(name) decltype(&::name) name = nullptr;
// One pointer per listed function, and in failed the first reason the library is unusable; an
// empty failed means every pointer was found.
struct Webp {
  PURLGATE_WEBP_FUNCTIONS(PURLGATE_MEMBER)
  std::string failed;
};
struct Tiff {
  PURLGATE_TIFF_FUNCTIONS(PURLGATE_MEMBER)
  std::string failed;
};
struct Heif {
  PURLGATE_HEIF_FUNCTIONS(PURLGATE_MEMBER)
  std::string failed;
};
#undef PURLGATE_MEMBER
// Looks one symbol up; a missing one leaves its pointer null and records only the first missing
// name, so later lookups still run without overwriting that reason.
#define PURLGATE_FIND(name)                                                \
  lib.name = reinterpret_cast<decltype(&::name)>(::dlsym(library, #name)); \
  if (!lib.name && lib.failed.empty()) lib.failed = std::string(soname) + " lacks " #name;

// The library `soname`, opened once, its functions found by find(lib, handle, soname); null with the reason
// when it cannot be had.
template <typename Library, typename Find>
const Library* libraryOnce(const char* soname, Find find, std::string& reason) {
  // A function-local static, initialised once in a thread-safe way, and one per Library type, so
  // each library loads separately; a failure is cached too, so a library that could not be loaded
  // is not tried again in the same run.
  static const Library loaded = [&] {
    Library lib;
    // RTLD_NOW resolves everything the library needs at load, so a broken install shows up here
    // rather than mid-decode; RTLD_LOCAL keeps its symbols out of the global lookup scope.
    if (void* library = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL))
      find(lib, library, soname);
    else
      lib.failed = std::string(soname) + " could not be loaded: " + ::dlerror();
    return lib;
  }();
  // The reason is written on every call, so later callers see it even though the load happened
  // earlier.
  reason = loaded.failed;
  return loaded.failed.empty() ? &loaded : nullptr;
}

const Webp* webpLibrary(std::string& reason) {
  return libraryOnce<Webp>(
      "libwebp.so.7",
      [](Webp& lib, void* library, const char* soname) { PURLGATE_WEBP_FUNCTIONS(PURLGATE_FIND) }, reason);
}

const Tiff* tiffLibrary(std::string& reason) {
  return libraryOnce<Tiff>(
      "libtiff.so.6",
      [](Tiff& lib, void* library, const char* soname) { PURLGATE_TIFF_FUNCTIONS(PURLGATE_FIND) }, reason);
}

const Heif* heifLibrary(std::string& reason) {
  return libraryOnce<Heif>(
      "libheif.so.1",
      [](Heif& lib, void* library, const char* soname) { PURLGATE_HEIF_FUNCTIONS(PURLGATE_FIND) }, reason);
}
#undef PURLGATE_FIND

// unsupported rather than badInput: the file may be sound, only the library to read it is missing.
Error notReadable(const char* format, const std::string& reason) {
  return makeError(ErrorCode::unsupported, std::string(format) + " pictures cannot be read here: " + reason);
}

// --- WebP --------------------------------------------------------------------------------------------

Result<SourcePicture> webpPicture(const uint8_t* data, std::size_t size) {
  std::string reason;
  const Webp* lib = webpLibrary(reason);
  if (!lib) return notReadable("WebP", reason);
  WebPBitstreamFeatures features{};
  // WebPGetFeatures, which the header defines inline over this
  if (lib->WebPGetFeaturesInternal(data, size, &features, WEBP_DECODER_ABI_VERSION) != VP8_STATUS_OK ||
      features.width <= 0 || features.height <= 0)
    return damaged("WebP", "");
  // Both were checked positive just above, so the casts keep their values; the caps are tested
  // before any pixel memory is taken.
  const uint32_t w = static_cast<uint32_t>(features.width), h = static_cast<uint32_t>(features.height);
  if (!sizeAllowed(w, h)) return sizeError(w, h);
  SourcePicture p;
  p.width = p.fullWidth = w;
  p.height = p.fullHeight = h;
  // Without alpha the decoder writes RGB straight into the final buffer at stride w*3, e.g. 3000
  // bytes per row at 1000 wide.
  if (!features.has_alpha) {
    if (!allocatePixels(p)) return pixelMemoryError();
    if (!lib->WebPDecodeRGBInto(data, size, p.rgb.data(), p.rgb.size(), static_cast<int>(w * 3)))
      return damaged("WebP", "");
    return p;
  }
  // RGBA first, then over white in place: each RGB pixel lands at or before the RGBA pixel it comes from.
  try {
    // Sized for RGBA, four bytes per pixel; it is shrunk to three bytes per pixel once converted.
    p.rgb.assign(std::size_t{w} * h * 4, 0);
  } catch (const std::bad_alloc&) {
    return pixelMemoryError();
  }
  if (!lib->WebPDecodeRGBAInto(data, size, p.rgb.data(), p.rgb.size(), static_cast<int>(w * 4)))
    return damaged("WebP", "");
  const std::size_t pixels = std::size_t{w} * h;
  for (std::size_t i = 0; i < pixels; ++i) {
    // The pixel is copied out first because its RGB output overlaps its own RGBA bytes: pixel 1 is
    // read from bytes 4–7 and written to 3–5.
    uint8_t rgba[4];
    std::memcpy(rgba, &p.rgb[4 * i], 4);
    overWhite(rgba, &p.rgb[3 * i], 1);
  }
  p.rgb.resize(pixels * 3);
  return p;
}

// --- TIFF --------------------------------------------------------------------------------------------

// The file's bytes as libtiff reads them, and the first error it reports.
struct TiffMemory {
  const uint8_t* data = nullptr;
  std::size_t size = 0;
  std::size_t at = 0;
  // Only the first message is kept, so the reason shown is the earliest error libtiff met.
  std::string error;
};

// Copies up to n bytes from the read position; a request for no bytes or at the end returns 0,
// which libtiff takes as end of file. E.g. size 100, at 90, n 64 gives 10.
tmsize_t tiffRead(thandle_t h, void* buffer, tmsize_t n) {
  auto* m = static_cast<TiffMemory*>(h);
  if (n <= 0 || m->at >= m->size) return 0;
  const std::size_t take = std::min(static_cast<std::size_t>(n), m->size - m->at);
  std::memcpy(buffer, m->data + m->at, take);
  m->at += take;
  return static_cast<tmsize_t>(take);
}

// The picture is opened for reading only, so any write is refused with -1.
tmsize_t tiffWrite(thandle_t, void*, tmsize_t) {
  return -1;
}

// SEEK_SET counts from 0, SEEK_CUR from the read position, SEEK_END from the size. A sum that
// wraps fails with -1; a target past the end parks the read position at the end, so the next read
// returns 0 bytes.
toff_t tiffSeek(thandle_t h, toff_t offset, int whence) {
  auto* m = static_cast<TiffMemory*>(h);
  uint64_t base = 0;
  if (whence == SEEK_CUR) base = m->at;
  if (whence == SEEK_END) base = m->size;
  const uint64_t to = base + offset;
  if (to < base) return static_cast<toff_t>(-1);
  m->at = static_cast<std::size_t>(std::min<uint64_t>(to, m->size));
  return to;
}

// The bytes belong to the caller, so closing has nothing to release.
int tiffClose(thandle_t) {
  return 0;
}

toff_t tiffSize(thandle_t h) {
  return static_cast<TiffMemory*>(h)->size;
}

// Returning 0 reports that the file cannot be mapped, so libtiff reads through tiffRead.
int tiffMap(thandle_t, void**, toff_t*) {
  return 0;
}

void tiffUnmap(thandle_t, void*, toff_t) {}

// Formats the message into at most 255 characters, since vsnprintf truncates, and keeps it only if
// none was kept before.
int onTiffError(TIFF*, void* user, const char*, const char* format, va_list args) {
  auto* m = static_cast<TiffMemory*>(user);
  if (m->error.empty()) {
    char text[256];
    std::vsnprintf(text, sizeof text, format, args);
    m->error = text;
  }
  return 1;
}

// Warnings are dropped; returning 1 marks them handled.
int onTiffWarning(TIFF*, void*, const char*, const char*, va_list) {
  return 1;
}

Result<SourcePicture> tiffPicture(const uint8_t* data, std::size_t size) {
  std::string reason;
  const Tiff* lib = tiffLibrary(reason);
  if (!lib) return notReadable("TIFF", reason);
  struct TiffClose {
    const Tiff* lib;
    void operator()(TIFF* t) const { lib->TIFFClose(t); }
  };
  TiffMemory m;
  m.data = data;
  m.size = size;
  // Declared before tif, so it is destroyed after the TIFF opened with it; m comes earlier still
  // because every callback reads it.
  std::unique_ptr<TIFFOpenOptions, void (*)(TIFFOpenOptions*)> options(lib->TIFFOpenOptionsAlloc(),
                                                                       lib->TIFFOpenOptionsFree);
  if (!options) return pixelMemoryError();
  // No single allocation of libtiff's above what a picture at the pixel cap needs.
  lib->TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), static_cast<tmsize_t>(kMaxSourcePixels * 4));
  lib->TIFFOpenOptionsSetErrorHandlerExtR(options.get(), onTiffError, &m);
  lib->TIFFOpenOptionsSetWarningHandlerExtR(options.get(), onTiffWarning, &m);
  // "r" opens for reading and "m" tells libtiff not to memory-map; all input goes through the
  // callbacks above with &m as their handle.
  std::unique_ptr<TIFF, TiffClose> tif(
      lib->TIFFClientOpenExt("picture", "rm", &m, tiffRead, tiffWrite, tiffSeek, tiffClose, tiffSize, tiffMap,
                             tiffUnmap, options.get()),
      TiffClose{lib});
  if (!tif) return damaged("TIFF", m.error);
  uint32_t w = 0, h = 0;
  // A missing tag leaves the value 0, and sizeAllowed then judges that zero size.
  lib->TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &w);
  lib->TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &h);
  if (!sizeAllowed(w, h)) return sizeError(w, h);
  char message[1024] = {};
  if (!lib->TIFFRGBAImageOK(tif.get(), message)) return damaged("TIFF", message);
  TIFFRGBAImage image{};
  if (!lib->TIFFRGBAImageBegin(&image, tif.get(), 0, message)) return damaged("TIFF", message);
  // Calls TIFFRGBAImageEnd on every return once Begin has succeeded, including the error return
  // inside the band loop.
  struct End {
    const Tiff* lib;
    TIFFRGBAImage* image;
    ~End() { lib->TIFFRGBAImageEnd(image); }
  } end{lib, &image};
  // Rows come top row first, so band y lands at row y of p.rgb.
  image.req_orientation = ORIENTATION_TOPLEFT;

  SourcePicture p;
  p.width = p.fullWidth = w;
  p.height = p.fullHeight = h;
  if (!allocatePixels(p)) return pixelMemoryError();
  // A band of rows at a time: a strip or a row of tiles, so that each is decoded once.
  uint32_t band = 0;
  // A missing tile height leaves 0, and a defaulted rows-per-strip can exceed h; the clamp below
  // bounds both.
  if (lib->TIFFIsTiled(tif.get()))
    lib->TIFFGetField(tif.get(), TIFFTAG_TILELENGTH, &band);
  else
    lib->TIFFGetFieldDefaulted(tif.get(), TIFFTAG_ROWSPERSTRIP, &band);
  // E.g. h 3000 with 16 rows per strip gives bands of 16; a file stored as one strip gives a
  // single band of 3000, the whole picture at once.
  band = std::clamp<uint32_t>(band, 1, h);
  std::vector<uint32_t> raster;
  try {
    // One uint32 per pixel of a band: 4000 wide by 16 rows is 64000 entries, 256000 bytes.
    raster.resize(std::size_t{w} * band);
  } catch (const std::bad_alloc&) {
    return pixelMemoryError();
  }
  for (uint32_t y = 0; y < h; y += band) {
    // The last band may be short: h 3000 in bands of 16 ends with 3000 - 2992 = 8 rows.
    const uint32_t rows = std::min(band, h - y);
    image.row_offset = static_cast<int>(y);
    image.col_offset = 0;
    if (!lib->TIFFRGBAImageGet(&image, raster.data(), w, rows)) return damaged("TIFF", m.error);
    for (uint32_t r = 0; r < rows; ++r) {
      const uint32_t* in = &raster[std::size_t{r} * w];
      uint8_t* out = &p.rgb[(std::size_t{y} + r) * w * 3];
      for (uint32_t x = 0; x < w; ++x) {
        // TIFFGetR and the others pull each channel out of libtiff's packed pixel; composing over
        // white turns transparent pixels white.
        const uint8_t rgba[4] = {static_cast<uint8_t>(TIFFGetR(in[x])), static_cast<uint8_t>(TIFFGetG(in[x])),
                                 static_cast<uint8_t>(TIFFGetB(in[x])),
                                 static_cast<uint8_t>(TIFFGetA(in[x]))};
        overWhite(rgba, out + 3 * x, 1);
      }
    }
  }
  return p;
}

// --- HEIF --------------------------------------------------------------------------------------------

Result<SourcePicture> heifPicture(const uint8_t* data, std::size_t size) {
  std::string reason;
  const Heif* lib = heifLibrary(reason);
  if (!lib) return notReadable("HEIF", reason);
  // Freed on every return; handle and image are declared later and so released before it.
  std::unique_ptr<heif_context, void (*)(heif_context*)> ctx(lib->heif_context_alloc(),
                                                             lib->heif_context_free);
  if (!ctx) return pixelMemoryError();
  // Caps the size libheif will accept at kMaxSourceSide before it parses anything.
  lib->heif_context_set_maximum_image_size_limit(ctx.get(), static_cast<int>(kMaxSourceSide));
  // Without a copy libheif reads data in place, so the caller's bytes must stay valid until ctx is
  // freed at return.
  heif_error err = lib->heif_context_read_from_memory_without_copy(ctx.get(), data, size, nullptr);
  if (err.code != heif_error_Ok) return damaged("HEIF", err.message ? err.message : "");
  heif_image_handle* rawHandle = nullptr;
  err = lib->heif_context_get_primary_image_handle(ctx.get(), &rawHandle);
  if (err.code != heif_error_Ok) return damaged("HEIF", err.message ? err.message : "");
  std::unique_ptr<heif_image_handle, void (*)(const heif_image_handle*)> handle(
      rawHandle, lib->heif_image_handle_release);
  // The handle's size is checked before decoding, so an oversized picture is refused without
  // decoding its pixels.
  const int hw = lib->heif_image_handle_get_width(handle.get()),
            hh = lib->heif_image_handle_get_height(handle.get());
  if (hw <= 0 || hh <= 0) return damaged("HEIF", "");
  if (!sizeAllowed(static_cast<uint32_t>(hw), static_cast<uint32_t>(hh))) return sizeError(hw, hh);
  const bool alpha = lib->heif_image_handle_has_alpha_channel(handle.get()) != 0;
  heif_image* rawImage = nullptr;
  // The picture comes upright: libheif applies the file's rotation and mirroring.
  err = lib->heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB,
                               alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr);
  if (err.code != heif_error_Ok) {
    // An allocation failure inside libheif is reported as running out of memory, not as a damaged
    // file.
    if (err.code == heif_error_Memory_allocation_error) return pixelMemoryError();
    return damaged("HEIF", err.message ? err.message : "");
  }
  std::unique_ptr<heif_image, void (*)(const heif_image*)> image(rawImage, lib->heif_image_release);
  const int w = lib->heif_image_get_width(image.get(), heif_channel_interleaved);
  const int h = lib->heif_image_get_height(image.get(), heif_channel_interleaved);
  int stride = 0;
  const uint8_t* plane = lib->heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
  // The stride must cover a full row of the requested layout: at 1000 wide, RGBA needs at least
  // 4000 bytes per row.
  if (!plane || w <= 0 || h <= 0 || stride < w * (alpha ? 4 : 3)) return damaged("HEIF", "");
  // Checked again on the decoded size, which is what the pixel loop walks.
  if (!sizeAllowed(static_cast<uint32_t>(w), static_cast<uint32_t>(h))) return sizeError(w, h);
  SourcePicture p;
  p.width = p.fullWidth = static_cast<uint32_t>(w);
  p.height = p.fullHeight = static_cast<uint32_t>(h);
  if (!allocatePixels(p)) return pixelMemoryError();
  // Row by row because the stride may exceed a row's pixel bytes; rows with alpha are composed
  // over white, the others copied as they are.
  for (int y = 0; y < h; ++y) {
    const uint8_t* in = plane + std::size_t(y) * static_cast<std::size_t>(stride);
    uint8_t* out = &p.rgb[std::size_t(y) * p.width * 3];
    if (alpha)
      overWhite(in, out, p.width);
    else
      std::memcpy(out, in, std::size_t{p.width} * 3);
  }
  return p;
}

// Turns any bad_alloc thrown while decoding into the same refusal the decoders return themselves;
// describeColours runs only on a decoded picture, inside the try, so its allocations are covered
// too.
template <typename Decode>
Result<SourcePicture> guarded(Decode decode, const uint8_t* data, std::size_t size) {
  try {
    Result<SourcePicture> picture = decode(data, size);
    if (picture) describeColours(*picture);
    return picture;
  } catch (const std::bad_alloc&) {
    return pixelMemoryError();
  }
}

}  // namespace

Result<SourcePicture> decodeWebp(const uint8_t* data, std::size_t size) {
  return guarded(webpPicture, data, size);
}

Result<SourcePicture> decodeTiff(const uint8_t* data, std::size_t size) {
  return guarded(tiffPicture, data, size);
}

Result<SourcePicture> decodeHeif(const uint8_t* data, std::size_t size) {
  return guarded(heifPicture, data, size);
}

}  // namespace purlgate
