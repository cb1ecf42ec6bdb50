// SPDX-License-Identifier: GPL-3.0-or-later
// What the chart renderer draws with: a handful of shapes and lines of text in millimetres from the top
// left corner of a page's printable area, colours as 0xRRGGBB. The PDF file and the printer each give one.
#pragma once

#include <cstdint>
#include <string>

namespace purlgate {

enum class TextAlign { left, centre, right };

// A line of text in a box, centred between its top and bottom. An upward text is turned a quarter to the
// left: it runs from the box's bottom towards its top, "left" aligned at the bottom, "right" at the top.
struct ChartText {
  double x = 0, y = 0, width = 0, height = 0;
  double size = 3;  // the font's size (em height), millimetres
  bool bold = false;
  TextAlign align = TextAlign::left;
  bool upwards = false;
  uint32_t colour = 0;
};

class ChartCanvas {
 public:
  virtual ~ChartCanvas() = default;
  // The printable area of a page, millimetres.
  virtual double pageWidth() const = 0;
  virtual double pageHeight() const = 0;
  virtual void fillRect(double x, double y, double width, double height, uint32_t colour) = 0;
  // A closed outline of `points` points (x, y pairs): filled when lineWidth is 0, else drawn as lines.
  virtual void polygon(const double* xy, int points, uint32_t colour, double lineWidth) = 0;
  virtual void ellipse(double cx, double cy, double rx, double ry, uint32_t colour, double lineWidth) = 0;
  virtual void line(double x1, double y1, double x2, double y2, uint32_t colour, double lineWidth) = 0;
  // The advance of the text in a font of `size` millimetres.
  virtual double textWidth(const std::string& utf8, double size, bool bold) = 0;
  virtual void text(const ChartText& box, const std::string& utf8) = 0;
  // Ends the page and starts the next: false when the device cannot.
  virtual bool newPage() = 0;

  void strokeRect(double x, double y, double width, double height, uint32_t colour, double lineWidth) {
    const double xy[] = {x, y, x + width, y, x + width, y + height, x, y + height};
    polygon(xy, 4, colour, lineWidth);
  }
};

}  // namespace purlgate
