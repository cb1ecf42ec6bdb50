// SPDX-License-Identifier: GPL-3.0-or-later
// The knitting chart: one cell per stitch with its colour's symbol, numbered rows and stitches, every tenth
// line stronger, the colour changer's column, a colour legend and, over several pages, a page map. One
// renderer, drawing on a ChartCanvas: cairo's PDF surface here (chart_pdf.cpp), the printer in the desktop
// program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chart/chart_canvas.h"
#include "chart/chart_pages.h"
#include "platform/result.h"

namespace purlgate {

// What the header and the PDF's metadata say besides the size and the method.
struct ChartInfo {
  std::string name;       // the pattern's file name, shown as it is (made printable by the caller)
  std::string technique;  // "183 Single bed tuck-stitch", or "" for none
  std::string creator;    // "Purlgate 1.2.0"
};

// A paper size, portrait, in millimetres.
struct ChartPaper {
  const char* name = "a4";
  double width = 210, height = 297;
};
// "a4", "letter", "a3", "legal" (ASCII, any case); false for another name.
bool chartPaperNamed(const std::string& name, ChartPaper& paper);
// The locale's paper (LC_ALL, LC_PAPER, LANG): Letter in the US and Canada, A4 elsewhere.
ChartPaper defaultChartPaper();

struct ChartOptions {
  double cellMm = kChartDefaultCellMm;  // a cell's width
  // The knitting gauge, stitches and rows per 10 cm: cells are stitches/rows as high as wide, so that the
  // chart has the knitted piece's proportions. 0: square cells.
  double gaugeStitches = 0, gaugeRows = 0;
  bool symbols = true;  // every cell carries its colour's symbol
  ChartPaper paper;     // for the PDF file; a printer has its own
};

// One entry of the legend: a stitch value the pattern uses, its colour (0xRRGGBB), how many stitches have
// it and its symbol (-1: none, the background's blank cells).
struct ChartColour {
  int number = 0;
  uint32_t colour = 0;
  uint64_t stitches = 0;
  bool background = false;
  int symbol = -1;
};
std::vector<ChartColour> chartColours(const uint8_t* image);

// The height of a cell for the options' width and gauge.
double chartCellHeight(const ChartOptions& options);

// The pages of the image's chart on a page of width x height millimetres (inside the margins).
std::vector<ChartPage> chartPagesFor(const uint8_t* image, double pageWidthMm, double pageHeightMm,
                                     const ChartOptions& options);

// Draws the chart on the canvas, a new page started between the chart's pages. The number of pages drawn,
// or the Error with the reason.
Result<int> drawChart(ChartCanvas& canvas, const uint8_t* image, const ChartInfo& info,
                      const ChartOptions& options);

// "120 rows x 70 stitches, method 2, technique 183 Single bed tuck-stitch": the PDF's subject.
std::string chartSubject(const uint8_t* image, const ChartInfo& info);

// Writes the chart as a PDF on the options' paper at path: through a temporary file in the same folder
// that is checked whole before it takes the name, so that a full disk leaves an older file alone. More
// than maxPages pages are refused (ErrorCode::tooLarge, "the chart takes N pages"). The number of pages
// written, or the Error with the reason. An existing path that is not a regular file is refused and left
// alone.
Result<int> writeChartPdf(const std::string& path, const uint8_t* image, const ChartInfo& info,
                          const ChartOptions& options, int maxPages);

}  // namespace purlgate
