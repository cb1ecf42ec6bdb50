// SPDX-License-Identifier: GPL-3.0-or-later
// GIF pictures as patterns: the first frame, every pixel one stitch, its colour-map index the stitch value.
// Pixel charts are often shared as GIF; later frames of an animation are not looked at.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "patterns/byte_cursor.h"
#include "patterns/reader_io.h"
#include "patterns/readers/readers.h"

namespace purlgate {

namespace {

// giflib pulls its input through a callback; this one serves the bytes already in memory.
struct MemorySource {
  ByteCursor in;
};

int readFromMemory(GifFileType* gif, GifByteType* buffer, int length) {
  auto* source = static_cast<MemorySource*>(gif->UserData);
  if (length <= 0) return 0;
  const std::size_t n = std::min(source->in.remaining(), static_cast<std::size_t>(length));
  return source->in.readBytes(buffer, n) ? static_cast<int>(n) : 0;
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
using GifPtr = std::unique_ptr<GifFileType, GifCloser>;

Error refuse(const char* why) {
  return readFailure(ErrorCode::badInput, "%s", why);
}

// Skips an extension block and its sub-blocks.
bool skipExtension(GifFileType* gif) {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
  while (block) {
    if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
  }
  return true;
}

// Reads the first frame's pixels into the stitches, the picture's top row becoming the last image row.
bool readFrame(GifFileType* gif, uint8_t* stitches, uint32_t width, uint32_t height) {
  auto line = [&](uint32_t y) {
    return DGifGetLine(gif, stitches + std::size_t{height - 1 - y} * width, static_cast<int>(width)) !=
           GIF_ERROR;
  };
  if (gif->Image.Interlace) {
    // Four passes: every 8th row from 0, every 8th from 4, every 4th from 2, every 2nd from 1.
    static constexpr uint32_t kStart[] = {0, 4, 2, 1};
    static constexpr uint32_t kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
      for (uint32_t y = kStart[pass]; y < height; y += kStep[pass])
        if (!line(y)) return false;
    return true;
  }
  for (uint32_t y = 0; y < height; ++y)
    if (!line(y)) return false;
  return true;
}

// Opens the GIF and reads up to the first frame's descriptor: null, or the reason it cannot.
const char* openFirstFrame(MemorySource& source, GifPtr& gif) {
  if (source.in.size() < 6 || !source.in.matches(0, "GIF", 3)) return "not a GIF file";
  int error = 0;
  gif.reset(DGifOpen(&source, readFromMemory, &error));
  if (!gif) return "not a GIF file";
  for (;;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) return "the GIF data ends early";
    if (record == TERMINATE_RECORD_TYPE) return "the GIF file holds no picture";
    if (record == EXTENSION_RECORD_TYPE) {
      if (!skipExtension(gif.get())) return "the GIF data ends early";
      continue;
    }
    if (record != IMAGE_DESC_RECORD_TYPE) return "damaged GIF file";
    if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return "damaged GIF file";
    return nullptr;
  }
}

// The first frame's size, judged before anything is decoded: a few bytes can claim a huge picture.
Status checkFrameSize(const GifFileType& gif) {
  const uint32_t width = static_cast<uint32_t>(gif.Image.Width);
  const uint32_t height = static_cast<uint32_t>(gif.Image.Height);
  if (width == 0 || height == 0) {
    return readFailure(ErrorCode::badInput, "a GIF picture of %u x %u pixels has no stitches", width, height);
  }
  if (!stiSizeAllowed(height, width)) return refuseStiSize(height, width);
  return success();
}

}  // namespace

// The head tells the size when the first frame's descriptor lies within it; a head that ends before it
// tells nothing.
Status checkGifHead(std::span<const uint8_t> head, std::size_t) {
  MemorySource source{ByteCursor(head.data(), head.size())};
  GifPtr gif;
  if (openFirstFrame(source, gif)) return success();
  return checkFrameSize(*gif);
}

Result<StiImage> readGif(std::span<const uint8_t> bytes, const ReaderContext&) {
  MemorySource source{ByteCursor(bytes.data(), bytes.size())};
  GifPtr gif;
  if (const char* why = openFirstFrame(source, gif)) return refuse(why);
  if (Status size = checkFrameSize(*gif); !size) return std::move(size.error());
  const uint32_t width = static_cast<uint32_t>(gif->Image.Width);
  const uint32_t height = static_cast<uint32_t>(gif->Image.Height);
  const ColorMapObject* colours = gif->Image.ColorMap ? gif->Image.ColorMap : gif->SColorMap;
  if (!colours || !colours->Colors || colours->ColorCount <= 0) {
    return readFailure(ErrorCode::kindCheck, "GIF picture without colours");
  }

  StiPtr owner = allocStiImage(height, width);
  if (!owner) return readFailure(ErrorCode::noMemory);
  uint8_t* image = owner.get();
  image[kStiBackground] = 255;
  image[kStiColourCount] = 255;
  if (!readFrame(gif.get(), stiStitchData(image), width, height)) return refuse("the GIF data ends early");

  // Indices beyond the colour map stay black, as common decoders show them.
  const int entries = std::min(colours->ColorCount, 256);
  for (int i = 0; i < entries; ++i) {
    const GifColorType& c = colours->Colors[i];
    stiSetColour(image, i, c.Red, c.Green, c.Blue);
  }
  stiSetColour(image, 255, 255, 255, 255);
  finishStiImage(image, FinishVariant::rowsAtLeast);
  return StiImage(std::move(owner), stiImageSize(height, width));
}

}  // namespace purlgate
