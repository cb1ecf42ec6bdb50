// SPDX-License-Identifier: GPL-3.0-or-later
// The bitmap field: which files load and how damaged ones fall back to the one-pixel picture, where the
// picture goes on each kind of control, the "_table" form, the file name message, Ctrl+C and Ctrl+V, and
// the program's own pictures on its dialogs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QWidget>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "formdeck/definition.h"
#include "formdeck/dialog_run.h"
#include "formdeck/test_driver.h"
#include "itembag/itembag.h"
#include "ui/program.h"

namespace purlgate {
namespace {

using formdeck::DialogProbe;
using formdeck::TestDriver;

using Bytes = std::vector<uint8_t>;

void put16(Bytes& b, unsigned v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(Bytes& b, unsigned v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

// A bitmap file: an info header (40) or a core header (12), the colour table, then the rows given
// (bottom row first, each already padded). The header's pixel offset is deliberately wrong: the
// pixels are found right after the table.
Bytes bitmapFile(int headerSize, int width, int height, int bits, const std::vector<uint32_t>& table,
                 const Bytes& rows, unsigned coloursUsed = 0) {
  Bytes b = {'B', 'M'};
  put32(b, 0);
  put32(b, 0);
  put32(b, 9999);
  put32(b, static_cast<unsigned>(headerSize));
  if (headerSize == 12) {
    put16(b, static_cast<unsigned>(width));
    put16(b, static_cast<unsigned>(height));
    put16(b, 1);
    put16(b, static_cast<unsigned>(bits));
  } else {
    put32(b, static_cast<unsigned>(width));
    put32(b, static_cast<unsigned>(height));
    put16(b, 1);
    put16(b, static_cast<unsigned>(bits));
    for (unsigned v : {0u, 0u, 0u, 0u, coloursUsed, 0u}) put32(b, v);
  }
  for (uint32_t rgb : table) {
    b.push_back(static_cast<uint8_t>(rgb));
    b.push_back(static_cast<uint8_t>(rgb >> 8));
    b.push_back(static_cast<uint8_t>(rgb >> 16));
    if (headerSize != 12) b.push_back(0);
  }
  b.insert(b.end(), rows.begin(), rows.end());
  return b;
}

// 3 x 2, 8 bits, four colours: bottom row red green blue, top row white black red.
Bytes eightBit() {
  return bitmapFile(40, 3, 2, 8, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}, {0, 1, 2, 0, 3, 9, 0, 0}, 4);
}

class BitmapField : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() / ("bitmap-field-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    app = bagOpen("bitmapfield:test");
  }
  void TearDown() override {
    EXPECT_TRUE(driver.problems().empty()) << driver.problems().front();
    bagClose(app);
    std::filesystem::remove_all(folder);
  }
  std::string write(const std::string& name, const Bytes& bytes) {
    const std::string path = (folder / name).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  std::filesystem::path folder;
  Bag* app = nullptr;
  TestDriver driver;
};

TEST_F(BitmapField, FilesLoadByTheirExtensionAndHeaderAndDamagedOnesDoNot) {
  Bytes truncated = eightBit();
  truncated.pop_back();
  Bytes lyingWidth = eightBit();
  lyingWidth[18] = 0xFF;  // width 255: rows far beyond the file
  Bytes hugeTable = eightBit();
  put32(hugeTable, 0);
  std::memcpy(hugeTable.data() + 14 + 32, "\xff\xff\xff\x7f", 4);  // colours used
  Bytes negativeWidth = eightBit();
  std::memcpy(negativeWidth.data() + 18, "\xfd\xff\xff\xff", 4);
  Bytes oddHeader = eightBit();
  oddHeader[14] = 20;
  Bytes notBm = eightBit();
  notBm[1] = 'A';
  Bytes rle = eightBit();
  rle[14 + 16] = 1;
  struct Case {
    std::string name;
    Bytes bytes;
    bool loads;
  } cases[] = {
      {"picture.BMP", eightBit(), true},
      {"picture.bpt", eightBit(), true},
      {"picture.Tmp", eightBit(), true},
      {"picture.png", eightBit(), false},
      {"picture", eightBit(), false},
      {"truncated.bmp", truncated, false},
      {"wide.bmp", lyingWidth, false},
      {"table.bmp", hugeTable, false},
      {"negative.bmp", negativeWidth, false},
      {"header20.bmp", oddHeader, false},
      {"notbm.bmp", notBm, false},
      {"compressed.bmp", rle, false},
      {"short.bmp", Bytes{'B', 'M', 0, 0}, false},
  };
  for (const Case& c : cases) {
    const QImage image = LoadBitmapFile(write(c.name, c.bytes));
    EXPECT_EQ(c.loads, !image.isNull()) << c.name;
  }
  EXPECT_TRUE(LoadBitmapFile((folder / "missing.bmp").string()).isNull());
  std::filesystem::create_directories(folder / "folder.bmp");
  EXPECT_TRUE(LoadBitmapFile((folder / "folder.bmp").string()).isNull());
}

TEST_F(BitmapField, PixelsComeOutInTheirColoursAndPlaces) {
  // Info header, 8 bits: bottom-up rows; an index beyond the table is black.
  const QImage eight = LoadBitmapFile(write("eight.bmp", eightBit()));
  ASSERT_EQ(QSize(3, 2), eight.size());
  EXPECT_EQ(qRgb(255, 0, 0), eight.pixel(0, 1));
  EXPECT_EQ(qRgb(0, 0, 255), eight.pixel(2, 1));
  EXPECT_EQ(qRgb(255, 255, 255), eight.pixel(0, 0));
  EXPECT_EQ(qRgb(0, 0, 0), eight.pixel(1, 0));
  EXPECT_EQ(qRgb(255, 0, 0), eight.pixel(2, 0));

  // Core header, 1 bit, 3-byte table entries; 10 pixels in a padded 4-byte row.
  const QImage one = LoadBitmapFile(
      write("one.bmp", bitmapFile(12, 10, 1, 1, {0x000000, 0x00FF00}, {0b10000000, 0b01000000, 0, 0})));
  ASSERT_EQ(QSize(10, 1), one.size());
  EXPECT_EQ(qRgb(0, 255, 0), one.pixel(0, 0));
  EXPECT_EQ(qRgb(0, 0, 0), one.pixel(1, 0));
  EXPECT_EQ(qRgb(0, 255, 0), one.pixel(9, 0));

  // 24 bits, no table, a top-down picture (negative height).
  Bytes top = bitmapFile(40, 1, 2, 24, {}, {1, 2, 3, 0, 4, 5, 6, 0});
  std::memcpy(top.data() + 22, "\xfe\xff\xff\xff", 4);
  const QImage rgb = LoadBitmapFile(write("top.bmp", top));
  ASSERT_EQ(QSize(1, 2), rgb.size());
  EXPECT_EQ(qRgb(3, 2, 1), rgb.pixel(0, 0));
  EXPECT_EQ(qRgb(6, 5, 4), rgb.pixel(0, 1));
}

TEST_F(BitmapField, ButtonsStretchThePictureOthersShowItCentredOrItsMiddle) {
  struct Case {
    const char* name;
    int kind;
    QSize client, bitmap;
    QRect target, source;
  } cases[] = {
      {"button face", 1, {40, 30}, {1, 1}, {3, 3, 34, 24}, {0, 0, 1, 1}},
      {"check box", 4, {60, 16}, {8, 8}, {14, 2, 44, 14}, {0, 0, 8, 8}},
      {"twice the picture plus 4: centred at its size", 2, {24, 14}, {10, 5}, {7, 4, 10, 5}, {0, 0, 10, 5}},
      {"larger than the field: its middle part, 2 in", 2, {20, 10}, {40, 30}, {2, 2, 16, 6}, {12, 12, 16, 6}},
      {"between once and twice", 3, {30, 30}, {20, 20}, {5, 5, 26, 26}, {0, 0, 26, 26}},
  };
  for (const Case& c : cases) {
    const BitmapPlacement p = placeBitmap(c.kind, c.client, c.bitmap);
    EXPECT_EQ(c.target, p.target) << c.name;
    EXPECT_EQ(c.source, p.source) << c.name;
  }
}

constexpr const char* kDefinitions = R"json({
 "dialogs": {
  "BITMAPTEST": {"title": "Bitmaps", "size": [200, 140], "default": 1, "controls": [
   {"id": 1, "kind": "defaultButton", "rect": [10, 110, 40, 24], "text": "OK",
    "def": {"Callback": "=BitmapFld nowhere.bmp", "Progress": "Return"}},
   {"id": 1001, "kind": "field", "rect": [10, 10, 80, 60], "readOnly": true,
    "def": {"Tag": "Shown", "Callback": "BitmapFld", "ReadOnly": "1"}},
   {"id": 1002, "kind": "list", "rect": [100, 10, 90, 60],
    "def": {"Tag": "Pictures", "Column": "File", "IndexItem": "none"}}
  ]}
 }
})json";

TEST_F(BitmapField, TheFieldLoadsWhatItsItemNamesAndFallsBackToOneBlackPixel) {
  std::string error;
  ASSERT_TRUE(formdeck::addDefinitions(kDefinitions, &error)) << error;
  const std::string good = write("good.BMP", eightBit());
  Table* t = tableCreate(1, 0);
  tableSetField(t, kTableFieldRow, 0, "File");
  for (const std::string& row : {good, (folder / "gone.bmp").string()})
    tableSetRow(t, kTableAppend, row.c_str(), static_cast<int>(row.size() + 1));
  bagSetTable(app, "Pictures", t);
  tableDestroy(t);
  bagSetItem(app, "Shown", nullptr, 0);

  driver.onDialog("BitmapTest", [&](DialogProbe& d) {
    DlgCtl* button = d.run().controlById(1);
    DlgCtl* field = d.run().controlById(1001);
    const int fieldIndex = dlgGetIndexFromHandle(field);
    // A missing file: the button's face is the one black pixel, stretched.
    BitmapFieldInfo b = bitmapFieldInfo(button);
    EXPECT_TRUE(b.builtin);
    EXPECT_TRUE(b.attached);
    EXPECT_EQ(QSize(1, 1), QSize(b.width, b.height));
    QWidget* face = dlgCtlWindow(button);
    d.waitUntil([] { return false; }, 50);
    const QImage shot = face->grab().toImage();
    EXPECT_EQ(QColor(Qt::black), shot.pixelColor(shot.width() / 2, shot.height() / 2));

    // "_table <tag>" with no row selected: the one-pixel picture.
    dlgSetItem(field, fieldIndex, "_table Pictures", 0);
    EXPECT_TRUE(bitmapFieldInfo(field).builtin);
    // With the first row selected: its file.
    d.pick(1002, 0);
    dlgSetItem(field, fieldIndex, "_TABLE Pictures", 0);
    BitmapFieldInfo f = bitmapFieldInfo(field);
    EXPECT_FALSE(f.builtin);
    EXPECT_EQ(good, f.fileName);
    EXPECT_EQ(QSize(3, 2), QSize(f.width, f.height));
    // A tag that no control has changes nothing.
    const int loads = f.loads;
    dlgSetItem(field, fieldIndex, "_table Nothing", 0);
    EXPECT_EQ(loads, bitmapFieldInfo(field).loads);
    // A file that has gone: back to the one pixel, and no name.
    d.pick(1002, 1);
    dlgSetItem(field, fieldIndex, "_table Pictures", 0);
    EXPECT_TRUE(bitmapFieldInfo(field).builtin);
    EXPECT_EQ("", bitmapFieldInfo(field).fileName);

    // The name message copies like strncpy and answers the length or the buffer's size.
    dlgSetItem(field, fieldIndex, good.c_str(), 0);
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(8, BitmapFld(field, 23, sizeof buffer, reinterpret_cast<intptr_t>(buffer)));
    EXPECT_EQ(0, std::memcmp(buffer, good.data(), 8));
    EXPECT_EQ(static_cast<int>(good.size()), BitmapFld(field, 23, 0, 0));
    std::string whole(good.size() + 4, 'x');
    EXPECT_EQ(static_cast<int>(good.size()), BitmapFld(field, 23, static_cast<intptr_t>(whole.size()),
                                                       reinterpret_cast<intptr_t>(whole.data())));
    EXPECT_STREQ(good.c_str(), whole.c_str());

    // Ctrl+C puts the picture on the clipboard; Ctrl+V with a picture there reloads the field's file.
    QWidget* control = dlgCtlWindow(field);
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, "\x03");
    QApplication::sendEvent(control, &copy);
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(copied.isNull());
    EXPECT_EQ(QSize(3, 2), copied.size());
    EXPECT_EQ(qRgb(255, 0, 0), copied.pixel(0, 1) | 0xFF000000);
    const int before = bitmapFieldInfo(field).loads;
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, "\x16");
    QApplication::sendEvent(control, &paste);
    EXPECT_EQ(before + 1, bitmapFieldInfo(field).loads);
    EXPECT_EQ(good, bitmapFieldInfo(field).fileName);
    QGuiApplication::clipboard()->setText("no picture");
    QApplication::sendEvent(control, &paste);
    EXPECT_EQ(before + 1, bitmapFieldInfo(field).loads);
    d.press(1);
  });
  dlgDoDialog(nullptr, "BitmapTest", nullptr, app);
}

