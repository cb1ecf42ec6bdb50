// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/chart.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "patterns/sti_image.h"

namespace purlgate {

namespace {

// Colours are packed as 0xRRGGBB; the grey draws the thin grid lines and black draws the frames
// and the strong lines.
constexpr uint32_t kBlack = 0x000000, kWhite = 0xffffff, kGrey = 0x969696;

// The palette entry stores blue, green, red, so the bytes are swapped into 0xRRGGBB. For example,
// an entry of 0x10, 0x20, 0x30 gives 0x302010.
uint32_t entryColour(const uint8_t* image, int value) {
  const uint8_t* e = stiPaletteEntry(image, value);  // blue, green, red, flags
  return uint32_t{e[2]} << 16 | uint32_t{e[1]} << 8 | e[0];
}

// Black or white, whichever stands out more on the colour (the contrast of relative luminances).
uint32_t inkOn(uint32_t colour) {
  // Undoes the sRGB transfer curve so that the channels can be weighted as linear light.
  auto linear = [](uint32_t c) {
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  // Relative luminance with the Rec. 709 weights, ranging from 0 for black to 1 for white.
  const double l = 0.2126 * linear(colour >> 16 & 0xff) + 0.7152 * linear(colour >> 8 & 0xff) +
                   0.0722 * linear(colour & 0xff);
  // Compares the contrast ratio against black, (l+0.05)/0.05, with the one against white,
  // 1.05/(l+0.05). For the grey 0x969696, l is about 0.305, which gives 7.1 against black and 2.96
  // against white, so the ink is black. The switch happens near l = 0.179.
  return (l + 0.05) / 0.05 >= 1.05 / (l + 0.05) ? kBlack : kWhite;
}

// The symbols: sixteen shapes that differ in outline, not only in size, then single characters, then
// pairs of them. Characters that are easily taken for another (I and 1, O and 0 ...) are left out.
constexpr int kShapes = 16;
// 23 letters and 7 digits, so kCharacterCount is 30 once the terminating null is dropped.
constexpr char kCharacters[] = "ABCDEFGHJKLMNPRSTUVWXYZ2345679";
constexpr int kCharacterCount = sizeof kCharacters - 1;

// Only reached for symbols from kShapes up. Symbols 16 to 45 are single characters ("A" for 16).
// From 46 on, the index is split base 30: symbol 46 gives "AA", 47 gives "AB", and 255 gives pair
// 209, which is "G9".
std::string symbolText(int symbol) {
  const int k = symbol - kShapes;
  if (k < kCharacterCount) return std::string(1, kCharacters[k]);
  const int pair = k - kCharacterCount;
  return std::string{kCharacters[pair / kCharacterCount % kCharacterCount],
                     kCharacters[pair % kCharacterCount]};
}

// The symbol centred at cx, cy in a square of side s.
void drawSymbol(ChartCanvas& c, int symbol, double cx, double cy, double s, uint32_t ink) {
  // h is half the side and d is the reach of diagonal strokes. The stroke width never drops below
  // 0.12 however small the cell. A width of 0 in the ellipse and polygon calls is used for the
  // filled shapes.
  const double h = s / 2, d = h * 0.72, lw = std::max(0.12, s * 0.13);
  switch (symbol) {
    case 0:  // dot
      c.ellipse(cx, cy, h * 0.5, h * 0.5, ink, 0);
      return;
    case 1:  // cross
      c.line(cx - d, cy - d, cx + d, cy + d, ink, lw);
      c.line(cx - d, cy + d, cx + d, cy - d, ink, lw);
      return;
    case 2:  // plus
      c.line(cx - h * 0.85, cy, cx + h * 0.85, cy, ink, lw);
      c.line(cx, cy - h * 0.85, cx, cy + h * 0.85, ink, lw);
      return;
    case 3:  // ring
      c.ellipse(cx, cy, h * 0.6, h * 0.6, ink, lw);
      return;
    case 4: {  // triangle pointing up, filled
      const double xy[] = {cx, cy - h * 0.8, cx + h * 0.8, cy + h * 0.65, cx - h * 0.8, cy + h * 0.65};
      c.polygon(xy, 3, ink, 0);
      return;
    }
    case 5:  // open square
      c.strokeRect(cx - d * 0.9, cy - d * 0.9, d * 1.8, d * 1.8, ink, lw);
      return;
    case 6: {  // diamond, filled
      const double xy[] = {cx, cy - h * 0.85, cx + h * 0.7, cy, cx, cy + h * 0.85, cx - h * 0.7, cy};
      c.polygon(xy, 4, ink, 0);
      return;
    }
    case 7:  // slash
      c.line(cx - d, cy + d, cx + d, cy - d, ink, lw * 1.3);
      return;
    case 8:  // bar across
      c.fillRect(cx - h * 0.8, cy - h * 0.22, h * 1.6, h * 0.44, ink);
      return;
    case 9: {  // triangle pointing down, open
      const double xy[] = {cx - h * 0.75, cy - h * 0.6, cx + h * 0.75, cy - h * 0.6, cx, cy + h * 0.75};
      c.polygon(xy, 3, ink, lw);
      return;
    }
    case 10:  // backslash
      c.line(cx - d, cy - d, cx + d, cy + d, ink, lw * 1.3);
      return;
    case 11:  // bar upright
      c.fillRect(cx - h * 0.22, cy - h * 0.8, h * 0.44, h * 1.6, ink);
      return;
    case 12:  // square, filled
      c.fillRect(cx - d * 0.8, cy - d * 0.8, d * 1.6, d * 1.6, ink);
      return;
    case 13: {  // diamond, open
      const double xy[] = {cx, cy - h * 0.85, cx + h * 0.7, cy, cx, cy + h * 0.85, cx - h * 0.7, cy};
      c.polygon(xy, 4, ink, lw);
      return;
    }
    case 14:  // star of six strokes
      c.line(cx - d, cy - d, cx + d, cy + d, ink, lw);
      c.line(cx - d, cy + d, cx + d, cy - d, ink, lw);
      c.line(cx, cy - h * 0.9, cx, cy + h * 0.9, ink, lw);
      return;
    case 15: {  // triangle pointing down, filled
      const double xy[] = {cx - h * 0.8, cy - h * 0.65, cx + h * 0.8, cy - h * 0.65, cx, cy + h * 0.8};
      c.polygon(xy, 3, ink, 0);
      return;
    }
    // Symbols past the sixteen shapes are written as text filling the square; pairs get smaller
    // type so that two characters fit.
    default: {
      const std::string t = symbolText(symbol);
      ChartText box;
      box.x = cx - h;
      box.y = cy - h;
      box.width = box.height = s;
      box.size = t.size() > 1 ? s * 0.62 : s * 0.92;
      box.bold = true;
      box.align = TextAlign::centre;
      box.colour = ink;
      c.text(box, t);
    }
  }
}

// A swatch of the colour with its symbol, framed.
void drawSwatch(ChartCanvas& c, const ChartColour& colour, double x, double y, double side, bool symbols,
                double frame) {
  // The frame is stroked last so that it lies over both the fill and the symbol. Background
  // colours carry symbol -1 and get no symbol.
  c.fillRect(x, y, side, side, colour.colour);
  if (symbols && colour.symbol >= 0)
    drawSymbol(c, colour.symbol, x + side / 2, y + side / 2, side * 0.8, inkOn(colour.colour));
  c.strokeRect(x, y, side, side, kBlack, frame);
}

// The printf format attribute lets the compiler check the arguments of every call against the
// pattern.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...) {
  // vsnprintf cuts anything past 511 bytes and always ends with a null, so long names come back
  // truncated rather than overflowing.
  char text[512];
  va_list args;
  va_start(args, pattern);
  std::vsnprintf(text, sizeof text, pattern, args);
  va_end(args);
  return text;
}

// The text cut in its middle (whole characters) so that it fits the width.
std::string elided(ChartCanvas& c, const std::string& text, double size, bool bold, double width) {
  // Text that already fits is returned untouched, without an ellipsis.
  if (c.textWidth(text, size, bold) <= width) return text;
  // The split is by bytes. The loop below moves UTF-8 continuation bytes from the tail to the
  // head, so the tail starts on a character's first byte.
  std::string head = text.substr(0, text.size() / 2), tail = text.substr(text.size() / 2);
  auto continuation = [](unsigned char b) { return (b & 0xc0) == 0x80; };
  while (!tail.empty() && continuation(static_cast<unsigned char>(tail[0]))) {
    head += tail[0];
    tail.erase(0, 1);
  }
  // Each pass tries head, ellipsis, tail and then shortens whichever side is not shorter. For
  // "abcdefgh", the tries are "abc…efgh", then "abc…fgh", "ab…fgh", and so on. If nothing fits,
  // the loop stops at the lone ellipsis.
  for (;;) {
    const std::string candidate = head + "\xE2\x80\xA6" + tail;
    if (c.textWidth(candidate, size, bold) <= width || (head.empty() && tail.empty())) return candidate;
    if (head.size() >= tail.size() && !head.empty()) {
      do head.pop_back();
      while (!head.empty() && continuation(static_cast<unsigned char>(head.back())));
    } else {
      // The tail loses its first byte together with the continuation bytes after it, so one whole
      // character goes at a time.
      do tail.erase(0, 1);
      while (!tail.empty() && continuation(static_cast<unsigned char>(tail[0])));
    }
  }
}

// The state of one drawChart call. drawChart fills the tables, capacity and pages before any page
// is drawn, and every drawing method reads them.
struct Chart {
  ChartCanvas& c;
  const uint8_t* image;
  const ChartInfo& info;
  const ChartOptions& options;
  std::vector<ChartColour> colours;
  // The value is -1 for stitch values without a symbol: background colours and values that are not
  // used.
  int symbolOf[256];  // by stitch value
  // Every one of the 256 values has an entry, so a stitch of any value can be looked up without a
  // check.
  uint32_t colourOf[256];
  double cellW, cellH;
  ChartCapacity capacity;
  std::vector<ChartPage> pages;
  // These describe the grid of pages of cells: how many row bands and stitch columns there are.
  // drawChart takes them from the largest band and column seen.
  int bands = 0, columns = 0;

