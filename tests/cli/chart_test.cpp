// SPDX-License-Identifier: GPL-3.0-or-later
// The knitting chart: how it splits over pages, and purlgate-cli chart writing it as a PDF.
#include "chart/chart.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace purlgate {
namespace {

using CmdRun = test::CommandRun;

CmdRun run(const std::string& command) {
  return test::runCommand(command + " 2>&1");
}

std::string cli(const std::string& args) {
  return std::string(PURLGATE_CLI) + " " + args;
}

using test::ScratchDir;
using Range = std::vector<int>;  // first row, last row, first stitch, last stitch

std::vector<Range> ranges(const std::vector<ChartPage>& pages) {
  std::vector<Range> out;
  for (const ChartPage& p : pages) out.push_back({p.firstRow, p.lastRow, p.firstStitch, p.lastStitch});
  return out;
}

// The pages of cells, without the page map.
std::vector<ChartPage> cellPages(const std::vector<ChartPage>& pages) {
  std::vector<ChartPage> out;
  for (const ChartPage& p : pages)
    if (p.firstRow) out.push_back(p);
  return out;
}

TEST(ChartPages, SplitWithOneOverlappingRowAndStitch) {
  ChartCapacity capacity;
  capacity.rows = 60;
  capacity.stitches = 43;
  capacity.legendLines = 1;
  struct Case {
    int rows, stitches;
    std::vector<Range> pages;
  };
  const Case cases[] = {
      {1, 1, {{1, 1, 1, 1}}},
      {60, 43, {{1, 60, 1, 43}}},
      // One more row or stitch than a page holds: the next page starts with the last one of the page before.
      {61, 43, {{1, 60, 1, 43}, {60, 61, 1, 43}}},
      {60, 44, {{1, 60, 1, 43}, {1, 60, 43, 44}}},
      {119, 85, {{1, 60, 1, 43}, {1, 60, 43, 85}, {60, 119, 1, 43}, {60, 119, 43, 85}}},
      // Bands from the bottom row up, and in each band from the left.
      {120,
       70,
       {{1, 60, 1, 43},
        {1, 60, 43, 70},
        {60, 119, 1, 43},
        {60, 119, 43, 70},
        {119, 120, 1, 43},
        {119, 120, 43, 70}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.stitches));
    const std::vector<ChartPage> pages = chartPages(c.rows, c.stitches, capacity, 3);
    EXPECT_EQ(c.pages, ranges(cellPages(pages)));
    // More than one page of cells: the page map comes first, and each page knows its place in the grid.
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(c.pages.size() > 1, pages[0].map);
    for (const ChartPage& p : cellPages(pages)) {
      EXPECT_EQ(p.firstRow, chartBands(c.rows, 60)[static_cast<std::size_t>(p.band)]);
      EXPECT_EQ(p.firstStitch, chartBands(c.stitches, 43)[static_cast<std::size_t>(p.column)]);
    }
  }
  // A page that holds fewer than two cells either way cannot overlap: no chart rather than an endless one.
  capacity.rows = 1;
  EXPECT_TRUE(chartPages(10, 10, capacity, 3).empty());
  capacity.rows = 60;
  EXPECT_TRUE(chartPages(0, 10, capacity, 3).empty());
}

TEST(ChartPages, CapacityOfAnA4PageAndALegendOfItsOwn) {
  // A4 inside 10 mm margins: the header, the stitch numbers, the neighbours' line and a legend line take
  // 39 mm of the height; the row numbers and the colour changer's column 33 mm of the width.
  const ChartCapacity four = chartCapacity(190, 277, 4, 4, 3);
  EXPECT_EQ(59, four.rows);
  EXPECT_EQ(39, four.stitches);
  EXPECT_EQ(1, four.legendLines);
  const ChartCapacity five = chartCapacity(190, 277, 5, 5, 3);
  EXPECT_EQ(47, five.rows);
  EXPECT_EQ(31, five.stitches);
  // Cells 3 mm high for a gauge of 30 stitches and 40 rows.
  EXPECT_EQ(79, chartCapacity(190, 277, 4, 3, 3).rows);
  // One colour has no colour changer's column.
  EXPECT_EQ(43, chartCapacity(190, 277, 4, 4, 1).stitches);
  // 256 colours would crowd out the cells: the legend gets pages of its own after the chart.
  const ChartCapacity many = chartCapacity(190, 277, 4, 4, 256);
  EXPECT_EQ(0, many.legendLines);
  EXPECT_EQ(61, many.rows);
  const std::vector<ChartPage> pages = chartPages(10, 10, many, 256);
  ASSERT_EQ(3u, pages.size());
  EXPECT_EQ(0, pages[0].legendEntries);
  EXPECT_EQ(0, pages[1].firstRow);
  EXPECT_EQ(156, pages[1].legendEntries);
  EXPECT_EQ(156, pages[2].firstLegendEntry);
  EXPECT_EQ(100, pages[2].legendEntries);
}

TEST(ChartPaper, NamesAndTheLocalesPaper) {
  ChartPaper paper;
  EXPECT_TRUE(chartPaperNamed("Letter", paper));
  EXPECT_DOUBLE_EQ(279.4, paper.height);
  EXPECT_TRUE(chartPaperNamed("A3", paper));
  EXPECT_DOUBLE_EQ(420, paper.height);
  EXPECT_FALSE(chartPaperNamed("b5", paper));
  EXPECT_FALSE(chartPaperNamed("a4 ", paper));
}

// A pattern of rows x stitches in three colours, as a plain PPM.
void writePattern(const std::string& path, int rows, int stitches) {
  std::ofstream f(path);
  f << "P3\n" << stitches << " " << rows << "\n255\n";
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < stitches; ++x)
      f << ((x + y) % 3 == 0 ? "200 0 0\n" : (x + y) % 3 == 1 ? "0 0 200\n" : "255 255 255\n");
}

