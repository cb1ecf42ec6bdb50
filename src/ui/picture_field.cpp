// SPDX-License-Identifier: GPL-3.0-or-later
// The picture field: shows the picture file named by its item at its natural size, centred in its frame
// or cut to the frame's middle, never stretched. Ctrl + wheel and Ctrl +/- zoom by whole multiples; the
// stitch under the pointer is named in the tooltip.
#include <sys/stat.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "itembag/itembag.h"
#include "platform/file_io.h"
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

CloseColourOutline outlineCloseColours(const QImage& source, int cell) {
  CloseColourOutline out;
  if (source.isNull()) return out;
  if (cell < 1 || source.width() % cell != 0 || source.height() % cell != 0) cell = 1;
  const QImage picture = source.convertToFormat(QImage::Format_RGB32);
  const int width = picture.width(), height = picture.height();
  const auto at = [&](int x, int y) {
    return reinterpret_cast<const QRgb*>(picture.constScanLine(y))[x] & 0xFFFFFF;
  };
  std::vector<QRgb> colours;
  for (int y = 0; y < height && colours.size() <= 256; ++y)
    for (int x = 0; x < width && colours.size() <= 256; ++x)
      if (std::find(colours.begin(), colours.end(), at(x, y)) == colours.end()) colours.push_back(at(x, y));
  // A picture of many colours is a photograph, not a pattern: it is shown as it is.
  if (colours.size() < 2 || colours.size() > 256) return out;
  std::vector<Lab> lab;
  for (QRgb c : colours) lab.push_back(toLab(c));
  std::vector<std::pair<QRgb, QRgb>> close;
  for (std::size_t i = 0; i < colours.size(); ++i)
    for (std::size_t j = i + 1; j < colours.size(); ++j)
      if (difference(lab[i], lab[j]) < kCloseColourDifference) {
        close.emplace_back(colours[i], colours[j]);
        close.emplace_back(colours[j], colours[i]);
      }
  if (close.empty()) return out;
  const auto isClose = [&](QRgb a, QRgb b) {
    return a != b && std::find(close.begin(), close.end(), std::make_pair(a, b)) != close.end();
  };
  // The outline takes the colour that stands out most from the close ones.
  const QRgb candidates[] = {qRgb(220, 0, 0), qRgb(0, 0, 230), qRgb(0, 0, 0), qRgb(255, 255, 255)};
  double best = -1;
  for (QRgb candidate : candidates) {
    double least = 1e9;
    for (const auto& pair : close) least = std::min(least, colourDifference(candidate, pair.first));
    if (least > best) {
      best = least;
      out.colour = candidate;
    }
  }
  // Where the pixels of two close colours meet: the shapes drawn in a stitch's cell, or the stitches
  // themselves when each is a plain block.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      if (x > 0 && isClose(at(x, y), at(x - 1, y))) out.edges.push_back({x, y, 1, true});
      if (y > 0 && isClose(at(x, y), at(x, y - 1))) out.edges.push_back({x, y, 1, false});
    }
  // Stitches drawn as shapes on the grid's ink never touch: their cells are compared by the colour each
  // shows most.
  if (cell > 1) {
    const int columns = width / cell, rows = height / cell;
    std::vector<QRgb> stitches(static_cast<std::size_t>(columns) * rows);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c)
        stitches[static_cast<std::size_t>(r) * columns + c] = cellColour(picture, c * cell, r * cell, cell);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) {
        const QRgb here = stitches[static_cast<std::size_t>(r) * columns + c];
        if (c > 0 && isClose(here, stitches[static_cast<std::size_t>(r) * columns + c - 1]))
          out.edges.push_back({c * cell, r * cell, cell, true});
        if (r > 0 && isClose(here, stitches[static_cast<std::size_t>(r - 1) * columns + c]))
          out.edges.push_back({c * cell, r * cell, cell, false});
      }
  }
  return out;
}

