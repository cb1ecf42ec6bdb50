// SPDX-License-Identifier: GPL-3.0-or-later
// Writes PNG pictures of the program's dialogs into a folder, walking them as a person would: the
// configuration dialog, About, the main dialog, the help choice, the cable-not-found dialog and the
// dialogs of a download, and "Prepare for knitting" on a photo. scripts/screenshots.sh runs it under Xvfb.
// In a Dutch, German, French or Italian environment the dialogs show in that language and each picture's
// name ends in "-nl", "-de", "-fr" or "-it".
#include <QApplication>
#include <QCheckBox>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QSpinBox>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "edit/pattern_editor.h"
#include "formdeck/dialog_run.h"
#include "formdeck/test_driver.h"
#include "itembag/itembag.h"
#include "platform/ascii_case.h"
#include "ui/editor.h"
#include "ui/prepare_dialog.h"
#include "ui/program.h"

using purlgate::formdeck::DialogProbe;

namespace {

std::string folder;
std::string suffix;  // "-nl", "-de", or "" for English
int failures = 0;

void shoot(DialogProbe& d, const char* name) {
  const std::string path = folder + "/" + name + suffix + ".png";
  if (!d.waitUntil([] { return false; }, 150) && !d.grab(path)) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    ++failures;
    return;
  }
  std::printf("%s\n", path.c_str());
}

void setPorts(purlgate::Bag* app) {
  purlgate::Table* t = purlgate::tableCreate(1, 0);
  purlgate::tableSetField(t, purlgate::kTableFieldRow, 0, "Port1");
  for (const char* p : {"ttyUSB0"})
    purlgate::tableSetRow(t, purlgate::kTableAppend, p, static_cast<int>(strlen(p) + 1));
  purlgate::bagSetTable(app, "Ports", t);
  purlgate::tableDestroy(t);
}

// A photo-like picture for "Prepare for knitting": a sunset over hills, with smooth colours throughout.
QImage sunset() {
  QImage image(640, 480, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, 480);
  sky.setColorAt(0, QColor(40, 60, 140));
  sky.setColorAt(0.7, QColor(250, 170, 90));
  p.fillRect(image.rect(), sky);
  QRadialGradient sun(400, 250, 90);
  sun.setColorAt(0, QColor(255, 245, 200));
  sun.setColorAt(1, QColor(250, 190, 80));
  p.setBrush(sun);
  p.setPen(Qt::NoPen);
  p.drawEllipse(QPointF(400, 250), 80, 80);
  p.setBrush(QColor(40, 90, 50));
  p.drawEllipse(QRectF(-200, 300, 700, 400));
  p.setBrush(QColor(25, 60, 35));
  p.drawEllipse(QRectF(250, 340, 600, 400));
  return image;
}

// "Prepare for knitting" on the sunset: 64 stitches, four colours, the grid on.
void shootPrepare() {
  QTemporaryDir scratch;
  const std::string picture = scratch.filePath("sunset.png").toStdString();
  if (!scratch.isValid() || !sunset().save(QString::fromStdString(picture), "PNG")) {
    std::fprintf(stderr, "cannot make the picture for the prepare dialog\n");
    ++failures;
    return;
  }
  purlgate::PrepareDialog dialog(picture);
  dialog.resize(1000, 640);
  dialog.show();
  dialog.waitForPreview();
  dialog.controls().width->setValue(64);
  dialog.controls().colours->setValue(4);
  dialog.controls().grid->setChecked(true);
  const std::string path = folder + "/prepare" + suffix + ".png";
  if (!dialog.waitForPreview() || !dialog.grab().save(QString::fromStdString(path), "PNG")) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    ++failures;
    return;
  }
  std::printf("%s\n", path.c_str());
  // The most colours, as many swatches as there can be: the dialog keeps to the screen.
  dialog.controls().colours->setValue(purlgate::kMaxColours);
  const std::string eight = folder + "/prepare-eight" + suffix + ".png";
  if (!dialog.waitForPreview() || !dialog.grab().save(QString::fromStdString(eight), "PNG")) {
    std::fprintf(stderr, "cannot write %s\n", eight.c_str());
    ++failures;
    return;
  }
  std::printf("%s\n", eight.c_str());
}

