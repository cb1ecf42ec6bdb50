// SPDX-License-Identifier: GPL-3.0-or-later
// chart: the pattern as a knitting chart in a PDF file, drawn by the same renderer as the desktop
// program's "Print chart...". Only this verb starts Qt, on the offscreen platform unless one is chosen.

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "chart/chart.h"
#include "cli/verbs.h"
#include "console/technique.h"
#include "platform/ascii_case.h"
#include "platform/paths.h"
#include "platform/printable.h"

namespace purlgate::cli {

namespace {

constexpr int kUsageError = 2;

bool isPdfName(const std::string& path) {
  const std::string name = fileNameOf(path);
  const auto dot = name.rfind('.');
  return dot != std::string::npos && asciiEqualNoCase(name.substr(dot + 1), "pdf");
}

}  // namespace

void addChartVerbs(CLI::App& app) {
  static std::string pattern, out;
  static double cellMm = kChartDefaultCellMm;
  static int technique = -1;

  auto* chart = app.add_subcommand("chart", "Write the pattern as a knitting chart in a PDF file (A4)");
  chart->add_option("PATTERN", pattern, "pattern file")->required();
  chart->add_option("OUT", out, "PDF file to write (NAME.pdf)")->required();
  chart->add_option("--cell-mm", cellMm, "size of a stitch's cell in millimetres (2 to 10; default 4)")
      ->check(decimalNumber())
      ->check(CLI::Range(kChartMinCellMm, kChartMaxCellMm));
  chart->add_option("--technique", technique, "technique number to name in the header")->check(wholeNumber());
  chart->callback([] {
    if (!isPdfName(out)) {
      std::fprintf(stderr, "%s: give the chart the extension .pdf\n", printableName(out).c_str());
      exitStatus = kUsageError;
      return;
    }
    ChartInfo info;
    if (technique >= 0) {
      if (catalogueTechniqueFlags(technique) < 0) {
        std::fprintf(stderr, "technique %d is not in the catalogue; purlgate-cli techniques lists them\n",
                     technique);
        exitStatus = kUsageError;
        return;
      }
      info.technique = std::to_string(technique);
      if (const char* name = catalogueTechniqueName(technique)) info.technique += std::string(" ") + name;
    }
    uint32_t size = 0;
    StiPtr image = loadForOutput(pattern, out, size);
    if (!image) return;
    info.name = printableName(fileNameOf(pattern));
    // Drawing text needs a platform; without a display the offscreen one serves.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "purlgate-cli";
    static char* argv[] = {name, nullptr};
    // Qt's notes about the session (no runtime folder and the like) are no concern of this tool's user.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
      if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    QGuiApplication qt(argc, argv);
    int pages = 0;
    const std::string reason = writeChartPdf(out, image.get(), info, cellMm, &pages);
    if (!reason.empty()) {
      std::fprintf(stderr, "%s: cannot write the chart: %s\n", printableName(out).c_str(),
                   printableName(reason).c_str());
      exitStatus = 1;
      return;
    }
    std::printf("%s: %d page%s\n", printableName(out).c_str(), pages, pages == 1 ? "" : "s");
  });
}

}  // namespace purlgate::cli
