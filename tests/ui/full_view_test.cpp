// SPDX-License-Identifier: GPL-3.0-or-later
// The full view: the page and its escaping, the lace text beside the pattern, the browser's command, and
// the Full button end to end with the browser replaced.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "formdeck/dialog_run.h"
#include "formdeck/test_driver.h"
#include "itembag/itembag.h"
#include "patterns/sti_image.h"
#include "platform/settings.h"
#include "shell/settings_store.h"
#include "ui/program.h"

namespace purlgate {
namespace {

using formdeck::DialogProbe;
using formdeck::TestDriver;

namespace fs = std::filesystem;

// Returns the whole file as bytes. A missing file gives an empty string, since nothing can be read
// from the unopened stream.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Truncates and writes in one statement. The temporary stream closes at the end of the line, so
// the file is complete before the next step.
void writeFile(const fs::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

bool holds(const std::string& page, const std::string& part) {
  return page.find(part) != std::string::npos;
}

// The page for a 25-row, 28-stitch pattern. The path names the title, and the last path part names
// the image and its caption.
TEST(FullViewPage, ThePictureFillsTheWidthCrisplyWithNumberedRulers) {
  const std::string page = fullViewPage("/home/knitter/patterns/heart.stc", 25, 28);
  EXPECT_TRUE(holds(page, "<title>/home/knitter/patterns/heart.stc</title>"));
  EXPECT_TRUE(holds(page, "<p class=\"name\">heart.stc</p>"));
  EXPECT_TRUE(holds(page, "<img src=\"currentpatternfull.bmp\" alt=\"heart.stc\">"));
  EXPECT_TRUE(holds(page, "width: 100%; image-rendering: pixelated;"));
  EXPECT_TRUE(holds(page, "<p class=\"size\">25 x 28 (rows x stitches)</p>"));
  // Row 1 is the bottom row and stitch 1 the left one; the picture's border is one cell wide.
  EXPECT_TRUE(holds(page, "<span style=\"top: 94.4444%\">1</span>"));  // (25 - 1 + 1.5) / 27
  EXPECT_TRUE(holds(page, "<span style=\"top: 5.5556%\">25</span>"));  // 1.5 / 27
  EXPECT_TRUE(holds(page, "<span class=\"tenth\" style=\"left: 35.0000%\">10</span>"));  // 10.5 / 30
  // Stitch 28 sits at (28 - 1 + 1.5) / 30 = 95%. The 30 is the 28 stitches plus the two border
  // cells.
  EXPECT_TRUE(holds(page, "<span style=\"left: 95.0000%\">28</span>"));

  // Every row and stitch of a small pattern is numbered, on both sides; a large one every 5th or 10th.
  struct Case {
    int rows, stitches;
    std::size_t rowLabels, stitchLabels;
  };
  // The counts fit row 1 plus every 5th for a middle-sized pattern: 120 rows give 1 + 24 = 25
  // labels and 31 stitches give 1 + 6 = 7. For a large one they fit row 1 plus every 10th: 400
  // rows give 1 + 40 = 41 and 151 stitches give 1 + 15 = 16.
  for (const Case& c : {Case{25, 28, 25, 28}, Case{120, 31, 25, 7}, Case{400, 151, 41, 16}}) {
    SCOPED_TRACE(c.rows);
    const std::string p = fullViewPage("x.pat", c.rows, c.stitches);
    std::size_t tops = 0, lefts = 0;
    // Each search restarts one past the last hit, so every label is counted once. Row labels stand
    // on both sides, hence the doubled count below.
    for (std::size_t at = p.find("style=\"top: "); at != std::string::npos;
         at = p.find("style=\"top: ", at + 1))
      ++tops;
    for (std::size_t at = p.find("style=\"left: "); at != std::string::npos;
         at = p.find("style=\"left: ", at + 1))
      ++lefts;
    EXPECT_EQ(2 * c.rowLabels, tops);
    EXPECT_EQ(c.stitchLabels, lefts);
  }
}

// A problem text takes the place of both the picture and the rulers. It is escaped like the path,
// and the size line is still given.
TEST(FullViewPage, AProblemTakesThePicturesPlaceEscaped) {
  const std::string page = fullViewPage("/p/big.pbm", 4000, 4000, "big<.pbm: the picture would be too large");
  EXPECT_FALSE(holds(page, "<img"));
  EXPECT_FALSE(holds(page, "<span"));
  EXPECT_TRUE(holds(page, "<p class=\"message\">big&lt;.pbm: the picture would be too large</p>"));
  EXPECT_TRUE(holds(page, "4000 x 4000"));
}

// Each HTML-special character appears in the path. The last part is over 300 characters, so a name
// cut short or escaped only in part would not match. The single quote in the folder becomes &#39;.
TEST(FullViewPage, EscapesThePathAndTheNameWhole) {
  const std::string path = "/tmp/a<b>&\"c'/x<&\">" + std::string(300, 'n') + ".stc";
  const std::string name = "x&lt;&amp;&quot;&gt;" + std::string(300, 'n') + ".stc";
  const std::string page = fullViewPage(path, 2, 3);
  EXPECT_TRUE(holds(page, "<title>/tmp/a&lt;b&gt;&amp;&quot;c&#39;/" + name + "</title>"));
  EXPECT_TRUE(holds(page, "<p class=\"name\">" + name + "</p>"));
  EXPECT_TRUE(holds(page, "alt=\"" + name + "\">"));
}

// --- The lace text --------------------------------------------------------------------------------

// A stitch image from rows written top row first: '.' is value 0 (the background colour, unless
// noBackground), 'x' value 1, 'y' value 2.
StiPtr laceImage(const std::vector<std::string>& topFirst, bool noBackground = false) {
  // Stitch data is stored bottom row first, so topFirst[i] goes to row rows - 1 - i; with two
  // rows, the first string lands in row 1. Palette entries 0 to 2 are marked used, and only entry
  // 0 may carry the background flag.
  const uint32_t rows = static_cast<uint32_t>(topFirst.size()),
                 width = static_cast<uint32_t>(topFirst[0].size());
  StiPtr image = allocStiImage(rows, width);
  for (uint32_t i = 0; i < rows; ++i) {
    uint8_t* row = stiStitchData(image.get()) + (rows - 1 - i) * width;
    for (uint32_t s = 0; s < width; ++s) row[s] = topFirst[i][s] == '.' ? 0 : topFirst[i][s] == 'x' ? 1 : 2;
  }
  stiPaletteEntry(image.get(), 0)[3] = noBackground ? kEntryUsed : kEntryUsed | kEntryBackground;
  stiPaletteEntry(image.get(), 1)[3] = kEntryUsed;
  stiPaletteEntry(image.get(), 2)[3] = kEntryUsed;
  return image;
}

// Each process gets its own folder named after its pid, so test runs in parallel do not share lace
// files. The folder is removed after every test.
class LaceText : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("lace-text-" + std::to_string(::getpid()));
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }
  fs::path folder;
};

TEST_F(LaceText, WritesSinglePairsAndRefusesWhatTheTextCannotHold) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;  // top row first; the top row of two is odd
    bool noBackground;
    int result;
    std::string text;  // the lines after "Fernstitch"
  };
  const Case cases[] = {
      {"single holes, plain both sides", {".x...", "...x."}, false, 0, "\"#)\"\"\n\"\"*#\"\n"},
      {"odd row, hole on the last stitch takes stitch 0", {"...x", "...."}, false, 0, ")\"\"#\n\"\"\"\"\n"},
      {"even row, hole on stitch 0 takes the last", {"....", "x..."}, false, 0, "\"\"\"\"\n#\"\"*\n"},
      {"two coloured stitches side by side", {".xx.", "...."}, false, 3, ""},
      {"odd row wraps onto a hole at stitch 0", {"x..x", "...."}, false, 3, ""},
      {"even row wraps onto a hole at the last", {"....", "x..x"}, false, 3, ""},
      {"three values in a row", {".xy.", "...."}, false, 1, ""},
      {"no stitch with the background flag", {".x..", "...."}, true, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StiPtr image = laceImage(c.rows, c.noBackground);
    // The lace file's name comes from the pattern's path. Removing it before each case lets a
    // refused case be checked by the file's absence.
    const fs::path pattern = folder / "heart.stc", lace = folder / "heartlace.txt";
    fs::remove(lace);
    const uint32_t size = static_cast<uint32_t>(stiImageSize(stiRows(image.get()), stiStitches(image.get())));
    EXPECT_EQ(c.result, WriteLaceText(pattern.c_str(), image.get(), size));
    if (c.result == 0) {
      const std::string text = readFile(lace);
      EXPECT_EQ("Fernstitch\n" + c.text, text);
      // "Fernstitch\n" is 11 bytes, followed by one character per stitch and a newline for each
      // row. For example, two rows of five stitches give 11 + 2 * 6 = 23.
      EXPECT_EQ(11 + c.rows.size() * (c.rows[0].size() + 1), text.size());
    } else {
      // A refused pattern leaves no file at all, not even a partial one.
      EXPECT_FALSE(fs::exists(lace));
    }
  }
}

