// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures the console cannot knit as they are, opened as patterns: every way into the main window leads to
// "Prepare for knitting"; until a prepared pattern is saved the window shows the picture and what it is,
// never the reader's numbering of it, and Download and Print chart say so. A prepared pattern is drawn in
// knitted proportion. The prepare dialog shows its guess of the picture's kind and fits the screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolButton>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <functional>

#include "formdeck/dialog_run.h"
#include "formdeck/test_driver.h"
#include "formdeck/translation.h"
#include "itembag/itembag.h"
#include "prepare/picture_kind.h"
#include "ui/prepare_dialog.h"
#include "ui/program.h"

namespace purlgate {
namespace {

namespace fs = std::filesystem;
using formdeck::DialogProbe;
using formdeck::TestDriver;

constexpr int kPatternField = 1002, kBrowse = 1012, kPicture = 1001, kStitches = 1003, kRows = 1004,
              kMethod = 1017, kDownload = 1010, kPrintChart = 1035;
const std::string kExamples = std::string(PURLGATE_SOURCE_DIR) + "/examples/";
const std::string kTail =
    "; the console knits at most 4 colours in a row and 383 stitches. Prepare it for knitting?";

uint32_t crc32(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    crc ^= b;
    for (int i = 0; i < 8; ++i) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return ~crc;
}

class PictureToPrepare : public ::testing::Test {
 protected:
  void SetUp() override {
    app = bagOpen("picturetoprepare:test");
    for (const char* item : {"CurrentPattern", "BackPattern", "CurrentPatternBmp", "nRows", "nStitches",
                             "Method", "Lace", "Technique", "RecentFiles", "FailedPattern", "Port1"})
      bagSetItem(app, item, nullptr, 0);
    folder = fs::temp_directory_path() / ("purlgate-picture-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    setPrepareDialogHook([this](PrepareDialog& p) {
      opened.push_back(p.picturePath());
      if (onPrepare) onPrepare(p);
    });
  }
  void TearDown() override {
    setPrepareDialogHook(nullptr);
    EXPECT_TRUE(driver->problems().empty()) << driver->problems().front();
    bagClose(app);
    fs::remove_all(folder);
  }
  void runMain(const std::function<void(DialogProbe&)>& script) {
    driver->onDialog("Purlgate", [&](DialogProbe& d) {
      script(d);
      d.run().done(2);
    });
    dlgDoDialog(nullptr, "Purlgate", nullptr, app);
  }
  // Smooth colours, every pixel of a row different, as a camera's picture.
  std::string photo(const std::string& name, int w, int h, const char* format = "PNG") {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, (x + 2 * y) % 256));
    return save(image, name, format);
  }
  // Stripes of `colours` colours across, `cell` pixels each.
  std::string stripes(const std::string& name, int w, int h, int colours, int cell = 3) {
    const QRgb palette[] = {0xFFFFFF, 0x202020, 0xC81E28, 0x1E5AC8, 0xF0C800, 0x009646};
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) image.setPixel(x, y, palette[(x / cell + y) % colours]);
    return save(image, name, "PNG");
  }
  std::string save(const QImage& image, const std::string& name, const char* format) {
    const std::string path = (folder / name).string();
    EXPECT_TRUE(image.save(QString::fromStdString(path), format)) << path;
    return path;
  }
  // A two-colour pattern PNG carrying the gauge it was prepared for, as prepare writes it.
  std::string gaugedPattern(const std::string& name, const std::string& gauge) {
    const std::string plain = stripes(name, 60, 40, 2);
    std::ifstream in(plain, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string body = "tEXt" + std::string(kGaugeChunkKeyword) + '\0' + gauge;
    std::string chunk;
    for (uint32_t v : {static_cast<uint32_t>(body.size() - 4)}) {
      for (int shift : {24, 16, 8, 0}) chunk += static_cast<char>(v >> shift & 0xFF);
    }
    chunk += body;
    const uint32_t crc = crc32(body);
    for (int shift : {24, 16, 8, 0}) chunk += static_cast<char>(crc >> shift & 0xFF);
    bytes.insert(33, chunk);  // after the signature and the header chunk
    std::ofstream(plain, std::ios::binary | std::ios::trunc) << bytes;
    return plain;
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> all;
    for (const auto& m : driver->messages()) all.push_back(m.title + ": " + m.text);
    return all;
  }
  static QWidget* window(DialogProbe& d) { return dlgCtlWindow(d.run().controlById(kPicture))->window(); }

  Bag* app = nullptr;
  fs::path folder;
  std::unique_ptr<TestDriver> driver = std::make_unique<TestDriver>();
  std::vector<std::string> opened;  // the pictures the prepare dialog opened on
  std::function<void(PrepareDialog&)> onPrepare;
};