  // No colour is set here, so the text takes ChartText's default colour.
  void text(double x, double y, double w, double h, double size, bool bold, TextAlign align,
            const std::string& s) {
    ChartText box;
    box.x = x;
    box.y = y;
    box.width = w;
    box.height = h;
    box.size = size;
    box.bold = bold;
    box.align = align;
    c.text(box, s);
  }

  // There are three lines, at 0, 6.5 and 11. The name and the facts are elided to the page width,
  // but the page line is drawn as given.
  void header(const std::string& pageLine) {
    const double width = c.pageWidth();
    text(0, 0, width, 6, 4.2, true, TextAlign::left, elided(c, info.name, 4.2, true, width));
    // The byte at kStiColourCount is printed as the method.
    std::string facts = format("%d rows x %d stitches   Method %d", stiRows(image), stiStitches(image),
                               image[kStiColourCount]);
    if (!info.technique.empty()) facts += "   Technique " + info.technique;
    if (options.gaugeStitches > 0 && options.gaugeRows > 0)
      facts += format("   Gauge %g/%g", options.gaugeStitches, options.gaugeRows);
    text(0, 6.5, width, 4.5, 3.0, false, TextAlign::left, elided(c, facts, 3.0, false, width));
    text(0, 11, width, 4.5, 3.0, true, TextAlign::left, pageLine);
  }