// The main window with a photo opened as the pattern and the offer to prepare it refused: the photo, what
// it is and the one action.
void shootPhotoInWindow(purlgate::formdeck::TestDriver& driver) {
  QTemporaryDir scratch;
  const std::string picture = scratch.filePath("sunset.jpg").toStdString();
  if (!scratch.isValid() || !sunset().save(QString::fromStdString(picture), "JPG")) {
    std::fprintf(stderr, "cannot make the photo for the main window\n");
    ++failures;
    return;
  }
  purlgate::Bag* bag = purlgate::bagOpen("screenshots:photo");
  purlgate::bagSetString(bag, "CurrentPattern", picture.c_str());
  driver.answerMessages({purlgate::kIdNo});
  driver.onDialog("Purlgate", [](DialogProbe& d) {
    d.waitUntil([] { return false; }, 300);
    shoot(d, "main-photo");
    d.run().done(2);
  });
  purlgate::dlgDoDialog(nullptr, "Purlgate", nullptr, bag);
  purlgate::bagClose(bag);
}

}  // namespace

// The pointer dragged over stitches (row from the bottom, stitch) of the pattern view.
void drag(DialogProbe& d, QWidget* picture, const std::vector<std::pair<int, int>>& stitches) {
  QWidget* view = purlgate::pictureFieldView(picture);
  QWidget* window = &d.run();
  for (std::size_t i = 0; i < stitches.size(); ++i) {
    const QPointF at = purlgate::editorStitchPoint(window, stitches[i].first, stitches[i].second);
    const QEvent::Type type = i == 0 ? QEvent::MouseButtonPress : QEvent::MouseMove;
    QMouseEvent e(type, at, view->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &e);
    if (i + 1 == stitches.size()) {
      QMouseEvent up(QEvent::MouseButtonRelease, at, view->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                     Qt::NoModifier);
      QApplication::sendEvent(view, &up);
    }
  }
}

