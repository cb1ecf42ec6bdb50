// SPDX-License-Identifier: GPL-3.0-or-later
// The prepare step: a change in the dialog (the actions on a picture already decoded, to 200 x 300
// stitches), on a photo-like picture and on the real photos in $PURLGATE_BENCH_PHOTOS (that
// bench/colour_quality.py fetches), in 4 and 8 colours; and a 4000 x 3000 photo-like JPEG from its bytes to a
// 200-stitch pattern in 4 colours. bench/prepare_vs_convert.sh sets the whole command against ImageMagick's
// convert.
#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>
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
  o.colours = static_cast<int>(state.range(1));
  o.dither = static_cast<Dither>(state.range(0));
  o.clean = true;
  for (auto _ : state) {
    auto r = preparePattern(s, o);
    if (!r || r->pattern.height != 300) state.SkipWithError("no pattern");
    benchmark::DoNotOptimize(r);
  }
}
// Arguments: the dithering (none, ordered, diffusion) and the colours.
BENCHMARK(BM_PreparePreview)
    ->Args({0, 4})
    ->Args({1, 4})
    ->Args({2, 4})
    ->Args({0, 8})
    ->Args({2, 8})
    ->Unit(benchmark::kMillisecond);

// A real photo as the dialog holds it, to 200 x 300 stitches (the gauge set so), without dithering.
void preparePhoto(benchmark::State& state, const SourcePicture& s, int colours) {
  PrepareOptions o;
  o.width = 200;
  o.gauge = {30, 45.0 * s.width / s.height};
  o.colours = colours;
  for (auto _ : state) {
    auto r = preparePattern(s, o);
    if (!r || r->pattern.height != 300) state.SkipWithError("no pattern");
    benchmark::DoNotOptimize(r);
  }
}

const bool kPhotosRegistered = [] {
  const char* folder = std::getenv("PURLGATE_BENCH_PHOTOS");
  if (!folder) return false;
  std::error_code error;
  std::vector<std::filesystem::path> paths;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    if (entry.is_regular_file()) paths.push_back(entry.path());
  std::sort(paths.begin(), paths.end());
  for (const auto& path : paths) {
    auto picture = decodePicture(path.string());
    if (!picture) continue;
    static std::deque<SourcePicture> held;
    held.push_back(std::move(*picture));
    const SourcePicture* s = &held.back();
    for (int colours : {4, 8})
      benchmark::RegisterBenchmark(
          ("BM_PreparePhoto/" + path.stem().string() + "/" + std::to_string(colours)).c_str(),
          [s, colours](benchmark::State& state) { preparePhoto(state, *s, colours); })
          ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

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
