// The desktop program: open a pattern (button, command line or drop) and see its picture and figures.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QThread>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdlib>

#include "patterns/loader.h"
#include "patterns/sti_image.h"
#include "patterns/sti_to_bmp.h"
#include "platform/messages.h"

namespace {

class PatternWindow : public QWidget {
 public:
  PatternWindow() {
    setWindowTitle("Purlgate");
    setAcceptDrops(true);
    auto* open = new QPushButton("Open pattern…");
    connect(open, &QPushButton::clicked, this, [this] {
      const QString path = QFileDialog::getOpenFileName(this, "Open pattern");
      if (!path.isEmpty()) load(path);
    });
    path_ = new QLabel("No pattern loaded. Open one, or drop a pattern file here.");
    figures_ = new QLabel;
    picture_ = new QLabel;
    picture_->setAlignment(Qt::AlignCenter);
    auto* scroll = new QScrollArea;
    scroll->setWidget(picture_);
    scroll->setWidgetResizable(true);
    auto* top = new QHBoxLayout;
    top->addWidget(open);
    top->addWidget(path_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(figures_);
    layout->addWidget(scroll, 1);
    resize(640, 520);
  }

  void load(const QString& path) {
    const QByteArray local = path.toLocal8Bit();
    uint8_t* image = nullptr;
    uint32_t size = 0;
    const purlgate::LoadResult r = purlgate::loadPatternFile(local.constData(), &image, &size, true);
    if (!image) {
      const char* text = r.outcome == purlgate::LoadOutcome::noExtension
                             ? "Cannot load file %1; no (known) extension"
                             : "Cannot load file %1; no conversion";
      QMessageBox::warning(this, "Pattern Load", QString(text).arg(path));
      path_->setText("No pattern loaded.");
      figures_->clear();
      picture_->clear();
      return;
    }
    purlgate::StiPtr owner(image);
    const uint8_t flags = image[purlgate::kStiFlags];
    figures_->setText(QString("%1 rows × %2 stitches, method %3, %4 pattern")
                          .arg(purlgate::stiRows(image))
                          .arg(purlgate::stiStitches(image))
                          .arg(image[purlgate::kStiColourCount])
                          .arg(flags & purlgate::kStiLace        ? "lace"
                               : flags & purlgate::kStiTechnique ? "technique"
                                                                 : "colour"));
    uint8_t* bmp = nullptr;
    uint32_t bmpSize = 0;
    if (purlgate::StiToBmp(nullptr, &bmp, &bmpSize, nullptr, image, size, 0) == 0) {
      QImage picture = QImage::fromData(bmp, static_cast<int>(bmpSize), "BMP");
      std::free(bmp);
      picture_->setPixmap(QPixmap::fromImage(picture));
    }
    path_->setText(path);
  }

 protected:
  void dragEnterEvent(QDragEnterEvent* e) override {
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
  }
  void dropEvent(QDropEvent* e) override {
    const auto urls = e->mimeData()->urls();
    if (!urls.isEmpty() && urls.first().isLocalFile()) load(urls.first().toLocalFile());
  }

 private:
  QLabel* path_;
  QLabel* figures_;
  QLabel* picture_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  PatternWindow window;
  // Messages from the pattern readers become message boxes.
  purlgate::setMessageHook(
      [&window](const std::string& caption, const std::string& text, purlgate::MessageButtons) {
        QMessageBox::information(&window, QString::fromStdString(caption), QString::fromStdString(text));
        return purlgate::kAnswerOk;
      });
  window.show();
  if (argc > 1) window.load(QString::fromLocal8Bit(argv[1]));
  return app.exec();
}