namespace {

constexpr int kMaxZoom = 16;
constexpr int kMaxZoomedSide = 8192;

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
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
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
      std::vector<uint8_t> bytes;
      if (readRegularFile(name, bytes) != 0) return;
      ctime_ = c;
      mtime_ = m;
      haveTimes_ = true;
      setPicture(QImage::fromData(bytes.data(), static_cast<int>(bytes.size())));
      return;
    }
    // Not a file: a picture of the program's own by name ("=" may lead it).
    std::string resource = name[0] == '=' ? name.substr(1) : name;
    for (char& ch : resource) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (resource == "NO_FILE") {
      // The times belong to the file last shown; forgetting them lets that file show again later.
      haveTimes_ = false;
      setPicture(noFilePicture());
    }
    // Any other name changes nothing.
  }

  void setPicture(QImage image) {
    ++info.loads;
    picture_ = std::move(image);
    info.hasPicture = !picture_.isNull();
    info.width = picture_.width();
    info.height = picture_.height();
    outline_ = outlineCloseColours(picture_, cellSize());
    info.outlinedEdges = static_cast<int>(outline_.edges.size());
    rescale();
  }

  void zoomBy(int step) {
    if (picture_.isNull()) return;
    int z = std::clamp(info.zoom + step, 1, kMaxZoom);
    while (z > 1 && std::max(picture_.width(), picture_.height()) * z > kMaxZoomedSide) --z;
    if (z == info.zoom) return;
    info.zoom = z;
    rescale();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    if (shown_.isNull()) return;
    const PicturePlacement p = placePicture(size(), shown_.size());
    painter.drawImage(p.at, shown_, p.source);
  }

  void wheelEvent(QWheelEvent* e) override {
    if (!(e->modifiers() & Qt::ControlModifier)) return QWidget::wheelEvent(e);
    zoomBy(e->angleDelta().y() > 0 ? 1 : -1);
    e->accept();
  }

  void keyPressEvent(QKeyEvent* e) override {
    if (e->modifiers() & Qt::ControlModifier) {
      if (e->key() == Qt::Key_Plus || e->key() == Qt::Key_Equal) return zoomBy(1);
      if (e->key() == Qt::Key_Minus) return zoomBy(-1);
    }
    QWidget::keyPressEvent(e);
  }

  void mouseMoveEvent(QMouseEvent* e) override {
    int row = 0, stitch = 0;
    if (stitchAt(e->position().toPoint(), row, stitch))
      QToolTip::showText(e->globalPosition().toPoint(), QString("Row %1, stitch %2").arg(row).arg(stitch),
                         this);
    else
      QToolTip::hideText();
  }

 public:
  // The pattern's row (counted from the bottom) and stitch (from the left) under a point of the field.
  bool stitchAt(QPoint point, int& row, int& stitch) const {
    if (shown_.isNull() || picture_.isNull()) return false;
    const PicturePlacement p = placePicture(size(), shown_.size());
    const QPoint inPicture = point - p.at + p.source.topLeft();
    if (!p.source.contains(inPicture)) return false;
    const int cell = cellSize();
    stitch = inPicture.x() / info.zoom / cell + 1;
    row = (picture_.height() - 1 - inPicture.y() / info.zoom) / cell + 1;
    return true;
  }

 public:
  // The pattern's size, when the dialog shows one.
  void setGrid(int stitches, int rows) {
    stitches_ = stitches;
    rows_ = rows;
  }

 private:
  // A small pattern's picture draws each stitch as a cell of several pixels.
  int cellSize() const {
    return stitches_ > 0 && rows_ > 0 && picture_.width() % stitches_ == 0 &&
                   picture_.height() == rows_ * (picture_.width() / stitches_)
               ? picture_.width() / stitches_
               : 1;
  }

  void rescale() {
    shown_ =
        info.zoom <= 1 || picture_.isNull()
            ? picture_
            : picture_.scaled(picture_.size() * info.zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (!outline_.edges.empty()) {
      // Only what is shown is outlined; the picture file and the pattern keep their colours.
      shown_ = shown_.convertToFormat(QImage::Format_RGB32);
      const int z = info.zoom;
      const auto fill = [this](int x0, int y0, int w, int h) {
        const int x1 = std::min(x0 + w, shown_.width()), y1 = std::min(y0 + h, shown_.height());
        for (int y = std::max(y0, 0); y < y1; ++y) {
          auto* line = reinterpret_cast<QRgb*>(shown_.scanLine(y));
          for (int x = std::max(x0, 0); x < x1; ++x) line[x] = outline_.colour;
        }
      };
      for (const CloseColourOutline::Edge& e : outline_.edges) {
        // A line as thin as the picture allows: one pixel, or more for a zoomed stitch cell.
        const int w = std::max(1, e.length * z / 8), x = e.x * z, y = e.y * z, length = e.length * z;
        if (e.vertical)
          fill(x - w / 2, y, w, length);
        else
          fill(x, y - w / 2, length, w);
      }
    }
    update();
  }

  QImage picture_, shown_;
  CloseColourOutline outline_;
  int stitches_ = 0, rows_ = 0;
  timespec ctime_{}, mtime_{};
  bool haveTimes_ = false;
};

PictureView* viewOf(QWidget* frame) {
  return frame ? frame->findChild<PictureView*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

}  // namespace

PictureFieldInfo pictureFieldInfo(QWidget* frame) {
  PictureView* v = viewOf(frame);
  return v ? v->info : PictureFieldInfo{};
}

void zoomPictureField(QWidget* frame, int step) {
  if (PictureView* v = viewOf(frame)) v->zoomBy(step);
}

bool pictureFieldStitchAt(QWidget* frame, QPoint point, int& row, int& stitch) {
  PictureView* v = viewOf(frame);
  return v && v->stitchAt(point - v->pos(), row, stitch);
}

int PictureFld(DlgCtl* handle, int message, intptr_t p1, intptr_t p2) {
  QWidget* frame = dlgCtlWindow(handle);
  if (message == kDlgInitialised && frame && !viewOf(frame)) {
    auto* view = new PictureView(frame);
    // The frame's border stays; the picture fills what is inside it.
    if (auto* label = qobject_cast<QLabel*>(frame)) label->clear();
    view->setGeometry(frame->contentsRect());
    view->show();
  }
  if (message == kDlgChangedShown) {
    const char* text = reinterpret_cast<const char*>(p2);
    if (PictureView* v = viewOf(frame)) {
      if (Bag* app = static_cast<Bag*>(dlgGetInfo(handle, 1)))
        v->setGrid(bagGetNumeric(app, "nStitches"), bagGetNumeric(app, "nRows"));
      v->load(text ? text : "");
    }
    return 0;
  }
  return dlgCtlDefProc(handle, message, p1, p2);
}

}  // namespace purlgate