// The editor at work: a pencil stroke and a rectangle drawn, an area selected; undone afterwards.
void shootEditor(DialogProbe& d, QWidget* picture) {
  QWidget* window = &d.run();
  const purlgate::EditorView e = purlgate::editorView(window);
  if (!e.pattern) return;
  purlgate::setPictureFieldPixelsPerStitch(picture, 9);
  const int r = e.pattern->rows() / 2, s = e.pattern->stitches() / 2;
  purlgate::editorAction(window, "pencil")->trigger();
  drag(d, picture, {{r + 6, s - 14}, {r + 2, s - 10}, {r + 6, s - 6}});
  purlgate::editorAction(window, "rectangle")->trigger();
  drag(d, picture, {{r - 8, s - 14}, {r - 3, s - 7}});
  purlgate::editorAction(window, "select")->trigger();
  drag(d, picture, {{r + 4, s + 2}, {r - 5, s + 12}});
  shoot(d, "editor");
  while (purlgate::editorAction(window, "undo")->isEnabled())
    purlgate::editorAction(window, "undo")->trigger();
  purlgate::editorAction(window, "pointer")->trigger();
}

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: purlgate_screenshots FOLDER [PATTERN]\n");
    return 2;
  }
  folder = argv[1];
  const std::string language = purlgate::startProgramLanguage();
  if (!language.empty()) suffix = "-" + language;
  purlgate::formdeck::routeCoreMessages();
  purlgate::registerProgramFunctions();

  purlgate::formdeck::TestDriver driver;
  purlgate::StartupContext& ctx = purlgate::startupContext();
  ctx.detect = [](purlgate::Bag* bag) {
    setPorts(bag);
    return 1;
  };
  driver.onDialog("Configuration", [](DialogProbe& d) {
    d.pick(1005, "SIM");
    shoot(d, "configuration");
    d.menu(1009);
    d.press(1);
  });
  driver.onDialog("About", [](DialogProbe& d) {
    shoot(d, "about");
    d.press(2);
  });
  // The main dialog with the example pattern, and its download to the virtual console.
  const std::string example = argc > 2 ? argv[2] : "";
  driver.answerFileDialogs({{true, example, 1}});
  driver.onDialog("Purlgate", [](DialogProbe& d) {
    d.press(1012);
    d.waitUntil([&] { return !d.text(1004).empty(); }, 3000);
    shoot(d, "main");
    // The window grown: the pattern takes the room, then zoomed in far enough for the grid.
    const QSize designed = d.run().designedSize();
    d.run().resize(designed + QSize(420, 260));
    shoot(d, "main-resized");
    QWidget* picture = purlgate::dlgCtlWindow(d.run().controlById(1001));
    purlgate::setPictureFieldPixelsPerStitch(picture, 12);
    shoot(d, "main-zoomed");
    purlgate::setPictureFieldKnittedLook(picture, true);
    shoot(d, "main-knitted");
    purlgate::setPictureFieldKnittedLook(picture, false);
    shootEditor(d, picture);
    purlgate::fitPictureField(picture);
    d.run().resize(designed);
    d.press(1031);
    d.press(1010);
    d.press(1006);
    d.press(2);
  });
  driver.onDialog("ProgramMsg", [](DialogProbe& d) {
    shoot(d, "transfer-programmsg");
    d.press(1);
  });
  driver.onDialog("XfrProgress", [](DialogProbe& d) {
    d.waitUntil([&] { return std::atoi(d.text(1014).c_str()) >= 6; }, 60000);
    shoot(d, "transfer-progress");
    d.waitUntil([&] { return d.text(2) == purlgate::uiText("Messages", "Close"); }, 120000);
    shoot(d, "transfer-done");
    d.press(2);
  });
  driver.onDialog("TechniqueChoice", [](DialogProbe& d) {
    // Technique 500, whatever the language of its name.
    const std::vector<std::string> lines = d.lines(1005);
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].rfind("500 ", 0) == 0) d.pick(1005, static_cast<int>(i));
    shoot(d, "technique-choice");
    d.press(1);
  });
  driver.onDialog("Help", [](DialogProbe& d) {
    shoot(d, "help");
    d.press(1004);  // Close
  });
  const char* args[] = {"purlgate", "--simulate"};
  purlgate::runProgram(2, args);

  ctx.detect = [](purlgate::Bag*) { return -1; };
  ctx.simulate = false;
  driver.onDialog("CableNotFound", [](DialogProbe& d) {
    shoot(d, "cable-not-found");
    d.press(1);
  });
  const char* plain[] = {"purlgate"};
  purlgate::runProgram(1, plain);

  // The dialogs of a download, as they first appear.
  purlgate::Bag* bag = purlgate::bagOpen("screenshots");
  purlgate::bagSetString(bag, "Pattern2Load", "/home/knitter/patterns/snowflakes.pat");
  purlgate::bagSetNumeric(bag, "pnRows", 40);
  purlgate::bagSetNumeric(bag, "pnStitches", 60);
  purlgate::bagSetNumeric(bag, "piRow", 12);
  purlgate::bagSetNumeric(bag, "InProgress", 1);
  for (const char* name : {"Techniques", "LoadSoftware"}) {
    const std::string file = std::string("transfer-") + purlgate::asciiLower(name);
    driver.onDialog(name, [file](DialogProbe& d) {
      shoot(d, file.c_str());
      d.close();
    });
    purlgate::dlgDoDialog(nullptr, name, nullptr, bag);
  }
  shootPrepare();
  shootPhotoInWindow(driver);
  for (const std::string& p : driver.problems()) {
    std::fprintf(stderr, "%s\n", p.c_str());
    ++failures;
  }
  return failures ? 1 : 0;
}
