// SPDX-License-Identifier: GPL-3.0-or-later
// How a knitting chart is laid out on paper: the room a page leaves for the cells, and which rows and
// stitches each page holds. Free of any drawing library, so that the tests can check a PDF's pages.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace purlgate {

// Room around the cells on every page, in millimetres.
struct ChartMargins {
  static constexpr double header = 17.0;        // name, size and method, the page's rows and stitches
  static constexpr double footer = 5.0;         // where the chart continues on other pages
  static constexpr double rowNumbers = 9.0;     // each side: row numbers up to 65535
  static constexpr double changer = 15.0;       // right of the right row numbers: a row's colours in order
  static constexpr double stitchNumbers = 9.0;  // below the cells: stitch numbers, written upwards
  static constexpr double legendLine = 5.0;     // one line of the colour legend
  static constexpr double legendGap = 3.0;      // between the stitch numbers and the legend
  static constexpr double legendEntry = 62.0;   // width of one legend entry
};

constexpr double kChartMinCellMm = 2.0;
constexpr double kChartMaxCellMm = 10.0;
constexpr double kChartDefaultCellMm = 4.0;
constexpr double kChartPageMarginMm = 10.0;
// Beyond this many pages a chart is drawn only when asked for twice.
constexpr int kChartPagesWithoutAsking = 1000;

// One page of the chart: rows counted from the bottom (1 is the first row knitted) and stitches from the
// left, both inclusive. A legend-only page and the page map have no rows (firstRow == 0). band and column
// place a page of cells in the grid of pages (from the bottom, from the left).
struct ChartPage {
  int firstRow = 0, lastRow = 0;
  int firstStitch = 0, lastStitch = 0;
  int firstLegendEntry = 0, legendEntries = 0;
  bool map = false;
  int band = 0, column = 0;
};

// The cells and the legend that fit on a page.
struct ChartCapacity {
  int rows = 0;           // cell rows a page holds
  int stitches = 0;       // cell columns a page holds
  int legendPerLine = 0;  // legend entries in one line
  int legendLines = 0;  // legend lines under the cells of every page; 0 when the legend has pages of its own
  int legendLinesOnOwnPage = 0;
};

// What a page of width x height millimetres (inside its margins) holds at cells of cellWidth x cellHeight,
// with a legend of `colours` entries and, for more than one colour, the colour changer's column. The legend
// goes under the cells while it takes at most a third of the page; a longer one gets pages of its own after
// the chart. rows or stitches below 2 mean the page is too small for a chart.
inline ChartCapacity chartCapacity(double width, double height, double cellWidth, double cellHeight,
                                   int colours) {
  ChartCapacity c;
  c.legendPerLine = std::max(1, static_cast<int>(width / ChartMargins::legendEntry));
  const int lines = (std::max(colours, 1) + c.legendPerLine - 1) / c.legendPerLine;
  const double legend = ChartMargins::legendGap + lines * ChartMargins::legendLine;
  c.legendLines = legend <= height / 3 ? lines : 0;
  c.legendLinesOnOwnPage =
      std::max(1, static_cast<int>((height - ChartMargins::header) / ChartMargins::legendLine));
  const double cellsHigh = height - ChartMargins::header - ChartMargins::stitchNumbers -
                           ChartMargins::footer - (c.legendLines ? legend : 0.0);
  const double cellsWide = width - 2 * ChartMargins::rowNumbers - (colours > 1 ? ChartMargins::changer : 0.0);
  c.rows = cellsHigh > 0 ? static_cast<int>(cellsHigh / cellHeight + 1e-9) : 0;
  c.stitches = cellsWide > 0 ? static_cast<int>(cellsWide / cellWidth + 1e-9) : 0;
  return c;
}

// The starts of the pieces that `count` splits into when a piece holds at most `per`, each piece beginning
// with the last one of the piece before (per >= 2).
inline std::vector<int> chartBands(int count, int per) {
  std::vector<int> starts;
  for (int first = 1;; first += per - 1) {
    starts.push_back(first);
    if (first + per - 1 >= count) break;
  }
  return starts;
}

// The pages of a chart of rows x stitches: a page map first when the cells take more than one page; then
// the cells from the bottom rows up, and in each band of rows from the left stitches to the right; then the
// legend's own pages, if it has any. Empty when the chart does not fit (capacity below 2 cells either way)
// or has no stitches.
inline std::vector<ChartPage> chartPages(int rows, int stitches, const ChartCapacity& capacity, int colours) {
  std::vector<ChartPage> pages;
  if (rows < 1 || stitches < 1 || capacity.rows < 2 || capacity.stitches < 2) return pages;
  const std::vector<int> rowStarts = chartBands(rows, capacity.rows);
  const std::vector<int> stitchStarts = chartBands(stitches, capacity.stitches);
  if (rowStarts.size() * stitchStarts.size() > 1) {
    ChartPage map;
    map.map = true;
    if (capacity.legendLines) map.legendEntries = colours;
    pages.push_back(map);
  }
  for (std::size_t b = 0; b < rowStarts.size(); ++b) {
    for (std::size_t s = 0; s < stitchStarts.size(); ++s) {
      ChartPage p;
      p.firstRow = rowStarts[b];
      p.lastRow = std::min(rows, p.firstRow + capacity.rows - 1);
      p.firstStitch = stitchStarts[s];
      p.lastStitch = std::min(stitches, p.firstStitch + capacity.stitches - 1);
      p.band = static_cast<int>(b);
      p.column = static_cast<int>(s);
      if (capacity.legendLines) p.legendEntries = colours;
      pages.push_back(p);
    }
  }
  if (!capacity.legendLines) {
    const int perPage = capacity.legendLinesOnOwnPage * capacity.legendPerLine;
    for (int first = 0; first < colours; first += perPage) {
      ChartPage p;
      p.firstLegendEntry = first;
      p.legendEntries = std::min(perPage, colours - first);
      pages.push_back(p);
    }
  }
  return pages;
}

}  // namespace purlgate
