// SPDX-License-Identifier: GPL-3.0-or-later
// "Prepare for knitting": controls on the left, the original and the knitted result side by side, the
// colours as swatches and the figures in words below them.
#include "ui/prepare_dialog.h"

#include <sys/stat.h>

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QColorDialog>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>
#include <QTransform>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "formdeck/definition.h"
#include "itembag/item_names.h"
#include "itembag/itembag.h"
#include "patterns/loader.h"
#include "patterns/sti_image.h"
#include "platform/ascii_case.h"
#include "platform/paths.h"
#include "platform/printable.h"
#include "prepare/colour_space.h"
#include "prepare/picture_kind.h"
#include "ui/program.h"

namespace purlgate {

namespace {

// Set by setPrepareDialogHook. runPrepareDialog calls it once the dialog's event loop is running,
// then rejects the dialog if it is still open, so exec() returns.
PrepareDialogHook prepareHook;
// When non-empty, fitToScreen takes this size as the room instead of the screen's available
// geometry. setPrepareDialogRoom sets it.
QSize roomOverride;

// A reason from the core starts in lower case, to follow a colon; shown alone it starts with a capital. Only
// an ASCII letter is changed: the locale's case rules are not for the program's own words.
void capitaliseAscii(QString& text) {
  // An empty text is left as it is. A first character outside ASCII is also left as it is, so
  // "cannot read" becomes "Cannot read" but an accented first letter keeps its case.
  if (!text.isEmpty() && text[0].unicode() < 128)
    text[0] = QChar(asciiUpper(static_cast<char>(text[0].unicode())));
}

// Colours closer than this (in OKLab) are taken as the same colour by an edit.
constexpr float kSameColour = 0.04f;

// The original is shown at most this large; the picture itself may be a 40-megapixel photo.
constexpr int kOriginalSide = 480;

// The Rgb channels are read as red, green, blue; qRgb makes the colour fully opaque.
QRgb qrgbOf(const Rgb& c) {
  return qRgb(c[0], c[1], c[2]);
}

// A number of centimetres as a knitter writes it: whole when it is, else with one decimal.
QString centimetres(double cm) {
  // First rounded to tenths, so 12.34 becomes 12.3 and 12.96 becomes 13.0.
  const double tenths = std::round(cm * 10) / 10;
  // The tolerance absorbs the error of dividing by 10, so 13.0 is written "13". The cast makes
  // QString::number print no decimal part.
  if (std::fabs(tenths - std::round(tenths)) < 1e-9) return QString::number(static_cast<long long>(tenths));
  return QLocale().toString(tenths, 'f', 1);  // a decimal comma where the knitter writes one
}

// A 16 × 16 pixmap filled with the colour. The grey outline marks the swatch's edge even where the
// colour matches the menu's background.
QIcon swatchIcon(const Rgb& c) {
  QPixmap p(16, 16);
  p.fill(QColor(c[0], c[1], c[2]));
  QPainter painter(&p);
  painter.setPen(Qt::gray);
  painter.drawRect(0, 0, 15, 15);
  return QIcon(p);
}

// The swatches: laid out in lines as wide as the room, wrapping to a new line where a swatch would not fit,
// so that eight colours never widen the dialog.
class FlowLayout : public QLayout {
 public:
  // No margins of its own: the swatch box's place in the dialog's layout sets where the lines
  // start.
  explicit FlowLayout(QWidget* parent) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); }
  // takeAt(0) returns null once the list is empty, which ends the loop. The layout owns its items,
  // so each is deleted here.
  ~FlowLayout() override {
    while (QLayoutItem* item = takeAt(0)) delete item;
  }
  // Items are placed in the order they were added; addWidget ends up here.
  void addItem(QLayoutItem* item) override { items_.push_back(item); }
  int count() const override { return static_cast<int>(items_.size()); }
  QLayoutItem* itemAt(int index) const override {
    return index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)] : nullptr;
  }
  QLayoutItem* takeAt(int index) override {
    if (index < 0 || index >= count()) return nullptr;
    QLayoutItem* item = items_[static_cast<std::size_t>(index)];
    items_.erase(items_.begin() + index);
    return item;
  }
  // Asks for no extra room in either direction: the lines take only the height that heightForWidth
  // reports.
  Qt::Orientations expandingDirections() const override { return {}; }
  // With height-for-width, the parent layout asks heightForWidth for each width it tries. A
  // narrower dialog then gets a taller swatch box instead of a wider one.
  bool hasHeightForWidth() const override { return true; }
  // A dry run of arrange over a rect of the given width; nothing is moved.
  int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
  // The real run: each item is given its place.
  void setGeometry(const QRect& rect) override {
    QLayout::setGeometry(rect);
    arrange(rect, true);
  }
  // The size hint is the minimum, so the swatches never ask for more width than their single
  // widest swatch.
  QSize sizeHint() const override { return minimumSize(); }
  // Only the largest single item's minimum size, because wrapping can put each swatch on its own
  // line.
  QSize minimumSize() const override {
    QSize size;
    for (const QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
    return size;
  }

 private:
  // Walks the items left to right with a 6-pixel gap and wraps to a new line when the next item
  // would pass the right edge. It returns the height used. Example: a width of 100 and swatches 40
  // × 20 put the first at x 0 and the second at x 46 (ending at 86). The third would end at 132,
  // so it starts a new line at y 26, and the height returned is 46.
  int arrange(const QRect& rect, bool place) const {
    const int gap = 6;
    int x = rect.x(), y = rect.y(), line = 0;
    for (QLayoutItem* item : items_) {
      const QSize hint = item->sizeHint();
      // The first item on a line is never wrapped (x > rect.x()), so a swatch wider than the room
      // still gets a line of its own instead of looping.
      if (x > rect.x() && x + hint.width() > rect.right() + 1) {
        x = rect.x();
        y += line + gap;
        line = 0;
      }
      // Each item gets exactly its size hint; items are never stretched.
      if (place) item->setGeometry(QRect(QPoint(x, y), hint));
      x += hint.width() + gap;
      line = std::max(line, hint.height());
    }
    // The height from the rect's top to the bottom of the last line; with no items it is 0.
    return y + line - rect.y();
  }
  std::vector<QLayoutItem*> items_;
};

}  // namespace

// Reduces the decoded picture to at most `side` on its longer edge and turns or mirrors it by its
// orientation value so that it stands upright. The result owns its pixels, apart from the
// SourcePicture.
QImage uprightPreview(const SourcePicture& s, int side) {
  // An empty picture gives a null image; PictureView then draws its text instead, and
  // FittedPicture draws nothing.
  if (s.width == 0 || s.height == 0) return {};
  // Wraps s.rgb in place as tightly packed 3-byte pixels; a QImage made on outside data does not
  // copy it, so `held` must not outlive `s`.
  const QImage held(s.rgb.data(), static_cast<int>(s.width), static_cast<int>(s.height),
                    static_cast<qsizetype>(s.width) * 3, QImage::Format_RGB888);
  // Only a picture larger than `side` is scaled. For example, 6000 × 4000 with side 640 gives 640
  // × 427. A smaller one is copied, so the returned image no longer points into s.rgb.
  QImage small = std::max(s.width, s.height) > static_cast<uint32_t>(side)
                     ? held.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                     : held.copy();
  // Values 2 to 8 each undo one stored mirror or turn, alone or combined; any other value, 1
  // included, leaves the picture as stored.
  switch (s.orientation) {
    case 2:
      return small.mirrored(true, false);
    case 3:
      return small.transformed(QTransform().rotate(180));
    case 4:
      return small.mirrored(false, true);
    case 5:
      return small.mirrored(true, false).transformed(QTransform().rotate(270));
    case 6:
      return small.transformed(QTransform().rotate(90));
    case 7:
      return small.mirrored(true, false).transformed(QTransform().rotate(90));
    case 8:
      return small.transformed(QTransform().rotate(270));
    default:
      return small;
  }
}

