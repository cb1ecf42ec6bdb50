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
    // A small pattern's picture draws each stitch as a cell of several pixels.
    const int cell = stitches_ > 0 && rows_ > 0 && picture_.width() % stitches_ == 0 &&
                             picture_.height() == rows_ * (picture_.width() / stitches_)
                         ? picture_.width() / stitches_
                         : 1;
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
  void rescale() {
    shown_ =
        info.zoom <= 1 || picture_.isNull()
            ? picture_
            : picture_.scaled(picture_.size() * info.zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    update();
  }

  QImage picture_, shown_;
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