TEST_F(LaceText, GoesBesideThePatternAndReportsAFileThatCannotBeMade) {
  // The last extension of the file name is dropped and "lace.txt" appended. A name without an
  // extension just gets the suffix.
  EXPECT_EQ("/p/heartlace.txt", laceTextPath("/p/heart.stc"));
  EXPECT_EQ("/p/h.elace.txt", laceTextPath("/p/h.e.stc"));
  EXPECT_EQ("/p/heartlace.txt", laceTextPath("/p/heart"));
  // A dot in a folder name does not count: the file stays in the pattern's folder.
  EXPECT_EQ("/p.q/heartlace.txt", laceTextPath("/p.q/heart"));
  // A trailing dot counts as an empty extension, and a bare name stays without a folder.
  EXPECT_EQ("heartlace.txt", laceTextPath("heart."));

  StiPtr image = laceImage({".x..", "...."});
  const uint32_t size = static_cast<uint32_t>(stiImageSize(2, 4));
  // The file cannot be created in a folder that does not exist, which gives result 4.
  EXPECT_EQ(4, WriteLaceText((folder / "missing" / "heart.stc").c_str(), image.get(), size));
  // A lace file is replaced whole.
  writeFile(folder / "heartlace.txt", std::string(1000, 'z'));
  EXPECT_EQ(0, WriteLaceText((folder / "heart.stc").c_str(), image.get(), size));
  EXPECT_EQ("Fernstitch\n\"#)\"\n\"\"\"\"\n", readFile(folder / "heartlace.txt"));
}