// The original, fitted into the view, with the crop outlined.
class PictureView : public QWidget {
 public:
  // Expands to share the row with the knitted view; 180 pixels keeps the picture recognisable when
  // the dialog is small.
  explicit PictureView(QWidget* parent) : QWidget(parent) {
    setMinimumSize(180, 180);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  }
  // The text is drawn only while there is no picture, such as "Reading the picture..." or the
  // reason the picture could not be read.
  void setText(const QString& text) {
    text_ = text;
    update();
  }
  // The picture (reduced) and its full size, in whose pixels the crop is given.
  void setPicture(const QImage& picture, QSize full) {
    picture_ = picture;
    full_ = full;
    // A picture replaces any text; paintEvent would ignore the text anyway once a picture is set.
    text_.clear();
    update();
  }
  void setCrop(const QRect& crop) {
    crop_ = crop;
    update();
  }

 protected:
  // The picture is fitted keeping its aspect ratio and centred, and the crop is drawn over it.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (picture_.isNull()) {
      p.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, text_);
      return;
    }
    const QSize fitted = picture_.size().scaled(size(), Qt::KeepAspectRatio);
    const QRectF target((width() - fitted.width()) / 2.0, (height() - fitted.height()) / 2.0, fitted.width(),
                        fitted.height());
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, picture_);
    // An empty crop, as options() gives when no crop is set, draws no outline.
    if (crop_.isEmpty() || full_.isEmpty()) return;
    // The crop is in full-picture pixels, so it is scaled by the full size, not by the reduced
    // picture's size. A 4000-pixel-wide picture drawn 400 wide gives sx 0.1, so a crop starting at
    // x 1000 is outlined 100 pixels from the picture's left edge.
    const double sx = target.width() / full_.width(), sy = target.height() / full_.height();
    const QRectF c(target.left() + crop_.x() * sx, target.top() + crop_.y() * sy, crop_.width() * sx,
                   crop_.height() * sy);
    // A wide white dash under a thin black one keeps the outline visible on both light and dark
    // pictures.
    p.setPen(QPen(Qt::white, 2, Qt::DashLine));
    p.drawRect(c);
    p.setPen(QPen(Qt::black, 1, Qt::DashLine));
    p.drawRect(c);
  }

 private:
  QImage picture_;
  QSize full_;
  QRect crop_;
  QString text_;
};

// The result drawn as knitted stitches: each stitch a cell as wide and as high as a stitch is at the
// gauge, the whole fitted into the view; with the grid, lines between the cells when they are large enough.
class StitchView : public QWidget {
 public:
  // Expands to share the row with the original picture.
  explicit StitchView(QWidget* parent) : QWidget(parent) {
    setMinimumSize(180, 180);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  }
  // Builds an 8-bit indexed image whose colour table is the pattern's palette, so each pixel's
  // value is its palette entry. A null or empty pattern leaves the view blank.
  void setPattern(const IndexedPicture* pattern, const Gauge& gauge, bool grid) {
    image_ = QImage();
    if (pattern && pattern->width > 0 && pattern->height > 0) {
      image_ = QImage(static_cast<int>(pattern->width), static_cast<int>(pattern->height),
                      QImage::Format_Indexed8);
      QList<QRgb> table;
      for (const Rgb& c : pattern->palette) table.push_back(qrgbOf(c));
      image_.setColorTable(table);
      // Copied row by row because a QImage scanline is padded to a 4-byte boundary, so the rows
      // are not packed as they are in pattern->pixels.
      for (uint32_t y = 0; y < pattern->height; ++y)
        std::copy_n(&pattern->pixels[std::size_t{y} * pattern->width], pattern->width,
                    image_.scanLine(static_cast<int>(y)));
    }
    // A stitch is 10 / stitches cm wide and 10 / rows cm high.
    aspect_ = gauge.stitches > 0 && gauge.rows > 0 ? gauge.rows / gauge.stitches : 1.0;
    // The grid is only drawn; changing it needs no new preview.
    grid_ = grid;
    update();
  }

 protected:
  // The image is drawn stretched so that a stitch is aspect_ times as wide as a row is high. With
  // 20 stitches and 28 rows in 10 cm, aspect_ is 1.4, so each cell is 1.4 times as wide as it is
  // high.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    if (image_.isNull()) return;
    // The pattern's size in units of one row's height: 100 stitches by 50 rows at aspect 1.4 is
    // 140 × 50.
    const double w = image_.width() * aspect_, h = image_.height();
    // The largest scale at which both sides fit. The cells are then aspect_ × scale wide and scale
    // high, and the whole is centred.
    const double scale = std::min(width() / w, height() / h);
    const double cellW = aspect_ * scale, cellH = scale;
    const QRectF target((width() - w * scale) / 2, (height() - h * scale) / 2, w * scale, h * scale);
    p.drawImage(target, image_);
    // Lines only between cells of at least 3 pixels each way; denser lines would cover the
    // stitches.
    if (!grid_ || cellW < 3 || cellH < 3) return;
    // A pen width of 0 draws hairlines one pixel wide at any scale, in a half-transparent grey
    // that shows on any stitch colour.
    p.setPen(QPen(QColor(128, 128, 128, 140), 0));
    // One more line than there are stitches, so both outer edges are drawn; the same holds for
    // rows below.
    for (int x = 0; x <= image_.width(); ++x)
      p.drawLine(QPointF(target.left() + x * cellW, target.top()),
                 QPointF(target.left() + x * cellW, target.bottom()));
    for (int y = 0; y <= image_.height(); ++y)
      p.drawLine(QPointF(target.left(), target.top() + y * cellH),
                 QPointF(target.right(), target.top() + y * cellH));
  }

 private:
  QImage image_;
  double aspect_ = 1;
  bool grid_ = false;
};

