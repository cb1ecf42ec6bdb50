// SPDX-License-Identifier: GPL-3.0-or-later
// Pattern import and drawing: ReadBmp on a large true-colour bitmap (MB/s of input), StiToBmp on a
// large lace pattern (MB/s of picture output), and ReadTxt over growing texts (its complexity).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lace_image.h"
#include "patterns/readers/readers.h"
#include "patterns/sti_image.h"
#include "patterns/sti_to_bmp.h"

namespace purlgate {
namespace {

std::vector<uint8_t> trueColourBitmap(uint32_t width, uint32_t height) {
  const std::size_t stride = (3 * std::size_t{width} + 3) & ~std::size_t{3};
  std::vector<uint8_t> b(54 + stride * height, 0);
  auto put = [&](std::size_t off, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b[off + i] = (v >> (8 * i)) & 0xFF;
  };
  b[0] = 'B';
  b[1] = 'M';
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, width, 4);
  put(22, height, 4);
  put(26, 1, 2);
  put(28, 24, 2);
  // A pattern of 12 colours in bands, as a knitting chart saved by a paint program looks.
  for (uint32_t y = 0; y < height; ++y) {
    uint8_t* row = b.data() + 54 + y * stride;
    for (uint32_t x = 0; x < width; ++x) {
      const int c = (x / 7 + y / 5) % 12;
      row[3 * x] = static_cast<uint8_t>(c * 20);
      row[3 * x + 1] = static_cast<uint8_t>(255 - c * 20);
      row[3 * x + 2] = static_cast<uint8_t>(c * 7);
    }
  }
  return b;
}

void BM_ReadBmp24(benchmark::State& state) {
  std::vector<uint8_t> bitmap = trueColourBitmap(4000, 4000);
  for (auto _ : state) {
    uint8_t* image = nullptr;
    uint32_t size = 0;
    if (ReadBmp(nullptr, &image, &size, "bench.bmp", bitmap.data(), static_cast<uint32_t>(bitmap.size())) !=
        0)
      state.SkipWithError("ReadBmp failed");
    freeStiImage(image);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bitmap.size()));
}
BENCHMARK(BM_ReadBmp24)->Unit(benchmark::kMillisecond);

void BM_StiToBmpLace(benchmark::State& state) {
  const uint32_t rows = 800, stitches = 500;
  StiPtr image = makeBenchLaceImage(rows, stitches);
  const std::size_t size = stiImageSize(rows, stitches);
  int64_t out = 0;
  for (auto _ : state) {
    uint8_t* picture = nullptr;
    uint32_t pictureSize = 0;
    if (StiToBmp(nullptr, &picture, &pictureSize, nullptr, image.get(), static_cast<uint32_t>(size), 0) != 0)
      state.SkipWithError("StiToBmp failed");
    out += pictureSize;
    std::free(picture);
  }
  state.SetBytesProcessed(out);
}
BENCHMARK(BM_StiToBmpLace)->Unit(benchmark::kMillisecond);

// A text pattern of n lines: rows of `width` colour characters, each after `comments` comment lines.
std::vector<uint8_t> textPattern(int64_t lines, int width, int comments) {
  std::string text = "Fernstitch\n";
  const std::string row(width, '1');
  for (int64_t i = 0; i < lines; ++i) {
    for (int c = 0; c < comments; ++c) text += "% a comment line between the rows\n";
    text += row + "\n";
  }
  return std::vector<uint8_t>(text.begin(), text.end());
}

void readText(benchmark::State& state, std::vector<uint8_t>& text) {
  for (auto _ : state) {
    uint8_t* image = nullptr;
    uint32_t size = 0;
    if (ReadTxt(nullptr, &image, &size, "bench.txt", text.data(), static_cast<uint32_t>(text.size())) != 0)
      state.SkipWithError("ReadTxt failed");
    freeStiImage(image);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.SetComplexityN(static_cast<int64_t>(text.size()));
}

// Reading a text pattern is linear in its length: the fitted complexity must come out as O(N), for many
// comment lines between the rows as for many short rows (up to the 65535 rows a pattern may have).
void BM_ReadTxtComments(benchmark::State& state) {
  std::vector<uint8_t> text = textPattern(state.range(0), 40, 10);
  readText(state, text);
}
BENCHMARK(BM_ReadTxtComments)
    ->RangeMultiplier(4)
    ->Range(256, 4096)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

void BM_ReadTxtShortRows(benchmark::State& state) {
  std::vector<uint8_t> text = textPattern(state.range(0), 2, 0);
  readText(state, text);
}
BENCHMARK(BM_ReadTxtShortRows)
    ->RangeMultiplier(4)
    ->Range(1024, 65535)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace purlgate