TEST_F(BitmapField, TheProgramsDialogsShowTheirOwnPictures) {
  for (const char* name : {"question.bmp", "full.bmp", "knotwire1_3.bmp"})
    EXPECT_FALSE(LoadBitmapFile(name).isNull()) << name << " in " << bitmapFilePath(name);
  driver.onDialog("CableNotFound", [](DialogProbe& d) {
    const BitmapFieldInfo cable = bitmapFieldInfo(d.run().controlById(1001));
    EXPECT_FALSE(cable.builtin);
    EXPECT_TRUE(cable.attached);
    EXPECT_EQ("knotwire1_3.bmp", cable.fileName);
    // The picture fits the field and shows whole, centred.
    QWidget* field = dlgCtlWindow(d.run().controlById(1001));
    const QSize size(cable.width, cable.height);
    const BitmapPlacement p = placeBitmap(2, field->size(), size);
    EXPECT_TRUE(p.source.contains(QRect(QPoint(0, 0), size)));
    EXPECT_EQ(QPoint((field->width() - size.width()) / 2, (field->height() - size.height()) / 2),
              p.target.topLeft());
    d.press(1);
  });
  dlgDoDialog(nullptr, "CableNotFound", nullptr, app);
  driver.onDialog("Purlgate", [](DialogProbe& d) {
    EXPECT_EQ("question.bmp", bitmapFieldInfo(d.run().controlById(1006)).fileName);
    EXPECT_EQ("full.bmp", bitmapFieldInfo(d.run().controlById(1021)).fileName);
    d.run().done(2);
  });
  dlgDoDialog(nullptr, "Purlgate", nullptr, app);
}

}  // namespace
}  // namespace purlgate