// --- The browser's command ------------------------------------------------------------------------

TEST(BrowserCommand, PutsThePageInItsPlaceWithoutCuttingANameOrAnOption) {
  const std::string page = "/run/user/1000/purlgate/Pattern.htm";
  using Argv = std::vector<std::string>;
  struct Case {
    const char* what;
    std::string configured;  // as the settings reader hands it over
    Argv argv;
  };
  // With %1, the page takes its place inside the word it stands in. Without %1, a quoted program
  // loses its last option, as a whole word, to the page, while an unquoted program keeps its
  // options and the page is appended. A command that starts with a dash gives no program and an
  // empty list.
  const Case cases[] = {
      {"quoted %1 after the option -url",
       "\"C:\\Program Files\\Mozilla Firefox\\firefox.exe\" -url \"%1\"",
       {"C:\\Program Files\\Mozilla Firefox\\firefox.exe", "-url", page}},
      {"a quoted program's last option gives way to the page",
       "\"C:\\Program Files\\Opera\\opera.exe\" -nohome",
       {"C:\\Program Files\\Opera\\opera.exe", page}},
      {"a quoted program's option is dropped whole",
       "\"/opt/web/browse\" -a --new-window",
       {"/opt/web/browse", "-a", page}},
      {"a dash in a quoted program's folder is no option",
       "\"C:\\Program Files\\my-browser\\browse.exe\"",
       {"C:\\Program Files\\my-browser\\browse.exe", page}},
      {"%1 without its quotes", "firefox %1", {"firefox", page}},
      {"%1 inside an option, more after it",
       "chromium --app=%1 --incognito",
       {"chromium", "--app=" + page, "--incognito"}},
      {"a dash in the program's name", "firefox-esr", {"firefox-esr", page}},
      {"a dash in the program's name", "google-chrome", {"google-chrome", page}},
      {"an option of an unquoted program stays", "firefox --new-window", {"firefox", "--new-window", page}},
      {"a leading dash leaves no program", "-private", {}},
      {"a program of our system", "firefox \"%1\"", {"firefox", page}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what + std::string(": ") + c.configured);
    EXPECT_EQ(c.argv, browserCommandArguments(c.configured, page));
  }
  // Blanks, quotes and shell characters in the page's path never split it or reach a shell.
  const std::string odd = "/tmp/my \"pages\"; rm -rf ~ $(x) %1/Pattern.htm";
  // The odd path stays one argument whether %1 is quoted or not, and its own %1 is not replaced
  // again.
  EXPECT_EQ((Argv{"firefox", odd}), browserCommandArguments("firefox \"%1\"", odd));
  EXPECT_EQ((Argv{"firefox", odd}), browserCommandArguments("firefox %1", odd));
}

