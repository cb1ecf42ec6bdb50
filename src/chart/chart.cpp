// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/chart.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "chart/pdf_file.h"
#include "patterns/sti_image.h"
#include "platform/file_io.h"

namespace purlgate {

namespace {

QRgb entryColour(const uint8_t* image, int value) {
  const uint8_t* e = stiPaletteEntry(image, value);  // blue, green, red, flags
  return qRgb(e[2], e[1], e[0]);
}

// Millimetres on the device.
struct Scale {
  double perMm;
  double operator()(double mm) const { return mm * perMm; }
};

QFont fontOf(const Scale& px, double heightMm, bool bold = false) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(std::max(1, static_cast<int>(px(heightMm))));
  font.setBold(bold);
  return font;
}

void drawHeader(QPainter& p, const Scale& px, double width, const uint8_t* image, const ChartInfo& info,
                const QString& pageLine) {
  p.setPen(Qt::black);
  QFont title = fontOf(px, 4.2, true);
  p.setFont(title);
  const QString name =
      QFontMetricsF(title).elidedText(QString::fromStdString(info.name), Qt::ElideMiddle, px(width));
  p.drawText(QRectF(0, 0, px(width), px(6)), Qt::AlignLeft | Qt::AlignVCenter, name);
  p.setFont(fontOf(px, 3.0));
  QString facts = QString("%1 rows x %2 stitches   Method %3")
                      .arg(stiRows(image))
                      .arg(stiStitches(image))
                      .arg(image[kStiColourCount]);
  if (!info.technique.empty()) facts += "   Technique " + QString::fromStdString(info.technique);
  p.drawText(QRectF(0, px(6.5), px(width), px(4.5)), Qt::AlignLeft | Qt::AlignVCenter, facts);
  p.setFont(fontOf(px, 3.0, true));
  p.drawText(QRectF(0, px(11), px(width), px(4.5)), Qt::AlignLeft | Qt::AlignVCenter, pageLine);
}

void drawLegend(QPainter& p, const Scale& px, double top, const std::vector<ChartColour>& colours, int first,
                int count, int perLine) {
  p.setFont(fontOf(px, 2.8));
  for (int i = 0; i < count; ++i) {
    const ChartColour& c = colours[static_cast<std::size_t>(first + i)];
    const double x = (i % perLine) * ChartMargins::legendEntry,
                 y = top + (i / perLine) * ChartMargins::legendLine;
    p.setPen(QPen(Qt::black, px(0.2)));
    p.setBrush(QColor(c.colour));
    p.drawRect(QRectF(px(x), px(y + 0.5), px(3.8), px(3.8)));
    p.setBrush(Qt::NoBrush);
    QString text = QString("Colour %1: %2 stitches").arg(c.number).arg(static_cast<qulonglong>(c.stitches));
    if (c.background) text += " (background)";
    p.drawText(QRectF(px(x + 5), px(y), px(ChartMargins::legendEntry - 5.5), px(ChartMargins::legendLine)),
               Qt::AlignLeft | Qt::AlignVCenter, text);
  }
}

void drawCells(QPainter& p, const Scale& px, const uint8_t* image, const ChartPage& page, double cell) {
  const int width = stiStitches(image);
  const uint8_t* stitches = stiStitchData(image);
  const double left = ChartMargins::rowNumbers, top = ChartMargins::header;
  const int rows = page.lastRow - page.firstRow + 1, columns = page.lastStitch - page.firstStitch + 1;
  p.setPen(Qt::NoPen);
  // Runs of one colour are filled as one rectangle: smaller files, and no hairline gaps between cells.
  for (int r = page.lastRow; r >= page.firstRow; --r) {
    const uint8_t* row = stitches + static_cast<std::size_t>(r - 1) * width;
    const double y = top + (page.lastRow - r) * cell;
    for (int s = page.firstStitch; s <= page.lastStitch;) {
      int end = s;
      while (end < page.lastStitch && row[end] == row[s - 1]) ++end;
      p.setBrush(QColor(entryColour(image, row[s - 1])));
      p.drawRect(QRectF(px(left + (s - page.firstStitch) * cell), px(y), px((end - s + 1) * cell), px(cell)));
      s = end + 1;
    }
  }
  p.setBrush(Qt::NoBrush);
  const QPen thin(QColor(150, 150, 150), px(0.1)), strong(Qt::black, px(0.35));
  // Lines between rows: the line above row r is strong when r is a tenth row.
  for (int i = 0; i <= rows; ++i) {
    const int below = page.lastRow - i;  // the row under this line
    p.setPen(i == 0 || i == rows || (below > 0 && below % 10 == 0) ? strong : thin);
    const double y = top + i * cell;
    p.drawLine(QPointF(px(left), px(y)), QPointF(px(left + columns * cell), px(y)));
  }
  for (int i = 0; i <= columns; ++i) {
    const int before = page.firstStitch - 1 + i;  // the stitch left of this line
    p.setPen(i == 0 || i == columns || (before > 0 && before % 10 == 0) ? strong : thin);
    const double x = left + i * cell;
    p.drawLine(QPointF(px(x), px(top)), QPointF(px(x), px(top + rows * cell)));
  }

  // Row numbers on both sides, stitch numbers below, written upwards so that each fits its cell.
  p.setPen(Qt::black);
  const double text = std::min(cell * 0.72, 3.0);
  const QFont plain = fontOf(px, text), tenth = fontOf(px, text, true);
  for (int r = page.firstRow; r <= page.lastRow; ++r) {
    p.setFont(r % 10 == 0 ? tenth : plain);
    const double y = top + (page.lastRow - r) * cell;
    const QString number = QString::number(r);
    p.drawText(QRectF(0, px(y), px(left - 1), px(cell)), Qt::AlignRight | Qt::AlignVCenter, number);
    p.drawText(QRectF(px(left + columns * cell + 1), px(y), px(left - 1), px(cell)),
               Qt::AlignLeft | Qt::AlignVCenter, number);
  }
  const double below = top + rows * cell + 1;
  for (int s = page.firstStitch; s <= page.lastStitch; ++s) {
    p.setFont(s % 10 == 0 ? tenth : plain);
    p.save();
    p.translate(px(left + (s - page.firstStitch) * cell), px(below + ChartMargins::stitchNumbers - 1));
    p.rotate(-90);
    p.drawText(QRectF(0, 0, px(ChartMargins::stitchNumbers - 1), px(cell)), Qt::AlignRight | Qt::AlignVCenter,
               QString::number(s));
    p.restore();
  }
}

}  // namespace

