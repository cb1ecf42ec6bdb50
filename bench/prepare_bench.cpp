// SPDX-License-Identifier: GPL-3.0-or-later
// The prepare step: a change in the dialog (the actions on a picture already decoded, to 200 x 300
// stitches), and a 4000 x 3000 photo-like JPEG from its bytes to a 200-stitch pattern in 4 colours.
// bench/prepare_vs_convert.sh sets the whole command against ImageMagick's convert.
#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "prepare/prepare.h"

namespace purlgate {
namespace {

// Smooth colour fields with fine grain, as a photo has: no two neighbours quite alike.
std::vector<uint8_t> photoPixels(uint32_t w, uint32_t h) {
  std::vector<uint8_t> rgb(std::size_t{w} * h * 3);
  uint32_t seed = 1;
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      const double u = static_cast<double>(x) / w, v = static_cast<double>(y) / h;
      const double f[3] = {0.5 + 0.5 * std::sin(6 * u + 3 * v), 0.5 + 0.5 * std::sin(4 * v - 5 * u * u),
                           0.5 + 0.5 * std::cos(9 * u * v + 1)};
      for (int c = 0; c < 3; ++c) {
        seed = seed * 1664525 + 1013904223;
        const int grain = static_cast<int>(seed >> 28) - 8;
        rgb[(std::size_t{y} * w + x) * 3 + c] =
            static_cast<uint8_t>(std::clamp(f[c] * 230 + 10 + grain, 0.0, 255.0));
      }
    }
  return rgb;
}

void BM_PreparePreview(benchmark::State& state) {
  // A picture decoded for the dialog; 200 stitches at 30/40 give 300 rows.
  SourcePicture s;
  s.width = s.fullWidth = 1000;
  s.height = s.fullHeight = 1125;
  s.rgb = photoPixels(s.width, s.height);
  PrepareOptions o;
  o.width = 200;
  o.colours = 4;
  o.dither = static_cast<Dither>(state.range(0));
  o.clean = true;
  for (auto _ : state) {
    auto r = preparePattern(s, o);
    if (!r || r->pattern.height != 300) state.SkipWithError("no pattern");
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_PreparePreview)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_PrepareJpeg4000(benchmark::State& state) {
  const uint32_t w = 4000, h = 3000;
  std::vector<uint8_t> rgb = photoPixels(w, h);
  tjhandle tj = tjInitCompress();
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  tjCompress2(tj, rgb.data(), w, 0, h, TJPF_RGB, &jpeg, &size, TJSAMP_420, 90, 0);
  tjDestroy(tj);
  rgb = {};
  PrepareOptions o;
  o.width = 200;
  o.colours = 4;
  for (auto _ : state) {
    auto s = decodeJpeg(jpeg, size, &o);
    if (!s) state.SkipWithError("no picture");
    auto r = preparePattern(*s, o);
    benchmark::DoNotOptimize(r);
  }
  tjFree(jpeg);
}
BENCHMARK(BM_PrepareJpeg4000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace purlgate