// Arguments are the configured command, then the BROWSER value, then the page. With no configured
// command and BROWSER null or empty, xdg-open is used.
TEST(BrowserCommand, FallsBackToTheBrowserVariableThenXdgOpen) {
  const std::string page = "/p/Pattern.htm";
  using Argv = std::vector<std::string>;
  EXPECT_EQ((Argv{"xdg-open", page}), browserArguments("", nullptr, page));
  EXPECT_EQ((Argv{"xdg-open", page}), browserArguments("", "", page));
  EXPECT_EQ((Argv{"lynx", page}), browserArguments("", "lynx", page));
  // Only the first entry of a colon-separated BROWSER list is used, with %s replaced by the page.
  EXPECT_EQ((Argv{"firefox", "--new-tab", "url=" + page}),
            browserArguments("", "firefox --new-tab url=%s:w3m", page));
  // A configured command wins; one that leaves no program gives way.
  EXPECT_EQ((Argv{"opera", page}), browserArguments("opera \"%1\"", "lynx", page));
  EXPECT_EQ((Argv{"lynx", page}), browserArguments("-private", "lynx", page));
  // Blanks and tabs separate words, and quotes group a word and are removed.
  EXPECT_EQ((Argv{"a b", "c"}), splitCommandWords("  \"a b\"\tc "));
}

// --- The Full button ------------------------------------------------------------------------------

constexpr int kFull = 1021;

// Points XDG_RUNTIME_DIR at a private folder and clears BROWSER and the stored BrowserCommand, so
// the fallback is xdg-open unless a test sets a command. The page opener only records its argv, so
// no browser starts. The old environment is put back in TearDown.
class FullView : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("full-view-" + std::to_string(::getpid()));
    fs::create_directories(folder / "run");
    // owner_all with replace gives the folder mode 0700, readable by this user alone.
    fs::permissions(folder / "run", fs::perms::owner_all, fs::perm_options::replace);
    // The private temporary folder of this test alone.
    if (const char* r = std::getenv("XDG_RUNTIME_DIR")) oldRuntime = r;
    setenv("XDG_RUNTIME_DIR", (folder / "run").c_str(), 1);
    if (const char* b = std::getenv("BROWSER")) oldBrowser = b;
    unsetenv("BROWSER");
    deleteSetting("BrowserCommand");
    app = bagOpen("fullview:test");
    for (const char* item : {"CurrentPattern", "BackPattern", "CurrentPatternBmp", "nRows", "nStitches"})
      bagSetItem(app, item, nullptr, 0);
    setPageOpener([this](const std::vector<std::string>& argv) {
      opened.push_back(argv);
      return true;
    });
  }
  void TearDown() override {
    setPageOpener(nullptr);
    deleteSetting("BrowserCommand");
    bagClose(app);
    if (oldRuntime)
      setenv("XDG_RUNTIME_DIR", oldRuntime->c_str(), 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
    // BROWSER is set back only if it had a value; otherwise SetUp's unset already leaves it as it
    // was.
    if (oldBrowser) setenv("BROWSER", oldBrowser->c_str(), 1);
    fs::remove_all(folder);
  }
  // A two-colour bitmap whose coloured stitches stand alone: a lace pattern the text can hold.
  fs::path writeLacePattern(const fs::path& where) {
    fs::create_directories(where.parent_path());
    // A plain PBM, 5 stitches wide and 4 rows tall, whose 1s never touch each other in a row.
    writeFile(where, "P1\n5 4\n0 1 0 0 0\n0 0 0 1 0\n0 1 0 0 0\n0 0 0 1 0\n");
    return where;
  }
  // Runs the Full procedure directly, without the dialog. The tests expect 1 when a page was
  // written and -1 when there was nothing to show.
  int showFull() { return dlgDoProcedure(nullptr, "=DP_ShowFull", nullptr, app); }

  fs::path folder;
  Bag* app = nullptr;
  std::optional<std::string> oldRuntime, oldBrowser;
  std::vector<std::vector<std::string>> opened;
};