// Replays the knitter's colour edits on a freshly prepared pattern. Merges remap stitches, the
// remaining entries are renumbered by stitch count, and recolours change an entry's colour. The
// summary is recomputed. keys gets the colour each new entry had before any recolour, so that
// later edits still find it.
void applyColourEdits(PreparedPattern& prepared, const ColourEdits& edits, const Gauge& gauge,
                      std::vector<Rgb>* keys) {
  IndexedPicture& p = prepared.pattern;
  std::vector<Rgb> key = p.palette;
  // The entry an edit names: its colour, or the nearest within a small difference, since other settings
  // move the chosen colours a little. key.size() when none is near.
  auto find = [&](const Rgb& c) {
    const Lab want = srgbToOklab(c.data());
    int best = static_cast<int>(key.size());
    // The search limit is the square of kSameColour, as distance2 is compared against a squared
    // distance; only a strictly closer entry is taken.
    float bestDistance = kSameColour * kSameColour;
    for (std::size_t i = 0; i < key.size(); ++i) {
      const float d = distance2(want, srgbToOklab(key[i].data()));
      if (d < bestDistance) best = static_cast<int>(i), bestDistance = d;
    }
    return best;
  };
  // Merges, in the order made: each maps one entry's stitches to another's.
  std::vector<uint8_t> map(p.palette.size());
  // Starts as the identity: each entry keeps its own stitches until a merge moves them.
  for (std::size_t i = 0; i < map.size(); ++i) map[i] = static_cast<uint8_t>(i);
  for (const auto& [from, into] : edits.merges) {
    const int f = find(from), t = find(into);
    // An edit whose colours are no longer near any entry, or whose two ends now find the same
    // entry, is skipped.
    if (f == static_cast<int>(key.size()) || t == static_cast<int>(key.size()) || f == t) continue;
    // Every entry now going to f, including ones merged into f before, follows t's current target.
    // Merging A into B and then B into C sends A's stitches to C as well.
    for (uint8_t& m : map)
      if (m == f) m = static_cast<uint8_t>(map[static_cast<std::size_t>(t)]);
  }
  // The entries left, ordered by their stitches, most first (a stable order for equal counts).
  std::vector<uint32_t> counts(p.palette.size(), 0);
  // Remaps each stitch and counts it in the same pass.
  for (uint8_t& px : p.pixels) ++counts[px = map[px]];
  std::vector<uint8_t> order;
  for (std::size_t i = 0; i < counts.size(); ++i)
    if (counts[i] > 0) order.push_back(static_cast<uint8_t>(i));
  // Stable: entries with equal counts keep their palette order, so the numbering does not jump
  // between runs.
  std::stable_sort(order.begin(), order.end(), [&](uint8_t a, uint8_t b) { return counts[a] > counts[b]; });
  // Entries no longer used keep 0 here, but no stitch refers to them any more.
  std::vector<uint8_t> renumber(p.palette.size(), 0);
  std::vector<Rgb> palette, newKeys;
  for (std::size_t i = 0; i < order.size(); ++i) {
    renumber[order[i]] = static_cast<uint8_t>(i);
    palette.push_back(p.palette[order[i]]);
    newKeys.push_back(key[order[i]]);
  }
  for (uint8_t& px : p.pixels) px = renumber[px];
  // The keys now follow the new order, so the recolours below find new entries.
  key = newKeys;
  // Each recolour replaces the colour of the entry its key finds; the key itself stays the colour
  // before recolouring.
  for (const auto& [from, to] : edits.recolours) {
    const int i = find(from);
    if (i < static_cast<int>(key.size())) palette[static_cast<std::size_t>(i)] = to;
  }
  // With no stitches at all, no entry is left, and the palette as prepared is kept.
  if (!palette.empty()) p.palette = std::move(palette);
  // Recomputed because merges change the colours, their counts and the colours in each row.
  prepared.summary = summarisePattern(p, gauge);
  if (keys) *keys = std::move(newKeys);
}

// For example: "120 stitches × 80 rows, 3 colours, at most 2 in a row, longest float 7 stitches,
// 60 × 28.5 cm". The singular forms are used for exactly 1.
QString summaryInWords(const PatternSummary& s) {
  const int colours = static_cast<int>(s.colours.size());
  return QCoreApplication::translate(
             "PrepareDialog", "%1 stitches × %2 rows, %3, at most %4 in a row, longest float %5, %6 × %7 cm")
      .arg(s.stitches)
      .arg(s.rows)
      .arg(colours == 1 ? QCoreApplication::translate("PrepareDialog", "1 colour")
                        : QCoreApplication::translate("PrepareDialog", "%1 colours").arg(colours))
      .arg(s.coloursPerRow)
      .arg(s.longestFloat == 1
               ? QCoreApplication::translate("PrepareDialog", "1 stitch")
               : QCoreApplication::translate("PrepareDialog", "%1 stitches").arg(s.longestFloat))
      .arg(centimetres(s.widthCm), centimetres(s.heightCm));
}

// Returns an empty string when there is nothing to ask; offerPrepare then asks nothing. Method
// values 0, 2, 3 and 4 pass; any other value is taken as too many colours in a row.
std::string prepareQuestion(int method, int coloursInRow, int stitches) {
  const bool colours = method != 0 && method != 2 && method != 3 && method != 4;
  // Anything wider than kMaxPatternStitches is too wide, whatever its colours.
  const bool wide = stitches > static_cast<int>(kMaxPatternStitches);
  if (!colours && !wide) return std::string();
  QString what;
  if (colours && wide)
    what = QCoreApplication::translate("PrepareDialog",
                                       "This picture has %1 colours in a row and is %2 stitches wide")
               .arg(coloursInRow)
               .arg(stitches);
  else if (colours)
    what = QCoreApplication::translate("PrepareDialog", "This picture has %1 colours in a row")
               .arg(coloursInRow);
  else
    what = QCoreApplication::translate("PrepareDialog", "This picture is %1 stitches wide").arg(stitches);
  return (what +
          QCoreApplication::translate(
              "PrepareDialog",
              "; the console knits at most 4 colours in a row and 383 stitches. Prepare it for knitting?"))
      .toStdString();
}

// Replaces the extension with "-knit.png" next to the picture: "/pics/cat.photo.jpg" becomes
// "/pics/cat.photo-knit.png". A dot in a folder name or at the start of the file name is not taken
// as an extension: "/pics.d/cat" becomes "/pics.d/cat-knit.png".
std::string knitPatternPath(const std::string& picturePath) {
  const std::size_t slash = picturePath.rfind('/');
  const std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = picturePath.rfind('.');
  const std::size_t stemEnd = dot == std::string::npos || dot <= nameAt ? picturePath.size() : dot;
  return picturePath.substr(0, stemEnd) + "-knit.png";
}

// Describes a picture as a photo in pixels or a chart in stitches. A colour count of 0 leaves the
// count out. Example, in the English fallback: a photo of 4000 × 3000 with 0 colours reads "A
// photo of 4,000 × 3,000 pixels".
QString pictureInWords(bool photo, uint32_t width, uint32_t height, uint32_t colours) {
  // Grouped as the knitter's language groups thousands; English when the locale is the plain C one.
  QLocale locale;
  if (locale.language() == QLocale::C) locale = QLocale(QLocale::English, QLocale::UnitedStates);
  const QString w = locale.toString(width), h = locale.toString(height), n = locale.toString(colours);
  // QT_TRANSLATE_NOOP only marks the texts for translation; they are translated below under the
  // same context.
  const char* text = nullptr;
  if (photo)
    text = colours == 0   ? QT_TRANSLATE_NOOP("PrepareDialog", "A photo of %1 × %2 pixels")
           : colours == 1 ? QT_TRANSLATE_NOOP("PrepareDialog", "A photo of %1 × %2 pixels and 1 colour")
                          : QT_TRANSLATE_NOOP("PrepareDialog", "A photo of %1 × %2 pixels and %3 colours");
  else
    text = colours == 0   ? QT_TRANSLATE_NOOP("PrepareDialog", "A chart of %1 × %2 stitches")
           : colours == 1 ? QT_TRANSLATE_NOOP("PrepareDialog", "A chart of %1 × %2 stitches and 1 colour")
                          : QT_TRANSLATE_NOOP("PrepareDialog", "A chart of %1 × %2 stitches and %3 colours");
  QString words = QCoreApplication::translate("PrepareDialog", text).arg(w, h);
  // %3 is filled only when the text has it; a call to arg with no placeholder left would make Qt
  // warn.
  return colours > 1 ? words.arg(n) : words;
}

