// SPDX-License-Identifier: GPL-3.0-or-later
// The Print button: the status text and wait cursor around the print, a PDF file when no printer is
// installed, and the printer dialog as the item ShowPrintDialog asks.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCursor>
#include <QPrinter>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "formdeck/dialog_run.h"
#include "formdeck/test_driver.h"
#include "itembag/itembag.h"
#include "ui/program.h"

namespace purlgate {
namespace {

using formdeck::DialogProbe;
using formdeck::TestDriver;
namespace fs = std::filesystem;

// Control ids of the Print button and the status field in the main dialog.
constexpr int kPrint = 1019, kStatus = 1014;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Sorted, so the list order does not depend on directory iteration order.
std::vector<fs::path> filesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(folder)) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

class Print : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("print-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    app = bagOpen("print:test");
    for (const char* item : {"CurrentPattern", "BackPattern", "CurrentPatternBmp", "ShowPrintDialog"})
      bagSetItem(app, item, nullptr, 0);
  }
  void TearDown() override {
    // Restores the default print and preview hooks, because the lambdas set by each test capture
    // this fixture, which is about to be destroyed.
    setPrintSetup({});
    setChartPreview(nullptr);
    EXPECT_TRUE(driver.problems().empty()) << driver.problems().front();
    bagClose(app);
    fs::remove_all(folder);
  }
  // Presses Print in the main dialog; what the status field and the cursor were during the print are kept.
  void pressPrint(int times = 1) {
    driver.onDialog("Purlgate", [&](DialogProbe& d) {
      probe = &d;
      for (int i = 0; i < times; ++i) ASSERT_TRUE(d.press(kPrint));
      statusAfter = d.text(kStatus);
      probe = nullptr;
      d.run().done(2);
    });
    dlgDoDialog(nullptr, "Purlgate", nullptr, app);
  }
  // Called from inside a print hook, so it records the status field and the override cursor as
  // they are while printing runs.
  void notePrintTime() {
    statusDuring = probe ? probe->text(kStatus) : "";
    const QCursor* cursor = QApplication::overrideCursor();
    waitCursorDuring = cursor && cursor->shape() == Qt::WaitCursor;
  }

  fs::path folder;
  Bag* app = nullptr;
  TestDriver driver;
  DialogProbe* probe = nullptr;
  std::string statusDuring, statusAfter;
  bool waitCursorDuring = false;
};

TEST_F(Print, WithoutAPrinterTheDialogGoesIntoANewPdfFileAndItsPlaceIsSaid) {
  // In these hooks, returning false from the first means no printer is installed, so the dialog
  // goes into a PDF in the folder the second returns.
  setPrintSetup({[this] {
                   notePrintTime();
                   return false;
                 },
                 [this] { return folder.string(); }, nullptr, nullptr});
  pressPrint(2);
  EXPECT_EQ("Printing...", statusDuring);
  EXPECT_TRUE(waitCursorDuring);
  EXPECT_EQ("", statusAfter) << "the status line is cleared once the print is done";
  EXPECT_EQ(nullptr, QApplication::overrideCursor());
  // The text is shown only in the status field. It is not written to the bag's _Status item.
  EXPECT_EQ("", bagGetString(app, "_Status")) << "only the field shows the text";

  // Two prints, two files: the second never replaces the first, and no temporary file is left behind.
  const std::vector<fs::path> files = filesIn(folder);
  ASSERT_EQ(2u, files.size());
  ASSERT_EQ(2u, driver.messages().size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string name = files[i].filename().string();
    // With no current pattern, the name uses "dialog", as printFileName does for an empty path.
    EXPECT_EQ(0u, name.find("Purlgate dialog ")) << name;
    EXPECT_EQ(".pdf", name.substr(name.size() - 4));
    const std::string pdf = readFile(files[i]);
    EXPECT_EQ("%PDF", pdf.substr(0, 4));
    EXPECT_NE(std::string::npos, pdf.find("/Subtype /Image")) << "the dialog's picture is on the page";
  }
  for (const auto& m : driver.messages()) {
    // Each message gives the PDF's full path on the line after its first newline.
    const std::string path = m.text.substr(m.text.find('\n') + 1);
    EXPECT_TRUE(std::find(files.begin(), files.end(), fs::path(path)) != files.end()) << m.text;
  }
}

