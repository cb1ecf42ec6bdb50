// SPDX-License-Identifier: GPL-3.0-or-later
// The picture field: shows the picture file named by its item, fitted to the field in whole pixels a stitch
// (never smoothed), centred or, when larger, scrolled and dragged. Ctrl + wheel and Ctrl +/- zoom, Ctrl+0
// fits, Ctrl+1 shows one pixel a stitch, Ctrl+K draws the stitches in the gauge's proportions. From six
// pixels a stitch a grid shows, every 10th line stronger; rulers number rows from the bottom and stitches
// from the left; the stitch under the pointer is named in the tooltip.
#include <sys/stat.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QShortcut>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "itembag/item_names.h"
#include "itembag/itembag.h"
#include "platform/ascii_case.h"
#include "platform/file_io.h"
#include "prepare/picture_kind.h"
#include "prepare/prepare.h"
#include "ui/editor.h"
#include "ui/program.h"

namespace purlgate {

PicturePlacement placePicture(QSize client, QSize picture) {
  PicturePlacement p;
  const auto axis = [](int client, int picture, int& at, int& from, int& shown) {
    if (client >= picture) {
      at = (client - picture) / 2;
      from = 0;
      shown = picture;
    } else {
      at = 0;
      from = (picture - client) / 2;
      shown = client;
    }
  };
  int x, y, sx, sy, w, h;
  axis(client.width(), picture.width(), x, sx, w);
  axis(client.height(), picture.height(), y, sy, h);
  p.at = QPoint(x, y);
  p.source = QRect(sx, sy, w, h);
  return p;
}

// --- Colours too close to tell apart -----------------------------------------------------------------

namespace {

struct Lab {
  double l, a, b;
};

double linear(int channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// CIELAB of an sRGB colour, white point D65.
Lab toLab(QRgb rgb) {
  const double r = linear(qRed(rgb)), g = linear(qGreen(rgb)), b = linear(qBlue(rgb));
  const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
  const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
  const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
  const auto f = [](double t) {
    return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
  };
  return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

double difference(const Lab& p, const Lab& q) {
  return std::sqrt((p.l - q.l) * (p.l - q.l) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b));
}

// The colour a cell of the picture shows most (a stitch drawn as a shape on the grid's ink is mostly its
// own colour).
QRgb cellColour(const QImage& picture, int x0, int y0, int cell) {
  if (cell == 1) return picture.pixel(x0, y0) & 0xFFFFFF;
  std::vector<std::pair<QRgb, int>> counts;
  for (int y = y0; y < y0 + cell; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    for (int x = x0; x < x0 + cell; ++x) {
      const QRgb c = line[x] & 0xFFFFFF;
      auto it = std::find_if(counts.begin(), counts.end(), [c](const auto& e) { return e.first == c; });
      if (it == counts.end())
        counts.emplace_back(c, 1);
      else
        ++it->second;
    }
  }
  return std::max_element(counts.begin(), counts.end(),
                          [](const auto& a, const auto& b) { return a.second < b.second; })
      ->first;
}

}  // namespace

double colourDifference(QRgb a, QRgb b) {
  return difference(toLab(a), toLab(b));
}

namespace {

// The colours of a picture numbered in the order they are met, at most 256 of them: an open-addressing
// table, so that numbering a pixel costs the same whatever the number of colours.
class ColourNumbers {
 public:
  // The colour's number, or -1 once a 257th colour is met.
  int number(QRgb colour) {
    if (colour == lastColour_) return lastNumber_;
    std::size_t slot = (colour * 2654435761u) >> 22 & (kSlots - 1);
    while (numbers_[slot] >= 0 && keys_[slot] != colour) slot = (slot + 1) & (kSlots - 1);
    if (numbers_[slot] < 0) {
      if (colours.size() == 256) return -1;
      keys_[slot] = colour;
      numbers_[slot] = static_cast<int16_t>(colours.size());
      colours.push_back(colour);
    }
    lastColour_ = colour;
    lastNumber_ = numbers_[slot];
    return lastNumber_;
  }
  std::vector<QRgb> colours;

