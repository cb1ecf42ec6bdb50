// SPDX-License-Identifier: GPL-3.0-or-later
// The knitting chart: how it splits over pages, and purlgate-cli chart writing it as a PDF.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "chart/chart_pages.h"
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
    EXPECT_EQ(c.pages, ranges(chartPages(c.rows, c.stitches, capacity, 3)));
  }
  // A page that holds fewer than two cells either way cannot overlap: no chart rather than an endless one.
  capacity.rows = 1;
  EXPECT_TRUE(chartPages(10, 10, capacity, 3).empty());
  capacity.rows = 60;
  EXPECT_TRUE(chartPages(0, 10, capacity, 3).empty());
}

TEST(ChartPages, CapacityOfAnA4PageAndALegendOfItsOwn) {
  // A4 inside 10 mm margins.
  const ChartCapacity four = chartCapacity(190, 277, 4, 3);
  EXPECT_EQ(60, four.rows);
  EXPECT_EQ(43, four.stitches);
  EXPECT_EQ(1, four.legendLines);
  const ChartCapacity five = chartCapacity(190, 277, 5, 3);
  EXPECT_EQ(48, five.rows);
  EXPECT_EQ(34, five.stitches);
  // 256 colours would crowd out the cells: the legend gets pages of its own after the chart.
  const ChartCapacity many = chartCapacity(190, 277, 4, 256);
  EXPECT_EQ(0, many.legendLines);
  EXPECT_EQ(62, many.rows);
  const std::vector<ChartPage> pages = chartPages(10, 10, many, 256);
  ASSERT_EQ(3u, pages.size());
  EXPECT_EQ(0, pages[0].legendEntries);
  EXPECT_EQ(0, pages[1].firstRow);
  EXPECT_EQ(156, pages[1].legendEntries);
  EXPECT_EQ(156, pages[2].firstLegendEntry);
  EXPECT_EQ(100, pages[2].legendEntries);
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

TEST(ChartCli, WritesEveryPageWithItsRowAndStitchNumbers) {
  ScratchDir dir;
  const std::string pattern = dir.file("band.ppm"), pdf = dir.file("band.pdf");
  writePattern(pattern, 120, 70);
  const CmdRun r = run(cli("chart " + pattern + " " + pdf));
  ASSERT_EQ(0, r.status) << r.out;
  const std::vector<ChartPage> expected = chartPages(120, 70, chartCapacity(190, 277, 4, 3), 3);
  ASSERT_EQ(6u, expected.size());
  EXPECT_EQ(static_cast<int>(expected.size()), pdfPages(pdf));
  EXPECT_NE(std::string::npos, r.out.find("band.pdf: 6 pages")) << r.out;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i + 1);
    const ChartPage& p = expected[i];
    const std::vector<std::string> words = pageWords(pdf, static_cast<int>(i) + 1);
    // Each page says what it holds, and numbers its first and last rows and stitches.
    std::ostringstream says;
    says << "Page " << i + 1 << " of 6: rows " << p.firstRow << " to " << p.lastRow << ", stitches "
         << p.firstStitch << " to " << p.lastStitch;
    const CmdRun text =
        run("pdftotext -f " + std::to_string(i + 1) + " -l " + std::to_string(i + 1) + " '" + pdf + "' -");
    EXPECT_NE(std::string::npos, text.out.find(says.str())) << text.out.substr(0, 200);
    for (int row : {p.firstRow, p.lastRow}) EXPECT_TRUE(has(words, std::to_string(row))) << row;
    for (int stitch : {p.firstStitch, p.lastStitch})
      EXPECT_TRUE(has(words, std::to_string(stitch))) << stitch;
    EXPECT_TRUE(has(words, "band.ppm"));
  }
  // Larger cells, more pages; the legend names each colour with its stitches.
  ASSERT_EQ(0, run(cli("chart --cell-mm 5 " + pattern + " " + pdf)).status);
  EXPECT_EQ(static_cast<int>(chartPages(120, 70, chartCapacity(190, 277, 5, 3), 3).size()), pdfPages(pdf));
  const CmdRun first = run("pdftotext -f 1 -l 1 '" + pdf + "' -");
  EXPECT_NE(std::string::npos, first.out.find("Colour 1: 2800 stitches")) << first.out;
}

TEST(ChartCli, RefusesAndLeavesNothingBehind) {
  ScratchDir dir;
  const std::string pattern = dir.file("p.ppm");
  writePattern(pattern, 4, 5);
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
      {"chart " + dir.file("none.ppm") + " " + dir.file("p.pdf"), "none.ppm", 1},
      {"chart " + pattern + " " + dir.file("folder.pdf"), "cannot write the chart: not a regular file", 1},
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
  EXPECT_EQ((std::vector<std::string>{"folder.pdf", "p.ppm"}), left);
}

}  // namespace
}  // namespace purlgate