TEST_F(Print, NamesTheFileAfterThePatternNeverCuttingIt) {
  // The stem of the pattern file sits between "Purlgate " and the time. An empty path, a name that
  // is only ".pat", or a stem too long to fit all fall back to "dialog" rather than being cut. A
  // control byte is written as its hex escape.
  EXPECT_EQ("Purlgate heart 2026-12-14 13.05.22.pdf", printFileName("/p/heart.pat", "2026-12-14 13.05.22"));
  EXPECT_EQ("Purlgate dialog T.pdf", printFileName("", "T"));
  EXPECT_EQ("Purlgate dialog T.pdf", printFileName("/p/.pat", "T"));
  EXPECT_EQ("Purlgate a\\x1bb T.pdf", printFileName("/p/a\x1b"
                                                    "b.pat",
                                                    "T"));
  EXPECT_EQ("Purlgate dialog T.pdf", printFileName("/p/" + std::string(250, 'n') + ".pat", "T"));
}

TEST_F(Print, ThePrinterDialogIsShownWhenAskedFor) {
  struct Case {
    const char* what;
    const char* showPrintDialog;  // the item as the check box leaves it; null: absent
    bool userPrints;
    bool asked;
  };
  const Case cases[] = {
      {"checked", "1", true, true},
      {"checked, then cancelled", "1", false, true},
      {"clear", "0", true, false},
      {"never set", nullptr, true, false},
  };
  // Each case sets or removes the item and deletes the earlier output, so a file left by the case
  // before cannot pass for this one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.showPrintDialog)
      bagSetString(app, "ShowPrintDialog", c.showPrintDialog);
    else
      bagSetItem(app, "ShowPrintDialog", nullptr, 0);
    const fs::path out = folder / "chosen.pdf";
    fs::remove(out);
    bool asked = false;
    setPrintSetup({[] { return true; }, nullptr,
                   [&](QPrinter& printer, bool ask, QWidget*) {
                     notePrintTime();
                     asked = ask;
                     // The user's choice: print into a file.
                     printer.setOutputFormat(QPrinter::PdfFormat);
                     printer.setOutputFileName(QString::fromStdString(out.string()));
                     return c.userPrints;
                   },
                   nullptr});
    const std::size_t messagesBefore = driver.messages().size();
    pressPrint();
    EXPECT_EQ(c.asked, asked);
    EXPECT_EQ("Printing...", statusDuring);
    EXPECT_EQ("", statusAfter);
    EXPECT_EQ(c.userPrints, fs::exists(out));
    if (c.userPrints) {
      EXPECT_EQ("%PDF", readFile(out).substr(0, 4));
    }
    // On the printer path no message is shown, whether the user prints or cancels.
    EXPECT_EQ(messagesBefore, driver.messages().size()) << "a printer needs no word about where";
  }
}

TEST_F(Print, APdfFileIsKeptOnlyWholeAndWithTheUmasksMode) {
  // What a full disk leaves: the printer stops at its last whole block, or writes nothing at all, and
  // still reports success.
  struct Case {
    const char* what;
    std::function<void(const std::string&)> disk;
    bool kept;
  };
  const Case cases[] = {
      {"a whole file", nullptr, true},
      {"cut at 4096 bytes", [](const std::string& p) { fs::resize_file(p, 4096); }, false},
      {"empty", [](const std::string& p) { fs::resize_file(p, 0); }, false},
  };
  // With umask 027 a new file gets 0666 & ~027 = 0640, which is the mode the kept PDF is expected
  // to have. The old mask is put back after the loop.
  const mode_t oldMask = ::umask(027);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The folder is recreated for each case, so filesIn sees only this case's file.
    fs::remove_all(folder);
    fs::create_directories(folder);
    setPrintSetup({[] { return false; }, [this] { return folder.string(); }, nullptr,
                   [&](const std::string& p) {
                     if (c.disk) c.disk(p);
                   }});
    const std::size_t messagesBefore = driver.messages().size();
    pressPrint();
    ASSERT_EQ(messagesBefore + 1, driver.messages().size());
    const std::string said = driver.messages().back().text;
    const std::vector<fs::path> files = filesIn(folder);
    if (c.kept) {
      ASSERT_EQ(1u, files.size());
      EXPECT_NE(std::string::npos, said.find("saved as a PDF file")) << said;
      EXPECT_EQ(fs::perms(0640), fs::status(files[0]).permissions() & fs::perms::all);
    } else {
      EXPECT_EQ(0u, said.find("The dialog could not be printed")) << said;
      EXPECT_EQ(std::string::npos, said.find("saved")) << said;
      EXPECT_TRUE(files.empty()) << "nothing half-written is kept";
    }
  }
  ::umask(oldMask);
}