  void legend(double top, int first, int count) {
    for (int i = 0; i < count; ++i) {
      const ChartColour& colour = colours[static_cast<std::size_t>(first + i)];
      const double x = (i % capacity.legendPerLine) * ChartMargins::legendEntry,
                   y = top + (i / capacity.legendPerLine) * ChartMargins::legendLine;
      drawSwatch(c, colour, x, y + 0.5, 3.8, options.symbols, 0.2);
      std::string line =
          format("Colour %d: %llu stitches", colour.number, static_cast<unsigned long long>(colour.stitches));
      if (colour.background) line += " (background)";
      text(x + 5, y, ChartMargins::legendEntry - 5.5, ChartMargins::legendLine, 2.8, false, TextAlign::left,
           line);
    }
  }

  // The legend starts below the stitch numbers under the cells, with a gap.
  double legendTop(double cellsBottom) const {
    return cellsBottom + ChartMargins::stitchNumbers + ChartMargins::legendGap;
  }

  // Rows and stitches are 1-based: stitch s of row r is at index (r-1)*width + s-1. Rows are drawn
  // from lastRow at the top down to firstRow, so the first row knitted is at the bottom.
  void cells(const ChartPage& page) {
    const int width = stiStitches(image);
    const uint8_t* stitches = stiStitchData(image);
    const double left = ChartMargins::rowNumbers, top = ChartMargins::header;
    const int rows = page.lastRow - page.firstRow + 1, count = page.lastStitch - page.firstStitch + 1;
    // Runs of one colour are filled as one rectangle: smaller files, and no hairline gaps between cells.
    for (int r = page.lastRow; r >= page.firstRow; --r) {
      // The pointer is to the start of row r in the stitch data.
      const uint8_t* row = stitches + static_cast<std::size_t>(r - 1) * width;
      const double y = top + (page.lastRow - r) * cellH;
      // end is the last stitch (1-based) of a run, because row[end] is stitch end+1. Take stitches
      // 3 to 7 holding A A B B B: s=3 grows end to 4, those two cells are filled, and the next run
      // starts at 5.
      for (int s = page.firstStitch; s <= page.lastStitch;) {
        int end = s;
        while (end < page.lastStitch && row[end] == row[s - 1]) ++end;
        c.fillRect(left + (s - page.firstStitch) * cellW, y, (end - s + 1) * cellW, cellH,
                   colourOf[row[s - 1]]);
        s = end + 1;
      }
      if (!options.symbols) continue;
      // Symbols take 78% of the smaller cell side, so flat cells keep them inside the cell.
      const double side = std::min(cellW, cellH) * 0.78;
      for (int s = page.firstStitch; s <= page.lastStitch; ++s) {
        const int v = row[s - 1];
        if (symbolOf[v] < 0) continue;
        drawSymbol(c, symbolOf[v], left + (s - page.firstStitch + 0.5) * cellW, y + cellH / 2, side,
                   inkOn(colourOf[v]));
      }
    }
    // Lines between rows: the line above row r is strong when r is a tenth row.
    const double thin = 0.1, strong = 0.35;
    for (int i = 0; i <= rows; ++i) {
      const int below = page.lastRow - i;  // the row under this line
      const bool bold = i == 0 || i == rows || (below > 0 && below % 10 == 0);
      const double y = top + i * cellH;
      c.line(left, y, left + count * cellW, y, bold ? kBlack : kGrey, bold ? strong : thin);
    }
    // The same rule applies to the vertical lines: a line is strong to the right of stitches 10,
    // 20 and so on.
    for (int i = 0; i <= count; ++i) {
      const int before = page.firstStitch - 1 + i;  // the stitch left of this line
      const bool bold = i == 0 || i == count || (before > 0 && before % 10 == 0);
      const double x = left + i * cellW;
      c.line(x, top, x, top + rows * cellH, bold ? kBlack : kGrey, bold ? strong : thin);
    }

    // Row numbers on both sides, stitch numbers below, written upwards so that each fits its cell.
    const double size = std::min(std::min(cellW, cellH) * 0.72, 3.0);
    const double right = left + count * cellW;
    // Row numbers are drawn twice, right-aligned on the left and left-aligned on the right. Tenth
    // rows are bold, matching the strong lines.
    for (int r = page.firstRow; r <= page.lastRow; ++r) {
      const double y = top + (page.lastRow - r) * cellH;
      const std::string number = std::to_string(r);
      text(0, y, left - 1, cellH, size, r % 10 == 0, TextAlign::right, number);
      text(right + 1, y, left - 1, cellH, size, r % 10 == 0, TextAlign::left, number);
    }
    const double below = top + rows * cellH + 1;
    // Stitch numbers run upwards, so only the cell width limits their size, capped at 3.
    for (int s = page.firstStitch; s <= page.lastStitch; ++s) {
      ChartText box;
      box.x = left + (s - page.firstStitch) * cellW;
      box.y = below;
      box.width = cellW;
      box.height = ChartMargins::stitchNumbers - 1;
      box.size = std::min(cellW * 0.72, 3.0);
      box.bold = s % 10 == 0;
      box.align = TextAlign::right;
      box.upwards = true;
      c.text(box, std::to_string(s));
    }
    // With one colour there is nothing to change, so no changer column is drawn.
    if (colours.size() > 1) changerColumn(page, right + ChartMargins::rowNumbers, top);
  }