TEST(PictureInWords, WhatAPictureIsWithItsNumbersGrouped) {
  struct Case {
    bool photo;
    uint32_t w, h, colours;
    std::string words;
  } cases[] = {
      {true, 451, 300, 135300, "A photo of 451 × 300 pixels and 135,300 colours"},
      {false, 40, 30, 6, "A chart of 40 × 30 stitches and 6 colours"},
      {false, 400, 3, 1, "A chart of 400 × 3 stitches and 1 colour"},
      {true, 12000, 9000, 0, "A photo of 12,000 × 9,000 pixels"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.words, pictureInWords(c.photo, c.w, c.h, c.colours).toStdString());
}

// File ▸ Open (the browse button's entry), a drop, Open Recent and a path given at the start (as the
// command line and the settings give it) all open the prepare dialog on a JPEG, after one question.
TEST_F(PictureToPrepare, EveryRoadIntoTheWindowLeadsToPrepare) {
  const std::string jpeg = photo("holiday.jpg", 64, 48, "JPG");
  const auto drop = [&](DialogProbe& d) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(jpeg))});
    QWidget* target = dlgCtlWindow(d.run().controlById(kPicture));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
  };
  const auto recent = [&](DialogProbe& d) {
    for (QMenu* m : d.run().findChildren<QMenu*>()) {
      if (!m->title().contains("Recent")) continue;
      emit m->aboutToShow();
      ASSERT_FALSE(m->actions().isEmpty());
      m->actions().front()->trigger();
    }
  };
  struct Road {
    const char* name;
    std::function<void(DialogProbe&)> take;
  } roads[] = {
      {"open", [](DialogProbe& d) { d.menu(kBrowse); }},
      {"start", [](DialogProbe&) {}},
      {"drop", drop},
      {"recent", recent},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    driver.reset();  // one driver at a time: each takes the hooks over
    driver = std::make_unique<TestDriver>();
    opened.clear();
    bagSetItem(app, "CurrentPattern", nullptr, 0);
    bagSetString(app, "RecentFiles", (jpeg + "\n").c_str());
    if (std::string(road.name) == "start") bagSetString(app, "CurrentPattern", jpeg.c_str());
    driver->answerFileDialogs({{true, jpeg, 1}});
    driver->answerMessages({kIdYes});
    runMain([&](DialogProbe& d) {
      road.take(d);
      EXPECT_TRUE(d.waitUntil([&] { return !opened.empty(); }, 10000));
    });
    ASSERT_EQ(1u, opened.size());
    EXPECT_EQ(jpeg, opened[0]);
    ASSERT_EQ(1u, driver->messages().size());
    EXPECT_EQ("Prepare for knitting", driver->messages()[0].title);
    EXPECT_EQ(0u, driver->messages()[0].text.find("A photo of 64 × 48 pixels")) << driver->messages()[0].text;
    EXPECT_NE(std::string::npos, driver->messages()[0].text.find(kTail));
  }
}

