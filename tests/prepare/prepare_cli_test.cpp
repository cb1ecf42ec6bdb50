// SPDX-License-Identifier: GPL-3.0-or-later
// purlgate-cli prepare as a knitter runs it: the pattern written, the summary line and the exit statuses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <turbojpeg.h>

#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "patterns/loader.h"
#include "patterns/reader_io.h"
#include "patterns/sti_image.h"
#include "prepare/picture_kind.h"
#include "prepare/png_writer.h"
#include "test_support.h"

namespace purlgate {
namespace {

using CliRun = test::CommandRun;

// Runs the prepare subcommand of the program named by PURLGATE_CLI. Stderr is merged into stdout,
// so a message printed to either stream can be found in r.out.
CliRun cli(const std::string& args) {
  const std::string cmd = std::string(PURLGATE_CLI) + " prepare " + args + " 2>&1";
  return test::runCommand(cmd);
}

// A 300 x 200 picture of 240 shades, more than any pattern reader keeps apart.
std::string writePhoto(const test::ScratchDir& dir) {
  IndexedPicture p;
  p.width = 300;
  p.height = 200;
  // 240 palette entries with red rising, green falling and blue at half of red, so all entries
  // differ.
  for (int i = 0; i < 240; ++i)
    p.palette.push_back(
        {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i / 2)});
  for (uint32_t y = 0; y < 200; ++y)
    for (uint32_t x = 0; x < 300; ++x) p.pixels.push_back(static_cast<uint8_t>((x + y) * 239 / 498));
  const std::string path = dir.file("photo.png");
  // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
  EXPECT_TRUE(writeIndexedPng(path, p));
  return path;
}

TEST(PrepareCli, WritesAKnittablePatternAndItsSummary) {
  test::ScratchDir dir;
  const std::string photo = writePhoto(dir), out = dir.file("photo-knit.png");
  const CliRun r = cli(photo + " " + out + " --width 90 --colours 3 --gauge 30/40 --dither ordered --clean");
  ASSERT_EQ(0, r.status) << r.out;
  // One line of JSON: 90 stitches, 200/300 x 90 x 40/30 = 80 rows.
  EXPECT_EQ(0u, r.out.find("{\"stitches\":90,\"rows\":80,\"colours\":[\"#")) << r.out;
  // 90 stitches at 30 per 10 cm give 30.0 cm, and 80 rows at 40 per 10 cm give 20.0 cm. The
  // summary ends in a newline.
  EXPECT_NE(std::string::npos, r.out.find("\"width_cm\":30.0,\"height_cm\":20.0}\n")) << r.out;
  // The only newline is the last character, so the summary is one line.
  EXPECT_EQ(r.out.size() - 1, r.out.find('\n'));

  Result<StiImage> loaded = loadPatternFile(out, false);
  ASSERT_TRUE(loaded) << errorText(loaded.error());
  StiPtr image = loaded->release();
  EXPECT_EQ(90, stiStitches(image.get()));
  EXPECT_EQ(80, stiRows(image.get()));
  // The byte at kStiColourCount is the colours-per-row method. With 3 colours asked for, a row may
  // hold 2 or 3.
  const int method = image.get()[kStiColourCount];
  EXPECT_TRUE(method >= 2 && method <= 3) << method;

  // Without --width a picture keeps its width up to 383; repeats multiply it.
  const CliRun tiles =
      cli(photo + " " + dir.file("tiles.bmp") + " --width 40 --repeat 3x2 --rotate 90 --mirror");
  ASSERT_EQ(0, tiles.status) << tiles.out;
  // Turned 90 the picture is 200 x 300, so 40 stitches give 300/200 x 40 x 40/30 = 80 rows; a 3x2
  // repeat makes 120 x 160.
  EXPECT_EQ(0u, tiles.out.find("{\"stitches\":120,\"rows\":160,")) << tiles.out;
}

// Usage errors exit with 2 before any file is read; inputs that fail while working exit with 1.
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
  // Each row is 60 copies of one index. (y / 5) % 2 switches colour every five rows: rows 0 to 4
  // use 0, rows 5 to 9 use 1.
  for (uint32_t y = 0; y < 40; ++y) bands.pixels.insert(bands.pixels.end(), 60, (y / 5) % 2);
  const std::string stripes = dir.file("stripes.png");
  ASSERT_TRUE(writeIndexedPng(stripes, bands));
  struct Case {
    std::string args;
    int status;
    std::string message;  // part of what is printed
  };
  // The crop 250,0,100,100 reaches x = 350 on a 300-wide picture, and width 200 repeated twice is
  // 400 stitches, over the 383 the console knits.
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
      {junk + " " + out, 1, "junk.png: not a PNG file"},
      {dir.file("folder.png") + " " + out, 1, "folder.png: Is a directory"},
      {stripes + " " + out, 1, "every row of the pattern has one colour; the console knits 2 to 4"},
  };
  for (const Case& c : cases) {
    const CliRun r = cli(c.args);
    EXPECT_EQ(c.status, r.status) << c.args << "\n" << r.out;
    EXPECT_NE(std::string::npos, r.out.find(c.message)) << c.args << "\n" << r.out;
  }
  // Every case fails, so none may leave the output file behind.
  EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
}  // namespace purlgate

