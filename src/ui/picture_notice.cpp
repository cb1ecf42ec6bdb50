// SPDX-License-Identifier: GPL-3.0-or-later
// A picture opened as a pattern that the console cannot knit as it is: shown over the main window's
// picture field as the picture it is, with what it is in words and the one action, "Prepare for
// knitting…", until a prepared pattern takes its place. Download and Print chart say the same.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

#include "itembag/item_names.h"
#include "itembag/itembag.h"
#include "ui/prepare_dialog.h"
#include "ui/program.h"

namespace purlgate {

namespace {

// The picture is shown reduced to at most this side: the field is small, the photo may be 40 megapixels.
constexpr int kShownSide = 640;
constexpr char kPanelName[] = "purlgatePictureToPrepare";

// The picture fitted into the room, smoothly: it is a picture, not stitches.
class FittedPicture : public QWidget {
 public:
  explicit FittedPicture(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(16, 16);
  }
  void setPicture(const QImage& picture) {
    picture_ = picture;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (picture_.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize fitted = picture_.size().scaled(size(), Qt::KeepAspectRatio).boundedTo(picture_.size() * 4);
    p.drawImage(QRectF((width() - fitted.width()) / 2.0, (height() - fitted.height()) / 2.0, fitted.width(),
                       fitted.height()),
                picture_);
  }

 private:
  QImage picture_;
};

// Over the picture field's frame, inside its border: the picture, its words and the button.
class PicturePanel : public QWidget {
 public:
  PicturePanel(QWidget* frame, DlgCtl* patternField) : QWidget(frame), field_(patternField) {
    setObjectName(kPanelName);
    setAccessibleName(QCoreApplication::translate("PrepareDialog", "Picture"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    picture_ = new FittedPicture(this);
    picture_->setAccessibleName(QCoreApplication::translate("PrepareDialog", "Picture"));
    words_ = new QLabel(this);
    words_->setWordWrap(true);
    words_->setAlignment(Qt::AlignCenter);
    button_ = new QPushButton(QCoreApplication::translate("PrepareDialog", "Prepare for knitting…"), this);
    // Enter stays with the window's own default button.
    button_->setAutoDefault(false);
    QObject::connect(button_, &QPushButton::clicked, this, [this] { prepare(nullptr); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(picture_, 1);
    layout->addWidget(words_);
    layout->addWidget(button_, 0, Qt::AlignHCenter);
    setGeometry(frame->contentsRect());
    frame->installEventFilter(this);
  }

  void showPicture(const std::string& path, const QImage& picture, const QString& words) {
    path_ = path;
    words_->setText(words);
    // The button reads as the end of the words for a screen reader as on the screen.
    button_->setAccessibleDescription(words);
    setAccessibleDescription(words);
    picture_->setAccessibleDescription(words);
    picture_->setPicture(picture);
    raise();
    show();
  }
  const std::string& path() const { return path_; }
  QString words() const { return words_->text(); }

  // Runs the dialog on the picture; a saved pattern becomes the pattern field's pattern, which takes the
  // picture's place.
  void prepare(std::shared_ptr<const SourcePicture> decoded) {
    QPointer<PicturePanel> self(this);
    DlgCtl* field = field_;
    const std::string saved = runPrepareDialog(window(), path_, std::move(decoded));
    if (!self || saved.empty()) return;
    const int index = dlgGetIndexFromHandle(field);
    if (index >= 0)
      dlgSetItem(field, index, saved.c_str(), 0);
    else if (Bag* app = dlgAppBag(field))
      bagSetString(app, items::kCurrentPattern, saved.c_str());
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize && watched == parent()) setGeometry(parentWidget()->contentsRect());
    return false;
  }

 private:
  DlgCtl* field_;
  std::string path_;
  FittedPicture* picture_;
  QLabel* words_;
  QPushButton* button_;
};

PicturePanel* panelOf(QWidget* window) {
  return window ? window->findChild<PicturePanel*>(kPanelName) : nullptr;
}

// The picture field's frame of the pattern field's dialog.
QWidget* pictureFrame(DlgCtl* patternField) {
  const int index = dlgGetIndexFromTag(patternField, "CurrentPatternBmp");
  auto* window = dlgWindowOf(patternField);
  if (index < 0 || !window) return nullptr;
  return dlgGetDlgItem(window, dlgGetItemInfo(patternField, index, 2));
}

}  // namespace

bool openPictureToPrepare(DlgCtl* patternField, const std::string& path, std::string& problem) {
  Bag* app = dlgAppBag(patternField);
  auto* window = dlgWindowOf(patternField);
  QWidget* frame = pictureFrame(patternField);
  if (!app || !frame) {
    problem = "the window has no picture field";
    return false;
  }
  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  Result<SourcePicture> decoded = decodePicture(path);
  QApplication::restoreOverrideCursor();
  if (!decoded) {
    problem = decoded.error().reason;
    return false;
  }
  auto source = std::make_shared<const SourcePicture>(std::move(decoded.value()));
  const QString words =
      pictureInWords(!source->stitches, source->fullWidth, source->fullHeight, source->colourCount);
  // Nothing of the reader's numbering is shown as the pattern: no picture of it, no size, no method.
  const int picture = dlgGetIndexFromTag(patternField, "CurrentPatternBmp");
  if (picture >= 0)
    dlgSetItem(patternField, picture, "", 0);
  else
    bagSetItem(app, items::kCurrentPatternBmp, nullptr, 0);
  for (const char* item : {items::kNRows, items::kNStitches, items::kMethod, items::kLace})
    bagSetItem(app, item, nullptr, 0);
  PicturePanel* panel = panelOf(frame);
  if (!panel) panel = new PicturePanel(frame, patternField);
  panel->showPicture(path, uprightPreview(*source, kShownSide), words);
  // Asked once the field has shown the load, not in the middle of it.
  const std::string question =
      (words +
       QCoreApplication::translate(
           "PrepareDialog",
           "; the console knits at most 4 colours in a row and 383 stitches. Prepare it for knitting?"))
          .toStdString();
  QPointer<PicturePanel> shown(panel);
  QTimer::singleShot(0, panel, [shown, app, window, path, question, source] {
    if (!shown || shown->isHidden() || shown->path() != path ||
        bagGetString(app, items::kCurrentPattern) != path)
      return;
    if (dlgDoMessage(
            window, kMbYesNo | kMbIconQuestion,
            QCoreApplication::translate("PrepareDialog", "Prepare for knitting").toUtf8().constData(),
            question.c_str()) != kIdYes)
      return;
    if (shown) shown->prepare(source);
  });
  return true;
}

void closePictureToPrepare(DlgCtl* patternField) {
  QWidget* frame = pictureFrame(patternField);
  if (PicturePanel* panel = panelOf(frame)) {
    panel->hide();
    // Later: this may run inside the panel's own action.
    panel->setObjectName(QString());
    panel->deleteLater();
  }
}

QWidget* shownPicturePanel(DlgWindow window) {
  PicturePanel* panel = panelOf(window);
  return panel && !panel->isHidden() ? panel : nullptr;
}

QString shownPictureWords(DlgWindow window, Bag* app) {
  PicturePanel* panel = panelOf(window);
  if (!panel || panel->isHidden() || !app || panel->path() != bagGetString(app, items::kCurrentPattern))
    return QString();
  return panel->words();
}

bool offerPreparingInstead(DlgWindow window, Bag* app) {
  const QString words = shownPictureWords(window, app);
  if (words.isEmpty()) return false;
  const std::string text =
      QCoreApplication::translate("PrepareDialog", "%1 is not a pattern yet. Prepare it for knitting?")
          .arg(words)
          .toStdString();
  QPointer<PicturePanel> panel(panelOf(window));
  if (dlgDoMessage(window, kMbYesNo | kMbIconQuestion,
                   QCoreApplication::translate("PrepareDialog", "Prepare for knitting").toUtf8().constData(),
                   text.c_str()) == kIdYes &&
      panel)
    panel->prepare(nullptr);
  return true;
}

}  // namespace purlgate
