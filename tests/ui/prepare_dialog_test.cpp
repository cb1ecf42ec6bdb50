// SPDX-License-Identifier: GPL-3.0-or-later
// "Prepare for knitting", driven offscreen: offered for a photo the console cannot knit, the saved pattern
// loaded into the main dialog and downloaded to the virtual console; the File menu's entry; saving
// without overwriting; the newest change wins; merged and recoloured swatches.
#include "ui/prepare_dialog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QSpinBox>
#include <filesystem>
#include <fstream>

#include "console/link_fixture.h"
#include "formdeck/dialog_run.h"
#include "formdeck/test_driver.h"
#include "itembag/itembag.h"
#include "patterns/loader.h"
#include "patterns/sti_image.h"
#include "sim/virtual_console.h"
#include "ui/program.h"

namespace purlgate {
namespace {

namespace fs = std::filesystem;
using formdeck::DialogProbe;
using formdeck::TestDriver;

// Control ids used below: kBrowse, kDownload, kMethod and kPrepareEntry belong to the main dialog,
// and kClose is the button of the transfer progress dialog.
constexpr int kBrowse = 1012, kDownload = 1010, kMethod = 1017, kPrepareEntry = 1040, kClose = 2;
// Every question from prepareQuestion ends with this text. The limits it names, 4 colours in a row
// and 383 stitches, are the edges the PrepareQuestion cases test: 383 stitches passes and 384 is
// asked.
const std::string kTail =
    "; the console knits at most 4 colours in a row and 383 stitches. Prepare it for knitting?";

// Each test gets a fresh bag, a private temporary folder and a TestDriver that records messages
// and file dialogs and answers them.
class PrepareDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::useFastTimings();
    app = bagOpen("prepare:test");
    // Clears every item the main and prepare dialogs read, so that values stored by another test
    // cannot change what is offered or loaded.
    for (const char* item : {"CurrentPattern", "BackPattern", "CurrentPatternBmp", "nRows", "nStitches",
                             "Method", "Lace", "Technique", "Port1"})
      bagSetItem(app, item, nullptr, 0);
    // Port1 names the simulator, so the download in the first dialog test reaches the virtual
    // console installed there.
    bagSetString(app, "Port1", "SIM");
    // The process id in the folder name keeps test processes running at the same time out of each
    // other's files.
    folder = fs::temp_directory_path() / ("purlgate-prepare-" + std::to_string(::getpid()));
    fs::create_directories(folder);
  }
  void TearDown() override {
    // The hook lambdas capture locals of the finished test, so the hook is cleared first.
    // Otherwise a later PrepareDialog would call into a dead frame.
    setPrepareDialogHook(nullptr);
    EXPECT_TRUE(driver.problems().empty()) << driver.problems().front();
    sim::removeVirtualConsole();
    bagClose(app);
    fs::remove_all(folder);
  }
  // A photo-like picture: smooth colours, every pixel of a row different.
  std::string photo(const std::string& name, int w, int h) {
    // Red rises with x, green with y, and blue is (x + 2y) % 256. At w = 300, for example, x = 150
    // gives red 127, and blue still differs between neighbours.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, (x + 2 * y) % 256));
    const std::string path = (folder / name).string();
    EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG"));
    return path;
  }
  // Stripes of six colours, three stitches each: six colours in every row.
  std::string stripes(const std::string& name, int w, int h) {
    // The pixel at (x, y) takes colours[(x / 3 + y) % 6], so each row is the one before shifted by
    // one group. At x = 7, y = 1 this is (2 + 1) % 6 = 3. A row 40 wide holds 14 groups, so all
    // six colours appear in it.
    const QRgb colours[] = {0xFFFFFF, 0x202020, 0xC81E28, 0x1E5AC8, 0xF0C800, 0x009646};
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) image.setPixel(x, y, colours[(x / 3 + y) % 6]);
    const std::string path = (folder / name).string();
    EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG"));
    return path;
  }
  // Reads the whole file as raw bytes, so a refused overwrite can be shown to leave the old
  // content byte for byte.
  static std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  Bag* app = nullptr;
  fs::path folder;
  TestDriver driver;
};