// --- The dialog -------------------------------------------------------------------------------------

PrepareDialog::PrepareDialog(const std::string& picturePath, QWidget* parent)
    : PrepareDialog(picturePath, nullptr, parent) {}

// The controls are built first, because decodeDone and changed() use them. A picture already
// decoded is used as it is; otherwise it is decoded in the background.
PrepareDialog::PrepareDialog(const std::string& picturePath, std::shared_ptr<const SourcePicture> decoded,
                             QWidget* parent)
    : QDialog(parent), picturePath_(picturePath), pool_(std::make_unique<QThreadPool>()) {
  // One worker: a change that is overtaken while it waits gives up at once.
  pool_->setMaxThreadCount(1);
  setWindowTitle(QCoreApplication::translate("PrepareDialog", "Prepare for knitting"));
  buildControls();
  if (decoded) {
    // Taken over as it is; shown once the dialog's event loop runs, as a decoded picture is.
    QImage original = uprightPreview(*decoded, kOriginalSide);
    // Queued, so decodeDone runs only once exec() has started, just as it does after a background
    // decode.
    QMetaObject::invokeMethod(
        this, [this, decoded, original] { decodeDone(decoded, original, QString()); }, Qt::QueuedConnection);
  } else {
    // The dialog opens at once with "Reading the picture..." and its picture-dependent controls
    // disabled.
    decode();
  }
  // Before the dialog is shown the frame is unknown, so only the screen's room limits the size
  // here; showEvent fits it again.
  fitToScreen();
}

// Runs decodePicture on the pool's single thread and sends the result, or the reason it failed,
// back to the dialog's thread through decodeDone.
void PrepareDialog::decode() {
  // The picture is decoded off the user-interface thread too: a large photo takes a moment.
  const std::string path = picturePath_;
  // Capturing `this` holds because the destructor waits for the pool. The queued call has the
  // dialog as its context, so Qt drops it if the dialog is gone.
  pool_->start([this, path] {
    Result<SourcePicture> r = decodePicture(path);
    std::shared_ptr<const SourcePicture> source;
    QImage original;
    QString problem;
    if (r) {
      source = std::make_shared<const SourcePicture>(std::move(r.value()));
      original = uprightPreview(*source, kOriginalSide);
    } else {
      // The reason is turned into the knitter's language by localMessage before it is shown.
      problem = QCoreApplication::translate("PrepareDialog", "This picture cannot be read: %1")
                    .arg(QString::fromStdString(localMessage(r.error().reason)));
    }
    QMetaObject::invokeMethod(
        this, [this, source, original, problem] { decodeDone(source, original, problem); },
        Qt::QueuedConnection);
  });
}

// stop_ is set first because it is handed to each preview run's Cancel. waitForDone then blocks
// until no job can touch the dialog's members.
PrepareDialog::~PrepareDialog() {
  stop_ = true;
  pool_->waitForDone();
}

