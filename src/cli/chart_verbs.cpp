// SPDX-License-Identifier: GPL-3.0-or-later
// chart: the pattern as a knitting chart in a PDF file, drawn by the same renderer as the desktop
// program's "Print chart...".
#include <cstdio>
#include <cstdlib>
#include <string>

#include "chart/chart.h"
#include "cli/verbs.h"
#include "console/technique.h"
#include "platform/ascii_case.h"
#include "platform/paths.h"
#include "platform/printable.h"
#include "prepare/picture_kind.h"

#ifndef PURLGATE_VERSION
#define PURLGATE_VERSION "unknown"
#endif

namespace purlgate::cli {

namespace {

constexpr int kUsageError = 2;

// The text after the last dot of the file name must be "pdf" in any case. "Chart.PDF" passes,
// while "chart", "chart.pdf.txt" and "chart.pdf." fail.
bool isPdfName(const std::string& path) {
  const std::string name = fileNameOf(path);
  const auto dot = name.rfind('.');
  return dot != std::string::npos && asciiEqualNoCase(name.substr(dot + 1), "pdf");
}

}  // namespace

// The options are static because CLI11 writes into them by reference while parsing, and the
// callback reads them after this function has returned. A technique of -1 means none was given.
void addChartVerbs(CLI::App& app) {
  static std::string pattern, out, gauge, paper;
  static double cellMm = kChartDefaultCellMm;
  static int technique = -1;
  static bool symbols = true, force = false;

  auto* chart = app.add_subcommand("chart", "Write the pattern as a knitting chart in a PDF file");
  chart->add_option("PATTERN", pattern, "pattern file")->required();
  chart->add_option("OUT", out, "PDF file to write (NAME.pdf)")->required();
  chart->add_option("--cell-mm", cellMm, "width of a stitch's cell in millimetres (2 to 10; default 4)")
      ->check(decimalNumber())
      ->check(CLI::Range(kChartMinCellMm, kChartMaxCellMm));
  chart->add_option("--technique", technique, "technique number to name in the header")->check(wholeNumber());
  chart
      ->add_option("--gauge", gauge,
                   "stitches/rows per 10 cm, e.g. 28/36: cells as high as a knitted row (default: the "
                   "prepared pattern's own gauge, else square cells)")
      ->check([](const std::string& s) {
        double a, b;
        return parseGaugeText(s, a, b) ? std::string()
                                       : "expected S/R, stitches and rows per 10 cm (1 to 200)";
      });
  chart
      ->add_option("--paper", paper,
                   "a4, letter, a3 or legal (default: the locale's paper, Letter in the US and Canada)")
      ->check([](const std::string& s) {
        ChartPaper p;
        return chartPaperNamed(s, p) ? std::string() : "expected a4, letter, a3 or legal";
      });
  chart->add_flag("--symbols,!--no-symbols", symbols,
                  "mark every cell with its colour's symbol, for black-and-white printers (default on)");
  chart->add_flag("--force", force, "write a chart of more than 1000 pages");
  chart->callback([] {
    // The name is checked first, so a wrong extension is a usage error before any pattern is
    // loaded.
    if (!isPdfName(out)) {
      std::fprintf(stderr, "%s: give the chart the extension .pdf\n", printableName(out).c_str());
      exitStatus = kUsageError;
      return;
    }
    ChartInfo info;
    info.creator = "Purlgate " PURLGATE_VERSION;
    if (technique >= 0) {
      if (catalogueTechniqueFlags(technique) < 0) {
        std::fprintf(stderr, "technique %d is not in the catalogue; purlgate-cli techniques lists them\n",
                     technique);
        exitStatus = kUsageError;
        return;
      }
      info.technique = std::to_string(technique);
      // The header gets the number alone, or the number and name such as "12 Name" when the
      // catalogue has a name for it.
      if (const char* name = catalogueTechniqueName(technique)) info.technique += std::string(" ") + name;
    }
    ChartOptions options;
    options.cellMm = cellMm;
    options.symbols = symbols;
    options.paper = defaultChartPaper();
    // The paper name was already accepted by the --paper check, so the result is not tested again.
    if (!paper.empty()) chartPaperNamed(paper, options.paper);
    uint32_t size = 0;
    StiPtr image = loadForOutput(pattern, out, size);
    // A null image ends the callback here, before any gauge is read or any PDF is written.
    if (!image) return;
    // The gauge is chosen in this order: --gauge, then the gauge stored for the pattern, else the
    // options keep their defaults.
    if (!gauge.empty()) {
      parseGaugeText(gauge, options.gaugeStitches, options.gaugeRows);
    } else if (const std::optional<Gauge> own = readPatternGaugeFile(pattern)) {
      options.gaugeStitches = own->stitches;
      options.gaugeRows = own->rows;
    }
    info.name = printableName(fileNameOf(pattern));
    // With --force the page limit is 0. Otherwise kChartPagesWithoutAsking is passed, and a longer
    // chart comes back as a tooLarge error that gets the --force hint.
    const Result<int> written =
        writeChartPdf(out, image.get(), info, options, force ? 0 : kChartPagesWithoutAsking);
    if (!written) {
      std::fprintf(
          stderr, "%s: cannot write the chart: %s%s\n", printableName(out).c_str(),
          printableName(errorText(written.error())).c_str(),
          written.error().code == ErrorCode::tooLarge ? "; give --force to write it all the same" : "");
      exitStatus = 1;
      return;
    }
    const int pages = *written;
    // This prints "1 page" or, for example, "3 pages".
    std::printf("%s: %d page%s\n", printableName(out).c_str(), pages, pages == 1 ? "" : "s");
  });
}

}  // namespace purlgate::cli