 private:
  static constexpr std::size_t kSlots = 1024;  // four times the colours kept: short probes
  std::array<QRgb, kSlots> keys_{};
  std::array<int16_t, kSlots> numbers_ = [] {
    std::array<int16_t, kSlots> a{};
    a.fill(-1);
    return a;
  }();
  QRgb lastColour_ = 0xFFFFFFFF;  // never a colour: the alpha byte is cleared
  int lastNumber_ = -1;
};

// Beyond this many edges close colours meet all over the picture: it is shown as it is.
constexpr std::size_t kMaxOutlineEdges = std::size_t{1} << 20;

}  // namespace

CloseColourOutline outlineCloseColours(const QImage& source, int cell) {
  CloseColourOutline out;
  if (source.isNull()) return out;
  if (cell < 1 || source.width() % cell != 0 || source.height() % cell != 0) cell = 1;
  const QImage picture = source.convertToFormat(QImage::Format_RGB32);
  const int width = picture.width(), height = picture.height();
  const auto line = [&](int y) { return reinterpret_cast<const QRgb*>(picture.constScanLine(y)); };
  // Every pixel numbered once, a row at a time; a picture of many colours is a photograph, not a pattern,
  // and is shown as it is.
  ColourNumbers numbers;
  std::vector<uint8_t> index(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const QRgb* row = line(y);
    uint8_t* to = &index[static_cast<std::size_t>(y) * width];
    for (int x = 0; x < width; ++x) {
      const int n = numbers.number(row[x] & 0xFFFFFF);
      if (n < 0) return out;
      to[x] = static_cast<uint8_t>(n);
    }
  }
  const std::vector<QRgb>& colours = numbers.colours;
  const std::size_t n = colours.size();
  if (n < 2) return out;
  std::vector<Lab> lab;
  for (QRgb c : colours) lab.push_back(toLab(c));
  std::vector<uint8_t> close(n * n, 0);
  std::vector<QRgb> closeColours;
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j)
      if (difference(lab[i], lab[j]) < kCloseColourDifference) {
        close[i * n + j] = close[j * n + i] = 1;
        closeColours.push_back(colours[i]);
      }
  if (closeColours.empty()) return out;
  const auto isClose = [&](uint8_t a, uint8_t b) { return close[a * n + b] != 0; };
  // The outline takes the colour that stands out most from the close ones.
  const QRgb candidates[] = {qRgb(220, 0, 0), qRgb(0, 0, 230), qRgb(0, 0, 0), qRgb(255, 255, 255)};
  double best = -1;
  for (QRgb candidate : candidates) {
    double least = 1e9;
    for (QRgb c : closeColours) least = std::min(least, colourDifference(candidate, c));
    if (least > best) {
      best = least;
      out.colour = candidate;
    }
  }
  // Where the pixels of two close colours meet: the shapes drawn in a stitch's cell, or the stitches
  // themselves when each is a plain block. Neighbouring edges on one line are joined into one.
  std::vector<int> openDown(static_cast<std::size_t>(width) + 1, -1);  // a vertical edge reaching row y
  const auto add = [&](CloseColourOutline::Edge e) {
    out.edges.push_back(e);
    return static_cast<int>(out.edges.size() - 1);
  };
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = &index[static_cast<std::size_t>(y) * width];
    const uint8_t* above = y > 0 ? row - width : nullptr;
    int across = -1;  // the horizontal edge that the previous pixel of this row continued
    for (int x = 0; x < width; ++x) {
      if (x > 0 && isClose(row[x], row[x - 1])) {
        int& open = openDown[x];
        if (open >= 0 && out.edges[open].y + out.edges[open].length == y)
          ++out.edges[open].length;
        else
          open = add({x, y, 1, true, 1});
      }
      if (above && isClose(row[x], above[x])) {
        if (across >= 0 && out.edges[across].x + out.edges[across].length == x)
          ++out.edges[across].length;
        else
          across = add({x, y, 1, false, 1});
      }
      if (out.edges.size() > kMaxOutlineEdges) {
        out.edges.clear();
        return out;
      }
    }
  }
  // Stitches drawn as shapes on the grid's ink never touch: their cells are compared by the colour each
  // shows most.
  if (cell > 1) {
    const int columns = width / cell, rows = height / cell;
    std::vector<uint8_t> stitches(static_cast<std::size_t>(columns) * rows);
    ColourNumbers same = numbers;  // the cells' colours are among the picture's
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c)
        stitches[static_cast<std::size_t>(r) * columns + c] =
            static_cast<uint8_t>(same.number(cellColour(picture, c * cell, r * cell, cell)));
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) {
        const uint8_t here = stitches[static_cast<std::size_t>(r) * columns + c];
        if (c > 0 && isClose(here, stitches[static_cast<std::size_t>(r) * columns + c - 1]))
          out.edges.push_back({c * cell, r * cell, cell, true, cell});
        if (r > 0 && isClose(here, stitches[static_cast<std::size_t>(r - 1) * columns + c]))
          out.edges.push_back({c * cell, r * cell, cell, false, cell});
      }
    if (out.edges.size() > kMaxOutlineEdges) out.edges.clear();
  }
  return out;
}

namespace {

constexpr int kMaxZoom = 16;  // times the picture's own cell
constexpr int kMaxPixelsPerStitch = 64;
constexpr int kGridFrom = 6;      // pixels per stitch from which the stitch grid shows
constexpr int kStrongEvery = 10;  // every 10th grid line is stronger

// The grey pixel shown when there is no pattern.
QImage noFilePicture() {
  QImage image(1, 1, QImage::Format_RGB32);
  image.fill(QColor(128, 128, 128));
  return image;
}

class PictureView : public QWidget {
 public:
  explicit PictureView(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    // Reached with Tab as with a click, so that the zoom keys and a screen reader find it.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setContextMenuPolicy(Qt::DefaultContextMenu);
  }

  PictureFieldInfo info;

