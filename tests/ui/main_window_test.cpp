// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as a knitter works in it: it grows, the pattern view fits and zooms, recent files, and a
// pattern that fails to load is never kept.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <memory>

#include "formdeck/dialog_run.h"
#include "formdeck/test_driver.h"
#include "itembag/itembag.h"
#include "shell/settings_store.h"
#include "ui/program.h"

namespace purlgate {
namespace {

using formdeck::DialogProbe;
using formdeck::TestDriver;

constexpr int kPatternField = 1002, kBrowse = 1012, kPicture = 1001;
const std::string kExamples = std::string(PURLGATE_SOURCE_DIR) + "/examples/";

class MainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    app = bagOpen("mainwindow:test");
    for (const char* item : {"CurrentPattern", "BackPattern", "CurrentPatternBmp", "nRows", "nStitches",
                             "Method", "RecentFiles", "FailedPattern"})
      bagSetItem(app, item, nullptr, 0);
  }
  void TearDown() override { bagClose(app); }
  void runMain(const std::function<void(DialogProbe&)>& script, Bag* stage = nullptr) {
    driver->onDialog("Purlgate", [&](DialogProbe& d) {
      script(d);
      // With a stage the window keeps its place: closed as a knitter closes it, which stores the place.
      if (stage)
        d.close();
      else
        d.run().done(2);
    });
    dlgDoDialog(nullptr, "Purlgate", stage, app);
  }
  Bag* app = nullptr;
  std::unique_ptr<TestDriver> driver = std::make_unique<TestDriver>();
};

TEST_F(MainWindow, GrowingGivesThePictureTheRoomAndKeepsTheControlsAtTheirEdges) {
  runMain([&](DialogProbe& d) {
    auto& run = d.run();
    const QSize designed = run.designedSize();
    QWidget* picture = dlgCtlWindow(run.controlById(kPicture));
    const auto place = [&](int id) { return dlgCtlWindow(run.controlById(id))->geometry(); };
    const QRect picture0 = picture->geometry(), download0 = place(1010), browse0 = place(kBrowse),
                field0 = place(kPatternField), rows0 = place(1004), back0 = place(1015);
    run.resize(designed + QSize(300, 200));
    EXPECT_EQ(picture0.size() + QSize(300, 200), picture->size());
    EXPECT_EQ(picture0.topLeft(), picture->pos());
    EXPECT_EQ(download0.topLeft() + QPoint(300, 200), place(1010).topLeft());  // right, bottom
    EXPECT_EQ(browse0.topLeft() + QPoint(300, 0), place(kBrowse).topLeft());   // right, top
    EXPECT_EQ(field0.width() + 300, place(kPatternField).width());
    EXPECT_EQ(rows0.topLeft() + QPoint(300, 0), place(1004).topLeft());
    EXPECT_EQ(back0.topLeft() + QPoint(0, 200), place(1015).topLeft());
    // Never smaller than designed.
    run.resize(designed - QSize(50, 50));
    EXPECT_EQ(designed, run.size());
  });
}

TEST_F(MainWindow, ThePatternFitsInWholePixelsAStitchAndZooms) {
  bagSetString(app, "CurrentPattern", (kExamples + "zigzag-4bit.bmp").c_str());
  runMain([&](DialogProbe& d) {
    auto& run = d.run();
    QWidget* frame = dlgCtlWindow(run.controlById(kPicture));
    ASSERT_TRUE(d.waitUntil([&] { return !d.text(1004).empty(); }));
    const int columns = std::stoi(d.text(1003)), rows = std::stoi(d.text(1004));
    struct Case {
      QSize grow;
    } cases[] = {{{0, 0}}, {{300, 200}}, {{800, 100}}, {{100, 800}}};
    for (const Case& size : cases) {
      run.resize(run.designedSize() + size.grow);
      fitPictureField(frame);
      const PictureFieldInfo info = pictureFieldInfo(frame);
      const QSize area = frame->contentsRect().size();
      SCOPED_TRACE(std::to_string(area.width()) + "x" + std::to_string(area.height()));
      const int p = info.pixelsPerStitch;
      // The picture draws a stitch as a cell of c pixels: above c, only whole multiples of it.
      const int c = info.width / columns, next = p < c ? p + 1 : p + c;
      EXPECT_TRUE(p < c || p % c == 0) << p;
      EXPECT_LE(columns * p, area.width());
      EXPECT_LE(rows * p, area.height());
      // The next step would not fit beside the rulers.
      EXPECT_TRUE(columns * next > area.width() - 60 || rows * next > area.height() - 40) << p;
    }
    const int fitted = pictureFieldInfo(frame).pixelsPerStitch;
    zoomPictureField(frame, -1);
    EXPECT_LT(pictureFieldInfo(frame).pixelsPerStitch, fitted);
    setPictureFieldPixelsPerStitch(frame, 1);
    EXPECT_EQ(1, pictureFieldInfo(frame).pixelsPerStitch);
    // Larger than the area: it opens on the middle and scrolls.
    setPictureFieldPixelsPerStitch(frame, 40);
    EXPECT_GT(pictureFieldInfo(frame).offsetX, 0);
    // The knitted look draws a stitch lower than wide (30 stitches and 40 rows in 10 cm).
    setPictureFieldKnittedLook(frame, true);
    EXPECT_TRUE(pictureFieldInfo(frame).knittedLook);
  });
}