// Builds every control. Each helper-made spin box and check box calls changed(), so any edit
// starts a new preview. The spin boxes start disabled until decodeDone knows the picture, except
// colours and repeats.
void PrepareDialog::buildControls() {
  auto spin = [this](int lo, int hi, int value) {
    auto* s = new QSpinBox(this);
    s->setRange(lo, hi);
    s->setValue(value);
    s->setEnabled(false);
    // Any value change, made by the knitter or by code, asks for a new preview.
    connect(s, &QSpinBox::valueChanged, this, [this] { changed(); });
    return s;
  };
  auto check = [this](const QString& text) {
    auto* b = new QCheckBox(text, this);
    connect(b, &QCheckBox::toggled, this, [this] { changed(); });
    return b;
  };
  // Two fields in one row of the form: a screen reader names each by the row and its direction.
  auto row = [this](QWidget* a, const QString& between, QWidget* b, const QString& label) {
    a->setAccessibleName(QCoreApplication::translate("PrepareDialog", "%1: across").arg(label));
    b->setAccessibleName(QCoreApplication::translate("PrepareDialog", "%1: down").arg(label));
    auto* w = new QWidget(this);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(a);
    l->addWidget(new QLabel(between, w));
    l->addWidget(b);
    return w;
  };

  auto* form = new QFormLayout;
  // What the picture seems to be, and the switch that says how its cells are knitted.
  c_.guess = new QLabel(QCoreApplication::translate("PrepareDialog", "Reading the picture..."), this);
  c_.guess->setWordWrap(true);
  form->addRow(c_.guess);
  c_.cellsAreStitches = check(QCoreApplication::translate("PrepareDialog", "Cells are stitches"));
  c_.cellsAreStitches->setEnabled(false);
  c_.cellsAreStitches->setToolTip(QCoreApplication::translate(
      "PrepareDialog",
      "Each cell of the picture is one stitch and its rows stay as drawn; off, the picture is a photo "
      "whose rows follow the gauge"));
  // Switching between stitches and a photo changes the default width too, unless the knitter has
  // set a width; check() already connects changed().
  connect(c_.cellsAreStitches, &QCheckBox::toggled, this, [this] {
    if (!widthChosen_) defaultWidth();
  });
  form->addRow(QString(), c_.cellsAreStitches);
  // Their ranges stay 0 until decodeDone sets them from the picture's full size.
  c_.cropX = spin(0, 0, 0);
  c_.cropY = spin(0, 0, 0);
  c_.cropW = spin(0, 0, 0);
  c_.cropH = spin(0, 0, 0);
  // The special text shows at the minimum, 0, which options() takes as "the whole side".
  c_.cropW->setSpecialValueText(QCoreApplication::translate("PrepareDialog", "whole"));
  c_.cropH->setSpecialValueText(QCoreApplication::translate("PrepareDialog", "whole"));
  const QString cropFrom = QCoreApplication::translate("PrepareDialog", "Crop from"),
                cropSize = QCoreApplication::translate("PrepareDialog", "Crop size");
  form->addRow(cropFrom,
               row(c_.cropX, QCoreApplication::translate("PrepareDialog", ","), c_.cropY, cropFrom));
  form->addRow(cropSize,
               row(c_.cropW, QCoreApplication::translate("PrepareDialog", "×"), c_.cropH, cropSize));
  c_.rotate = new QComboBox(this);
  c_.rotate->addItems({QCoreApplication::translate("PrepareDialog", "none"),
                       QCoreApplication::translate("PrepareDialog", "90° right"),
                       QCoreApplication::translate("PrepareDialog", "180°"),
                       QCoreApplication::translate("PrepareDialog", "90° left")});
  // The index becomes the turn in options(): 0, 90, 180 or 270 degrees.
  connect(c_.rotate, &QComboBox::currentIndexChanged, this, [this] { changed(); });
  form->addRow(QCoreApplication::translate("PrepareDialog", "Rotate"), c_.rotate);
  c_.mirror = check(QCoreApplication::translate("PrepareDialog", "Mirror (left–right)"));
  c_.flip = check(QCoreApplication::translate("PrepareDialog", "Flip (top–bottom)"));
  form->addRow(QString(), c_.mirror);
  form->addRow(QString(), c_.flip);
  // The range caps the width at kMaxPatternStitches, so no prepared width goes beyond it.
  c_.width = spin(1, static_cast<int>(kMaxPatternStitches), 100);
  c_.width->setSuffix(QCoreApplication::translate("PrepareDialog", " stitches"));
  // Only a change made while settingWidth_ is false counts as the knitter's choice. After that,
  // defaultWidth is no longer applied when cells are switched.
  connect(c_.width, &QSpinBox::valueChanged, this, [this] {
    if (!settingWidth_) widthChosen_ = true;
  });
  form->addRow(QCoreApplication::translate("PrepareDialog", "Width"), c_.width);
  auto gauge = [this](double value) {
    auto* g = new QDoubleSpinBox(this);
    g->setRange(1, 100);
    g->setDecimals(1);
    g->setValue(value);
    connect(g, &QDoubleSpinBox::valueChanged, this, [this] { changed(); });
    return g;
  };
  // Both gauge fields start from the default Gauge's stitches and rows.
  c_.gaugeStitches = gauge(Gauge{}.stitches);
  c_.gaugeRows = gauge(Gauge{}.rows);
  const QString gaugeLabel = QCoreApplication::translate("PrepareDialog", "Stitches × rows in 10 cm");
  form->addRow(gaugeLabel, row(c_.gaugeStitches, QCoreApplication::translate("PrepareDialog", "×"),
                               c_.gaugeRows, gaugeLabel));
  // The default number of colours is clamped into the spin box's range of 2 to kMaxColours; this
  // field is enabled at once because it does not depend on the picture.
  c_.colours = spin(2, kMaxColours, std::clamp(PrepareOptions{}.colours, 2, kMaxColours));
  c_.colours->setEnabled(true);
  c_.colours->setToolTip(
      QCoreApplication::translate("PrepareDialog", "Up to 4 colours; with more, each row keeps at most 4"));
  form->addRow(QCoreApplication::translate("PrepareDialog", "Colours"), c_.colours);
  c_.dither = new QComboBox(this);
  c_.dither->addItems({QCoreApplication::translate("PrepareDialog", "none"),
                       QCoreApplication::translate("PrepareDialog", "ordered"),
                       QCoreApplication::translate("PrepareDialog", "diffusion")});
  c_.dither->setToolTip(QCoreApplication::translate(
      "PrepareDialog",
      "Dithering mixes colours stitch by stitch; without it there are fewer single stitches"));
  connect(c_.dither, &QComboBox::currentIndexChanged, this, [this] { changed(); });
  form->addRow(QCoreApplication::translate("PrepareDialog", "Dithering"), c_.dither);
  c_.invert = check(QCoreApplication::translate("PrepareDialog", "Invert the two colours"));
  form->addRow(QString(), c_.invert);
  c_.repeatX = spin(1, static_cast<int>(kMaxPatternStitches), 1);
  c_.repeatY = spin(1, 999, 1);
  c_.repeatX->setEnabled(true);
  c_.repeatY->setEnabled(true);
  const QString repeatLabel = QCoreApplication::translate("PrepareDialog", "Repeat across × down");
  form->addRow(repeatLabel,
               row(c_.repeatX, QCoreApplication::translate("PrepareDialog", "×"), c_.repeatY, repeatLabel));
  c_.clean = check(QCoreApplication::translate("PrepareDialog", "Remove single stray stitches"));
  form->addRow(QString(), c_.clean);
  // Connected to showResult, not changed(): the grid only redraws the stitches and never starts a
  // new run.
  c_.grid = new QCheckBox(QCoreApplication::translate("PrepareDialog", "Grid between the stitches"), this);
  connect(c_.grid, &QCheckBox::toggled, this, [this] { showResult(); });
  form->addRow(QString(), c_.grid);
  auto* settings = new QGroupBox(QCoreApplication::translate("PrepareDialog", "Settings"), this);
  settings->setLayout(form);

  originalView_ = new PictureView(this);
  originalView_->setText(QCoreApplication::translate("PrepareDialog", "Reading the picture..."));
  resultView_ = new StitchView(this);
  auto* originalBox = new QGroupBox(QCoreApplication::translate("PrepareDialog", "Picture"), this);
  (new QVBoxLayout(originalBox))->addWidget(originalView_);
  auto* resultBox = new QGroupBox(QCoreApplication::translate("PrepareDialog", "Knitted"), this);
  (new QVBoxLayout(resultBox))->addWidget(resultView_);
  auto* views = new QHBoxLayout;
  views->addWidget(originalBox, 1);
  views->addWidget(resultBox, 1);

  swatchBox_ = new QWidget(this);
  swatches_ = new FlowLayout(swatchBox_);
  summary_ = new QLabel(this);
  summary_->setWordWrap(true);
  summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  problem_ = new QLabel(this);
  problem_->setWordWrap(true);
  // Problems are in red and warnings in brown; both stay hidden until they have text.
  problem_->setStyleSheet("color: #b00020");
  problem_->hide();
  warning_ = new QLabel(this);
  warning_->setWordWrap(true);
  warning_->setStyleSheet("color: #8a5a00");
  warning_->hide();

  auto* buttons = new QDialogButtonBox(this);
  c_.save =
      buttons->addButton(QCoreApplication::translate("PrepareDialog", "&Save"), QDialogButtonBox::AcceptRole);
  c_.cancel = buttons->addButton(QDialogButtonBox::Cancel);
  // Enabled only by previewDone, once a current result has no problem.
  c_.save->setEnabled(false);
  c_.save->setToolTip(QCoreApplication::translate(
      "PrepareDialog",
      "Saves the pattern beside the picture as a PNG file and makes it the pattern to download"));
  connect(c_.save, &QPushButton::clicked, this, [this] { save(); });
  connect(c_.cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* right = new QVBoxLayout;
  right->addLayout(views, 1);
  right->addWidget(swatchBox_);
  right->addWidget(summary_);
  right->addWidget(warning_);
  right->addWidget(problem_);
  // Everything but the buttons scrolls when the screen is too small for it: Save and Cancel stay in sight.
  auto* content = new QWidget;
  auto* top = new QHBoxLayout(content);
  top->setContentsMargins(0, 0, 0, 0);
  top->addWidget(settings);
  top->addLayout(right, 1);
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  // Tab goes from field to field (the area follows the focus); the area itself is no stop of its own.
  scroll->setFocusPolicy(Qt::NoFocus);
  scroll->setWidgetResizable(true);
  scroll->setWidget(content);
  auto* all = new QVBoxLayout(this);
  all->addWidget(scroll, 1);
  all->addWidget(buttons);
}

// Limits the dialog to the room it has. For example, a frame 16 pixels wider and 38 taller than
// the client area turns a 1920 × 1040 room into 1904 × 1002.
void PrepareDialog::fitToScreen() {
  QSize room = roomOverride;
  if (room.isEmpty()) {
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s) return;
    room = s->availableGeometry().size();
  }
  // The window's frame (title bar, borders) comes out of the room too, once it is known.
  if (isVisible()) room -= frameGeometry().size() - geometry().size();
  // A floor of 200 × 150 keeps the dialog usable when the room is tiny or given as such.
  room = room.expandedTo(QSize(200, 150));
  setMaximumSize(room);
  // Only shrinks: a dialog that already fits keeps its size.
  if (width() > room.width() || height() > room.height()) resize(size().boundedTo(room));
}