  // Loads the picture when the name or the file's times say it changed.
  void load(const std::string& value) {
    const std::string name = value.empty() ? "no_file" : value;
    struct stat st {};
    if (::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      const timespec c = st.st_ctim, m = st.st_mtim;
      if (haveTimes_ && c.tv_sec == ctime_.tv_sec && c.tv_nsec == ctime_.tv_nsec &&
          m.tv_sec == mtime_.tv_sec && m.tv_nsec == mtime_.tv_nsec)
        return;  // the picture shown stays
      const Result<std::vector<uint8_t>> read = readFileBytes(name);
      if (!read) return;
      const std::vector<uint8_t>& bytes = *read;
      ctime_ = c;
      mtime_ = m;
      haveTimes_ = true;
      setPicture(QImage::fromData(bytes.data(), static_cast<int>(bytes.size())));
      return;
    }
    // Not a file: a picture of the program's own by name ("=" may lead it).
    const std::string resource = asciiUpper(name[0] == '=' ? name.substr(1) : name);
    if (resource == "NO_FILE") {
      // The times belong to the file last shown; forgetting them lets that file show again later.
      haveTimes_ = false;
      setPicture(noFilePicture());
    }
    // Any other name changes nothing.
  }

  void setPicture(QImage image) {
    ++info.loads;
    picture_ = image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
    stitchImage_ = QImage();
    info.hasPicture = !picture_.isNull();
    info.width = picture_.width();
    info.height = picture_.height();
    outlineFor(cellSize());
    fit_ = true;
    centreNext_ = true;
    arrange();
  }

  // The pattern's size, when the dialog shows one.
  void setGrid(int stitches, int rows) {
    if (stitches == stitches_ && rows == rows_) return;
    stitches_ = stitches;
    rows_ = rows;
    // The picture's cells are known only with the pattern's size.
    if (picture_.isNull()) return;
    stitchImage_ = QImage();
    if (cellSize() != outlineCell_) outlineFor(cellSize());
    centreNext_ = fit_;
    arrange();
  }

  void setGauge(double stitches, double rows) {
    if (stitches > 0 && rows > 0) chosenGauge_ = {stitches, rows};
    if (!patternGauge_) gauge_ = chosenGauge_;
  }

  // The gauge a prepared pattern carries in its file, which it is knitted at; none for other patterns.
  void setPatternGauge(const std::optional<Gauge>& gauge) {
    patternGauge_ = gauge ? std::optional(std::pair(gauge->stitches, gauge->rows)) : std::nullopt;
    gauge_ = patternGauge_ ? *patternGauge_ : chosenGauge_;
  }

  // One step in or out: one pixel a stitch at a time below the picture's cell, whole cells above it.
  void zoomBy(int step, QPoint anchor = QPoint(-1, -1)) {
    if (picture_.isNull() || step == 0) return;
    const int c = sourceCell();
    int p = info.pixelsPerStitch;
    for (int i = 0; i < std::abs(step); ++i) {
      if (step > 0)
        p = p < c ? p + 1 : (p / c + 1) * c;
      else
        p = p <= c ? p - 1 : ((p - 1) / c) * c;
    }
    setPixelsPerStitch(p, anchor);
  }

  void setPixelsPerStitch(int p, QPoint anchor = QPoint(-1, -1)) {
    p = std::clamp(p, 1, maxPixelsPerStitch());
    fit_ = false;
    if (p == info.pixelsPerStitch) return;
    scaleTo(p, anchor);
  }

  void fitToArea() {
    fit_ = true;
    centreNext_ = true;
    arrange();
  }

  void setKnittedLook(bool on) {
    if (info.knittedLook == on) return;
    info.knittedLook = on;
    if (fit_) centreNext_ = true;
    arrange();
  }

  // The pattern's row (counted from the bottom) and stitch (from the left) under a point of the field.
  bool stitchAt(QPoint point, int& row, int& stitch) const {
    if (picture_.isNull()) return false;
    const QSize content = contentSize();
    const QPoint at = contentAt();
    const QPoint inContent = point - at + offset_;
    if (inContent.x() < 0 || inContent.y() < 0 || inContent.x() >= content.width() ||
        inContent.y() >= content.height())
      return false;
    if (point.x() < at.x() || point.y() < at.y() ||
        point.x() >= at.x() + std::min(content.width(), width()) ||
        point.y() >= at.y() + std::min(content.height(), height()))
      return false;
    stitch = inContent.x() / stitchWidth() + 1;
    row = stitchRows() - inContent.y() / stitchHeight();
    return true;
  }

  // --- The pattern editor's hooks (ui/editor_*.cpp) ------------------------------------------------
  // Drawn over the pattern after everything else.
  std::function<void(QPainter&)> overlay;

  // A picture made by the editor; with keepView the zoom and the scrolled place stay.
  void setPattern(const QImage& image, int stitches, int rows, bool keepView) {
    if (!keepView || picture_.isNull()) {
      stitches_ = stitches;
      rows_ = rows;
      setPicture(image);
      return;
    }
    stitches_ = stitches;
    rows_ = rows;
    picture_ = image.convertToFormat(QImage::Format_RGB32);
    stitchImage_ = QImage();
    info.width = picture_.width();
    info.height = picture_.height();
    outlineFor(cellSize());
    centreNext_ = false;
    arrange();
  }