std::vector<ChartColour> chartColours(const uint8_t* image) {
  uint64_t counts[256] = {};
  const std::size_t n = std::size_t{stiRows(image)} * stiStitches(image);
  const uint8_t* stitches = stiStitchData(image);
  for (std::size_t i = 0; i < n; ++i) ++counts[stitches[i]];
  std::vector<ChartColour> colours;
  for (int v = 0; v < 256; ++v) {
    if (!counts[v]) continue;
    ChartColour c;
    c.number = v;
    c.colour = entryColour(image, v);
    c.stitches = counts[v];
    c.background = (stiPaletteEntry(image, v)[3] & kEntryBackground) != 0;
    colours.push_back(c);
  }
  return colours;
}

std::vector<ChartPage> chartPagesFor(const uint8_t* image, double pageWidthMm, double pageHeightMm,
                                     double cellMm) {
  const int colours = static_cast<int>(chartColours(image).size());
  return chartPages(stiRows(image), stiStitches(image),
                    chartCapacity(pageWidthMm, pageHeightMm, cellMm, colours), colours);
}

int drawChart(QPainter& painter, QPagedPaintDevice& device, const uint8_t* image, const ChartInfo& info,
              double cellMm, std::string& reason) {
  if (stiRows(image) == 0 || stiStitches(image) == 0) {
    reason = "the pattern has no stitches";
    return 0;
  }
  const QRectF area = device.pageLayout().paintRect(QPageLayout::Millimeter);
  const std::vector<ChartColour> colours = chartColours(image);
  const ChartCapacity capacity =
      chartCapacity(area.width(), area.height(), cellMm, static_cast<int>(colours.size()));
  const std::vector<ChartPage> pages =
      chartPages(stiRows(image), stiStitches(image), capacity, static_cast<int>(colours.size()));
  if (pages.empty()) {
    char why[96];
    std::snprintf(why, sizeof why, "the page is too small for cells of %.1f mm", cellMm);
    reason = why;
    return 0;
  }
  const Scale px{device.logicalDpiY() / 25.4};
  painter.setRenderHint(QPainter::Antialiasing, false);
  const int total = static_cast<int>(pages.size());
  for (int i = 0; i < total; ++i) {
    const ChartPage& page = pages[static_cast<std::size_t>(i)];
    if (i > 0 && !device.newPage()) {
      reason = "the printer could not start a new page";
      return 0;
    }
    if (page.firstRow == 0) {
      drawHeader(painter, px, area.width(), image, info,
                 QString("Page %1 of %2: colours").arg(i + 1).arg(total));
      drawLegend(painter, px, ChartMargins::header, colours, page.firstLegendEntry, page.legendEntries,
                 capacity.legendPerLine);
      continue;
    }
    drawHeader(painter, px, area.width(), image, info,
               QString("Page %1 of %2: rows %3 to %4, stitches %5 to %6")
                   .arg(i + 1)
                   .arg(total)
                   .arg(page.firstRow)
                   .arg(page.lastRow)
                   .arg(page.firstStitch)
                   .arg(page.lastStitch));
    drawCells(painter, px, image, page, cellMm);
    if (page.legendEntries) {
      const double top = ChartMargins::header + (page.lastRow - page.firstRow + 1) * cellMm +
                         ChartMargins::stitchNumbers + ChartMargins::legendGap;
      drawLegend(painter, px, top, colours, 0, page.legendEntries, capacity.legendPerLine);
    }
  }
  return total;
}