// Fitted once now, and once more after the window system has placed the window with its frame.
void PrepareDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  fitToScreen();
  // The frame is known only once the window system has placed the window.
  QTimer::singleShot(0, this, [this] { fitToScreen(); });
}

// Puts the width the knitter has not chosen. With cells as stitches, it is the picture's own
// width. For a photo it is the default width in cm at the gauge: a widthCm of 40 at 22 stitches in
// 10 cm gives 88 stitches, unless the picture has fewer pixels. Both are capped at
// kMaxPatternStitches.
void PrepareDialog::defaultWidth() {
  if (!source_) return;
  const PrepareOptions defaults;
  const uint32_t own = std::min(source_->fullWidth, kMaxPatternStitches);
  uint32_t width = own;
  // A photo: the knitted width wanted at the gauge, never more than the picture's pixels.
  if (!c_.cellsAreStitches->isChecked() && defaults.widthCm > 0) {
    const double stitches = std::round(defaults.widthCm * c_.gaugeStitches->value() / 10);
    width = std::min(own, static_cast<uint32_t>(std::max(1.0, stitches)));
  }
  // This flag keeps the value set here from counting as the knitter's choice; the width's own
  // valueChanged still calls changed().
  settingWidth_ = true;
  c_.width->setValue(static_cast<int>(std::max<uint32_t>(1, width)));
  settingWidth_ = false;
}

// Runs on the dialog's thread. A failed decode shows its reason in the view and below it, and
// leaves the controls disabled. Save also stays disabled, since changed() does nothing without a
// source.
void PrepareDialog::decodeDone(std::shared_ptr<const SourcePicture> source, QImage original,
                               QString problem) {
  decoded_ = true;
  source_ = std::move(source);
  original_ = std::move(original);
  if (!source_) {
    problemText_ = problem;
    c_.guess->clear();
    originalView_->setText(problem);
    problem_->setText(problem);
    problem_->show();
    return;
  }
  // Clamped to fit an int, as the spin boxes need.
  const int fw = static_cast<int>(std::min<uint32_t>(source_->fullWidth, 0x7FFFFFFF));
  const int fh = static_cast<int>(std::min<uint32_t>(source_->fullHeight, 0x7FFFFFFF));
  // Blocked while the ranges, the check box and the width are set, so these settings do not each
  // start a run or set widthChosen_; the one changed() at the end starts the first preview.
  const QSignalBlocker b1(c_.cropX), b2(c_.cropY), b3(c_.cropW), b4(c_.cropH), b5(c_.width),
      b6(c_.cellsAreStitches);
  // The crop may start at most on the last pixel, so at least one pixel is left.
  c_.cropX->setRange(0, std::max(0, fw - 1));
  c_.cropY->setRange(0, std::max(0, fh - 1));
  c_.cropW->setRange(0, fw);
  c_.cropH->setRange(0, fh);
  // The guess from the picture's content, which the knitter may overrule.
  c_.guess->setText(
      pictureInWords(!source_->stitches, source_->fullWidth, source_->fullHeight, source_->colourCount));
  c_.cellsAreStitches->setChecked(source_->stitches);
  c_.cellsAreStitches->setEnabled(true);
  defaultWidth();
  for (QSpinBox* s : {c_.cropX, c_.cropY, c_.cropW, c_.cropH, c_.width}) s->setEnabled(true);
  // A warning about the picture is shown on its own, so its first letter is capitalised.
  if (!source_->warning.empty()) {
    QString warning = QString::fromStdString(localMessage(source_->warning));
    capitaliseAscii(warning);
    warning_->setText(warning);
    warning_->show();
  }
  originalView_->setPicture(original_, QSize(fw, fh));
  changed();
}

// Reads every control into the options for preparePattern. The crop is used only when at least one
// crop size is set.
PrepareOptions PrepareDialog::options() const {
  PrepareOptions o;
  if (c_.cropW->value() > 0 || c_.cropH->value() > 0) {
    // A crop of one side only keeps the whole of the other, from its start.
    o.cropX = static_cast<uint32_t>(c_.cropX->value());
    o.cropY = static_cast<uint32_t>(c_.cropY->value());
    // A side given as 0 ("whole") runs from the crop's start to the picture's edge. On a picture
    // 1000 wide, a crop from x 200 with width 0 is 800 wide; the maximum is the full width set by
    // decodeDone.
    o.cropW = static_cast<uint32_t>(c_.cropW->value() > 0 ? c_.cropW->value()
                                                          : c_.cropW->maximum() - c_.cropX->value());
    o.cropH = static_cast<uint32_t>(c_.cropH->value() > 0 ? c_.cropH->value()
                                                          : c_.cropH->maximum() - c_.cropY->value());
  }
  o.rotate = c_.rotate->currentIndex() * 90;
  o.mirror = c_.mirror->isChecked();
  o.flip = c_.flip->isChecked();
  o.width = static_cast<uint32_t>(c_.width->value());
  o.cells = c_.cellsAreStitches->isChecked() ? CellMode::stitches : CellMode::picture;
  o.gauge = {c_.gaugeStitches->value(), c_.gaugeRows->value()};
  o.colours = c_.colours->value();
  // The combo's items must stay in the order of Dither's values, since the index is cast directly.
  o.dither = static_cast<Dither>(c_.dither->currentIndex());
  // Invert counts only while it is enabled, which is with exactly two colours; a tick left on with
  // more colours is ignored.
  o.invert = c_.invert->isChecked() && c_.invert->isEnabled();
  o.repeatX = static_cast<uint32_t>(c_.repeatX->value());
  o.repeatY = static_cast<uint32_t>(c_.repeatY->value());
  o.clean = c_.clean->isChecked();
  return o;
}

void PrepareDialog::changed() {
  // Invert applies only to two colours, so its state follows the colour count.
  c_.invert->setEnabled(c_.colours->value() == 2);
  // Every change is a newer one: a run still busy gives up, and the changes of one moment make one run.
  ++latest_;
  c_.save->setEnabled(false);
  // pending_ gathers all changes made before the event loop comes back into one startPreview. That
  // run reads latest_ then, so it carries the newest number.
  if (!decoded_ || !source_ || pending_) return;
  pending_ = true;
  QTimer::singleShot(0, this, [this] {
    pending_ = false;
    startPreview();
  });
}