TEST_F(FullView, WritesPicturePageAndLaceTextAndOpensThePage) {
  // The folder name holds each HTML-special character, so the title must carry the escaped path.
  const fs::path pattern = writeLacePattern(folder / "a<&\"'>b" / "lace.pbm");
  bagSetString(app, "CurrentPattern", pattern.c_str());
  writeSetting("BrowserCommand", "firefox -url \"%1\"");
  ASSERT_EQ(1, showFull());

  const fs::path page = fullViewPagePath();
  EXPECT_EQ(folder / "run" / "purlgate" / "Pattern.htm", page);
  const std::string text = readFile(page);
  EXPECT_TRUE(
      holds(text, "<title>" + (folder / "a&lt;&amp;&quot;&#39;&gt;b").string() + "/lace.pbm</title>"));
  // The 5 x 4 bitmap reads as 4 rows by 5 stitches.
  EXPECT_TRUE(holds(text, "4 x 5 (rows x stitches)"));
  EXPECT_TRUE(holds(text, "<img src=\"currentpatternfull.bmp\""));
  // The picture is framed (larger than one pixel a stitch) and found under the name the page uses.
  const std::string picture = readFile(fullViewPicturePath());
  // A BMP's file and info headers take 54 bytes, so anything longer holds pixel data.
  ASSERT_GT(picture.size(), 54u);
  EXPECT_EQ("BM", picture.substr(0, 2));
  // The same bytes are found under currentpatternfull.bmp in the page's folder, the name the
  // page's img src uses.
  EXPECT_EQ(picture, readFile(folder / "run" / "purlgate" / "currentpatternfull.bmp"));
  EXPECT_EQ(fullViewPictureLinkPath(), (folder / "run" / "purlgate" / "currentpatternfull.bmp").string());
  // The lace text goes beside the pattern as lacelace.txt: the stem "lace" plus "lace.txt".
  EXPECT_EQ("Fernstitch\n\"#)\"\"\n\"\"*#\"\n\"#)\"\"\n\"\"*#\"\n",
            readFile(pattern.parent_path() / "lacelace.txt"));
  ASSERT_EQ(1u, opened.size());
  EXPECT_EQ((std::vector<std::string>{"firefox", "-url", page.string()}), opened[0]);
}

TEST_F(FullView, EveryBrowserCommandOfTheReadmeOpensThePage) {
  const fs::path pattern = writeLacePattern(folder / "p" / "lace.pbm");
  bagSetString(app, "CurrentPattern", pattern.c_str());
  const std::string page = fullViewPagePath();
  using Argv = std::vector<std::string>;
  // Each example as it stands in the file, and what it starts.
  const std::map<std::string, Argv> expected = {
      {"firefox", {"firefox", page}},
      {"firefox-esr --new-window", {"firefox-esr", "--new-window", page}},
      {"google-chrome", {"google-chrome", page}},
      {"chromium --app=%1", {"chromium", "--app=" + page}},
      {"firefox \"%1\"", {"firefox", page}},
      {"\\\"/opt/My Browser/browse\\\" -nohome", {"/opt/My Browser/browse", page}},
  };
  // The examples are taken from the README itself, so that what it shows is what works.
  const std::string readme = readFile(fs::path(PURLGATE_SOURCE_DIR) / "README.md");
  // Collects every BrowserCommand= value in the README. A value ends at the closing backtick when
  // a backtick opens it, and otherwise at the end of the line. For example,
  // `BrowserCommand=firefox` yields firefox.
  std::set<std::string> shown;
  const std::string key = "BrowserCommand=";
  for (std::size_t at = readme.find(key); at != std::string::npos; at = readme.find(key, at + 1)) {
    const std::size_t from = at + key.size();
    const char close = at > 0 && readme[at - 1] == '`' ? '`' : '\n';
    shown.insert(readme.substr(from, readme.find(close, from) - from));
  }
  std::set<std::string> tested;
  for (const auto& e : expected) tested.insert(e.first);
  // The sets must match, so an example added to the README without an entry here fails, and so
  // does a stale entry.
  EXPECT_EQ(tested, shown);

  for (const auto& [example, argv] : expected) {
    SCOPED_TRACE(example);
    // The command is written into the settings file itself, so it goes through the same reading as
    // a user's file. That is why the last example keeps its backslash-escaped quotes.
    writeFile(settingsFilePath(), "[Settings]\nBrowserCommand=" + example + "\n");
    opened.clear();
    ASSERT_EQ(1, showFull());
    ASSERT_EQ(1u, opened.size());
    EXPECT_EQ(argv, opened[0]);
  }
}