  // For each row, its colours in the order the colour changer takes them (by their numbers); a colour that
  // the row below does not have enters here and is marked with a notch.
  void changerColumn(const ChartPage& page, double x, double top) {
    const int width = stiStitches(image);
    const uint8_t* stitches = stiStitchData(image);
    auto used = [&](int r, bool* in) {
      std::fill(in, in + 256, false);
      if (r < 1) return;
      const uint8_t* row = stitches + static_cast<std::size_t>(r - 1) * width;
      for (int s = 0; s < width; ++s) in[row[s]] = true;
    };
    bool below[256], here[256];
    // slots is how many swatches fit across the changer margin.
    const double side = std::min(cellH * 0.86, 3.0), step = side + 0.5;
    const int slots = static_cast<int>((ChartMargins::changer - 1) / step);
    used(page.firstRow - 1, below);
    for (int r = page.firstRow; r <= page.lastRow; ++r) {
      used(r, here);
      const double y = top + (page.lastRow - r) * cellH + (cellH - side) / 2;
      int shown = 0, total = 0;
      // total counts the distinct colours of the row. Values are visited in ascending order, which
      // is the order the changer takes them.
      for (int v = 0; v < 256; ++v) total += here[v];
      for (int v = 0; v < 256; ++v) {
        if (!here[v]) continue;
        // When the colours do not all fit, the last slot shows the rest as "+N". With 4 slots and
        // 6 colours, three swatches are drawn and then "+3".
        if (shown == slots - 1 && total > slots) {
          text(x + 1 + shown * step, y, ChartMargins::changer, side, side * 0.8, false, TextAlign::left,
               format("+%d", total - shown));
          break;
        }
        const double sx = x + 1 + shown * step;
        ChartColour one;
        one.colour = colourOf[v];
        one.symbol = symbolOf[v];
        // A colour entering in this row gets a heavier frame and a triangle in the top-left
        // corner, in contrasting ink.
        drawSwatch(c, one, sx, y, side, options.symbols, below[v] ? 0.1 : 0.3);
        if (!below[v]) {
          const double notch = side * 0.45;
          const double xy[] = {sx, y, sx + notch, y, sx, y + notch};
          c.polygon(xy, 3, inkOn(colourOf[v]), 0);
        }
        ++shown;
      }
      // This row becomes the row below for the next pass.
      std::copy(here, here + 256, below);
    }
  }