  // Writes into the picture (one pixel a stitch) and redraws only the stitches of the area (pixels).
  void changeStitches(const QRect& pixels, const std::function<void(QImage&)>& write) {
    stitchImage_ = QImage();  // it may share the picture's pixels
    write(picture_);
    const int c = cellSize();
    update(
        cellRect(pixels.x() / c, pixels.y() / c).united(cellRect(pixels.right() / c, pixels.bottom() / c)));
  }

  void refreshOutline() {
    outlineFor(cellSize());
    update();
  }

  // The cell (column from the left, line from the top) under a point; clamped to the pattern when asked.
  bool cellAt(QPoint point, int& column, int& line, bool clamp) const {
    if (picture_.isNull()) return false;
    const QPoint inContent = point - contentAt() + offset_;
    const auto down = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    column = down(inContent.x(), stitchWidth());
    line = down(inContent.y(), stitchHeight());
    const bool inside = column >= 0 && line >= 0 && column < stitchColumns() && line < stitchRows();
    if (clamp) {
      column = std::clamp(column, 0, stitchColumns() - 1);
      line = std::clamp(line, 0, stitchRows() - 1);
    }
    return inside || clamp;
  }
  QRect cellRect(int column, int line) const {
    const QPoint at = contentAt() - offset_;
    return QRect(at.x() + column * stitchWidth(), at.y() + line * stitchHeight(), stitchWidth(),
                 stitchHeight());
  }
  // --- end of the pattern editor's hooks

 protected:
  void resizeEvent(QResizeEvent*) override { arrange(); }

  void paintEvent(QPaintEvent* e) override {
    QPainter painter(this);
    paintContent(painter, e->rect());
    // The focus is always seen: a frame in the highlight colour inside the edge.
    if (hasFocus()) {
      painter.setPen(QPen(palette().color(QPalette::Highlight), 2, Qt::DashLine));
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(rect().adjusted(1, 1, -1, -1));
    }
  }
  void focusInEvent(QFocusEvent*) override { update(); }
  void focusOutEvent(QFocusEvent*) override { update(); }

  void paintContent(QPainter& painter, const QRect& area) {
    painter.fillRect(rect(), palette().color(QPalette::Button));
    if (picture_.isNull()) return;
    const QSize content = contentSize();
    const QPoint at = contentAt();
    const QRect visible = QRect(offset_, size()).intersected(QRect(QPoint(0, 0), content));
    if (visible.isEmpty()) return;
    const int sw = stitchWidth(), sh = stitchHeight();
    // Only the visible stitches are drawn, each a block of whole pixels (never smoothed); of them only those
    // the paint asks for (a stroke of the editor redraws a few).
    const QRect drawn = visible.intersected(area.translated(offset_ - at));
    if (!drawn.isEmpty() && usesPicture()) {
      const int f = info.pixelsPerStitch / sourceCell();
      const QRect source(drawn.x() / f, drawn.y() / f, (drawn.right() / f) - drawn.x() / f + 1,
                         (drawn.bottom() / f) - drawn.y() / f + 1);
      const QRect target(at + source.topLeft() * f - offset_, source.size() * f);
      painter.drawImage(target, picture_, source);
    } else if (!drawn.isEmpty()) {
      const QImage& stitches = stitchImage();
      const QRect source(drawn.x() / sw, drawn.y() / sh, drawn.right() / sw - drawn.x() / sw + 1,
                         drawn.bottom() / sh - drawn.y() / sh + 1);
      const QRect target(at.x() + source.x() * sw - offset_.x(), at.y() + source.y() * sh - offset_.y(),
                         source.width() * sw, source.height() * sh);
      painter.drawImage(target, stitches, source);
    }
    painter.setClipRect(QRect(at, content.boundedTo(size())));
    drawOutline(painter, at, visible);
    if (sw >= kGridFrom && stitches_ > 0) drawGrid(painter, at, visible);
    painter.setClipping(false);
    if (stitches_ > 0 && rows_ > 0) drawRulers(painter, at, visible);
    if (overlay) overlay(painter);  // the pattern editor's selection and previews
    if (hasFocus()) {
      painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
      painter.drawRect(rect().adjusted(1, 1, -1, -1));
    }
  }