TEST_F(MainWindow, LoadedPatternsAreRecentAndAFailedOneIsNeitherKeptNorStored) {
  const std::string heart = kExamples + "heart.pat", diamond = kExamples + "diamond.stc",
                    broken = kExamples + "missing.pat";
  driver->answerFileDialogs({{true, heart, 1}, {true, diamond, 1}, {true, broken, 1}});
  runMain([&](DialogProbe& d) {
    ASSERT_TRUE(d.press(kBrowse));
    ASSERT_TRUE(d.press(kBrowse));
    ASSERT_TRUE(d.press(kBrowse));
    // The field shows the last good pattern again.
    EXPECT_EQ(diamond, d.text(kPatternField));
    EXPECT_TRUE(d.waitUntil([&] { return !d.text(1004).empty(); }));
  });
  EXPECT_EQ(diamond, bagGetString(app, "CurrentPattern"));
  EXPECT_EQ((std::vector<std::string>{diamond, heart}), recentFiles(app));
  ASSERT_EQ(1u, driver->messages().size());
  // The second file dialog opened in the folder of the pattern shown.
  EXPECT_EQ(kExamples, driver->fileDialogs()[1].path);

  // With no good pattern before it, the failed one stays in the field but is not stored for the next start.
  bagSetString(app, "CurrentPattern", broken.c_str());
  bagSetString(app, "FailedPattern", broken.c_str());
  storeSettings(app);
  Bag* next = bagOpen("mainwindow:next");
  readStoredSettings(next);
  EXPECT_EQ("", bagGetString(next, "CurrentPattern"));
  EXPECT_EQ((std::vector<std::string>{diamond, heart}), recentFiles(next));
  bagClose(next);
}

// Files dragged from a file manager: anywhere on the window they become the pattern, on the back-pattern
// field the back pattern; with several files the last one counts, and text that is no file is refused.
TEST_F(MainWindow, DroppedFilesBecomeThePatternOrTheBackPattern) {
  const std::string heart = kExamples + "heart.pat", diamond = kExamples + "diamond.stc";
  const auto drop = [](QWidget* target, const QList<QUrl>& urls, const QString& text = {}) {
    QMimeData data;
    if (!urls.isEmpty()) data.setUrls(urls);
    if (!text.isEmpty()) data.setText(text);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    return dropped.isAccepted();
  };
  runMain([&](DialogProbe& d) {
    auto& run = d.run();
    QWidget* picture = dlgCtlWindow(run.controlById(kPicture));
    QWidget* back = dlgCtlWindow(run.controlById(1015));
    EXPECT_FALSE(drop(picture, {}, "just some text"));
    EXPECT_TRUE(drop(picture, {QUrl::fromLocalFile(QString::fromStdString(heart)),
                               QUrl::fromLocalFile(QString::fromStdString(diamond))}));
    EXPECT_EQ(diamond, d.text(kPatternField));
    EXPECT_TRUE(d.waitUntil([&] { return !d.text(1004).empty(); }));
    EXPECT_TRUE(drop(back, {QUrl::fromLocalFile(QString::fromStdString(heart))}));
    EXPECT_EQ(heart, d.text(1015));
    EXPECT_EQ(diamond, d.text(kPatternField)) << "a drop on the back-pattern field leaves the pattern";
  });
  EXPECT_EQ(diamond, bagGetString(app, "CurrentPattern"));
  EXPECT_EQ(heart, bagGetString(app, "BackPattern"));
}

// Tab goes through the controls as they are laid out, top to bottom and left to right, and never stops on a
// field that only shows a value.
TEST_F(MainWindow, TabFollowsTheLayoutAndSkipsReadOnlyFields) {
  bagSetString(app, "CurrentPattern", (kExamples + "heart.pat").c_str());
  runMain([&](DialogProbe& d) {
    ASSERT_TRUE(d.waitUntil([&] { return !d.text(1004).empty(); }));
    QWidget* window = &d.run();
    std::vector<std::string> order;
    QWidget* w = window;
    for (int step = 0; step < 200; ++step) {
      w = w->nextInFocusChain();
      if (w == window) break;
      if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window) && w->isEnabled() &&
          !w->objectName().isEmpty())
        order.push_back(w->objectName().toStdString());
    }
    const std::vector<std::string> expected = {"1012", "1027", "1031", "1021", "1006", "1030",
                                               "1028", "1035", "1019", "1010", "2"};
    EXPECT_EQ(expected, order);
  });
}

// The window opens at the size and place it was closed with, maximised when it was.
TEST_F(MainWindow, ItsSizeAndMaximisedStateAreRemembered) {
  Bag* stage = bagOpen("mainwindow:stage");
  QSize grown;
  runMain(
      [&](DialogProbe& d) {
        grown = d.run().designedSize() + QSize(220, 140);
        d.run().resize(grown);
      },
      stage);
  const std::string stored = bagGetString(stage, "DialogXY");
  // Put together step by step: GCC 12 at -O3 misreads " " + std::string as overlapping copies.
  std::string size = " ";
  size += std::to_string(grown.width());
  size += ' ';
  size += std::to_string(grown.height());
  size += " 0\n";
  EXPECT_NE(std::string::npos, stored.find(size)) << stored;
  runMain([&](DialogProbe& d) { EXPECT_EQ(grown, d.run().size()); }, stage);

  // Maximised: kept as such, with the size it returns to.
  runMain([&](DialogProbe& d) { d.run().showMaximized(); }, stage);
  runMain([&](DialogProbe& d) { EXPECT_TRUE(d.run().isMaximized()); }, stage);
  EXPECT_NE(std::string::npos, bagGetString(stage, "DialogXY").find(" 1\n")) << bagGetString(stage, "DialogXY");
  // A size stored larger than every screen is brought within them.
  bagSetString(stage, "DialogXY", "PURLGATE 0 0 90000 90000 0\n");
  runMain([&](DialogProbe& d) { EXPECT_LT(d.run().width(), 90000); }, stage);
  bagClose(stage);
}

}  // namespace
}  // namespace purlgate