// Each case is a method, colours per row, stitches and the expected question. An empty text means
// no question. Colours and width over the limits each get their own sentence, and both together
// are joined into one. A single colour per row with method 1 is asked too.
TEST(PrepareQuestion, AskedOnlyForWhatTheConsoleCannotKnit) {
  struct Case {
    int method, colours, stitches;
    std::string text;
  } cases[] = {
      {2, 2, 383, ""},
      {0, 2, 200, ""},
      {4, 4, 10, ""},
      {255, 40, 300, "This picture has 40 colours in a row" + kTail},
      {1, 1, 20, "This picture has 1 colours in a row" + kTail},
      {2, 2, 384, "This picture is 384 stitches wide" + kTail},
      {6, 6, 4000, "This picture has 6 colours in a row and is 4000 stitches wide" + kTail},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.text, prepareQuestion(c.method, c.colours, c.stitches)) << c.method << " " << c.stitches;
}

TEST(PrepareQuestion, ThePatternIsSavedBesideThePicture) {
  // Only the extension of the file name is replaced by "-knit.png". A dot in a directory name, as
  // in k.d, is kept, and a name with no extension just gets the suffix.
  const std::pair<std::string, std::string> cases[] = {
      {"/home/k/photo.jpg", "/home/k/photo-knit.png"},
      {"/home/k/my.cat.png", "/home/k/my.cat-knit.png"},
      {"/home/k.d/photo", "/home/k.d/photo-knit.png"},
      {"photo.jpeg", "photo-knit.png"},
  };
  for (const auto& [picture, pattern] : cases) EXPECT_EQ(pattern, knitPatternPath(picture));
}

TEST(ColourEdits, MergedColoursLeaveThePaletteAndRecolouredOnesKeepTheirStitches) {
  PreparedPattern p;
  const Rgb white{255, 255, 255}, black{0, 0, 0}, red{200, 0, 0}, blue{0, 0, 200};
  // The pattern is 4 × 2 with white, black and red. White is used 3 times, black 3 and red 2.
  p.pattern = {4, 2, {white, black, red}, {0, 0, 1, 2, 0, 1, 1, 2}, {}};
  ColourEdits edits;
  edits.merges = {{red, black}};
  edits.recolours = {{black, blue}};
  std::vector<Rgb> keys;
  // Red is merged into black, giving black 5 stitches against white's 3, so black sorts first and
  // white becomes index 1. Pixels map white to 1 and black or red to 0. Each row keeps two
  // colours, so coloursPerRow is 2.
  applyColourEdits(p, edits, Gauge{}, &keys);
  // Black (now with red's stitches) is used most and comes first, shown as blue.
  EXPECT_EQ((std::vector<Rgb>{blue, white}), p.pattern.palette);
  // The keys list holds each entry's colour before recolouring, black and not blue, so later edits
  // can still find it by its own colour.
  EXPECT_EQ((std::vector<Rgb>{black, white}), keys);
  EXPECT_EQ((std::vector<uint8_t>{1, 1, 0, 0, 1, 0, 0, 0}), p.pattern.pixels);
  EXPECT_EQ((std::vector<uint32_t>{5, 3}), p.summary.counts);
  EXPECT_EQ(2, p.summary.coloursPerRow);
  // Prepared again with other settings: a colour very near an edited one takes the edit, one that is
  // not near keeps its own.
  PreparedPattern q;
  const Rgb nearRed{196, 6, 3}, green{0, 160, 60};
  q.pattern = {3, 1, {nearRed, white, green}, {0, 1, 2}, {}};
  // Here black is merged into white and red is recoloured blue. q has no black, so the merge finds
  // nothing. nearRed is close enough to red to become blue, and green is left as it was.
  applyColourEdits(q, ColourEdits{{{black, white}}, {{red, blue}}}, Gauge{}, nullptr);
  EXPECT_EQ((std::vector<Rgb>{blue, white, green}), q.pattern.palette);
  // Each colour is used once, so the counts tie and the expected order stays as given.
  EXPECT_EQ((std::vector<uint8_t>{0, 1, 2}), q.pattern.pixels);
}