  void wheelEvent(QWheelEvent* e) override {
    if (e->modifiers() & Qt::ControlModifier) {
      zoomBy(e->angleDelta().y() > 0 ? 1 : -1, e->position().toPoint());
      e->accept();
      return;
    }
    if (!scrollable()) return QWidget::wheelEvent(e);
    const QPoint delta = e->pixelDelta().isNull() ? e->angleDelta() / 2 : e->pixelDelta();
    if (e->modifiers() & Qt::ShiftModifier)
      scrollBy(QPoint(-delta.y(), 0));
    else
      scrollBy(QPoint(-delta.x(), -delta.y()));
    e->accept();
  }

  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && scrollable()) {
      dragFrom_ = e->position().toPoint();
      dragging_ = true;
      setCursor(Qt::ClosedHandCursor);
    }
    QWidget::mousePressEvent(e);
  }

  void mouseReleaseEvent(QMouseEvent* e) override {
    if (dragging_) {
      dragging_ = false;
      setCursor(scrollable() ? Qt::OpenHandCursor : Qt::ArrowCursor);
    }
    QWidget::mouseReleaseEvent(e);
  }

  void mouseMoveEvent(QMouseEvent* e) override {
    if (dragging_) {
      const QPoint now = e->position().toPoint();
      scrollBy(dragFrom_ - now);
      dragFrom_ = now;
      return;
    }
    int row = 0, stitch = 0;
    if (stitchAt(e->position().toPoint(), row, stitch))
      QToolTip::showText(
          e->globalPosition().toPoint(),
          QCoreApplication::translate("PictureField", "Row %1, stitch %2").arg(row).arg(stitch), this);
    else
      QToolTip::hideText();
  }

  void contextMenuEvent(QContextMenuEvent* e) override {
    QMenu menu(this);
    menu.addAction(QCoreApplication::translate("PictureField", "Zoom &in\tCtrl++"), [this] { zoomBy(1); });
    menu.addAction(QCoreApplication::translate("PictureField", "Zoom &out\tCtrl+-"), [this] { zoomBy(-1); });
    menu.addAction(QCoreApplication::translate("PictureField", "&Fit\tCtrl+0"), [this] { fitToArea(); });
    menu.addAction(QCoreApplication::translate("PictureField", "One &pixel a stitch\tCtrl+1"),
                   [this] { setPixelsPerStitch(1); });
    menu.addSeparator();
    QAction* knitted = menu.addAction(QCoreApplication::translate("PictureField", "&Knitted look\tCtrl+K"),
                                      [this] { setKnittedLook(!info.knittedLook); });
    knitted->setCheckable(true);
    knitted->setChecked(info.knittedLook);
    menu.exec(e->globalPos());
  }

 private:
  // A small pattern's picture draws each stitch as a cell of several pixels.
  // The outline goes over every pixel: it is made again only when the picture or its cell changes.
  void outlineFor(int cell) {
    outline_ = outlineCloseColours(picture_, cell);
    outlineCell_ = cell;
    info.outlinedEdges = static_cast<int>(outline_.edges.size());
  }

  int cellSize() const {
    return stitches_ > 0 && rows_ > 0 && picture_.width() % stitches_ == 0 &&
                   picture_.height() == rows_ * (picture_.width() / stitches_)
               ? picture_.width() / stitches_
               : 1;
  }
  int sourceCell() const { return cellSize(); }
  int stitchColumns() const { return picture_.width() / cellSize(); }
  int stitchRows() const { return picture_.height() / cellSize(); }

  // The picture itself (its cells with their stitch shapes) when drawn in whole multiples; otherwise
  // one block a stitch.
  bool usesPicture() const { return !info.knittedLook && info.pixelsPerStitch % sourceCell() == 0; }
  int stitchWidth() const { return info.pixelsPerStitch; }
  int stitchHeight() const {
    if (!info.knittedLook) return info.pixelsPerStitch;
    // A stitch is as much wider than high as the gauge has more rows than stitches in 10 cm.
    return std::max(1, static_cast<int>(std::lround(info.pixelsPerStitch * gauge_.first / gauge_.second)));
  }
  QSize contentSize() const { return QSize(stitchColumns() * stitchWidth(), stitchRows() * stitchHeight()); }
  int maxPixelsPerStitch() const { return std::max(kMaxPixelsPerStitch, sourceCell() * kMaxZoom); }

  bool scrollable() const {
    const QSize content = contentSize();
    return content.width() > width() || content.height() > height();
  }

  // Where the content's top left stands in the field: centred when it fits, per axis.
  QPoint contentAt() const {
    const QSize content = contentSize();
    return QPoint(content.width() < width() ? (width() - content.width()) / 2 : 0,
                  content.height() < height() ? (height() - content.height()) / 2 : 0);
  }

  const QImage& stitchImage() {
    if (stitchImage_.isNull()) {
      const int c = cellSize();
      if (c == 1) {
        stitchImage_ = picture_;
      } else {
        stitchImage_ = QImage(stitchColumns(), stitchRows(), QImage::Format_RGB32);
        for (int r = 0; r < stitchRows(); ++r)
          for (int s = 0; s < stitchColumns(); ++s)
            stitchImage_.setPixel(s, r, cellColour(picture_, s * c, r * c, c));
      }
    }
    return stitchImage_;
  }

  // The rulers' bands: wide enough for four digits, one line high.
  int rulerWidth() const { return fontMetrics().horizontalAdvance("0000") + 6; }
  int rulerHeight() const { return fontMetrics().height() + 2; }

  int fittingPixelsPerStitch() const {
    // Without the pattern's size the picture is shown as it is.
    if (stitches_ <= 0 || rows_ <= 0) return 1;
    const int w = std::max(1, width() - rulerWidth()), h = std::max(1, height() - rulerHeight());
    const int c = cellSize(), columns = stitchColumns(), rows = stitchRows();
    const auto fits = [&](int p) {
      const int sh =
          info.knittedLook ? std::max(1, static_cast<int>(std::lround(p * gauge_.first / gauge_.second))) : p;
      return columns * p <= w && rows * sh <= h;
    };
    int best = 1;
    if (!info.knittedLook && c > 1 && fits(c)) {
      // Whole multiples of the picture, so that the stitch shapes stay as drawn.
      best = c;
      while (best + c <= maxPixelsPerStitch() && fits(best + c)) best += c;
      return best;
    }
    while (best + 1 <= maxPixelsPerStitch() && fits(best + 1)) ++best;
    return best;
  }

  void arrange() {
    if (picture_.isNull()) {
      update();
      return;
    }
    const int p = fit_ ? fittingPixelsPerStitch() : info.pixelsPerStitch;
    scaleTo(std::clamp(p, 1, maxPixelsPerStitch()), QPoint(-1, -1));
  }

  // Changes the scale keeping the stitch under the anchor (or the middle of the field) in its place.
  void scaleTo(int p, QPoint anchor) {
    if (anchor.x() < 0) anchor = QPoint(width() / 2, height() / 2);
    const QSize before = contentSize();
    const QPoint atBefore = contentAt();
    const double fx =
        before.width() > 0 ? (anchor.x() - atBefore.x() + offset_.x()) / double(before.width()) : 0.5;
    const double fy =
        before.height() > 0 ? (anchor.y() - atBefore.y() + offset_.y()) / double(before.height()) : 0.5;
    info.pixelsPerStitch = p;
    info.zoom = usesPicture() ? p / sourceCell() : 0;
    const QSize after = contentSize();
    if (centreNext_) {
      // A new picture opens on its middle part.
      offset_ =
          QPoint(std::max(0, (after.width() - width()) / 2), std::max(0, (after.height() - height()) / 2));
      centreNext_ = false;
    } else {
      const QPoint atAfter = contentAt();
      offset_ = QPoint(static_cast<int>(std::lround(fx * after.width())) - anchor.x() + atAfter.x(),
                       static_cast<int>(std::lround(fy * after.height())) - anchor.y() + atAfter.y());
    }
    clampOffset();
    setCursor(scrollable() ? Qt::OpenHandCursor : Qt::ArrowCursor);
    update();
  }

  void scrollBy(QPoint delta) {
    offset_ += delta;
    clampOffset();
    info.offsetX = offset_.x();
    info.offsetY = offset_.y();
    update();
  }

  void clampOffset() {
    const QSize content = contentSize();
    offset_.setX(std::clamp(offset_.x(), 0, std::max(0, content.width() - width())));
    offset_.setY(std::clamp(offset_.y(), 0, std::max(0, content.height() - height())));
    info.offsetX = offset_.x();
    info.offsetY = offset_.y();
  }

  void drawOutline(QPainter& painter, QPoint at, const QRect& visible) {
    if (outline_.edges.empty()) return;
    // Picture pixels to field pixels, per axis.
    const double sx = double(stitchWidth()) / cellSize(), sy = double(stitchHeight()) / cellSize();
    const QColor colour = QColor::fromRgb(outline_.colour);
    for (const CloseColourOutline::Edge& e : outline_.edges) {
      const int x = static_cast<int>(e.x * sx), y = static_cast<int>(e.y * sy);
      // A line as thin as the scale allows: one pixel, or more for a large stitch cell.
      QRect line;
      if (e.vertical) {
        const int length = static_cast<int>(e.length * sy),
                  w = std::max(1, static_cast<int>(e.unit * sx) / 8);
        line = QRect(x - w / 2, y, w, length);
      } else {
        const int length = static_cast<int>(e.length * sx),
                  w = std::max(1, static_cast<int>(e.unit * sy) / 8);
        line = QRect(x, y - w / 2, length, w);
      }
      if (!line.intersects(visible)) continue;
      painter.fillRect(line.translated(at - offset_), colour);
    }
  }

  void drawGrid(QPainter& painter, QPoint at, const QRect& visible) {
    const int sw = stitchWidth(), sh = stitchHeight(), rows = stitchRows();
    const QColor thin(128, 128, 128, 110), strong(30, 30, 30, 200);
    const int top = at.y() + visible.y() - offset_.y(), bottom = at.y() + visible.bottom() - offset_.y();
    const int left = at.x() + visible.x() - offset_.x(), right = at.x() + visible.right() - offset_.x();
    for (int s = visible.x() / sw; s <= visible.right() / sw + 1; ++s) {
      const int x = at.x() + s * sw - offset_.x();
      painter.fillRect(QRect(x, top, 1, bottom - top + 1), s % kStrongEvery == 0 ? strong : thin);
    }
    // Rows are counted from the bottom: the strong lines lie above rows 10, 20...
    for (int r = visible.y() / sh; r <= visible.bottom() / sh + 1; ++r) {
      const int y = at.y() + r * sh - offset_.y();
      painter.fillRect(QRect(left, y, right - left + 1, 1), (rows - r) % kStrongEvery == 0 ? strong : thin);
    }
  }

  // The number step that leaves room for each label.
  static int labelStep(int pixelsEach, int room) {
    for (int step : {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000})
      if (step * pixelsEach >= room) return step;
    return 10000;
  }

  void drawRulers(QPainter& painter, QPoint at, const QRect& visible) {
    const int sw = stitchWidth(), sh = stitchHeight(), rows = stitchRows();
    const int rw = rulerWidth(), rh = rulerHeight();
    const QSize content = contentSize();
    // In the margin beside and below the pattern when there is room, else over its edges.
    const int bandX = std::max(0, at.x() - rw);
    const int bandY = std::min(height() - rh, at.y() + std::min(content.height(), height()));
    const bool overLeft = at.x() < rw, overBottom = bandY < at.y() + std::min(content.height(), height());
    QColor band = palette().color(QPalette::Window);
    painter.setPen(palette().color(QPalette::WindowText));
    const QRect columnBand(at.x(), bandY, std::min(content.width(), width()), rh);
    const QRect rowBand(bandX, at.y(), rw, std::min(content.height(), height()));
    band.setAlpha(overLeft ? 200 : 255);
    painter.fillRect(rowBand, band);
    band.setAlpha(overBottom ? 200 : 255);
    painter.fillRect(columnBand, band);
    QFont small = font();
    painter.setFont(small);
    const int rowStep = labelStep(sh, fontMetrics().height());
    for (int r = visible.y() / sh; r <= visible.bottom() / sh; ++r) {
      const int number = rows - r;
      if (number != 1 && number % rowStep != 0) continue;
      const QRect cellBand(bandX, at.y() + r * sh - offset_.y() + sh / 2 - rh / 2, rw - 3, rh);
      if (cellBand.bottom() > bandY && overBottom) continue;
      painter.drawText(cellBand, Qt::AlignRight | Qt::AlignVCenter, QString::number(number));
    }
    const int columnStep = labelStep(sw, fontMetrics().horizontalAdvance("0000") + 4);
    for (int s = visible.x() / sw; s <= visible.right() / sw; ++s) {
      const int number = s + 1;
      if (number != 1 && number % columnStep != 0) continue;
      const int centre = at.x() + s * sw - offset_.x() + sw / 2;
      const QRect label(centre - rw / 2, bandY, rw, rh);
      if (overLeft && label.left() < bandX + rw) continue;
      painter.drawText(label, Qt::AlignCenter, QString::number(number));
    }
  }

  QImage picture_, stitchImage_;
  CloseColourOutline outline_;
  int outlineCell_ = 0;  // the cell the outline was made for
  int stitches_ = 0, rows_ = 0;
  std::pair<double, double> gauge_{Gauge{}.stitches, Gauge{}.rows};
  std::pair<double, double> chosenGauge_ = gauge_;  // the bag's gauge, or the usual one
  std::optional<std::pair<double, double>> patternGauge_;
  QPoint offset_, dragFrom_;
  bool fit_ = true, centreNext_ = true, dragging_ = false;
  timespec ctime_{}, mtime_{};
  bool haveTimes_ = false;
};