TEST_F(FullView, ABrowserThatCannotBeStartedIsNamed) {
  const fs::path pattern = writeLacePattern(folder / "p" / "lace.pbm");
  bagSetString(app, "CurrentPattern", pattern.c_str());
  // The program does not exist, and its name holds an escape character, which the message must
  // show as \x1b.
  writeSetting("BrowserCommand", "/nonexistent/web\x1b-browser --new-window");
  setPageOpener(nullptr);  // the real start
  TestDriver driver;
  driver.onDialog("Purlgate", [&](DialogProbe& d) {
    // Full is pressed only once it is enabled.
    ASSERT_TRUE(d.waitUntil([&] { return d.enabled(kFull); }));
    ASSERT_TRUE(d.press(kFull));
    d.run().done(2);
  });
  dlgDoDialog(nullptr, "Purlgate", nullptr, app);
  ASSERT_EQ(1u, driver.messages().size());
  EXPECT_EQ("Purlgate", driver.messages()[0].title);
  EXPECT_EQ(0u, driver.messages()[0].text.find(
                    "The web browser could not be started: /nonexistent/web\\x1b-browser\n"))
      << driver.messages()[0].text;
  // The page is there for whatever browser the user then starts.
  EXPECT_TRUE(fs::is_regular_file(fullViewPagePath()));
}

// Saving the palette follows fSavePalette: "0" runs first, so a file left by the "1" run cannot
// mislead the check for "0".
TEST_F(FullView, SavePaletteWritesThePatternsColoursBesideIt) {
  const fs::path pattern = writeLacePattern(folder / "p" / "lace.pbm");
  const fs::path palette = folder / "p" / "lace.pal";
  bagSetString(app, "CurrentPattern", pattern.c_str());
  TestDriver driver;
  for (const char* ticked : {"0", "1"}) {
    SCOPED_TRACE(ticked);
    bagSetString(app, "fSavePalette", ticked);
    ASSERT_EQ(1, showFull());
    EXPECT_EQ(*ticked == '1', fs::exists(palette));
  }
  EXPECT_EQ("AH\xe3", readFile(palette).substr(0, 3));
  EXPECT_TRUE(driver.messages().empty());
  // A name taken by something else is left alone, and the user learns why nothing was saved.
  fs::remove(palette);
  // A folder in the palette's place makes its save fail with "Is a directory", and the folder is
  // left alone.
  fs::create_directory(palette);
  ASSERT_EQ(1, showFull());
  ASSERT_EQ(1u, driver.messages().size());
  EXPECT_EQ("The palette could not be saved as " + palette.string() + ": Is a directory",
            driver.messages()[0].text);
  // Two opens come from the loop and one from this run, so a failed palette does not stop the
  // page.
  EXPECT_EQ(3u, opened.size()) << "the page is opened all the same";
  // fSavePalette is not among the items the fixture empties, so it is cleared here.
  bagSetItem(app, "fSavePalette", nullptr, 0);
}