// The colour count comes from colours.size(), not coloursPerRow. Counts of 1 take the singular
// "colour" and "stitch". Centimetres keep one decimal and drop a trailing ".0", so 29.96 shows as
// 30 and 12.34 as 12.3.
TEST(PrepareSummary, FiguresInWords) {
  PatternSummary s;
  s.stitches = 90;
  s.rows = 120;
  s.colours.resize(3);
  s.coloursPerRow = 3;
  s.longestFloat = 14;
  s.widthCm = 30;
  s.heightCm = 29.96;
  EXPECT_EQ("90 stitches × 120 rows, 3 colours, at most 3 in a row, longest float 14 stitches, 30 × 30 cm",
            summaryInWords(s).toStdString());
  s.colours.resize(1);
  s.coloursPerRow = 1;
  s.longestFloat = 1;
  s.heightCm = 12.34;
  EXPECT_EQ("90 stitches × 120 rows, 1 colour, at most 1 in a row, longest float 1 stitch, 30 × 12.3 cm",
            summaryInWords(s).toStdString());
}

// A photo chosen in the main dialog is offered for preparing; Save loads the pattern (Method 2), which
// then goes to the virtual console.
TEST_F(PrepareDialogTest, APhotoIsPreparedSavedLoadedAndDownloaded) {
  // The hook runs inside the prepare dialog once it opens, on the same thread as the main dialog's
  // probe, which waits below until it has saved.
  sim::installVirtualConsole(testing::fastConsole());
  const std::string picture = photo("photo.png", 300, 200);
  const std::string knit = (folder / "photo-knit.png").string();
  bool prepared = false;
  setPrepareDialogHook([&](PrepareDialog& p) {
    ASSERT_TRUE(p.waitForPreview());
    // At first: the knitted width wanted at the gauge (30 x 40), within the picture's width.
    ASSERT_NE(nullptr, p.result());
    // The default width is turned into stitches at 30 stitches per 10 cm, so a width of 30 cm
    // would ask for 90 stitches. The pattern is never wider than the picture's 300 pixels.
    const uint32_t wanted = static_cast<uint32_t>(std::lround(PrepareOptions{}.widthCm * 30 / 10));
    EXPECT_EQ(std::min(300u, wanted), p.result()->pattern.width);
    EXPECT_EQ(PrepareOptions{}.colours, p.controls().colours->value());
    p.controls().width->setValue(90);
    p.controls().colours->setValue(2);
    ASSERT_TRUE(p.waitForPreview());
    EXPECT_EQ(90u, p.result()->summary.stitches);
    // At 90 stitches the 300 × 200 picture knits 30 cm wide and 20 cm high. At 40 rows per 10 cm
    // that height is 80 rows.
    EXPECT_EQ(80u, p.result()->summary.rows);
    EXPECT_EQ(2u, p.result()->summary.colours.size());
    // A find result of 0 means the summary text begins with these words.
    EXPECT_EQ(0u, p.summaryText().toStdString().find("90 stitches × 80 rows, 2 colours, at most 2 in a row"))
        << p.summaryText().toStdString();
    p.controls().save->click();
    prepared = true;
  });
  driver.answerFileDialogs({{true, picture, 1}});
  driver.onDialog("Purlgate", [&](DialogProbe& d) {
    d.press(kBrowse);
    // Method reads 2 only after the saved pattern has been loaded into the main dialog. The bag
    // then names the "-knit.png" file, not the photo.
    ASSERT_TRUE(d.waitUntil([&] { return prepared && d.text(kMethod) == "2"; }, 20000));
    EXPECT_EQ(knit, bagGetString(app, "CurrentPattern"));
    EXPECT_EQ(90, bagGetNumeric(app, "nStitches"));
    EXPECT_EQ(80, bagGetNumeric(app, "nRows"));
    d.press(kDownload);
    d.run().done(2);
  });
  // Accepts the message shown before the transfer so the download goes ahead.
  driver.onDialog("ProgramMsg", [](DialogProbe& d) { d.press(1); });
  driver.onDialog("XfrProgress", [](DialogProbe& d) {
    // The progress dialog's button turns into Close when the transfer ends. The wait allows up to
    // 30 s.
    EXPECT_TRUE(d.waitUntil([&] { return d.text(kClose) == "Close"; }, 30000));
    d.press(kClose);
  });
  dlgDoDialog(nullptr, "Purlgate", nullptr, app);

  ASSERT_FALSE(driver.messages().empty());
  const auto& offer = driver.messages().front();
  EXPECT_EQ("Prepare for knitting", offer.title);
  EXPECT_EQ(0u, offer.text.find("A photo of 300 × 200 pixels")) << offer.text;
  // rfind landing at size minus the tail's size means the offer ends with kTail.
  EXPECT_EQ(offer.text.size() - kTail.size(), offer.text.rfind(kTail)) << offer.text;
  // The saved file is the pattern, read back by the loader as the dialog showed it.
  Result<StiImage> loaded = loadPatternFile(knit, false);
  StiPtr image = loaded ? loaded->release() : StiPtr();
  ASSERT_TRUE(image);
  EXPECT_EQ(2, image.get()[kStiColourCount]);
  // Exactly one report means exactly one download reached the virtual console, whole and with the
  // prepared size.
  const auto reports = sim::virtualConsoleReports();
  ASSERT_EQ(1u, reports.size());
  EXPECT_TRUE(reports[0].complete);
  EXPECT_TRUE(reports[0].errors.empty()) << reports[0].errors.front();
  EXPECT_EQ(90, reports[0].stitches);
  EXPECT_EQ(80, reports[0].rows);
}