TEST_F(Print, SavePaletteWritesThePatternsColoursBesideIt) {
  const fs::path pattern = folder / "patterns" / "stripes.pbm";
  fs::create_directories(pattern.parent_path());
  // A 2 × 1 PBM pattern. The palette file is expected in the same folder with the same stem and
  // ".pal".
  std::ofstream(pattern) << "P1\n2 1\n0 1\n";
  bagSetString(app, "CurrentPattern", pattern.c_str());
  bagSetString(app, "fSavePalette", "1");
  setPrintSetup({[] { return false; }, [this] { return folder.string(); }, nullptr, nullptr});
  pressPrint();
  // SetUp does not clear fSavePalette, so it is cleared here and does not carry into later tests.
  bagSetItem(app, "fSavePalette", nullptr, 0);
  EXPECT_EQ("AH\xe3", readFile(folder / "patterns" / "stripes.pal").substr(0, 3));
  // Writing the palette adds no message of its own.
  ASSERT_EQ(1u, driver.messages().size()) << "only where the PDF file went";
}

TEST_F(Print, AFailedPrintIsReported) {
  // The folder returned does not exist, so writing the PDF fails, a failure message is shown and
  // nothing is left.
  setPrintSetup({[] { return false; }, [this] { return (folder / "missing").string(); }, nullptr, nullptr});
  pressPrint();
  ASSERT_EQ(1u, driver.messages().size());
  EXPECT_EQ(0u, driver.messages()[0].text.find("The dialog could not be printed"))
      << driver.messages()[0].text;
  EXPECT_TRUE(filesIn(folder).empty());
}

// --- Print chart... ----------------------------------------------------------------------------------

constexpr int kPrintChart = 1035;

// The text of a PDF file, pages separated by form feeds.
std::string pdfText(const fs::path& pdf) {
  std::string text;
  // pdftotext writes the text to standard output, with its errors merged into it, and ends each
  // page with a form feed. The path is single-quoted so names with spaces still work.
  FILE* p = popen(("pdftotext '" + pdf.string() + "' - 2>&1").c_str(), "r");
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) text.append(buffer, n);
  pclose(p);
  return text;
}

class PrintChart : public Print {
 protected:
  void SetUp() override {
    Print::SetUp();
    fs::create_directories(folder / "patterns");
    pattern = folder / "patterns" / "band.ppm";
    std::ofstream f(pattern);
    f << "P3\n70 120\n255\n";
    // Pixel i is red when i % 3 == 0, so 70 × 120 / 3 = 2800 stitches are red, the count the chart
    // test expects for colour 0.
    for (int i = 0; i < 70 * 120; ++i) f << (i % 3 == 0 ? "200 0 0\n" : "255 255 255\n");
    f.close();
    bagSetString(app, "CurrentPattern", pattern.c_str());
    fs::create_directories(folder / "out");
  }
  void pressPrintChart() {
    driver.onDialog("Purlgate", [&](DialogProbe& d) {
      // Print chart is enabled only once the pattern is loaded, so the press waits for that first.
      ASSERT_TRUE(d.waitUntil([&] { return d.enabled(kPrintChart); }));
      EXPECT_EQ("Print chart...", d.text(kPrintChart));
      ASSERT_TRUE(d.press(kPrintChart));
      d.run().done(2);
    });
    dlgDoDialog(nullptr, "Purlgate", nullptr, app);
  }
  fs::path pattern;
};