namespace purlgate {
namespace {

// A JPEG of a smooth photo-like ramp, whole or cut short.
test::Bytes photoJpeg(bool cut) {
  // tjDestroy is the deleter, so the compressor handle is released on every return, the failing
  // EXPECT included.
  std::unique_ptr<void, int (*)(void*)> tj(tjInitCompress(), tjDestroy);
  std::vector<uint8_t> rgb;
  // A 160 x 120 RGB ramp. x + y reaches 278, and the cast wraps it past 255.
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 160; ++x)
      rgb.insert(rgb.end(),
                 {static_cast<uint8_t>(x), static_cast<uint8_t>(y * 2), static_cast<uint8_t>(x + y)});
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // Pitch 0 means tightly packed rows. The arguments ask for 4:2:0 chroma subsampling at quality
  // 90, and turbojpeg allocates out.
  EXPECT_EQ(0, tjCompress2(tj.get(), rgb.data(), 160, 0, 120, TJPF_RGB, &out, &size, TJSAMP_420, 90, 0));
  // The cut file keeps only the first half of the bytes, so it ends part way through the image
  // data.
  test::Bytes jpeg(out, out + (cut ? size / 2 : size));
  // The buffer came from turbojpeg, so tjFree releases it once it has been copied.
  tjFree(out);
  return jpeg;
}

TEST(PrepareCli, PhotosDamageAndOutputsSayWhatHappened) {
  test::ScratchDir dir;
  const std::string jpeg = dir.file("photo.jpg"), cut = dir.file("cut.jpg"), out = dir.file("out.png");
  const test::Bytes whole = photoJpeg(false), half = photoJpeg(true);
  ASSERT_TRUE(writeWholeFile(jpeg, whole.data(), whole.size()));
  ASSERT_TRUE(writeWholeFile(cut, half.data(), half.size()));
  // A JPEG under a pattern's name is still a photo.
  ASSERT_TRUE(writeWholeFile(dir.file("photo.pat"), whole.data(), whole.size()));
  // The FIFO and the link to /dev/full are both outputs that are not regular files, which prepare
  // must refuse before writing.
  ASSERT_EQ(0, mkfifo(dir.file("fifo.png").c_str(), 0600));
  std::filesystem::create_symlink("/dev/full", dir.file("full.png"));
  const std::string cliPath = PURLGATE_CLI;
  struct Case {
    std::string command;
    int status;
    std::string message;
  };
  // The info, picture and sti subcommands recognise the JPEG by its bytes, even under a .pat name.
  // Defaults on the 160 x 120 JPEG: 40 cm at 30 stitches gives 120 stitches and 120 x 120/160 x
  // 40/30 = 120 rows. At --cm 100, 300 stitches are capped at 160 pixels, giving 160 rows. At --cm
  // 20 and gauge 20/40, 40 stitches give 40 x 0.75 x 2 = 60 rows. With --cells-are-stitches, the
  // 160 x 120 pixels stay 160 x 120 stitches.
  const Case cases[] = {
      {"info " + jpeg, 1,
       "photo.jpg: a JPEG picture is not a pattern; make a pattern of it with purlgate-cli prepare"},
      {"picture " + dir.file("photo.pat") + " " + dir.file("p.bmp"), 1, "a JPEG picture is not a pattern"},
      {"sti " + jpeg + " " + dir.file("p.sti"), 1, "a JPEG picture is not a pattern"},
      {"prepare " + cut + " " + out, 1,
       "cut.jpg: the JPEG file is cut short; give --accept-damaged to prepare what could be read"},
      {"prepare " + jpeg + " " + dir.file("fifo.png"), 1,
       "fifo.png: cannot write the pattern: not a regular file"},
      {"prepare " + jpeg + " " + dir.file("full.png"), 1,
       "full.png: cannot write the pattern: not a regular file"},
      {"prepare " + jpeg + " " + out + " --width 10 --repeat 1000x1000", 1,
       "a repeat of 1000 tiles across is too many: the console knits at most 383 stitches"},
      {"prepare " + jpeg + " " + out + " --width 10 --repeat 2x70000", 2, "--repeat"},
      {"prepare " + jpeg + " " + out + " --cm 0", 2, "--cm"},
      {"prepare " + jpeg + " " + out + " --picture --cells-are-stitches", 2, "excludes"},
      // The defaults a photo gets: 4 colours, 40 cm at 30 stitches to 10 cm, never more than its pixels.
      {"prepare " + jpeg + " " + out, 0, "{\"stitches\":120,\"rows\":120,"},
      {"prepare " + jpeg + " " + out + " --cm 100", 0, "{\"stitches\":160,\"rows\":160,"},
      {"prepare " + jpeg + " " + out + " --cm 20 --gauge 20/40", 0, "{\"stitches\":40,\"rows\":60,"},
      {"prepare " + jpeg + " " + out + " --cm 20 --cells-are-stitches", 0, "{\"stitches\":160,\"rows\":120,"},
      {"prepare " + cut + " " + out + " --accept-damaged --width 40 --colors 3", 0,
       "{\"stitches\":40,\"rows\":40,"},
  };
  for (const Case& c : cases) {
    // Each command names its own subcommand, so the program path is joined here rather than
    // through cli().
    const auto r = test::runCommand(cliPath + " " + c.command + " 2>&1");
    EXPECT_EQ(c.status, r.status) << c.command << "\n" << r.out;
    EXPECT_NE(std::string::npos, r.out.find(c.message)) << c.command << "\n" << r.out;
  }
  // 4 colours by default; --colors is --colours.
  const auto four = test::runCommand(cliPath + " prepare " + jpeg + " " + out);
  // The whole of stdout must parse as JSON, and its colours array holds one entry per colour.
  EXPECT_EQ(4u, nlohmann::json::parse(four.out)["colours"].size()) << four.out;
  const auto three = test::runCommand(cliPath + " prepare " + jpeg + " " + out + " --colors 3");
  EXPECT_EQ(3u, nlohmann::json::parse(three.out)["colours"].size()) << three.out;
  // The pattern carries its gauge.
  const auto gauged = test::runCommand(cliPath + " prepare " + jpeg + " " + out + " --gauge 28.5/36");
  ASSERT_EQ(0, gauged.status) << gauged.out;
  // Reads back the gauge chunk written into the output PNG. 28.5 must survive exactly, not
  // rounded.
  const auto gauge = readPatternGaugeFile(out);
  ASSERT_TRUE(gauge.has_value());
  EXPECT_EQ(28.5, gauge->stitches);
  EXPECT_EQ(36, gauge->rows);

  // --help states every default.
  const auto help = test::runCommand(cliPath + " prepare --help");
  // Each string is a piece of the printed help that shows an option's default, so changing a
  // default or its range without changing the help fails here.
  for (const char* shown : {"8]=4\n", "1000]=40\n", "=30/40", "=none", "383]=0\n", "=1x1"})
    EXPECT_NE(std::string::npos, help.out.find(shown)) << shown << "\n" << help.out;
  // The --colors spelling, which the runs above accept, must also be listed in the help.
  EXPECT_NE(std::string::npos, help.out.find("--colors")) << help.out;
}

}  // namespace
}  // namespace purlgate
