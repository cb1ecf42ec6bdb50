// SPDX-License-Identifier: GPL-3.0-or-later
// purlgate-cli prepare as a knitter runs it: the pattern written, the summary line and the exit statuses.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "patterns/loader.h"
#include "patterns/reader_io.h"
#include "patterns/sti_image.h"
#include "prepare/png_writer.h"
#include "test_support.h"

namespace purlgate {
namespace {

using CliRun = test::CommandRun;

CliRun cli(const std::string& args) {
  const std::string cmd = std::string(PURLGATE_CLI) + " prepare " + args + " 2>&1";
  return test::runCommand(cmd);
}

// A 300 x 200 picture of 240 shades, more than any pattern reader keeps apart.
std::string writePhoto(const test::ScratchDir& dir) {
  IndexedPicture p;
  p.width = 300;
  p.height = 200;
  for (int i = 0; i < 240; ++i)
    p.palette.push_back(
        {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i / 2)});
  for (uint32_t y = 0; y < 200; ++y)
    for (uint32_t x = 0; x < 300; ++x) p.pixels.push_back(static_cast<uint8_t>((x + y) * 239 / 498));
  const std::string path = dir.file("photo.png");
  EXPECT_EQ(0, writeIndexedPng(path, p));
  return path;
}

TEST(PrepareCli, WritesAKnittablePatternAndItsSummary) {
  test::ScratchDir dir;
  const std::string photo = writePhoto(dir), out = dir.file("photo-knit.png");
  const CliRun r = cli(photo + " " + out + " --width 90 --colours 3 --gauge 30/40 --dither ordered --clean");
  ASSERT_EQ(0, r.status) << r.out;
  // One line of JSON: 90 stitches, 200/300 x 90 x 40/30 = 80 rows.
  EXPECT_EQ(0u, r.out.find("{\"stitches\":90,\"rows\":80,\"colours\":[\"#")) << r.out;
  EXPECT_NE(std::string::npos, r.out.find("\"width_cm\":30.0,\"height_cm\":20.0}\n")) << r.out;
  EXPECT_EQ(r.out.size() - 1, r.out.find('\n'));

  uint8_t* raw = nullptr;
  uint32_t size = 0;
  ASSERT_EQ(LoadOutcome::loaded, loadPatternFile(out.c_str(), &raw, &size, false).outcome);
  StiPtr image(raw);
  EXPECT_EQ(90, stiStitches(image.get()));
  EXPECT_EQ(80, stiRows(image.get()));
  const int method = image.get()[kStiColourCount];
  EXPECT_TRUE(method >= 2 && method <= 3) << method;

  // Without --width a picture keeps its width up to 383; repeats multiply it.
  const CliRun tiles =
      cli(photo + " " + dir.file("tiles.bmp") + " --width 40 --repeat 3x2 --rotate 90 --mirror");
  ASSERT_EQ(0, tiles.status) << tiles.out;
  EXPECT_EQ(0u, tiles.out.find("{\"stitches\":120,\"rows\":160,")) << tiles.out;
}

TEST(PrepareCli, UsageErrorsAndBadInputs) {
  test::ScratchDir dir;
  const std::string photo = writePhoto(dir), out = dir.file("out.png");
  const std::string junk = dir.file("junk.png");
  ASSERT_TRUE(writeWholeFile(junk, reinterpret_cast<const uint8_t*>("no picture"), 10));
  std::filesystem::create_directory(dir.file("folder.png"));
  // Bands of two colours across the whole width: every row has one colour, which the console refuses.
  IndexedPicture bands;
  bands.width = 60;
  bands.height = 40;
  bands.palette = {{200, 30, 30}, {240, 240, 240}};
  for (uint32_t y = 0; y < 40; ++y) bands.pixels.insert(bands.pixels.end(), 60, (y / 5) % 2);
  const std::string stripes = dir.file("stripes.png");
  ASSERT_EQ(0, writeIndexedPng(stripes, bands));
  struct Case {
    std::string args;
    int status;
    std::string message;  // part of what is printed
  };
  const Case cases[] = {
      {photo + " " + out + " --colours 9", 2, "--colours"},
      {photo + " " + out + " --width 384", 2, "--width"},
      {photo + " " + out + " --gauge 30", 2, "--gauge"},
      {photo + " " + out + " --dither random", 2, "--dither"},
      {photo + " " + out + " --rotate 45", 2, "--rotate"},
      {photo + " " + out + " --repeat 0x2", 2, "--repeat"},
      {photo + " " + out + " --crop 1,2,3", 2, "--crop"},
      {photo + " " + dir.file("out.gif"), 2, ".png or .bmp"},
      {photo, 2, "OUT"},
      {dir.file("missing.jpg") + " " + out, 1, "missing.jpg: No such file or directory"},
      {photo + " " + out + " --crop 250,0,100,100", 1,
       "the crop reaches beyond the picture of 300 x 200 pixels"},
      {photo + " " + out + " --width 200 --repeat 2x1", 1, "400 stitches wide"},
      {photo + " " + out + " --colours 3 --invert", 1, "only a pattern of two colours can be inverted"},
      {photo + " " + photo, 1, "this is the picture itself"},
      {junk + " " + out, 1, "junk.png: the PNG file is damaged"},
      {dir.file("folder.png") + " " + out, 1, "folder.png: Is a directory"},
      {stripes + " " + out, 1, "every row of the pattern has one colour; the console knits 2 to 4"},
  };
  for (const Case& c : cases) {
    const CliRun r = cli(c.args);
    EXPECT_EQ(c.status, r.status) << c.args << "\n" << r.out;
    EXPECT_NE(std::string::npos, r.out.find(c.message)) << c.args << "\n" << r.out;
  }
  EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
}  // namespace purlgate