// Takes copies of the options, the edits and a share of the source, so the worker never reads
// widgets or members the knitter may change meanwhile.
void PrepareDialog::startPreview() {
  const uint64_t number = latest_.load();
  const PrepareOptions o = options();
  const ColourEdits edits = edits_;
  std::shared_ptr<const SourcePicture> source = source_;
  pool_->start([this, number, o, edits, source] {
    const Cancel cancel{&latest_, number, &stop_};
    // A run overtaken while it waited for the single worker gives up before any work.
    if (cancel.requested()) return;
    Result<PreparedPattern> r = preparePattern(*source, o, cancel);
    // A cancelled run sends nothing back; the newer run will answer instead.
    if (!r && r.error().code == ErrorCode::cancelled) return;
    std::shared_ptr<PreparedPattern> prepared;
    std::vector<Rgb> keys;
    QString problem;
    if (r) {
      prepared = std::make_shared<PreparedPattern>(std::move(r.value()));
      // The edits are replayed on each new preparation, so a recolour or merge survives changes to
      // the other settings as long as its colour is still found.
      applyColourEdits(*prepared, edits, o.gauge, &keys);
      // Shown, but not saved: the console would refuse it.
      if (!checkKnittable(prepared->summary))
        problem = QCoreApplication::translate(
            "PrepareDialog",
            "Every row of the pattern has one colour; the console knits 2 to 4 colours in a row. Knit plain "
            "stripes by changing the yarn, or choose another crop or more colours.");
    } else {
      problem = QString::fromStdString(localMessage(r.error().reason));
    }
    // Reasons from the core start in lower case; shown alone they start with a capital.
    capitaliseAscii(problem);
    QMetaObject::invokeMethod(
        this, [this, number, prepared, keys, problem] { previewDone(number, prepared, keys, problem); },
        Qt::QueuedConnection);
  });
}

// Takes a run's result only if no newer change has been made since it started.
void PrepareDialog::previewDone(uint64_t number, std::shared_ptr<PreparedPattern> prepared,
                                std::vector<Rgb> keys, QString problem) {
  if (number != latest_.load()) return;  // overtaken: a newer run is on its way
  // Recording the shown number lets save() and previewCurrent() tell a current result from a stale
  // one.
  shown_ = number;
  hasResult_ = prepared != nullptr;
  if (prepared) result_ = std::move(*prepared);
  keys_ = std::move(keys);
  problemText_ = problem;
  problem_->setText(problem);
  problem_->setVisible(!problem.isEmpty());
  // Save needs both a result and no problem; a pattern with one colour per row is shown but cannot
  // be saved.
  c_.save->setEnabled(hasResult_ && problem.isEmpty());
  rebuildSwatches();
  showResult();
}

// Redraws from the current controls: the crop outline, the stitches at the current gauge with or
// without the grid, and the summary.
void PrepareDialog::showResult() {
  const PrepareOptions o = options();
  originalView_->setCrop(QRect(static_cast<int>(o.cropX), static_cast<int>(o.cropY),
                               static_cast<int>(o.cropW), static_cast<int>(o.cropH)));
  resultView_->setPattern(hasResult_ ? &result_.pattern : nullptr, o.gauge, c_.grid->isChecked());
  summary_->setText(summaryText());
}