TEST_F(FullView, PressingFullTwiceReplacesEveryFileAndOpensTwice) {
  const fs::path pattern = writeLacePattern(folder / "p" / "lace.pbm");
  bagSetString(app, "CurrentPattern", pattern.c_str());
  TestDriver driver;
  driver.onDialog("Purlgate", [&](DialogProbe& d) {
    ASSERT_TRUE(d.waitUntil([&] { return d.enabled(kFull); }));
    ASSERT_TRUE(d.press(kFull));
    const fs::path lace = pattern.parent_path() / "lacelace.txt";
    const std::string page = readFile(fullViewPagePath()), picture = readFile(fullViewPicturePath()),
                      laceText = readFile(lace);
    // Each output is overwritten with "old", so the second press must rewrite every file to
    // restore its first content.
    for (const fs::path& p : {fs::path(fullViewPagePath()), fs::path(fullViewPicturePath()),
                              fs::path(fullViewPictureLinkPath()), lace})
      writeFile(p, "old");
    ASSERT_TRUE(d.press(kFull));
    EXPECT_EQ(page, readFile(fullViewPagePath()));
    EXPECT_EQ(picture, readFile(fullViewPicturePath()));
    EXPECT_EQ(picture, readFile(fullViewPictureLinkPath()));
    EXPECT_EQ(laceText, readFile(lace));
    d.run().done(2);
  });
  dlgDoDialog(nullptr, "Purlgate", nullptr, app);
  EXPECT_TRUE(driver.problems().empty()) << driver.problems().front();
  ASSERT_EQ(2u, opened.size());
  // The second press opens through xdg-open, since no command is configured and BROWSER is unset.
  EXPECT_EQ((std::vector<std::string>{"xdg-open", fullViewPagePath()}), opened[1]);
}

TEST_F(FullView, APatternTooLargeForAPictureSaysSoOnThePage) {
  // 4000 x 4000 stitches: the framed picture would take 1 GB.
  const fs::path pattern = folder / "p" / "huge.pbm";
  // A P4 row of 4000 stitches packs into 4000 / 8 = 500 bytes, so 4000 rows take 2,000,000 bytes.
  fs::create_directories(pattern.parent_path());
  writeFile(pattern, "P4\n4000 4000\n" + std::string(4000 * 500, '\x55'));
  bagSetString(app, "CurrentPattern", pattern.c_str());
  ASSERT_EQ(1, showFull());
  const std::string page = readFile(fullViewPagePath());
  EXPECT_TRUE(holds(page, "huge.pbm: cannot write the picture: the picture would be too large")) << page;
  EXPECT_FALSE(holds(page, "<img"));
  // The page carries the reason in the picture's place, no picture is written, and the page is
  // still opened once.
  EXPECT_FALSE(fs::exists(fullViewPicturePath()));
  EXPECT_EQ(1u, opened.size());
}

TEST_F(FullView, NothingToShowWritesNothing) {
  TestDriver driver;
  // The page of an earlier pattern stays as it was.
  fs::create_directories(folder / "run" / "purlgate");
  // A page from an earlier run, which must survive every case below.
  writeFile(fullViewPagePath(), "earlier");
  // A loadable bitmap under a name without an extension.
  writeFile(folder / "pattern", "P1\n2 1\n0 1\n");
  struct Case {
    const char* what;
    std::string pattern;  // "" for no item
    std::string said;     // the end of the message that says why ("" for none)
  };
  // The last case's name is longer than the system's file name limit, so loading fails with "File
  // name too long".
  const Case cases[] = {
      {"no pattern", "", ""},
      {"no extension", (folder / "pattern").string(), ""},
      {"no such file", (folder / "gone.pbm").string(), "; no conversion: No such file or directory"},
      {"a file name longer than the system allows", folder.string() + "/" + std::string(1100, 'l') + ".pbm",
       "; no conversion: File name too long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.pattern.empty())
      bagSetItem(app, "CurrentPattern", nullptr, 0);
    else
      bagSetString(app, "CurrentPattern", c.pattern.c_str());
    const std::size_t before = driver.messages().size();
    EXPECT_EQ(-1, showFull());
    // A pattern that is there by name but does not load is said with the reader's reason.
    ASSERT_EQ(before + (c.said.empty() ? 0 : 1), driver.messages().size());
    if (c.said.empty()) continue;
    const std::string& text = driver.messages().back().text;
    EXPECT_EQ(0u, text.find("Cannot load file ")) << text;
    // The message ends exactly with the reader's reason: its last position equals the text's
    // length minus the reason's.
    EXPECT_EQ(text.size() - c.said.size(), text.rfind(c.said)) << text;
  }
  // None of the cases wrote a page, a picture or a lace text, or opened anything.
  EXPECT_EQ("earlier", readFile(fullViewPagePath()));
  EXPECT_FALSE(fs::exists(fullViewPicturePath()));
  EXPECT_FALSE(fs::exists(folder / "patternlace.txt"));
  EXPECT_TRUE(opened.empty());
}

}  // namespace
}  // namespace purlgate