// Answered No, the window shows the photo and what it is, not the reader's 256 numbered colours; Download
// and Print chart say the same, and prepare from there puts the pattern in the photo's place.
TEST_F(PictureToPrepare, APhotoStaysAPhotoUntilAPatternIsPreparedFromIt) {
  const std::string picture = photo("cat.png", 300, 200);
  const std::string knit = (folder / "cat-knit.png").string();
  onPrepare = [](PrepareDialog& p) {
    ASSERT_TRUE(p.waitForPreview());
    p.controls().width->setValue(40);
    ASSERT_TRUE(p.waitForPreview());
    p.controls().save->click();
  };
  driver->answerFileDialogs({{true, picture, 1}, {true, kExamples + "heart.pat", 1}});
  driver->answerMessages({kIdNo, kIdNo, kIdNo, kIdYes});
  std::string words;
  runMain([&](DialogProbe& d) {
    d.press(kBrowse);
    ASSERT_TRUE(d.waitUntil([&] { return driver->messages().size() == 1; }));
    QWidget* panel = shownPicturePanel(window(d));
    ASSERT_NE(nullptr, panel);
    EXPECT_TRUE(panel->isVisible());
    words = shownPictureWords(window(d), app).toStdString();
    EXPECT_EQ(0u, words.find("A photo of 300 × 200 pixels")) << words;
    // What the window shows of it is its words and the action, nothing of a pattern.
    bool wordsShown = false;
    for (QLabel* l : panel->findChildren<QLabel*>()) wordsShown |= l->text().toStdString() == words;
    EXPECT_TRUE(wordsShown);
    EXPECT_EQ(1u, panel->findChildren<QPushButton*>().size());
    EXPECT_EQ("", d.text(kStitches));
    EXPECT_EQ("", d.text(kRows));
    EXPECT_EQ("", d.text(kMethod));
    EXPECT_EQ("", bagGetString(app, "CurrentPatternBmp"));
    EXPECT_EQ(picture, bagGetString(app, "CurrentPattern"));

    d.press(kDownload);
    d.press(kPrintChart);
    EXPECT_TRUE(opened.empty());
    d.press(kDownload);  // answered Yes: prepared and saved
    ASSERT_TRUE(d.waitUntil([&] { return d.text(kStitches) == "40"; }, 20000));
    EXPECT_EQ(knit, bagGetString(app, "CurrentPattern"));
    EXPECT_EQ(nullptr, shownPicturePanel(window(d)));
    EXPECT_EQ("", shownPictureWords(window(d), app).toStdString());
    EXPECT_NE("", d.text(kMethod));
  });
  EXPECT_EQ((std::vector<std::string>{picture}), opened);
  for (const std::string& name : driver->opened())
    EXPECT_EQ(std::string::npos, QString::fromStdString(name).toUpper().toStdString().find("PROGRAMMSG"))
        << "nothing was sent";
  ASSERT_EQ(4u, driver->messages().size());
  for (std::size_t i : {1u, 2u, 3u}) {
    EXPECT_EQ("Prepare for knitting", driver->messages()[i].title);
    EXPECT_EQ(words + " is not a pattern yet. Prepare it for knitting?", driver->messages()[i].text);
  }
}