void PrepareDialog::rebuildSwatches() {
  // Later, not now: a swatch's own menu (its colour dialog) may still be running.
  while (QLayoutItem* item = swatches_->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
  if (hasResult_) {
    const std::vector<Rgb>& colours = result_.pattern.palette;
    for (std::size_t i = 0; i < colours.size(); ++i) {
      auto* b = new QToolButton(swatchBox_);
      b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
      b->setIcon(swatchIcon(colours[i]));
      // A colour whose count is missing from the summary is shown with 0 stitches.
      const uint32_t count = i < result_.summary.counts.size() ? result_.summary.counts[i] : 0;
      b->setText(count == 1 ? QCoreApplication::translate("PrepareDialog", "1 stitch")
                            : QCoreApplication::translate("PrepareDialog", "%1 stitches").arg(count));
      // A screen reader says the colour and its stitches, and what the swatch does.
      b->setAccessibleName(QCoreApplication::translate("PrepareDialog", "Colour %1, %2, %3")
                               .arg(static_cast<int>(i + 1))
                               .arg(QColor(colours[i][0], colours[i][1], colours[i][2]).name())
                               .arg(b->text()));
      b->setAccessibleDescription(
          QCoreApplication::translate("PrepareDialog", "Change this colour or merge it into another"));
      b->setPopupMode(QToolButton::InstantPopup);
      auto* menu = new QMenu(b);
      const int index = static_cast<int>(i);
      // The index is the palette order of the result shown, the same order as keys_, since both
      // were set by the same previewDone.
      menu->addAction(QCoreApplication::translate("PrepareDialog", "Change colour..."), this, [this, index] {
        const Rgb& now = result_.pattern.palette[static_cast<std::size_t>(index)];
        const QColor chosen = QColorDialog::getColor(QColor(now[0], now[1], now[2]), this,
                                                     QCoreApplication::translate("PrepareDialog", "Colour"));
        // A cancelled colour dialog gives an invalid colour, and nothing changes.
        if (chosen.isValid())
          recolour(index, {static_cast<uint8_t>(chosen.red()), static_cast<uint8_t>(chosen.green()),
                           static_cast<uint8_t>(chosen.blue())});
      });
      // Merging needs another colour to merge into.
      if (colours.size() > 1) {
        QMenu* into = menu->addMenu(QCoreApplication::translate("PrepareDialog", "Merge into"));
        for (std::size_t j = 0; j < colours.size(); ++j) {
          if (j == i) continue;
          const int target = static_cast<int>(j);
          // The name is the colour as "#rrggbb": the mask drops the alpha, so qRgb(255, 128, 0)
          // shows as "#ff8000".
          into->addAction(swatchIcon(colours[j]),
                          QString("#%1").arg(qrgbOf(colours[j]) & 0xFFFFFF, 6, 16, QChar('0')), this,
                          [this, index, target] { merge(index, target); });
        }
      }
      b->setMenu(menu);
      swatches_->addWidget(b);
    }
  }
}

// The edit is stored by the entry's key colour, not by its index, so it still finds the entry
// after a new run renumbers the palette. A later recolour of the same key replaces the earlier
// one.
void PrepareDialog::recolour(int index, Rgb colour) {
  if (index < 0 || static_cast<std::size_t>(index) >= keys_.size()) return;
  const Rgb key = keys_[static_cast<std::size_t>(index)];
  std::erase_if(edits_.recolours, [&](const auto& e) { return e.first == key; });
  edits_.recolours.push_back({key, colour});
  changed();
}

// Merges are kept in the order made, since applyColourEdits follows each one's target as it stands
// after the earlier ones.
void PrepareDialog::merge(int from, int into) {
  if (from < 0 || into < 0 || from == into || static_cast<std::size_t>(std::max(from, into)) >= keys_.size())
    return;
  edits_.merges.push_back({keys_[static_cast<std::size_t>(from)], keys_[static_cast<std::size_t>(into)]});
  changed();
}

// Current once the decode has finished and either it failed, or no change is waiting and the
// result shown belongs to the newest change.
bool PrepareDialog::previewCurrent() const {
  return decoded_ && (!source_ || (!pending_ && shown_ == latest_.load()));
}

// Pumps the event loop so the queued decodeDone and previewDone calls can arrive. It returns false
// if the deadline passes first; a timeout of -1 makes the deadline never expire.
bool PrepareDialog::waitForPreview(int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  while (!previewCurrent()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // A short sleep keeps the loop from spinning while the worker runs.
    QThread::msleep(2);
  }
  return true;
}

QString PrepareDialog::summaryText() const {
  return hasResult_ ? summaryInWords(result_.summary) : QString();
}

QString PrepareDialog::problemText() const {
  return problemText_;
}

bool PrepareDialog::save() {
  // Refuses a stale result, as well as one with a problem, so the file saved is what the knitter
  // sees.
  if (!hasResult_ || shown_ != latest_.load() || !problemText_.isEmpty()) return false;
  const std::string path = knitPatternPath(picturePath_);
  const std::string shownName = printableName(path);
  struct stat st {};
  // lstat does not follow a link, so a symbolic link at that path also counts as an existing file
  // and asks before replacing.
  if (::lstat(path.c_str(), &st) == 0) {
    const std::string text =
        shownName +
        QCoreApplication::translate("PrepareDialog", " already exists. Replace it?").toStdString();
    if (dlgDoMessage(
            this, kMbYesNo | kMbIconQuestion | kMbDefButton2,
            QCoreApplication::translate("PrepareDialog", "Prepare for knitting").toUtf8().constData(),
            text.c_str()) != kIdYes)
      return false;
  }
  // On failure, the reason is shown and the dialog stays open so the knitter can try again or
  // cancel.
  const Status written = writePattern(path, result_.pattern);
  if (!written) {
    const std::string text =
        QCoreApplication::translate("PrepareDialog", "Cannot write %1: %2")
            .arg(QString::fromStdString(shownName), QString::fromStdString(written.error().reason))
            .toStdString();
    dlgDoMessage(this, kMbOk | kMbIconExclamation,
                 QCoreApplication::translate("PrepareDialog", "Prepare for knitting").toUtf8().constData(),
                 text.c_str());
    return false;
  }
  // runPrepareDialog returns this path after exec() ends.
  savedPath_ = path;
  accept();
  return true;
}

// --- Opening the dialog -----------------------------------------------------------------------------

PrepareDialogHook setPrepareDialogHook(PrepareDialogHook hook) {
  // The previous hook is returned so that the caller can put it back.
  PrepareDialogHook previous = std::move(prepareHook);
  prepareHook = std::move(hook);
  return previous;
}

void setPrepareDialogRoom(QSize room) {
  roomOverride = room;
}

// Runs the dialog modally and returns the path of the saved pattern, or what savedPath() holds
// when nothing was saved.
std::string runPrepareDialog(QWidget* parent, const std::string& picturePath,
                             std::shared_ptr<const SourcePicture> decoded) {
  PrepareDialog dialog(picturePath, std::move(decoded), parent);
  // Opens at 1000 × 640, or smaller when the room fitToScreen allows is smaller.
  dialog.resize(QSize(1000, 640).boundedTo(dialog.maximumSize()));
  if (prepareHook) {
    QPointer<PrepareDialog> d(&dialog);
    // Runs inside exec(), once the dialog is up. The hook is copied first so that it lives on even
    // if it replaces itself. The dialog is closed afterwards if the hook left it open, so exec()
    // always returns.
    QTimer::singleShot(0, &dialog, [d] {
      PrepareDialogHook hook = prepareHook;
      if (d) hook(*d);
      if (d && d->isVisible()) d->reject();
    });
  }
  dialog.exec();
  return dialog.savedPath();
}

namespace {
// A saved pattern becomes the pattern field's pattern, loaded and shown as a chosen file is.
void usePattern(DlgCtl* handle, const std::string& saved) {
  // An empty path means nothing was saved, and the current pattern stays.
  if (saved.empty()) return;
  // With the field present, the path is set through it so that it loads and shows as a chosen
  // file. Without it, only the application's item is set.
  const int field = dlgGetIndexFromTag(handle, "CurrentPattern");
  if (field >= 0)
    dlgSetItem(handle, field, saved.c_str(), 0);
  else if (Bag* app = dlgAppBag(handle))
    bagSetString(app, items::kCurrentPattern, saved.c_str());
}
}  // namespace

// The largest number of distinct stitch values in any one row, found with a 256-entry seen table
// per row; a row of 1, 1, 2, 3, 1 counts 3. It is 0 when there are no rows.
int mostColoursInARow(const uint8_t* sti) {
  const uint32_t rows = stiRows(sti), stitches = stiStitches(sti);
  const uint8_t* at = stiStitchData(sti);
  int most = 0;
  for (uint32_t r = 0; r < rows; ++r, at += stitches) {
    bool seen[256] = {};
    int n = 0;
    for (uint32_t i = 0; i < stitches; ++i)
      if (!seen[at[i]]) seen[at[i]] = true, ++n;
    most = std::max(most, n);
  }
  return most;
}

// Asks, after the load, whether a pattern the console would refuse should be prepared. If the
// knitter agrees, it runs the dialog on it and makes any saved result the current pattern.
void offerPrepare(DlgCtl* patternField, const std::string& path, const uint8_t* sti) {
  const int method = sti[kStiColourCount];
  // The colour count caps at 255: then the row's own count says more.
  const std::string question =
      prepareQuestion(method, method == 255 ? mostColoursInARow(sti) : method, stiStitches(sti));
  // A QPointer, so the delayed question notices if the window has gone meanwhile.
  QPointer<QWidget> field = dlgCtlWindow(patternField);
  if (question.empty() || !field) return;
  // Asked once the field has shown the load, not in the middle of it.
  QTimer::singleShot(0, field, [patternField, field, path, question] {
    Bag* app = dlgAppBag(patternField);
    // If another pattern has been loaded since, the question is dropped.
    if (!field || !app || bagGetString(app, items::kCurrentPattern) != path) return;
    auto* window = dlgWindowOf(patternField);
    if (dlgDoMessage(
            window, kMbYesNo | kMbIconQuestion,
            QCoreApplication::translate("PrepareDialog", "Prepare for knitting").toUtf8().constData(),
            question.c_str()) != kIdYes)
      return;
    const std::string saved = runPrepareDialog(window, path);
    // The field is checked again, because the window may have closed while the modal dialog ran.
    if (field) usePattern(patternField, saved);
  });
}

// Handles only the activation, by choosing a picture and running the dialog on it; every other
// message goes to the default handler.
int CB_Prepare(DlgCtl* handle, int message, intptr_t p1, intptr_t p2) {
  if (message != kDlgActivated) return dlgCtlDefProc(handle, message, p1, p2);
  Bag* app = dlgAppBag(handle);
  auto* window = dlgWindowOf(handle);
  // Photos and drawings as well as every pattern the loader reads; the current pattern is proposed.
  std::vector<DlgFileFilter> filters = patternFilterList();
  // Photo types are added to the first filter, so they show next to the pattern files.
  if (!filters.empty())
    filters.front().patterns = "*.JPG;*.JPEG;*.WEBP;*.TIF;*.TIFF;*.HEIC;*.HEIF;" + filters.front().patterns;
  // The JPEG filter goes second, after the first filter, or first when there is no other filter.
  filters.insert(
      filters.begin() + (filters.empty() ? 0 : 1),
      DlgFileFilter{QCoreApplication::translate("PrepareDialog", "JPEG photos (*.JPG)").toStdString(),
                    "*.JPG;*.JPEG"});
  int position = 1;
  std::string path = app ? bagGetString(app, items::kCurrentPattern) : std::string();
  // A cancelled or empty choice does nothing but still counts as handled.
  if (!dlgChooseOpenFile(window,
                         QCoreApplication::translate("PrepareDialog", "Prepare for knitting").toStdString(),
                         filters, position, path) ||
      path.empty())
    return kDlgHandled;
  // Whatever the dialog saved becomes the pattern field's pattern; nothing changes if it was
  // cancelled.
  usePattern(handle, runPrepareDialog(window, path));
  return kDlgHandled;
}

}  // namespace purlgate