std::string writeChartPdf(const std::string& path, const uint8_t* image, const ChartInfo& info, double cellMm,
                          int* pages) {
  // The same rule as every other output: a link of the user's own is written through, a read-only file
  // is left alone.
  std::string target;
  if (const int refused = outputFile(path, target); refused != 0)
    return writeErrorText(refused == EISDIR ? EINVAL : refused);  // a folder too is "not a regular file"
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
  // The writer fills a private file of ours; it takes the name only when whole.
  std::string temporary = folder + "/.purlgate-chart-XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return std::strerror(errno);
  ::close(fd);
  std::string reason;
  int drawn = 0;
  {
    QPdfWriter writer(QString::fromStdString(temporary));
    writer.setResolution(600);
    writer.setCreator(QStringLiteral("Purlgate"));
    writer.setTitle(QString::fromStdString(info.name));
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                    QMarginsF(kChartPageMarginMm, kChartPageMarginMm, kChartPageMarginMm, kChartPageMarginMm),
                    QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&writer)) {
      reason = "the PDF file could not be started";
    } else {
      drawn = drawChart(painter, writer, image, info, cellMm, reason);
      if (!painter.end() && reason.empty()) reason = "the PDF file could not be finished";
    }
  }
  if (reason.empty()) reason = finishPdf(temporary);
  if (reason.empty() && ::rename(temporary.c_str(), target.c_str()) != 0) reason = std::strerror(errno);
  if (!reason.empty()) {
    ::unlink(temporary.c_str());
    return reason;
  }
  if (pages) *pages = drawn;
  return "";
}

}  // namespace purlgate
