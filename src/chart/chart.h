// SPDX-License-Identifier: GPL-3.0-or-later
// The knitting chart: one cell per stitch, numbered rows and stitches, every tenth line stronger and a
// colour legend, split over as many pages as it needs. One renderer for the printer and for PDF files.
#pragma once

#include <QRgb>
#include <cstdint>
#include <string>
#include <vector>

#include "chart/chart_pages.h"

class QPagedPaintDevice;
class QPainter;

namespace purlgate {

// What the header says besides the size and the method.
struct ChartInfo {
  std::string name;       // the pattern's file name, shown as it is (made printable by the caller)
  std::string technique;  // "183 Single bed tuck-stitch", or "" for none
};

// One entry of the legend: a stitch value the pattern uses, its colour and how many stitches have it.
struct ChartColour {
  int number = 0;
  QRgb colour = 0;
  uint64_t stitches = 0;
  bool background = false;
};
std::vector<ChartColour> chartColours(const uint8_t* image);

// The pages of the image's chart on a page of the layout's printable size.
std::vector<ChartPage> chartPagesFor(const uint8_t* image, double pageWidthMm, double pageHeightMm,
                                     double cellMm);

// Draws the chart on a printer or PDF writer whose painter has begun; a new page is started between the
// chart's pages. The number of pages drawn, or 0 with the reason.
int drawChart(QPainter& painter, QPagedPaintDevice& device, const uint8_t* image, const ChartInfo& info,
              double cellMm, std::string& reason);

// Writes the chart as an A4 PDF at path: through a temporary file in the same folder that is checked
// whole before it takes the name. "" when written, else the reason. An existing path that is not a
// regular file is refused and left alone.
std::string writeChartPdf(const std::string& path, const uint8_t* image, const ChartInfo& info, double cellMm,
                          int* pages = nullptr);

}  // namespace purlgate