// Only what the console cannot knit as it is goes to prepare: more than 4 colours in a row, or wider than
// 383 stitches; a picture it can knit is a pattern at once.
TEST_F(PictureToPrepare, OnlyAPictureTheConsoleCannotKnitGoesToPrepare) {
  struct Case {
    std::string path;
    bool prepare;
  } cases[] = {
      {stripes("six.png", 40, 30, 6), true},
      {stripes("four.png", 100, 50, 4), false},
      {stripes("wide.png", 400, 20, 2), true},
      {stripes("narrow.png", 383, 20, 2), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    driver.reset();  // one driver at a time: each takes the hooks over
    driver = std::make_unique<TestDriver>();
    for (const char* item : {"CurrentPattern", "nStitches", "nRows", "Method"})
      bagSetItem(app, item, nullptr, 0);
    driver->answerFileDialogs({{true, c.path, 1}});
    driver->answerMessages({kIdNo});
    runMain([&](DialogProbe& d) {
      d.press(kBrowse);
      d.waitUntil([&] { return !driver->messages().empty() || !d.text(kStitches).empty(); });
      EXPECT_EQ(c.prepare, shownPicturePanel(window(d)) != nullptr);
      EXPECT_EQ(c.prepare, d.text(kStitches).empty()) << d.text(kStitches);
    });
    EXPECT_EQ(c.prepare ? 1u : 0u, driver->messages().size()) << testing::PrintToString(texts());
    if (!driver->messages().empty()) {
      const std::string& text = driver->messages()[0].text;
      EXPECT_EQ(text.size() - kTail.size(), text.rfind(kTail)) << text;
    }
  }
}

// A photo that cannot be read is said with the decoder's reason and is not kept.
TEST_F(PictureToPrepare, APhotoThatCannotBeReadIsSaidAndNotKept) {
  const std::string broken = (folder / "broken.jpg").string();
  std::ofstream(broken, std::ios::binary) << std::string("\xFF\xD8\xFF\xE0 not a photo at all", 23);
  driver->answerFileDialogs({{true, broken, 1}});
  runMain([&](DialogProbe& d) {
    d.press(kBrowse);
    EXPECT_EQ(nullptr, shownPicturePanel(window(d)));
  });
  ASSERT_EQ(1u, driver->messages().size());
  EXPECT_EQ("Pattern Load", driver->messages()[0].title);
  EXPECT_EQ(0u, driver->messages()[0].text.find("Cannot read the picture " + broken + ": "))
      << driver->messages()[0].text;
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(broken, bagGetString(app, "FailedPattern"));
}

// A pattern whose file carries its gauge is drawn as knitted; a pattern without one with square stitches.
TEST_F(PictureToPrepare, APreparedPatternIsDrawnInKnittedProportion) {
  const std::string gauged = gaugedPattern("gauged.png", "30/40");
  ASSERT_TRUE(readPatternGaugeFile(gauged).has_value());
  const std::string plain = kExamples + "heart.pat";
  driver->answerFileDialogs({{true, gauged, 1}, {true, plain, 1}, {true, gauged, 1}});
  runMain([&](DialogProbe& d) {
    QWidget* picture = dlgCtlWindow(d.run().controlById(kPicture));
    d.press(kBrowse);
    ASSERT_TRUE(d.waitUntil([&] { return d.text(kStitches) == "60"; }));
    EXPECT_TRUE(pictureFieldInfo(picture).knittedLook);
    d.press(kBrowse);
    ASSERT_TRUE(d.waitUntil([&] { return d.text(kStitches) != "60"; }));
    EXPECT_FALSE(pictureFieldInfo(picture).knittedLook);
    d.press(kBrowse);
    ASSERT_TRUE(d.waitUntil([&] { return d.text(kStitches) == "60"; }));
    EXPECT_TRUE(pictureFieldInfo(picture).knittedLook);
  });
  EXPECT_TRUE(driver->messages().empty());
}

// The dialog says what it takes the picture for, and "Cells are stitches" overrules it; the width follows
// the choice until the knitter sets one.
TEST_F(PictureToPrepare, TheDialogShowsItsGuessAndTheCellsSwitchOverrulesIt) {
  PrepareDialog p(photo("sky.png", 300, 200));
  ASSERT_TRUE(p.waitForPreview());
  const PrepareDialog::Controls& c = p.controls();
  EXPECT_EQ(0, c.guess->text().indexOf("A photo of 300 × 200 pixels")) << c.guess->text().toStdString();
  EXPECT_FALSE(c.cellsAreStitches->isChecked());
  EXPECT_TRUE(c.cellsAreStitches->isEnabled());
  EXPECT_EQ(CellMode::picture, p.options().cells);
  // A photo is as wide as the knitted width wanted at the gauge, never wider than its pixels.
  const int wanted = static_cast<int>(std::lround(PrepareOptions{}.widthCm * c.gaugeStitches->value() / 10));
  EXPECT_EQ(std::min(300, wanted), c.width->value());
  EXPECT_EQ(PrepareOptions{}.colours, c.colours->value());
  c.cellsAreStitches->setChecked(true);
  EXPECT_EQ(CellMode::stitches, p.options().cells);
  EXPECT_EQ(300, c.width->value()) << "a chart keeps its own width";
  ASSERT_TRUE(p.waitForPreview());
  c.width->setValue(90);
  c.cellsAreStitches->setChecked(false);
  EXPECT_EQ(CellMode::picture, p.options().cells);
  EXPECT_EQ(90, c.width->value()) << "the knitter's width stays";

  // A picture of few colours in blocks is taken as a chart.
  QImage chart(24, 16, QImage::Format_RGB32);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 24; ++x) chart.setPixel(x, y, (x / 4 + y / 4) % 2 ? 0xFFFFFF : 0x1E5AC8);
  PrepareDialog q(save(chart, "chart.ppm", "PPM"));
  ASSERT_TRUE(q.waitForPreview());
  EXPECT_EQ(0, q.controls().guess->text().indexOf("A chart of 24 × 16 stitches"))
      << q.controls().guess->text().toStdString();
  EXPECT_TRUE(q.controls().cellsAreStitches->isChecked());
  EXPECT_EQ(CellMode::stitches, q.options().cells);
  EXPECT_EQ(24, q.controls().width->value());
}

