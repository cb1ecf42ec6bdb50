// SPDX-License-Identifier: GPL-3.0-or-later
// How much time the pattern download adds to what the line itself needs: a 383 x 800 pattern through
// the virtual console with its line model on. The figure "line_ratio" is the time from the first byte
// on the line to the end of the last, divided by the time the bytes need at the modelled speed.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "console/com_link.h"
#include "console/pattern_code.h"
#include "console/transfer.h"
#include "itembag/itembag.h"
#include "patterns/reader_io.h"
#include "patterns/sti_image.h"
#include "platform/file_io.h"
#include "sim/virtual_console.h"

namespace {

using namespace purlgate;

// A Fair Isle-like band pattern: motifs of several widths in two to four colours per row.
std::vector<uint8_t> benchPattern() {
  const uint16_t rows = 800, width = 383;
  StiPtr img = allocStiImage(rows, width);
  uint8_t* s = stiStitchData(img.get());
  for (int r = 0; r < rows; ++r) {
    const int band = (r / 20) % 4;
    const int period = 6 + 2 * band;
    for (int c = 0; c < width; ++c) {
      const int x = (c + r / 3) % period, y = r % 20;
      uint8_t v = static_cast<uint8_t>(1 + band);
      if (x < (y % period) / 2 + 1) v = static_cast<uint8_t>(5 + (c / period) % 2);
      if (y == 0 || y == 19) v = 9;
      s[static_cast<std::size_t>(r) * width + c] = v;
    }
  }
  const std::size_t size = stiImageSize(rows, width);
  adaptStitchValues(img.get(), size);
  return encodeStiImage(img.get(), size);
}

void BM_PatternTransfer(benchmark::State& state) {
  const double speed = static_cast<double>(state.range(0));
  char folder[] = "/tmp/purlgate-bench-XXXXXX";
  if (!mkdtemp(folder)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string file = std::string(folder) + "/pattern";
  const std::vector<uint8_t> data = benchPattern();
  if (!writeFileBytes(file, data.data(), data.size())) {
    state.SkipWithError("cannot write the pattern");
    return;
  }
  Transfer transfer;

  double ratio = 0, busy = 0, blocks = 0;
  for (auto _ : state) {
    sim::SimOptions o;
    o.lineSpeed = speed;
    o.enterDelayMs = 0;
    sim::installVirtualConsole(o);
    const TransferStart s = startPatternDownload(transfer, "SIM", file, 1);
    if (s.result != 1 || !finishTransfer(transfer, -1) || transfer.state.exit != TransferExit::done) {
      state.SkipWithError("the transfer failed");
      break;
    }
    const sim::SimReport r = sim::virtualConsoleReports().back();
    if (!r.complete) {
      state.SkipWithError("the console did not get the whole pattern");
      break;
    }
    ratio = r.lineSpanSeconds / r.lineBusySeconds;
    blocks = static_cast<double>(r.blocks.size());
    busy = r.lineBusySeconds;
    state.SetIterationTime(r.lineSpanSeconds);
  }
  state.counters["line_ratio"] = ratio;
  state.counters["line_seconds"] = busy;
  state.counters["bytes"] = static_cast<double>(data.size() + 1);
  state.counters["blocks"] = blocks;
  sim::removeVirtualConsole();
  [[maybe_unused]] int rc = system(("rm -rf '" + std::string(folder) + "'").c_str());
}

// Line speed as a multiple of 9600 baud: 1 is the real line (about three minutes); 32 is a quick look,
// where the fixed cost of each handshake weighs 32 times more.
BENCHMARK(BM_PatternTransfer)->Arg(1)->Arg(32)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