PictureView* viewOf(QWidget* frame) {
  return frame ? frame->findChild<PictureView*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// The view fills the frame inside its border, whatever size the frame takes.
class FrameFollower : public QObject {
 public:
  FrameFollower(QWidget* frame, PictureView* view) : QObject(frame), view_(view) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize)
      if (auto* frame = qobject_cast<QWidget*>(watched)) view_->setGeometry(frame->contentsRect());
    return false;
  }

 private:
  PictureView* view_;
};

}  // namespace

PictureFieldInfo pictureFieldInfo(QWidget* frame) {
  PictureView* v = viewOf(frame);
  return v ? v->info : PictureFieldInfo{};
}

void zoomPictureField(QWidget* frame, int step) {
  if (PictureView* v = viewOf(frame)) v->zoomBy(step);
}

void fitPictureField(QWidget* frame) {
  if (PictureView* v = viewOf(frame)) v->fitToArea();
}

void setPictureFieldPixelsPerStitch(QWidget* frame, int pixels) {
  if (PictureView* v = viewOf(frame)) v->setPixelsPerStitch(pixels);
}

void setPictureFieldKnittedLook(QWidget* frame, bool on) {
  if (PictureView* v = viewOf(frame)) v->setKnittedLook(on);
}

bool pictureFieldStitchAt(QWidget* frame, QPoint point, int& row, int& stitch) {
  PictureView* v = viewOf(frame);
  return v && v->stitchAt(point - v->pos(), row, stitch);
}