// Every page says "Page k of n" for k from 1 to n, and n is the PDF's page count.
void expectNumberedPages(const std::string& text) {
  // Each page ends with a form feed, so their count is the page count. More than one page is
  // required, so the numbering is actually tested.
  const std::size_t pages = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\f'));
  ASSERT_GT(pages, 1u);
  for (std::size_t k = 1; k <= pages; ++k)
    EXPECT_NE(std::string::npos,
              text.find("Page " + std::to_string(k) + " of " + std::to_string(pages) + ": "))
        << k;
}

TEST_F(PrintChart, WithoutAPrinterTheChartGoesIntoAPdfFile) {
  setPrintSetup({[] { return false; }, [this] { return (folder / "out").string(); }, nullptr, nullptr});
  pressPrintChart();
  const std::vector<fs::path> files = filesIn(folder / "out");
  ASSERT_EQ(1u, files.size());
  EXPECT_EQ(0u, files[0].filename().string().find("Purlgate band chart ")) << files[0];
  ASSERT_EQ(1u, driver.messages().size());
  EXPECT_EQ("No printer is installed: the chart was saved as a PDF file:\n" + files[0].string(),
            driver.messages()[0].text);
  const std::string text = pdfText(files[0]);
  expectNumberedPages(text);
  EXPECT_NE(std::string::npos, text.find("120 rows x 70 stitches")) << text.substr(0, 300);
  EXPECT_NE(std::string::npos, text.find("Colour 0: 2800 stitches"));
}

TEST_F(PrintChart, AChartOfMoreThanAThousandPagesAsksFirst) {
  // 6000 rows of 383 stitches: 104 bands of 11 pages in cells of 4 mm on A4.
  {
    std::ofstream big(pattern, std::ios::binary);
    big << "P6\n383 6000\n255\n";
    // Pixels alternate between two greys. By the stated layout this is 104 × 11 = 1144 pages, over
    // the thousand.
    for (int i = 0; i < 383 * 6000; ++i) big << (i % 2 ? "\x10\x10\x10" : "\xf0\xf0\xf0");
  }
  setPrintSetup({[] { return false; }, [this] { return (folder / "out").string(); }, nullptr, nullptr});
  // Refusing the question prints nothing, so the output folder must stay empty.
  driver.answerMessages({kIdNo});
  pressPrintChart();
  ASSERT_EQ(1u, driver.messages().size());
  EXPECT_NE(std::string::npos, driver.messages()[0].text.find("Print it all the same?"))
      << driver.messages()[0].text;
  EXPECT_TRUE(filesIn(folder / "out").empty());
}

TEST_F(PrintChart, ThePreviewDrawsTheChartOnThePrinterWithTheTechnique) {
  bagSetString(app, "Technique", "1");
  const fs::path printed = folder / "out" / "printed.pdf";
  bool cancel = false;
  setPrintSetup({[] { return true; }, nullptr, nullptr, nullptr});
  // The preview hook returns false when cancel is set, as if the preview window were closed.
  // Otherwise it paints the chart into printed.pdf as a printer would.
  setChartPreview([&](QPrinter& printer, const std::function<void(QPrinter*)>& paint, QWidget*) {
    if (cancel) return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(printed.string()));
    paint(&printer);
    return true;
  });
  pressPrintChart();
  // Printing to a printer through the preview shows no message.
  EXPECT_TRUE(driver.messages().empty());
  const std::string text = pdfText(printed);
  expectNumberedPages(text);
  EXPECT_NE(std::string::npos, text.find("Technique 1 Tabular cast on 1:1 rib")) << text.substr(0, 300);

  // Closing the preview prints nothing and says nothing.
  fs::remove(printed);
  cancel = true;
  pressPrintChart();
  EXPECT_TRUE(driver.messages().empty());
  EXPECT_FALSE(fs::exists(printed));
}

}  // namespace
}  // namespace purlgate