  void footer(const ChartPage& page, int firstCellPage) {
    // Cell pages are numbered band by band, columns inside a band, from firstCellPage. A number of
    // 0 means there is no neighbour; real numbers start at 1. For example, with 3 columns and
    // firstCellPage 2, band 1 column 0 has page 6 to its right and page 2 below.
    auto at = [&](int band, int column) {
      if (band < 0 || band >= bands || column < 0 || column >= columns) return 0;
      return firstCellPage + band * columns + column;
    };
    std::string line;
    const struct {
      int band, column;
      const char* where;
    } sides[] = {{page.band, page.column - 1, "to the left"},
                 {page.band, page.column + 1, "to the right"},
                 {page.band + 1, page.column, "above"},
                 {page.band - 1, page.column, "below"}};
    for (const auto& side : sides) {
      const int number = at(side.band, side.column);
      if (!number) continue;
      if (!line.empty()) line += "; ";
      line += format("continues on page %d %s", number, side.where);
    }
    if (!line.empty())
      text(0, c.pageHeight() - ChartMargins::footer, c.pageWidth(), ChartMargins::footer, 3.0, false,
           TextAlign::left, line);
  }

  // The whole pattern small, with the rectangles of the pages of cells and their numbers.
  void map(const ChartPage& page, int firstCellPage) {
    const int rows = stiRows(image), width = stiStitches(image);
    const double top = ChartMargins::header + 2;
    // When the map page carries legend entries, they take the bottom capacity.legendLines lines.
    const double legendTop = c.pageHeight() - capacity.legendLines * ChartMargins::legendLine;
    const double bottom = page.legendEntries ? legendTop - ChartMargins::legendGap : c.pageHeight() - 2;
    const double ratio = cellH / cellW;
    const double w = std::min(c.pageWidth() / width, (bottom - top) / (rows * ratio)), h = w * ratio;
    const double left = (c.pageWidth() - w * width) / 2;
    const uint8_t* stitches = stiStitchData(image);
    // Rows thinner than a quarter millimetre are drawn one in `step`, each as high as the rows it stands for.
    const int step = std::max(1, static_cast<int>(std::ceil(0.25 / h)));
    for (int r = 1; r <= rows; r += step) {
      const int n = std::min(step, rows - r + 1);
      const uint8_t* row = stitches + static_cast<std::size_t>(r - 1) * width;
      // A group of rows r to r+n-1 has its top edge n rows above row r-1, counted from the top.
      const double y = top + (rows - (r - 1) - n) * h;
      for (int s = 0; s < width;) {
        int end = s;
        while (end + 1 < width && row[end + 1] == row[s]) ++end;
        c.fillRect(left + s * w, y, (end - s + 1) * w, n * h, colourOf[row[s]]);
        s = end + 1;
      }
    }
    c.strokeRect(left, top, width * w, rows * h, kBlack, 0.3);
    for (int b = 0; b < bands; ++b) {
      for (int k = 0; k < columns; ++k) {
        const int number = firstCellPage + b * columns + k;
        // Page numbers are 1-based and pages is 0-based, hence number - 1.
        const ChartPage& p = pages[static_cast<std::size_t>(number - 1)];
        const double x = left + (p.firstStitch - 1) * w, y = top + (rows - p.lastRow) * h;
        const double pw = (p.lastStitch - p.firstStitch + 1) * w, ph = (p.lastRow - p.firstRow + 1) * h;
        c.strokeRect(x, y, pw, ph, kBlack, 0.4);
        const std::string label = std::to_string(number);
        // The label is sized to the rectangle but kept between 1.5 and 8. The white box behind it
        // keeps it readable over the colours.
        const double size = std::clamp(std::min(pw, ph) * 0.35, 1.5, 8.0);
        const double tw = c.textWidth(label, size, true) + size * 0.4;
        c.fillRect(x + (pw - tw) / 2, y + (ph - size * 1.1) / 2, tw, size * 1.1, kWhite);
        text(x, y, pw, ph, size, true, TextAlign::centre, label);
      }
    }
    if (page.legendEntries) legend(legendTop, 0, page.legendEntries);
  }
};

}  // namespace

// The match is by length first, then letter by letter, ignoring ASCII case. The sizes are in
// millimetres. On a miss, paper is left as it was and the result is false.
bool chartPaperNamed(const std::string& name, ChartPaper& paper) {
  static const ChartPaper papers[] = {
      {"a4", 210, 297}, {"letter", 215.9, 279.4}, {"a3", 297, 420}, {"legal", 215.9, 355.6}};
  for (const ChartPaper& p : papers) {
    if (name.size() != std::strlen(p.name)) continue;
    bool same = true;
    for (std::size_t i = 0; i < name.size(); ++i) {
      char ch = name[i];
      if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
      same = same && ch == p.name[i];
    }
    if (same) {
      paper = p;
      return true;
    }
  }
  return false;
}

// This takes the first non-empty of LC_ALL, LC_PAPER and LANG, in the order of POSIX locale
// precedence. It returns ChartPaper's default unless the territory is US or CA, which gets letter.
// For example, "fr_CA@euro" gives CA, and "C" has no underscore, so it gets the default.
ChartPaper defaultChartPaper() {
  const char* name = nullptr;
  for (const char* variable : {"LC_ALL", "LC_PAPER", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) {
      name = value;
      break;
    }
  }
  ChartPaper paper;
  if (!name) return paper;
  // "en_US.UTF-8", "fr_CA@euro": the territory between '_' and '.' or '@'.
  const char* underscore = std::strchr(name, '_');
  if (!underscore) return paper;
  const std::string territory(underscore + 1, std::strcspn(underscore + 1, ".@"));
  if (territory == "US" || territory == "CA") chartPaperNamed("letter", paper);
  return paper;
}

// Cells are as wide as cellMm and as high as cellMm * stitches / rows of the gauge. With 5 mm and
// a gauge of 28/36, that is about 3.89 mm. Without both gauges the cells are square.
double chartCellHeight(const ChartOptions& options) {
  if (options.gaugeStitches > 0 && options.gaugeRows > 0)
    return options.cellMm * options.gaugeStitches / options.gaugeRows;
  return options.cellMm;
}

// Only values that occur get an entry, in ascending value order. Symbols 0, 1, 2 and so on go to
// non-background colours in that order, and background colours get -1. Byte 3 of a palette entry
// holds the flags.
std::vector<ChartColour> chartColours(const uint8_t* image) {
  uint64_t counts[256] = {};
  const std::size_t n = std::size_t{stiRows(image)} * stiStitches(image);
  const uint8_t* stitches = stiStitchData(image);
  for (std::size_t i = 0; i < n; ++i) ++counts[stitches[i]];
  std::vector<ChartColour> colours;
  int symbol = 0;
  for (int v = 0; v < 256; ++v) {
    if (!counts[v]) continue;
    ChartColour c;
    c.number = v;
    c.colour = entryColour(image, v);
    c.stitches = counts[v];
    c.background = (stiPaletteEntry(image, v)[3] & kEntryBackground) != 0;
    c.symbol = c.background ? -1 : symbol++;
    colours.push_back(c);
  }
  return colours;
}

// This gives the same pagination as drawChart for a page size given in millimetres, so pages can
// be counted without a canvas.
std::vector<ChartPage> chartPagesFor(const uint8_t* image, double pageWidthMm, double pageHeightMm,
                                     const ChartOptions& options) {
  const int colours = static_cast<int>(chartColours(image).size());
  return chartPages(
      stiRows(image), stiStitches(image),
      chartCapacity(pageWidthMm, pageHeightMm, options.cellMm, chartCellHeight(options), colours), colours);
}

// These are the header's facts in comma form, with the same method byte.
std::string chartSubject(const uint8_t* image, const ChartInfo& info) {
  std::string subject =
      format("%d rows x %d stitches, method %d", stiRows(image), stiStitches(image), image[kStiColourCount]);
  if (!info.technique.empty()) subject += ", technique " + info.technique;
  return subject;
}

// The pattern must have stitches, and the gauge must give cells from 1 mm high up to three times
// kChartMaxCellMm.
Result<int> drawChart(ChartCanvas& canvas, const uint8_t* image, const ChartInfo& info,
                      const ChartOptions& options) {
  if (stiRows(image) == 0 || stiStitches(image) == 0)
    return makeError(ErrorCode::badArgument, "the pattern has no stitches");
  // Aggregate order: canvas, image, info, options, colours, symbolOf, colourOf, cellW, cellH,
  // capacity, pages. bands and columns keep 0.
  Chart chart{
      canvas, image, info, options, chartColours(image), {}, {}, options.cellMm, chartCellHeight(options),
      {},     {}};
  if (chart.cellH < 1 || chart.cellH > 3 * kChartMaxCellMm)
    return makeError(
        ErrorCode::badArgument,
        format("the gauge makes cells %.1f mm wide and %.1f mm high, too flat or too tall to draw",
               chart.cellW, chart.cellH));
  // The symbols are set before any page is drawn; cells and changerColumn index these tables by
  // stitch value.
  std::fill(std::begin(chart.symbolOf), std::end(chart.symbolOf), -1);
  for (const ChartColour& c : chart.colours) chart.symbolOf[c.number] = c.symbol;
  for (int v = 0; v < 256; ++v) chart.colourOf[v] = entryColour(image, v);
  const int colours = static_cast<int>(chart.colours.size());
  chart.capacity = chartCapacity(canvas.pageWidth(), canvas.pageHeight(), chart.cellW, chart.cellH, colours);
  chart.pages = chartPages(stiRows(image), stiStitches(image), chart.capacity, colours);
  if (chart.pages.empty())
    return makeError(ErrorCode::badArgument,
                     format("the page is too small for cells of %.1f mm", options.cellMm));
  // Pages with firstRow 0 hold no cells. firstCellPage is the 1-based number of the first page
  // that does, and the grid size is found as the largest band and column plus one.
  int firstCellPage = 0;
  for (const ChartPage& p : chart.pages) {
    if (!p.firstRow) continue;
    if (!firstCellPage) firstCellPage = static_cast<int>(&p - chart.pages.data()) + 1;
    chart.bands = std::max(chart.bands, p.band + 1);
    chart.columns = std::max(chart.columns, p.column + 1);
  }
  const int total = static_cast<int>(chart.pages.size());
  for (int i = 0; i < total; ++i) {
    const ChartPage& page = chart.pages[static_cast<std::size_t>(i)];
    // The first page needs no newPage call. A failure on any later page stops the chart and
    // returns fileError.
    if (i > 0 && !canvas.newPage())
      return makeError(ErrorCode::fileError, "the printer could not start a new page");
    // The map test comes first, so a map page is never drawn as a colours page.
    if (page.map) {
      chart.header(format("Page %d of %d: page map", i + 1, total));
      chart.map(page, firstCellPage);
    } else if (page.firstRow == 0) {
      chart.header(format("Page %d of %d: colours", i + 1, total));
      chart.legend(ChartMargins::header, page.firstLegendEntry, page.legendEntries);
    } else {
      chart.header(format("Page %d of %d: rows %d to %d, stitches %d to %d", i + 1, total, page.firstRow,
                          page.lastRow, page.firstStitch, page.lastStitch));
      chart.cells(page);
      if (page.legendEntries)
        chart.legend(chart.legendTop(ChartMargins::header + (page.lastRow - page.firstRow + 1) * chart.cellH),
                     0, page.legendEntries);
      chart.footer(page, firstCellPage);
    }
  }
  // On success, the result is the number of pages drawn.
  return total;
}

}  // namespace purlgate