// --- The pattern editor's hooks ----------------------------------------------------------------------

QWidget* pictureFieldView(QWidget* frame) {
  return viewOf(frame);
}

void setPictureFieldPattern(QWidget* frame, const QImage& image, int stitches, int rows, bool keepView) {
  if (PictureView* v = viewOf(frame)) v->setPattern(image, stitches, rows, keepView);
}

void changePictureFieldStitches(QWidget* frame, const QRect& pixels,
                                const std::function<void(QImage&)>& write) {
  if (PictureView* v = viewOf(frame)) v->changeStitches(pixels, write);
}

void refreshPictureFieldOutline(QWidget* frame) {
  if (PictureView* v = viewOf(frame)) v->refreshOutline();
}

void setPictureFieldOverlay(QWidget* frame, std::function<void(QPainter&)> paint) {
  if (PictureView* v = viewOf(frame)) v->overlay = std::move(paint);
}

bool pictureFieldCellAt(QWidget* frame, QPoint viewPoint, int& column, int& line, bool clamp) {
  PictureView* v = viewOf(frame);
  return v && v->cellAt(viewPoint, column, line, clamp);
}

QRect pictureFieldCellRect(QWidget* frame, int column, int line) {
  PictureView* v = viewOf(frame);
  return v ? v->cellRect(column, line) : QRect();
}