int pdfPages(const std::string& pdf) {
  const CmdRun info = run("pdfinfo '" + pdf + "'");
  const std::size_t at = info.out.find("Pages:");
  return at == std::string::npos ? -1 : std::stoi(info.out.substr(at + 6));
}

std::vector<std::string> pageWords(const std::string& pdf, int page) {
  const CmdRun text =
      run("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf + "' -");
  std::vector<std::string> words;
  std::istringstream in(text.out);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

bool has(const std::vector<std::string>& words, const std::string& word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

std::string pdfInfo(const std::string& pdf, const std::string& field) {
  const CmdRun info = run("pdfinfo '" + pdf + "'");
  const std::size_t at = info.out.find(field + ":");
  if (at == std::string::npos) return "";
  const std::size_t from = info.out.find_first_not_of(' ', at + field.size() + 1);
  return info.out.substr(from, info.out.find('\n', from) - from);
}

std::string pageText(const std::string& pdf, int page) {
  return run("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf + "' -").out;
}

TEST(ChartCli, WritesEveryPageWithItsRowAndStitchNumbersAndWhereItContinues) {
  ScratchDir dir;
  const std::string pattern = dir.file("band.ppm"), pdf = dir.file("band.pdf");
  writePattern(pattern, 120, 70);
  const CmdRun r = run("LC_ALL= LC_PAPER=de_DE.UTF-8 " + cli("chart " + pattern + " " + pdf));
  ASSERT_EQ(0, r.status) << r.out;
  const std::vector<ChartPage> expected = chartPages(120, 70, chartCapacity(190, 277, 4, 4, 3), 3);
  ASSERT_EQ(7u, expected.size());
  EXPECT_EQ(static_cast<int>(expected.size()), pdfPages(pdf));
  EXPECT_NE(std::string::npos, r.out.find("band.pdf: 7 pages")) << r.out;
  // Page 1 maps the six pages of cells, each numbered inside its rectangle.
  const std::vector<std::string> map = pageWords(pdf, 1);
  EXPECT_NE(std::string::npos, pageText(pdf, 1).find("Page 1 of 7: page map"));
  for (int page = 2; page <= 7; ++page) EXPECT_TRUE(has(map, std::to_string(page))) << page;
  // Three bands of two pages each, from the bottom left: page 2 has page 3 to its right and page 4 above;
  // page 5 has 4 on its left, 7 above and 3 below.
  const std::map<int, std::vector<std::string>> neighbours = {
      {2, {"continues on page 3 to the right", "continues on page 4 above"}},
      {5, {"continues on page 4 to the left", "continues on page 7 above", "continues on page 3 below"}},
  };

  for (std::size_t i = 1; i < expected.size(); ++i) {
    SCOPED_TRACE(i + 1);
    const ChartPage& p = expected[i];
    const std::vector<std::string> words = pageWords(pdf, static_cast<int>(i) + 1);
    // Each page says what it holds, and numbers its first and last rows and stitches.
    std::ostringstream says;
    says << "Page " << i + 1 << " of 7: rows " << p.firstRow << " to " << p.lastRow << ", stitches "
         << p.firstStitch << " to " << p.lastStitch;
    const std::string text = pageText(pdf, static_cast<int>(i) + 1);
    EXPECT_NE(std::string::npos, text.find(says.str())) << text.substr(0, 200);
    for (int row : {p.firstRow, p.lastRow}) EXPECT_TRUE(has(words, std::to_string(row))) << row;
    for (int stitch : {p.firstStitch, p.lastStitch})
      EXPECT_TRUE(has(words, std::to_string(stitch))) << stitch;
    EXPECT_TRUE(has(words, "band.ppm"));
    // The legend, as text that can be searched and copied.
    EXPECT_NE(std::string::npos, text.find("Colour 1: 2800 stitches")) << text;
    const auto near = neighbours.find(static_cast<int>(i) + 1);
    if (near != neighbours.end()) {
      for (const std::string& note : near->second) EXPECT_NE(std::string::npos, text.find(note)) << note;
    }
  }
  // The PDF's metadata: the pattern's name, the program and its version, what the chart is of.
  EXPECT_EQ("band.ppm", pdfInfo(pdf, "Title"));
  EXPECT_EQ(std::string("Purlgate ") + PURLGATE_VERSION_TEXT, pdfInfo(pdf, "Creator"));
  EXPECT_EQ("120 rows x 70 stitches, method 3", pdfInfo(pdf, "Subject"));
  // Larger cells, more pages.
  ASSERT_EQ(0, run(cli("chart --cell-mm 5 --paper a4 " + pattern + " " + pdf)).status);
  EXPECT_EQ(static_cast<int>(chartPages(120, 70, chartCapacity(190, 277, 5, 5, 3), 3).size()), pdfPages(pdf));
}

TEST(ChartCli, PaperFromTheOptionOrTheLocale) {
  ScratchDir dir;
  const std::string pattern = dir.file("p.ppm"), pdf = dir.file("p.pdf");
  writePattern(pattern, 4, 5);
  struct Case {
    std::string environment, options, size;
  };
  const Case cases[] = {
      {"LC_ALL= LC_PAPER=de_DE.UTF-8", "", "595.276 x 841.89 pts (A4)"},
      {"LC_ALL= LC_PAPER=en_US.UTF-8", "", "612 x 792 pts (letter)"},
      {"LC_ALL=fr_CA.UTF-8", "", "612 x 792 pts (letter)"},
      {"LC_ALL= LC_PAPER= LANG=C", "", "595.276 x 841.89 pts (A4)"},
      {"LC_ALL= LC_PAPER=en_US.UTF-8", "--paper a4", "595.276 x 841.89 pts (A4)"},
      {"", "--paper LEGAL", "612 x 1008 pts"},
      {"", "--paper a3", "841.89 x 1190.55 pts (A3)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.environment + " " + c.options);
    ASSERT_EQ(0, run(c.environment + " " + cli("chart " + c.options + " " + pattern + " " + pdf)).status);
    EXPECT_EQ(c.size, pdfInfo(pdf, "Page size"));
  }
}

// The page rendered in grey at 100 dpi, as rows of pixels.
struct Grey {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  int at(double xMm, double yMm) const {
    return pixels[static_cast<std::size_t>(std::lround(yMm * 100 / 25.4)) * width +
                  static_cast<std::size_t>(std::lround(xMm * 100 / 25.4))];
  }
};

Grey renderGrey(const std::string& pdf, const std::string& stem) {
  run("pdftoppm -gray -r 100 -f 1 -l 1 '" + pdf + "' '" + stem + "'");
  std::ifstream in(stem + "-1.pgm", std::ios::binary);
  std::string magic;
  int depth = 0;
  Grey g;
  in >> magic >> g.width >> g.height >> depth;
  in.get();
  g.pixels.resize(static_cast<std::size_t>(g.width) * g.height);
  in.read(reinterpret_cast<char*>(g.pixels.data()), static_cast<std::streamsize>(g.pixels.size()));
  return g;
}

// The grey pixels of a cell's middle (cells of 10 mm from 19 mm left and 27 mm down the page).
std::vector<int> cellPixels(const Grey& g, int stitch) {
  std::vector<int> out;
  for (double y = 28.5; y < 35.5; y += 0.25)
    for (double x = 20.5 + (stitch - 1) * 10; x < 27.5 + (stitch - 1) * 10; x += 0.25)
      out.push_back(g.at(x, y));
  return out;
}

int differentPixels(const std::vector<int>& a, const std::vector<int>& b) {
  int n = 0;
  for (std::size_t i = 0; i < a.size(); ++i) n += std::abs(a[i] - b[i]) > 60;
  return n;
}

TEST(ChartCli, TwoColoursOfOneGreyKeepTheirSymbolsApartInGrey) {
  ScratchDir dir;
  const std::string pattern = dir.file("grey.ppm"), pdf = dir.file("grey.pdf");
  // White, then a red and a green that print as the same grey.
  std::ofstream(pattern) << "P3\n3 1\n255\n255 255 255\n255 0 0\n0 130 0\n";
  ASSERT_EQ(0, run(cli("chart --cell-mm 10 --paper a4 " + pattern + " " + pdf)).status);
  const Grey symbols = renderGrey(pdf, dir.file("symbols"));
  ASSERT_GT(symbols.width, 0);
  ASSERT_EQ(0, run(cli("chart --cell-mm 10 --paper a4 --no-symbols " + pattern + " " + pdf)).status);
  const Grey plain = renderGrey(pdf, dir.file("plain"));
  ASSERT_GT(plain.width, 0);
  const std::size_t cell = cellPixels(plain, 2).size();
  // Without symbols the two cells are one grey; with them, a good part of a cell differs.
  EXPECT_LT(differentPixels(cellPixels(plain, 2), cellPixels(plain, 3)), static_cast<int>(cell / 100));
  EXPECT_GT(differentPixels(cellPixels(symbols, 2), cellPixels(symbols, 3)), static_cast<int>(cell / 10));
  // The legend shows the symbols too: its swatches differ as the cells do.
  const std::string legend = pageText(pdf, 1);
  EXPECT_NE(std::string::npos, legend.find("Colour 2: 1 stitches")) << legend;
}

TEST(ChartCli, CellsHaveTheKnittedProportionsOfTheGauge) {
  ScratchDir dir;
  const std::string pattern = dir.file("dot.ppm"), pdf = dir.file("dot.pdf");
  // One black stitch on white.
  std::ofstream(pattern) << "P3\n3 3\n255\n255 255 255\n255 255 255\n255 255 255\n255 255 255\n0 0 0\n"
                            "255 255 255\n255 255 255\n255 255 255\n255 255 255\n";
  struct Case {
    std::string gauge;
    double height;  // of a cell 10 mm wide
  };
  for (const Case& c : {Case{"", 10}, Case{"--gauge 20/40", 5}, Case{"--gauge 30/20", 15}}) {
    SCOPED_TRACE(c.gauge);
    ASSERT_EQ(
        0,
        run(cli("chart --cell-mm 10 --no-symbols --paper a4 " + c.gauge + " " + pattern + " " + pdf)).status);
    const Grey g = renderGrey(pdf, dir.file("g"));
    ASSERT_GT(g.width, 0);
    // The dark cell's extent along the middle stitch's column and along the middle row.
    int dark = 0, wide = 0;
    for (double y = 27; y < 27 + 3 * c.height; y += 0.1) dark += g.at(34, y) < 60;
    for (double x = 19; x < 49; x += 0.1) wide += g.at(x, 27 + 1.5 * c.height) < 60;
    EXPECT_NEAR(c.height, dark * 0.1, 0.6);
    EXPECT_NEAR(10, wide * 0.1, 0.6);
  }
}

TEST(ChartCli, RefusesAndLeavesNothingBehind) {
  ScratchDir dir;
  const std::string pattern = dir.file("p.ppm");
  writePattern(pattern, 4, 5);
  // 1000 rows of 383 stitches in cells of 10 mm: 46 bands of 28 pages, and the page map.
  {
    std::ofstream big(dir.file("big.ppm"), std::ios::binary);
    big << "P6\n383 1000\n255\n";
    for (int i = 0; i < 383 * 1000; ++i) big << (i % 2 ? "\x10\x10\x10" : "\xf0\xf0\xf0");
  }
  std::filesystem::create_directory(dir.file("folder.pdf"));
  struct Case {
    std::string args, message;
    int status;
  };
  const Case cases[] = {
      {"chart " + pattern + " " + dir.file("p.png"), "give the chart the extension .pdf", 2},
      {"chart --cell-mm 1 " + pattern + " " + dir.file("p.pdf"), "--cell-mm", 2},
      {"chart --technique 9999 " + pattern + " " + dir.file("p.pdf"),
       "technique 9999 is not in the catalogue", 2},
      {"chart --paper b5 " + pattern + " " + dir.file("p.pdf"), "expected a4, letter, a3 or legal", 2},
      {"chart --gauge 30 " + pattern + " " + dir.file("p.pdf"), "expected S/R", 2},
      {"chart --gauge 1/200 " + pattern + " " + dir.file("p.pdf"), "too flat or too tall", 1},
      {"chart " + dir.file("none.ppm") + " " + dir.file("p.pdf"), "none.ppm", 1},
      {"chart " + pattern + " " + dir.file("folder.pdf"), "cannot write the chart: not a regular file", 1},
      {"chart --cell-mm 10 --paper a4 " + dir.file("big.ppm") + " " + dir.file("p.pdf"),
       "cannot write the chart: the chart takes 1289 pages; give --force", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const CmdRun r = run(cli(c.args));
    EXPECT_EQ(c.status, r.status) << r.out;
    EXPECT_NE(std::string::npos, r.out.find(c.message)) << r.out;
  }
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) left.push_back(e.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ((std::vector<std::string>{"big.ppm", "folder.pdf", "p.ppm"}), left);
}

TEST(ChartCli, AFullDiskKeepsTheOldChart) {
  ScratchDir dir;
  const std::string pattern = dir.file("band.ppm"), pdf = dir.file("band.pdf");
  writePattern(pattern, 120, 70);
  std::ofstream(pdf) << "the old chart";
  // Files may grow to 20 KB only: the writes beyond fail as on a full disk.
  const CmdRun r =
      run("sh -c \"trap '' XFSZ; ulimit -f 20; exec " + cli("chart " + pattern + " " + pdf) + "\"");
  EXPECT_EQ(1, r.status) << r.out;
  EXPECT_NE(std::string::npos, r.out.find("cannot write the chart: File too large")) << r.out;
  std::ifstream in(pdf);
  EXPECT_EQ("the old chart", std::string(std::istreambuf_iterator<char>(in), {}));
  EXPECT_EQ(2, std::distance(std::filesystem::directory_iterator(dir.path()), {}));
}

}  // namespace
}  // namespace purlgate