// On a 1366 × 768 screen, in every language, with the most colours: never larger than the screen, Save and
// Cancel in sight, every swatch in sight without scrolling sideways; and it shrinks back with fewer colours.
// On the test screen itself (smaller) it fits as well.
TEST_F(PictureToPrepare, TheDialogFitsTheScreenInEveryLanguage) {
  const std::string picture = photo("wide.png", 640, 400);
  for (const std::string language : {"en", "nl", "de"}) {
    if (language != "en") {
      ASSERT_TRUE(formdeck::installTranslations(language, {PURLGATE_QM_DIR}));
    }
    for (const QSize room : {QSize(1366, 768), QSize()}) {
      SCOPED_TRACE(language + " " + std::to_string(room.width()));
      setPrepareDialogRoom(room);
      const QSize screen =
          room.isEmpty() ? QGuiApplication::primaryScreen()->availableGeometry().size() : room;
      PrepareDialog p(picture);
      p.resize(QSize(1000, 640).boundedTo(p.maximumSize()));
      p.show();
      ASSERT_TRUE(p.waitForPreview());
      const int before = p.width();
      p.controls().colours->setValue(kMaxColours);
      p.controls().dither->setCurrentIndex(2);
      ASSERT_TRUE(p.waitForPreview());
      QApplication::processEvents();
      ASSERT_EQ(static_cast<std::size_t>(kMaxColours), p.result()->pattern.palette.size());
      EXPECT_LE(p.frameGeometry().width(), screen.width());
      EXPECT_LE(p.frameGeometry().height(), screen.height());
      const QRect inside = p.rect();
      for (QPushButton* b : {p.controls().save, p.controls().cancel}) {
        EXPECT_TRUE(b->isVisible());
        EXPECT_TRUE(inside.contains(QRect(b->mapTo(&p, QPoint(0, 0)), b->size())));
      }
      if (!room.isEmpty()) {
        auto* scroll = p.findChild<QScrollArea*>();
        ASSERT_NE(nullptr, scroll);
        EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width()) << "no scrolling sideways";
        int swatches = 0;
        for (QToolButton* b : p.findChildren<QToolButton*>()) {
          if (!b->isVisible()) continue;
          ++swatches;
          const QRect at(b->mapTo(scroll->viewport(), QPoint(0, 0)), b->size());
          EXPECT_TRUE(scroll->viewport()->rect().contains(at)) << b->text().toStdString();
        }
        EXPECT_EQ(kMaxColours, swatches);
      }
      p.controls().colours->setValue(4);
      ASSERT_TRUE(p.waitForPreview());
      QApplication::processEvents();
      EXPECT_LE(p.width(), before);
    }
    formdeck::removeTranslations();
  }
  setPrepareDialogRoom(QSize());
}

}  // namespace
}  // namespace purlgate