// --- end of the pattern editor's hooks

// What a screen reader says of the picture: what it is, and the pattern's size and method.
static void describePicture(QWidget* view, Bag* app, bool shown) {
  view->setAccessibleName(QCoreApplication::translate("PictureField", "Picture of the pattern"));
  const int stitches = bagGetNumeric(app, items::kNStitches), rows = bagGetNumeric(app, items::kNRows);
  view->setAccessibleDescription(
      shown && stitches > 0 && rows > 0
          ? QCoreApplication::translate("PictureField", "%1 stitches × %2 rows, method %3")
                .arg(stitches)
                .arg(rows)
                .arg(bagGetNumeric(app, items::kMethod))
          : QCoreApplication::translate("PictureField", "No pattern"));
}

int PictureFld(DlgCtl* handle, int message, intptr_t p1, intptr_t p2) {
  QWidget* frame = dlgCtlWindow(handle);
  if (message == kDlgInitialised && frame && !viewOf(frame)) {
    auto* view = new PictureView(frame);
    view->setAccessibleName(QCoreApplication::translate("PictureField", "Picture of the pattern"));
    view->setAccessibleDescription(QCoreApplication::translate("PictureField", "No pattern"));
    // The frame's border stays; the picture fills what is inside it.
    if (auto* label = qobject_cast<QLabel*>(frame)) label->clear();
    view->setGeometry(frame->contentsRect());
    frame->installEventFilter(new FrameFollower(frame, view));
    view->show();
    // The zoom keys work wherever the focus is in the dialog.
    QWidget* window = frame->window();
    const auto key = [window, view](const QKeySequence& keys, std::function<void()> act) {
      auto* s = new QShortcut(keys, window);
      s->setContext(Qt::WindowShortcut);
      QObject::connect(s, &QShortcut::activated, view, std::move(act));
    };
    key(QKeySequence::ZoomIn, [view] { view->zoomBy(1); });
    key(QKeySequence(Qt::CTRL | Qt::Key_Equal), [view] { view->zoomBy(1); });
    key(QKeySequence::ZoomOut, [view] { view->zoomBy(-1); });
    key(QKeySequence(Qt::CTRL | Qt::Key_0), [view] { view->fitToArea(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_1), [view] { view->setPixelsPerStitch(1); });
    key(QKeySequence(Qt::CTRL | Qt::Key_K), [view] { view->setKnittedLook(!view->info.knittedLook); });
    attachPatternEditor(handle, frame);  // the view is where patterns are edited
  }
  if (message == kDlgChangedShown) {
    if (editorHoldsPicture(frame)) return 0;  // the pattern editor's picture has no file
    const char* text = reinterpret_cast<const char*>(p2);
    if (PictureView* v = viewOf(frame)) {
      std::optional<Gauge> patternGauge;
      if (Bag* app = dlgAppBag(handle)) {
        v->setGrid(bagGetNumeric(app, items::kNStitches), bagGetNumeric(app, items::kNRows));
        describePicture(v, app, text && *text);
        // The gauge of the prepare step, when one was set; else the usual 30 x 40 per 10 cm.
        v->setGauge(bagGetNumeric(app, items::kGaugeStitches), bagGetNumeric(app, items::kGaugeRows));
        // A prepared pattern says in its file the gauge it was prepared for.
        if (bagGetType(app, items::kCurrentPattern) != 0)
          patternGauge = readPatternGaugeFile(bagGetString(app, items::kCurrentPattern));
        v->setPatternGauge(patternGauge);
      }
      const int loads = v->info.loads;
      v->load(text ? text : "");
      // A new pattern is drawn in knitted proportion when it carries its gauge, with square stitches
      // otherwise; Ctrl+K changes that until the next one.
      if (v->info.loads != loads) v->setKnittedLook(patternGauge.has_value());
    }
    return 0;
  }
  return dlgCtlDefProc(handle, message, p1, p2);
}

}  // namespace purlgate
