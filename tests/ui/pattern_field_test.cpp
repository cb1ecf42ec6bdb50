// SPDX-License-Identifier: GPL-3.0-or-later
// The main dialog's pattern field and picture field, driven offscreen: browsing, the messages of a failed
// load, the marker file, the picture file and what the picture field shows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

#include "formdeck/dialog_run.h"
#include "formdeck/test_driver.h"
#include "itembag/itembag.h"
#include "patterns/loader.h"
#include "patterns/sti_image.h"
#include "ui/program.h"

namespace purlgate {
namespace {

using formdeck::DialogProbe;
using formdeck::FileDialogAnswer;
using formdeck::TestDriver;

// Control ids in the main dialog: the pattern path text, the Browse button, the picture field and
// the back pattern's browse button. Other fields are read by literal id below: 1003 is compared
// with the stitch count, 1004 with the row count and 1017 with the colour count.
constexpr int kPatternField = 1002, kBrowse = 1012, kPicture = 1001, kBackBrowse = 1030;

// The examples folder under the source tree, with PURLGATE_SOURCE_DIR set at build time. The
// trailing slash lets a bare file name be appended.
const std::string kExamples = std::string(PURLGATE_SOURCE_DIR) + "/examples/";

int stiStitchesOf(const std::string& path) {
  Result<StiImage> loaded = loadPatternFile(path, false);
  // On a failed load the pointer stays empty, and the next line falls back to 1.
  StiPtr image = loaded ? loaded->release() : StiPtr();
  return image ? stiStitches(image.get()) : 1;
}

// Each test gets its own bag, a scratch folder and a TestDriver that answers the dialogs and
// records their messages and problems.
class PatternField : public ::testing::Test {
 protected:
  void SetUp() override {
    app = bagOpen("patternfield:test");
    // Every item the pattern field reads or writes is cleared first. Otherwise a value left by an
    // earlier run could satisfy the later checks that an item is gone (type 0) or unchanged.
    for (const char* item : {"CurrentPattern", "BackPattern", "CurrentPatternBmp", "nRows", "nStitches",
                             "Method", "Lace", "Port1", "Technique"})
      bagSetItem(app, item, nullptr, 0);
    rememberedFilterPosition() = 0;
    // The process id in the folder name keeps two runs of the suite from sharing, and then
    // removing, the same folder.
    scratch = std::filesystem::temp_directory_path() / ("pattern-field-" + std::to_string(::getpid()));
    std::filesystem::create_directories(scratch);
  }
  void TearDown() override {
    // gtest streams the message only when the expectation fails, so front() is called only on a
    // non-empty list.
    EXPECT_TRUE(driver->problems().empty()) << driver->problems().front();
    bagClose(app);
    std::filesystem::remove_all(scratch);
  }
  // Runs the main dialog with a script and closes it afterwards.
  void runMain(const std::function<void(DialogProbe&)>& script) {
    // The handler must be registered before dlgDoDialog opens the dialog. Once the script has run,
    // the dialog is ended with 2.
    driver->onDialog("Purlgate", [&](DialogProbe& d) {
      script(d);
      d.run().done(2);
    });
    dlgDoDialog(nullptr, "Purlgate", nullptr, app);
  }
  static QWidget* picture(DialogProbe& d) { return dlgCtlWindow(d.run().controlById(kPicture)); }
  // Binary mode writes the content byte for byte, with no newline translation.
  std::string writeFile(const std::string& name, const std::string& content) {
    const std::string path = (scratch / name).string();
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  // Each message becomes "title: text", so a test can compare a whole message as one string.
  std::vector<std::string> messageTexts() const {
    std::vector<std::string> texts;
    for (const auto& m : driver->messages()) texts.push_back(m.title + ": " + m.text);
    return texts;
  }

  Bag* app = nullptr;
  std::filesystem::path scratch;
  // This is held by pointer so a test can destroy the driver and make a fresh one, which starts
  // with no messages and no answers.
  std::unique_ptr<TestDriver> driver = std::make_unique<TestDriver>();
};

TEST_F(PatternField, BrowsingLoadsThePatternWritesItsPictureAndRemembersTheFilter) {
  const std::string heart = kExamples + "heart.pat", diamond = kExamples + "diamond.stc";
  // The pattern is loaded independently, so the numbers and picture size the dialog shows can be
  // checked against the loader's own.
  Result<StiImage> loaded = loadPatternFile(diamond, false);
  StiPtr expected = loaded ? loaded->release() : StiPtr();
  ASSERT_TRUE(expected);

  driver->answerFileDialogs({{true, heart, 4}, {true, diamond, 1}});
  runMain([&](DialogProbe& d) {
    // With no pattern, the field holds a single grey pixel, so its width is not above 1.
    EXPECT_FALSE(pictureFieldInfo(picture(d)).width > 1) << "no pattern: the grey pixel";
    ASSERT_TRUE(d.press(kBrowse));
    EXPECT_EQ(heart, d.text(kPatternField));
    ASSERT_TRUE(d.press(kBrowse));
    EXPECT_EQ(diamond, d.text(kPatternField));
    // The rows field is waited for rather than read at once, because the press can return before
    // it is filled.
    EXPECT_TRUE(d.waitUntil([&] { return d.text(1004) == std::to_string(stiRows(expected.get())); }));
    EXPECT_EQ(std::to_string(stiStitches(expected.get())), d.text(1003));
    EXPECT_EQ(std::to_string(expected.get()[kStiColourCount]), d.text(1017));
    // The picture is the pattern's, one pixel a stitch, and was read again for the second pattern.
    const PictureFieldInfo info = pictureFieldInfo(picture(d));
    EXPECT_TRUE(info.hasPicture);
    const int cell = info.width / stiStitches(expected.get());
    EXPECT_EQ(stiStitches(expected.get()) * cell, info.width);
    EXPECT_EQ(stiRows(expected.get()) * cell, info.height);
    // The count goes up by one per picture read, so the second browse really did read the picture
    // again.
    EXPECT_EQ(3, info.loads);  // the grey pixel, heart, diamond
    // The stitch under the pointer: the bottom left cell is row 1, stitch 1.
    QWidget* frame = picture(d);
    // placePicture gives where the shown part starts in the client area (at) and which part of the
    // picture is shown (source). Adding contentsRect's corner turns that into frame coordinates.
    const PicturePlacement p = placePicture(frame->contentsRect().size(), {info.width, info.height});
    int row = 0, stitch = 0;
    // This is the left pixel of the last shown pixel row (height − 1). Rows are counted from the
    // bottom, which is why this point is expected to be row 1.
    const QPoint bottomLeft = frame->contentsRect().topLeft() + p.at + QPoint(0, p.source.height() - 1);
    ASSERT_TRUE(pictureFieldStitchAt(frame, bottomLeft, row, stitch));
    EXPECT_EQ(1, row);
    EXPECT_EQ(1, stitch);
  });
  // These checks run after the dialog has closed: the bag keeps the path of the picture file
  // written for the pattern.
  const std::string bmp = bagGetString(app, "CurrentPatternBmp");
  EXPECT_EQ(currentPatternBmpPath(), bmp);
  EXPECT_EQ("CurrentPattern.Bmp", std::filesystem::path(bmp).filename().string());
  EXPECT_TRUE(std::filesystem::is_regular_file(bmp));
  EXPECT_TRUE(driver->messages().empty()) << messageTexts().front();

  // The dialog is asked for with its title and filter list; the second opens on the entry last used.
  ASSERT_EQ(2u, driver->fileDialogs().size());
  const auto& first = driver->fileDialogs()[0];
  EXPECT_EQ("Select pattern file", first.title);
  EXPECT_EQ(1, first.filterIndex);
  // There are 28 entries: the formats up to GIF at position 25, then Pictures, then All files.
  ASSERT_EQ(28u, first.filters.size());
  EXPECT_EQ("All pattern files", first.filters[0].text);
  // A find result of 0 means the pattern list starts with these extensions.
  EXPECT_EQ(0u, first.filters[0].patterns.find("*.PAT;*.BPT;*.BMP;"));
  EXPECT_EQ("Windows Bitmap files (*.BMP)", first.filters[3].text);
  EXPECT_EQ("E6000 Knit Technique (*.kt)", first.filters[9].text);
  EXPECT_EQ("*.KT", first.filters[9].patterns);
  EXPECT_EQ("Portable Network Graphics (*.PNG)", first.filters[24].text);
  EXPECT_EQ("Graphics Interchange Format (*.GIF)", first.filters[25].text);
  EXPECT_EQ("*.GIF", first.filters[25].patterns);
  // Photos (which go to prepare) and any file at all.
  EXPECT_EQ("Pictures", first.filters[26].text);
  EXPECT_EQ(0u, first.filters[26].patterns.find("*.JPG;*.JPEG;*.PNG;"));
  EXPECT_NE(std::string::npos, first.filters[26].patterns.find("*.WEBP;*.TIF;*.TIFF;*.HEIC;*.HEIF"));
  EXPECT_EQ("All files", first.filters[27].text);
  EXPECT_EQ("*", first.filters[27].patterns);
  // The combined first entry also takes PNG and GIF files.
  EXPECT_NE(std::string::npos, first.filters[0].patterns.find(";*.PNG;*.GIF"));
  EXPECT_EQ(4, driver->fileDialogs()[1].filterIndex);
  EXPECT_EQ(1, rememberedFilterPosition());
}

TEST_F(PatternField, TheFilterBufferEndsEveryPieceWithAZeroByteAndTheListWithAnother) {
  // The buffer holds pairs of zero-terminated pieces, text then patterns, with one more zero byte
  // after the last pair.
  const std::string filter = BuildPatternFilter();
  ASSERT_GE(filter.size(), 3u);
  // An explicit length is needed, because a plain literal would stop at its first zero byte. 18 is
  // the 17 letters plus their terminator.
  EXPECT_EQ(0, filter.compare(0, 18, std::string("All pattern files\0", 18)));
  // The 13 bytes are "All files" (9), a zero, "*", a zero, and the closing zero.
  EXPECT_EQ(std::string("All files\0*\0\0", 13), filter.substr(filter.size() - 13));
  // 28 entries × 2 pieces gives 56 terminators. The 1 taken off is the extra zero that ends the
  // list.
  EXPECT_EQ(56, std::count(filter.begin(), filter.end(), '\0') - 1);
}

TEST_F(PatternField, AFailedLoadSaysWhyAndClearsThePictureAndTheNumbers) {
  // A real 8-bit BMP is read and saved without its last 50 bytes. The size check keeps the header
  // whole, so the reader fails on the pixel data.
  std::ifstream example(kExamples + "snowflakes-8bit.bmp", std::ios::binary);
  std::string bmp((std::istreambuf_iterator<char>(example)), std::istreambuf_iterator<char>());
  ASSERT_GT(bmp.size(), 100u);
  const std::string cutBmp = writeFile("cut.bmp", bmp.substr(0, bmp.size() - 50));
  struct Case {
    std::string path;
    std::string message;
  } cases[] = {
      {"/home/knit/heart", "Pattern Load: Cannot load file /home/knit/heart; no (known) extension"},
      {"/home/my.patterns/heart", "Pattern Load: Cannot load file /home/my.patterns/heart; no conversion"},
      // The reader's reason follows, as purlgate-cli info gives it.
      {kExamples + "missing.pat", "Pattern Load: Cannot load file " + kExamples +
                                      "missing.pat; no conversion: No such file or directory"},
      {cutBmp, "Pattern Load: Cannot load file " + cutBmp + "; no conversion: the pixel data ends early"},
      // A long name is shown whole in the message.
      {"/" + std::string(1500, 'k') + "/missing.pat", "Pattern Load: Cannot load file /" +
                                                          std::string(1500, 'k') +
                                                          "/missing.pat; no conversion: File name too long"},
  };
  // The cases cover no extension, a dot only in a folder name, a missing file, a cut-off file and
  // an overlong path. Each expects exactly one message with the reader's reason appended.
  for (const Case& c : cases) {
    // The old driver is destroyed before the new one is made, so each case counts only its own
    // messages.
    driver.reset();
    driver = std::make_unique<TestDriver>();
    // Stale values are planted so the failed load can be seen clearing the picture path and the
    // numbers.
    bagSetString(app, "CurrentPattern", c.path.c_str());
    bagSetString(app, "CurrentPatternBmp", "/stale.bmp");
    bagSetNumeric(app, "nRows", 7);
    runMain([&](DialogProbe& d) { EXPECT_EQ(c.path, d.text(kPatternField)); });
    ASSERT_EQ(1u, driver->messages().size()) << c.path;
    EXPECT_EQ(c.message, messageTexts()[0]);
    // The path itself is kept after the failure; only the picture path and the numbers are
    // removed.
    EXPECT_EQ(c.path, bagGetString(app, "CurrentPattern"));
    for (const char* item : {"CurrentPatternBmp", "nRows", "nStitches", "Method"})
      EXPECT_EQ(0, bagGetType(app, item)) << item << " after " << c.path;
  }
}

// What the text reader passed over is said by the field, once a line, and the pattern still loads.
TEST_F(PatternField, ATextPatternsPassedOverLinesAreSaidOnceAndItLoads) {
  // The lines "$colours 4" and "$odd\x1b line" are passed over. The two rows "0110" and "1001"
  // remain, giving 2 rows of 4 stitches. The escape byte comes back in the message as the text
  // \x1b.
  const std::string path = writeFile("band.txt", "Fernstitch\n$colours 4\n$odd\x1b line\n0110\n1001\n");
  bagSetString(app, "CurrentPattern", path.c_str());
  runMain([&](DialogProbe& d) { EXPECT_EQ(path, d.text(kPatternField)); });
  EXPECT_EQ((std::vector<std::string>{"Text conversion: Discarded $colours 4",
                                      "Text conversion: Discarded $odd\\x1b line"}),
            messageTexts());
  EXPECT_EQ(2, bagGetNumeric(app, "nRows"));
  EXPECT_EQ(4, bagGetNumeric(app, "nStitches"));
}

TEST_F(PatternField, APathLongerThan1023CharactersLoadsWhole) {
  // Folders of 200 characters each, deep enough that cutting the path at 1023 would name another file.
  std::filesystem::path folder = scratch;
  for (char c : std::string("abcdef")) folder /= std::string(200, c);
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "heart.pbm").string();
  ASSERT_GT(path.size(), 1100u);
  // This is a plain PBM 3 pixels wide and 2 high, which gives 3 stitches and 2 rows.
  std::ofstream(path) << "P1\n3 2\n0 1 0\n1 0 1\n";
  bagSetString(app, "CurrentPattern", path.c_str());
  runMain([&](DialogProbe& d) { EXPECT_EQ(path, d.text(kPatternField)); });
  EXPECT_TRUE(driver->messages().empty());
  EXPECT_EQ(2, bagGetNumeric(app, "nRows"));
  EXPECT_EQ(3, bagGetNumeric(app, "nStitches"));
}

// By these cases, a marker file has the name no_file.txt in any letter case and at least seven
// bytes starting with "no_file" in any letter case.
TEST_F(PatternField, TheMarkerFileIsTheRightNameAndTheRightFirstSevenBytes) {
  struct Case {
    const char* name;
    const char* content;
    bool marker;
  } cases[] = {
      {"NO_FILE.TXT", "No_File chosen", true}, {"no_file.txt", "no_file", true},
      {"no_file.txt", "no file", false},  // a blank, not the underscore
      {"no_file.txt", "no_fil", false},   // too short
      {"nofile.txt", "no_file", false},
  };
  for (const Case& c : cases) {
    const std::string path = writeFile(c.name, c.content);
    EXPECT_EQ(c.marker, isMarkerFile(path)) << c.name << " / " << c.content;
    std::filesystem::remove(path);
  }
  // A path that does not exist, and a folder of that name, are both not markers.
  EXPECT_FALSE(isMarkerFile((scratch / "no_file.txt").string())) << "a file that is not there";
  std::filesystem::create_directory(scratch / "no_file.txt");
  EXPECT_FALSE(isMarkerFile((scratch / "no_file.txt").string())) << "a folder of that name";
}

TEST_F(PatternField, ChoosingTheMarkerClearsThePatternOrOnlyTheBackPattern) {
  const std::string marker = writeFile("no_file.txt", "no_file");
  bagSetString(app, "CurrentPattern", (kExamples + "heart.pat").c_str());
  bagSetString(app, "BackPattern", "/home/knit/back.pat");
  // Both answers choose the marker. The back browse takes the first answer and Browse takes the
  // second.
  driver->answerFileDialogs({{true, marker, 1}, {true, marker, 1}});
  runMain([&](DialogProbe& d) {
    // heart.pat is allowed to load first. Otherwise the final wait for empty rows could pass
    // without the marker clearing anything.
    ASSERT_TRUE(d.waitUntil([&] { return !d.text(1004).empty(); }));
    d.press(kBackBrowse);
    // The back pattern's browse clears only BackPattern; the current pattern is still set.
    EXPECT_EQ(0, bagGetType(app, "BackPattern"));
    EXPECT_NE(0, bagGetType(app, "CurrentPattern"));
    d.press(kBrowse);
    for (const char* item : {"CurrentPattern", "CurrentPatternBmp", "nRows", "nStitches", "Method"})
      EXPECT_EQ(0, bagGetType(app, item)) << item;
    EXPECT_TRUE(d.waitUntil([&] { return d.text(1004).empty(); }));
  });
  EXPECT_TRUE(driver->messages().empty());
}

TEST_F(PatternField, NothingChosenSaysSoAndChangesNothing) {
  bagSetString(app, "BackPattern", "/home/knit/back.pat");
  runMain([&](DialogProbe& d) {
    // Both presses cancel, so there are two messages. The current pattern stays unset, the back
    // pattern keeps its path, and no filter is remembered.
    d.press(kBrowse);      // the driver cancels an unanswered file dialog
    d.press(kBackBrowse);  // the same for the back pattern
  });
  ASSERT_EQ(2u, driver->messages().size());
  EXPECT_EQ("Browse: No pattern file selected", messageTexts()[0]);
  EXPECT_EQ(0, bagGetType(app, "CurrentPattern"));
  EXPECT_EQ("/home/knit/back.pat", bagGetString(app, "BackPattern"));
  EXPECT_EQ(0, rememberedFilterPosition());
}

TEST_F(PatternField, ALibraryChoiceGoesThroughTheSelectionAndItsCancel) {
  const std::string library = kExamples + "garden.ksl";
  // Cancelled: nothing changes. The selection finds the library's table and no choice left from an
  // earlier selection (this one leaves a row's fields behind and cancels, twice).
  setKslChooser([](Bag* bag) {
    Table* table = bagGetTable(bag, "KslTable");
    EXPECT_TRUE(table && tableRowCount(table) > 0 && tableFieldName(table, 0) == "Name" &&
                tableFieldName(table, 4) == "pDir");
    tableDestroy(table);
    EXPECT_EQ(0, bagGetType(bag, "Name"));
    EXPECT_EQ(0, bagGetType(bag, "pDir"));
    bagSetString(bag, "Name", "LEFT.KSW");
    bagSetNumeric(bag, "pDir", 0);
    return 2;
  });
  // Both browses choose the same library with filter 21, once for each press.
  driver->answerFileDialogs({{true, library, 21}, {true, library, 21}});
  runMain([&](DialogProbe& d) {
    d.press(kBrowse);
    d.press(kBrowse);
  });
  ASSERT_EQ(2u, driver->messages().size());
  EXPECT_EQ("Browse: No pattern file selected", messageTexts()[0]);
  EXPECT_EQ(0, bagGetType(app, "CurrentPattern"));

  // The selection dialog lists the library; OK on a row makes its picture the current pattern.
  driver.reset();
  driver = std::make_unique<TestDriver>();
  // With no chooser set, the real KslSelect dialog runs. Its handler picks the first row of list
  // 1001 and presses 1, which acts as OK.
  setKslChooser(nullptr);
  driver->answerFileDialogs({{true, library, 21}});
  driver->onDialog("KslSelect", [](DialogProbe& d) {
    EXPECT_FALSE(d.lines(1001).empty());
    d.pick(1001, 0);
    d.press(1);
  });
  runMain([&](DialogProbe& d) {
    d.press(kBrowse);
    EXPECT_TRUE(d.waitUntil([&] { return !d.text(1004).empty(); }));
  });
  const std::string chosen = bagGetString(app, "CurrentPattern");
  // The chosen entry becomes a .bmp picture, which is then loaded like any other pattern.
  EXPECT_EQ(".bmp", std::filesystem::path(chosen).extension().string()) << chosen;
  EXPECT_NE(0, bagGetNumeric(app, "nRows"));
  EXPECT_TRUE(driver->messages().empty()) << messageTexts().front();
}

// A smaller picture is centred by halving the spare room: (140−100)/2 = 20 and (128−50)/2 = 39,
// and for 1×1 it is 139/2 = 69 and 127/2 = 63, rounded down. A larger picture shows its middle:
// (300−140)/2 = 80 and (200−128)/2 = 36, at the client's size.
TEST(PicturePlacement, CentredWhenSmallerMiddlePartWhenLarger) {
  struct Case {
    QSize client, picture;
    QPoint at;
    QRect source;
  } cases[] = {
      {{140, 128}, {100, 50}, {20, 39}, {0, 0, 100, 50}},
      {{140, 128}, {300, 200}, {0, 0}, {80, 36, 140, 128}},
      {{140, 128}, {140, 201}, {0, 0}, {0, 36, 140, 128}},  // 73 rows too many: 36 off the top, 37 below
      {{140, 128}, {140, 128}, {0, 0}, {0, 0, 140, 128}},
      {{140, 128}, {1, 1}, {69, 63}, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    const PicturePlacement p = placePicture(c.client, c.picture);
    EXPECT_EQ(c.at, p.at) << c.picture.width() << "x" << c.picture.height();
    EXPECT_EQ(c.source, p.source) << c.picture.width() << "x" << c.picture.height();
  }
}

TEST_F(PatternField, ThePictureIsReadAgainOnlyWhenItsFileChangesAndZoomsByWholeSteps) {
  const std::string bmp = (scratch / "p.bmp").string();
  std::filesystem::copy_file(kExamples + "zigzag-4bit.bmp", bmp);
  bagSetString(app, "CurrentPatternBmp", bmp.c_str());
  runMain([&](DialogProbe& d) {
    DlgCtl* field = d.run().controlById(kPicture);
    QWidget* frame = picture(d);
    const PictureFieldInfo first = pictureFieldInfo(frame);
    ASSERT_TRUE(first.hasPicture);
    // The same path is set again with the file unchanged, so the load count stays the same.
    dlgSetItem(field, field->index, bmp.c_str(), 0);  // shown again, same times
    EXPECT_EQ(first.loads, pictureFieldInfo(frame).loads);
    // The old file is removed first, because copy_file by default fails when the target exists.
    // The new content under the same name counts as one more load.
    std::filesystem::remove(bmp);
    std::filesystem::copy_file(kExamples + "diamonds-1bit.bmp", bmp);
    dlgSetItem(field, field->index, bmp.c_str(), 0);
    EXPECT_EQ(first.loads + 1, pictureFieldInfo(frame).loads);
    // Clearing the field brings back the one-pixel grey picture. Setting the path again afterwards
    // reads the file once more, even though it is the same as before.
    dlgSetItem(field, field->index, "", 0);  // no pattern: the grey pixel, and the file again after it
    EXPECT_EQ(1, pictureFieldInfo(frame).width);
    dlgSetItem(field, field->index, bmp.c_str(), 0);
    EXPECT_LT(1, pictureFieldInfo(frame).width);

    // The stitch under the pointer, rows counted from the bottom; zoom keeps the same stitch.
    const PictureFieldInfo info = pictureFieldInfo(frame);
    const PicturePlacement p = placePicture(frame->contentsRect().size(), {info.width, info.height});
    int row = 0, stitch = 0;
    // At the shown part's top-left pixel, the stitch is the source's x plus 1. The row counts from
    // the bottom, so it is height − y. For example, source y 0 in a 40-row picture gives row 40.
    ASSERT_TRUE(pictureFieldStitchAt(frame, frame->contentsRect().topLeft() + p.at, row, stitch));
    EXPECT_EQ(1 + p.source.x(), stitch);
    EXPECT_EQ(info.height - p.source.y(), row);
    // The zoom steps are whole numbers. One step up from 1 gives 2, and a larger step down stops
    // at 1.
    zoomPictureField(frame, 1);
    EXPECT_EQ(2, pictureFieldInfo(frame).zoom);
    zoomPictureField(frame, -5);
    EXPECT_EQ(1, pictureFieldInfo(frame).zoom);
  });
}

TEST(CloseColours, OnlyStitchesOfColoursTooCloseToTellApartAreOutlined) {
  const QRgb cream = qRgb(250, 244, 222), ivory = qRgb(252, 248, 230), brown = qRgb(120, 80, 40);
  // cream and ivory fall under the threshold, while brown is far from cream. Identical colours
  // give 0 and black against white gives 100, so the scale runs from 0 to 100.
  EXPECT_LT(colourDifference(cream, ivory), kCloseColourDifference);
  EXPECT_GT(colourDifference(cream, brown), kCloseColourDifference);
  EXPECT_EQ(0.0, colourDifference(cream, cream));
  EXPECT_NEAR(100.0, colourDifference(qRgb(0, 0, 0), qRgb(255, 255, 255)), 0.01);

  // Three stitches by two, the top right one of the other colour; drawn at one and at four pixels a stitch.
  const auto picture = [](QRgb ground, QRgb odd, int cell) {
    QImage image(3 * cell, 2 * cell, QImage::Format_RGB32);
    image.fill(ground);
    for (int y = 0; y < cell; ++y)
      for (int x = 2 * cell; x < 3 * cell; ++x) image.setPixel(x, y, odd);
    return image;
  };
  for (const int cell : {1, 4}) {
    SCOPED_TRACE(cell);
    const CloseColourOutline close = outlineCloseColours(picture(cream, ivory, cell), cell);
    // Every edge lies on the odd stitch's left or lower side, and together they cover both.
    int left = 0, below = 0;
    // The odd stitch's top and right sides lie on the picture's border. So an edge is only allowed
    // down its left side (x = 2·cell) or along its lower side (y = cell). left and below record
    // how far such edges reach: with cell 4, the left edge ends at y 4 and the lower edge at x 12,
    // that is 12 − 8 = 4.
    for (const auto& e : close.edges) {
      if (e.vertical && e.x == 2 * cell && e.y + e.length <= cell)
        left = std::max(left, e.y + e.length);
      else if (!e.vertical && e.y == cell && e.x >= 2 * cell && e.x + e.length <= 3 * cell)
        below = std::max(below, e.x + e.length - 2 * cell);
      else
        ADD_FAILURE() << "an edge elsewhere: " << e.x << "," << e.y << " " << e.length;
    }
    EXPECT_EQ(cell, left);
    EXPECT_EQ(cell, below);
    // The outline colour itself must differ clearly from the cream ground.
    EXPECT_GT(colourDifference(close.colour, cream), 30.0) << "the outline itself stands out";
    EXPECT_TRUE(outlineCloseColours(picture(cream, brown, cell), cell).edges.empty());
    EXPECT_TRUE(outlineCloseColours(picture(cream, cream, cell), cell).edges.empty());
  }
  // Stitches drawn on ink never touch: two cells of close colours, each with an ink column, still differ.
  QImage cells(8, 4, QImage::Format_RGB32);
  cells.fill(qRgb(0, 0, 0));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 3; ++x) {
      cells.setPixel(x, y, cream);
      cells.setPixel(4 + x, y, ivory);
    }
  const CloseColourOutline apart = outlineCloseColours(cells, 4);
  ASSERT_EQ(1u, apart.edges.size());
  EXPECT_TRUE(apart.edges[0].x == 4 && apart.edges[0].y == 0 && apart.edges[0].length == 4 &&
              apart.edges[0].vertical);
}

TEST_F(PatternField, TheCreamLacePatternIsOutlinedAndItsPictureKeepsItsColours) {
  struct Case {
    const char* pattern;
    bool outlined;
  };
  for (const Case& c : {Case{"eyelet_lace.stp", true}, Case{"heart.pat", false}}) {
    SCOPED_TRACE(c.pattern);
    const std::string path = kExamples + c.pattern;
    driver->answerFileDialogs({{true, path, 1}});
    runMain([&](DialogProbe& d) {
      ASSERT_TRUE(d.press(kBrowse));
      QWidget* frame = picture(d);
      // Two loads mean the grey pixel and then the chosen pattern.
      ASSERT_TRUE(d.waitUntil([&] { return pictureFieldInfo(frame).loads >= 2; }));
      const PictureFieldInfo info = pictureFieldInfo(frame);
      EXPECT_EQ(c.outlined, info.outlinedEdges > 0) << info.outlinedEdges;
      // What the field shows carries the outline; the picture file has only the pattern's colours.
      const QImage file(QString::fromStdString(currentPatternBmpPath()));
      // The cell size is the file's width over the pattern's stitch count, the same split the
      // field uses for outlining.
      const CloseColourOutline close = outlineCloseColours(file, file.width() / stiStitchesOf(path));
      const auto colours = [](const QImage& image) {
        std::set<QRgb> found;
        // After converting to RGB32, masking with 0xFFFFFF drops alpha, so the file's pixels and
        // the grabbed screen compare by colour alone.
        const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < rgb.height(); ++y)
          for (int x = 0; x < rgb.width(); ++x) found.insert(rgb.pixel(x, y) & 0xFFFFFF);
        return found;
      };
      const std::set<QRgb> inFile = colours(file), shown = colours(frame->grab().toImage());
      if (c.outlined) {
        // For the lace pattern, the outline colour appears on screen but not in the written file.
        EXPECT_EQ(1u, shown.count(close.colour & 0xFFFFFF));
        EXPECT_EQ(0u, inFile.count(close.colour & 0xFFFFFF));
      }
    });
  }
}

}  // namespace
}  // namespace purlgate