TEST_F(PrepareDialogTest, TheFileMenuOpensItAndCancelLeavesThePatternAlone) {
  const std::string picture = stripes("drawing.png", 40, 30);
  // The six-colour stripes break the limit, so the offer comes up as the main dialog starts, and
  // the file dialog proposes this path.
  bagSetString(app, "CurrentPattern", picture.c_str());
  driver.answerMessages({kIdNo});  // the offer at the start, refused
  int opened = 0;
  setPrepareDialogHook([&](PrepareDialog& p) {
    ++opened;
    EXPECT_TRUE(p.waitForPreview());
    EXPECT_EQ("Prepare for knitting", p.windowTitle().toStdString());
    p.controls().cancel->click();
  });
  driver.answerFileDialogs({{true, picture, 1}});
  driver.onDialog("Purlgate", [&](DialogProbe& d) {
    EXPECT_TRUE(d.menuHas(kPrepareEntry));
    EXPECT_TRUE(d.menu(kPrepareEntry));
    // The result of waitUntil is not checked here. It is checked after the dialog closes, by the
    // count of openings.
    d.waitUntil([&] { return opened == 1; }, 10000);
    d.run().done(2);
  });
  dlgDoDialog(nullptr, "Purlgate", nullptr, app);
  EXPECT_EQ(1, opened);
  ASSERT_EQ(1u, driver.fileDialogs().size());
  EXPECT_EQ(picture, driver.fileDialogs()[0].path) << "the current pattern is proposed";
  // Cancel loads nothing and writes no "-knit.png" beside the picture.
  EXPECT_EQ(picture, bagGetString(app, "CurrentPattern"));
  EXPECT_FALSE(fs::exists(folder / "drawing-knit.png"));
}

TEST_F(PrepareDialogTest, SaveAsksBeforeReplacingAFile) {
  const std::string picture = photo("cat.png", 60, 40);
  const std::string knit = (folder / "cat-knit.png").string();
  std::ofstream(knit) << "mine";
  PrepareDialog p(picture);
  ASSERT_TRUE(p.waitForPreview());
  // The queued answers are taken in order: the first save is refused and the second is allowed to
  // replace the file.
  driver.answerMessages({kIdNo, kIdYes});
  EXPECT_FALSE(p.save());
  EXPECT_EQ((std::vector<uint8_t>{'m', 'i', 'n', 'e'}), fileBytes(knit));
  // Only one message exists after the first save, so the refused save asked exactly once.
  ASSERT_EQ(1u, driver.messages().size());
  EXPECT_NE(std::string::npos, driver.messages()[0].text.find("cat-knit.png already exists"));
  EXPECT_TRUE(p.save());
  EXPECT_EQ(knit, p.savedPath());
  Result<StiImage> loaded = loadPatternFile(knit, false);
  StiPtr image = loaded ? loaded->release() : StiPtr();
  ASSERT_TRUE(image);
  EXPECT_EQ(60, stiStitches(image.get()));
}

