// SPDX-License-Identifier: GPL-3.0-or-later
#include "prepare/png_writer.h"

#include <spng.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/file_io.h"
#include "prepare/picture_kind.h"

namespace purlgate {

namespace {

// Deleter for the unique_ptr in encodeInto, so the spng context is freed on every early return as
// well as on success.
struct CtxFree {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

bool pictureIsWhole(const IndexedPicture& p) {
  if (p.width == 0 || p.height == 0 || p.palette.empty() || p.palette.size() > 256) return false;
  // Dividing instead of multiplying avoids overflowing width * height, and width is already known
  // to be non-zero; e.g. width 10, height 5 and 49 pixels gives 4 < 5, so the picture is refused.
  if (p.pixels.size() / p.width < p.height) return false;
  const std::size_t n = static_cast<std::size_t>(p.width) * p.height;
  for (std::size_t i = 0; i < n; ++i)
    if (p.pixels[i] >= p.palette.size()) return false;
  return true;
}

// A number of stitches or rows per 10 cm as the gauge chunk holds it: at most two decimals, no exponent,
// "." for the point whatever the locale.
std::string gaugeNumber(double value) {
  char text[32];
  // to_chars ignores the locale, and precision 2 rounds to two decimals; the callers pass only
  // values within 0 to 1000, which fit the buffer.
  const auto done = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
  std::string s(text, done.ptr);
  // Trailing zeros go only when there is a point: 28.5 becomes "28.50", then "28.5"; 30 becomes
  // "30.00", "30.", then "30".
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  return s;
}

bool gaugeIsWritable(const Gauge& g) {
  // A gauge outside these bounds, or NaN, which fails every comparison, leaves the chunk out
  // instead of failing the encode.
  return g.stitches > 0 && g.stitches <= 1000 && g.rows > 0 && g.rows <= 1000;
}

// The encoder's steps: 0, EINVAL or ENOMEM.
int encodeInto(const IndexedPicture& picture, std::vector<uint8_t>& png) {
  if (!pictureIsWhole(picture)) return EINVAL;
  std::unique_ptr<spng_ctx, CtxFree> ctx(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!ctx) return ENOMEM;
  spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);

  spng_ihdr ihdr{};
  ihdr.width = picture.width;
  ihdr.height = picture.height;
  ihdr.bit_depth = 8;
  ihdr.color_type = SPNG_COLOR_TYPE_INDEXED;
  spng_plte plte{};
  plte.n_entries = static_cast<uint32_t>(picture.palette.size());
  for (uint32_t i = 0; i < plte.n_entries; ++i) {
    plte.entries[i].red = picture.palette[i][0];
    plte.entries[i].green = picture.palette[i][1];
    plte.entries[i].blue = picture.palette[i][2];
    // Every entry is opaque, so the PNG carries no transparency.
    plte.entries[i].alpha = 255;
  }
  if (spng_set_ihdr(ctx.get(), &ihdr) != 0 || spng_set_plte(ctx.get(), &plte) != 0) return EINVAL;
  // Declared outside the branch so that the string text.text points at stays alive until the
  // function returns.
  std::string gaugeText;
  spng_text text{};
  if (picture.gauge && gaugeIsWritable(*picture.gauge)) {
    gaugeText = gaugeNumber(picture.gauge->stitches) + "/" + gaugeNumber(picture.gauge->rows);
    // The zero-initialised keyword keeps its terminator, because at most size - 1 bytes are
    // copied.
    std::strncpy(text.keyword, kGaugeChunkKeyword, sizeof text.keyword - 1);
    text.type = SPNG_TEXT;
    text.length = gaugeText.size();
    text.text = gaugeText.data();
    if (spng_set_text(ctx.get(), &text, 1) != 0) return EINVAL;
  }

  // One byte per pixel; pixels beyond width * height are not encoded.
  const std::size_t size = static_cast<std::size_t>(picture.width) * picture.height;
  const int rc =
      spng_encode_image(ctx.get(), picture.pixels.data(), size, SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
  // spng's codes are narrowed to ENOMEM or EINVAL, the only two that encodeIndexedPng tells apart.
  if (rc != 0) return rc == SPNG_EMEM ? ENOMEM : EINVAL;

  std::size_t length = 0;
  int error = 0;
  void* buffer = spng_get_png_buffer(ctx.get(), &length, &error);
  if (!buffer) return error == SPNG_EMEM ? ENOMEM : EINVAL;
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  // The bytes are copied into png before the buffer is released.
  png.assign(bytes, bytes + length);
  std::free(buffer);
  return 0;
}

}  // namespace

Result<std::vector<uint8_t>> encodeIndexedPng(const IndexedPicture& picture) {
  std::vector<uint8_t> png;
  const int rc = encodeInto(picture, png);
  if (rc == ENOMEM) return makeError(ErrorCode::noMemory, "not enough memory for the pattern", ENOMEM);
  if (rc != 0) return makeError(ErrorCode::badArgument, "the pattern is not whole");
  return png;
}

Status writeIndexedPng(const std::string& path, const IndexedPicture& picture) {
  // Encoding comes first, so a picture that is not whole leaves no file behind.
  const Result<std::vector<uint8_t>> png = encodeIndexedPng(picture);
  if (!png) return png.error();
  return writeFileBytes(path, png->data(), png->size());
}

}  // namespace purlgate
