// SPDX-License-Identifier: GPL-3.0-or-later
// The pattern editor on the largest pattern the console knits, 383 stitches x 2000 rows: a fill of about
// 100,000 stitches and its undo, on a chart (a plain ground with motifs) and on a prepared photograph (four
// colours, speckled, so the filled area is full of holes and its runs are short); and the undo history that
// 1,000 everyday edits leave (the counter "history_MB").
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "edit/pattern_editor.h"

namespace {

using namespace purlgate;

constexpr int kWidth = 383, kRows = 2000;

// A ground of colour 0 with a diamond of colour 1 every 16 stitches and rows; a line of colour 2 above row
// 280 closes the area a fill of the ground reaches to about 100,000 stitches.
PatternEditor chart() {
  StiPtr block = allocStiImage(kRows, kWidth);
  uint8_t* v = stiStitchData(block.get());
  for (int r = 0; r < kRows; ++r)
    for (int s = 0; s < kWidth; ++s) {
      const int x = s % 16 - 8, y = r % 16 - 8;
      v[r * kWidth + s] = std::abs(x) + std::abs(y) < 5 ? 1 : 0;
      if (r == 280) v[r * kWidth + s] = 2;
    }
  v[(kRows - 1) * kWidth] = 3;  // the colour the fills give, in the palette
  stiSetColour(block.get(), 0, 255, 255, 255);
  stiSetColour(block.get(), 1, 200, 0, 0);
  stiSetColour(block.get(), 2, 0, 0, 0);
  stiSetColour(block.get(), 3, 0, 120, 0);
  finishStiImage(block.get(), FinishVariant::rowsAtLeast);
  return std::move(*PatternEditor::fromStiImage(StiImage(std::move(block), stiImageSize(kRows, kWidth))));
}

// Speckles of three colours over a ground, as a photograph reduced to four colours gives: the ground's
// joined area is riddled with holes.
PatternEditor photo() {
  StiPtr block = allocStiImage(kRows, kWidth);
  uint8_t* v = stiStitchData(block.get());
  std::mt19937 random(7);
  for (int i = 0; i < kRows * kWidth; ++i)
    v[i] = random() % 10 < 3 ? static_cast<uint8_t>(1 + random() % 3) : 0;
  for (int s = 0; s < kWidth; ++s) v[380 * kWidth + s] = 1;
  for (int c = 0; c < 4; ++c) stiSetColour(block.get(), c, static_cast<uint8_t>(60 * c), 90, 120);
  finishStiImage(block.get(), FinishVariant::rowsAtLeast);
  return std::move(*PatternEditor::fromStiImage(StiImage(std::move(block), stiImageSize(kRows, kWidth))));
}

void fillAndUndo(benchmark::State& state, PatternEditor e, int seedStitch, bool undo) {
  std::size_t changed = 0;
  const std::vector<uint8_t> before = e.values();
  for (auto _ : state) {
    if (undo) {
      state.PauseTiming();
      e.fill(0, seedStitch, 3);
      state.ResumeTiming();
      e.undo();
    } else {
      e.fill(0, seedStitch, 3);
      state.PauseTiming();
      changed = 0;
      for (std::size_t i = 0; i < before.size(); ++i) changed += before[i] != e.values()[i];
      e.undo();
      state.ResumeTiming();
    }
  }
  if (!undo) state.counters["stitches"] = static_cast<double>(changed);
  state.counters["history_KB"] = static_cast<double>(e.historyBytes()) / 1024;
}

// A stitch of the ground in the bottom row, where the fills start.
int groundStitch(const PatternEditor& e) {
  int s = 0;
  while (s + 1 < kWidth && e.at(0, s) != 0) ++s;
  return s;
}

void BM_FillChart(benchmark::State& state) {
  fillAndUndo(state, chart(), 0, false);
}
void BM_UndoFillChart(benchmark::State& state) {
  fillAndUndo(state, chart(), 0, true);
}
void BM_FillPhoto(benchmark::State& state) {
  PatternEditor e = photo();
  const int seed = groundStitch(e);
  fillAndUndo(state, std::move(e), seed, false);
}
void BM_UndoFillPhoto(benchmark::State& state) {
  PatternEditor e = photo();
  const int seed = groundStitch(e);
  fillAndUndo(state, std::move(e), seed, true);
}
BENCHMARK(BM_FillChart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoFillChart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillPhoto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoFillPhoto)->Unit(benchmark::kMillisecond);

// 1,000 edits as a knitter makes them: pencil strokes of a few dozen stitches, lines, rectangles, small and
// large fills, in turn, on the photograph.
void BM_ThousandEdits(benchmark::State& state) {
  double megabytes = 0;
  for (auto _ : state) {
    PatternEditor e = photo();
    std::mt19937 random(11);
    for (int i = 0; i < 1000; ++i) {
      const int r = static_cast<int>(random() % kRows), s = static_cast<int>(random() % kWidth);
      const auto colour = static_cast<uint8_t>(random() % 4);
      switch (i % 5) {
        case 0:
        case 1:
          e.beginStroke();
          for (int k = 0; k < 40; ++k) e.strokeTo(r + k / 4, s + k % 17, colour);
          e.endStroke();
          break;
        case 2:
          e.line(r, s, r + 30, s + 50, colour);
          break;
        case 3:
          e.rectangle(r, s, r + 20, s + 20, colour, i % 2 == 0);
          break;
        default:
          e.fill(r, s, colour);
          break;
      }
    }
    megabytes = static_cast<double>(e.historyBytes()) / (1 << 20);
    benchmark::DoNotOptimize(e.undoSteps());
  }
  state.counters["history_MB"] = megabytes;
}
BENCHMARK(BM_ThousandEdits)->Unit(benchmark::kMillisecond)->Iterations(1);

// One stitch of a pencil stroke in the model: painted, counted for the row's colours.
void BM_PencilStitch(benchmark::State& state) {
  PatternEditor e = photo();
  e.beginStroke();
  int i = 0;
  for (auto _ : state) {
    e.strokeTo(i / kWidth % kRows, i % kWidth, static_cast<uint8_t>(i & 3));
    ++i;
  }
  e.endStroke();
}
BENCHMARK(BM_PencilStitch)->Unit(benchmark::kMicrosecond);

}  // namespace