// Bands across the whole width leave one colour in every row: shown, with the reason, but not saved.
TEST_F(PrepareDialogTest, APatternOfOneColourInEachRowIsNotSaved) {
  QImage image(50, 40, QImage::Format_RGB32);
  // Rows switch colour every 4 rows, so each of the 40 rows is a single colour.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 50; ++x) image.setPixel(x, y, (y / 4) % 2 ? 0xF0F0F0 : 0x1E5AC8);
  const std::string picture = (folder / "bands.png").string();
  ASSERT_TRUE(image.save(QString::fromStdString(picture), "PNG"));
  PrepareDialog p(picture);
  ASSERT_TRUE(p.waitForPreview());
  ASSERT_NE(nullptr, p.result());
  EXPECT_NE(std::string::npos, p.problemText().toStdString().find("Every row of the pattern has one colour"))
      << p.problemText().toStdString();
  EXPECT_FALSE(p.controls().save->isEnabled());
  EXPECT_FALSE(p.save());
  EXPECT_FALSE(fs::exists(folder / "bands-knit.png"));
  // Turned a quarter, the bands run along the rows: knittable again.
  p.controls().rotate->setCurrentIndex(1);
  ASSERT_TRUE(p.waitForPreview());
  EXPECT_TRUE(p.problemText().isEmpty()) << p.problemText().toStdString();
  EXPECT_TRUE(p.controls().save->isEnabled());
}

TEST_F(PrepareDialogTest, TheNewestChangeWinsAndSwatchesMergeAndRecolour) {
  PrepareDialog p(photo("sky.png", 120, 80));
  ASSERT_TRUE(p.waitForPreview());
  // Changes one after another, faster than the worker: the preview ends on the last.
  for (int w : {100, 37, 250, 64}) p.controls().width->setValue(w);
  p.controls().colours->setValue(4);
  ASSERT_TRUE(p.waitForPreview());
  ASSERT_NE(nullptr, p.result());
  EXPECT_EQ(64u, p.result()->pattern.width);
  ASSERT_EQ(4u, p.result()->pattern.palette.size());
  // With 4 colours the invert control is disabled.
  EXPECT_FALSE(p.controls().invert->isEnabled()) << "invert is for two colours";

  // Copied by value: every new preview rebuilds the palette, and this colour may move to another
  // index.
  const Rgb second = p.result()->pattern.palette[1];
  // Folds entry 3 into entry 1, leaving 3 colours.
  p.merge(3, 1);
  ASSERT_TRUE(p.waitForPreview());
  EXPECT_EQ(3u, p.result()->pattern.palette.size());
  // Still there after another change: the edit names the colour, not its place.
  p.controls().repeatX->setValue(2);
  ASSERT_TRUE(p.waitForPreview());
  EXPECT_EQ(3u, p.result()->pattern.palette.size());
  const auto& palette = p.result()->pattern.palette;
  // The recolour is placed wherever that colour now sits, which proves the merge followed the
  // colour and not the index.
  const int at = static_cast<int>(std::find(palette.begin(), palette.end(), second) - palette.begin());
  ASSERT_LT(at, 3);
  p.recolour(at, {1, 2, 3});
  ASSERT_TRUE(p.waitForPreview());
  EXPECT_EQ((Rgb{1, 2, 3}), p.result()->pattern.palette[static_cast<std::size_t>(at)]);
  // Repeating twice across gives 2 × 64 = 128 stitches. For rows: 64 stitches of the 120 × 80
  // photo are 42.67 stitches high, and × 40 / 30 that is 56.9, so 57 rows.
  EXPECT_EQ(0u, p.summaryText().toStdString().find("128 stitches × 57 rows, 3 colours"))
      << p.summaryText().toStdString();
}

TEST_F(PrepareDialogTest, APictureThatCannotBeReadIsSaidAndNothingCanBeSaved) {
  const std::string path = (folder / "broken.png").string();
  // The file begins like a PNG but its data is broken, so reading it fails and there is no result.
  std::ofstream(path) << "\x89PNG\r\n\x1a\n broken";
  PrepareDialog p(path);
  ASSERT_TRUE(p.waitForPreview());
  EXPECT_EQ(nullptr, p.result());
  EXPECT_EQ(0, p.problemText().toStdString().find("This picture cannot be read: "))
      << p.problemText().toStdString();
  EXPECT_FALSE(p.controls().save->isEnabled());
  EXPECT_FALSE(p.save());
  EXPECT_FALSE(fs::exists(folder / "broken-knit.png"));
}

}  // namespace
}  // namespace purlgate
